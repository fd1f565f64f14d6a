/*
 * Turns bytes received on a terminal into display text, either as characters or as hex. For the
 * two products framed() names, bytes come in frames of a zero byte, a length byte and that many
 * data bytes, and only whole frames are shown. takeForDisplay removes what it shows from the
 * caller's buffer, within a byte budget. hasDisplayable tells in advance whether a call would take
 * anything.
 */
#include "testpages/terminalformat.h"

#include "base/products.h"

namespace veltrio::terminalformat {

namespace {

const char kDigits[] = "0123456789ABCDEF";

bool framed(int product)
{
    return product == QM6490 || product == QM5910;
}

} // namespace

QString textForm(QByteArrayView bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *to = out.data();
    for (char c : bytes) {
        const auto b = quint8(c);
        *to++ = QChar(b < 0x20 && b != '\r' && b != '\n' ? kControlStandIn : char16_t(b));
    }
    return out;
}

QString hexForm(QByteArrayView bytes)
{
    // Three characters per byte plus CR LF: bytes 41 42 give " 41 42\r\n", eight characters.
    QString out(bytes.size() * 3 + 2, Qt::Uninitialized);
    QChar *to = out.data();
    for (char c : bytes) {
        const auto b = quint8(c);
        *to++ = QLatin1Char(' ');
        *to++ = QLatin1Char(kDigits[b >> 4]);
        *to++ = QLatin1Char(kDigits[b & 15]);
    }
    *to++ = QLatin1Char('\r');
    *to = QLatin1Char('\n');
    return out;
}

Frame takeFrame(QByteArray &buffer, QByteArray *data)
{
    if (buffer.isEmpty())
        return Frame::Incomplete;
    // A buffer that does not start with a zero byte cannot be framed and is dropped whole.
    if (buffer.at(0) != '\0') {
        buffer.clear();
        return Frame::Discarded;
    }
    // A frame is taken once the buffer holds three bytes and the whole
    // frame: an empty one (00 00) waits for the byte after it.
    if (buffer.size() < 3)
        return Frame::Incomplete;
    // For 00 03 41 42 43, length is 3 and five bytes are removed, with 41 42 43 as data.
    const qsizetype length = quint8(buffer.at(1));
    if (buffer.size() < length + 2)
        return Frame::Incomplete;
    if (data)
        *data = buffer.mid(2, length);
    buffer.remove(0, length + 2);
    return Frame::Taken;
}

QString takeForDisplay(QByteArray &buffer, int product, bool hexadecimal, qsizetype budget)
{
    // Products outside the range bounded by the two constants show nothing and leave the buffer
    // untouched.
    if (buffer.isEmpty() || product < QM7310 || product > QM5910)
        return QString();
    if (!framed(product)) {
        // At least one byte is taken even when the budget is 0 or below.
        const qsizetype n = qMin(buffer.size(), qMax<qsizetype>(budget, 1));
        const QByteArrayView taken(buffer.constData(), n);
        const QString shown = hexadecimal ? hexForm(taken) : textForm(taken);
        if (n == buffer.size())
            buffer.clear();
        else
            buffer.remove(0, n);
        return shown;
    }
    QString shown;
    qsizetype taken = 0;
    QByteArray data;
    // The budget is checked before each frame, so the last frame taken may overrun it; an
    // incomplete or discarded frame ends the loop.
    while (taken < budget && !buffer.isEmpty()) {
        const qsizetype before = buffer.size();
        if (takeFrame(buffer, &data) != Frame::Taken)
            break;
        taken += before - buffer.size();
        shown += hexadecimal ? hexForm(data) : textForm(data);
    }
    return shown;
}

bool hasDisplayable(const QByteArray &buffer, int product)
{
    if (buffer.isEmpty() || product < QM7310 || product > QM5910)
        return false;
    if (!framed(product))
        return true;
    // A buffer with a non-zero lead counts because taking from it clears it, even though nothing
    // is shown.
    if (buffer.at(0) != '\0')
        return true; // it is dropped
    return buffer.size() >= 3 && buffer.size() >= quint8(buffer.at(1)) + 2;
}

} // namespace veltrio::terminalformat
