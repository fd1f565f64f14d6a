/*
 * Helpers for the range test's ping data: the generated packet, the packet size box's number, the
 * two-byte length prefix, a ping file turned into one packet, and the script-path test and
 * filename caption for a chosen file. Each is a free function with no shared state.
 */
#include "testpages/pingdata.h"

namespace veltrio {

QByteArray generatedPingData(int size)
{
    static const char kCycle[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    constexpr int kLen = sizeof(kCycle) - 1;
    // Clamping makes a negative size give an empty packet and caps the length at the box's
    // maximum.
    const int n = qBound(0, size, kPacketSizeMax);
    QByteArray out;
    out.reserve(n);
    // The cycle holds 62 characters, so byte 62 wraps back to the first: a size of 64 ends with
    // its first two characters again.
    for (int i = 0; i < n; ++i)
        out.append(kCycle[i % kLen]);
    return out;
}

bool parsePacketSize(const QString &text, int *size)
{
    bool ok = false;
    // Surrounding spaces are allowed, but an out-of-range, signed-negative or non-numeric text
    // fails.
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return false;
    *size = n;
    return true;
}

std::optional<QByteArray> lengthPrefix(qsizetype length)
{
    if (length < 0 || length > 0xFFFF)
        return std::nullopt;
    QByteArray out(2, '\0');
    // Length 300 gives the bytes 1 and 44.
    out[0] = char(length / 256);
    out[1] = char(length % 256);
    return out;
}

QByteArray pingFilePacket(QByteArrayView fileBytes)
{
    QByteArray out;
    out.reserve(fileBytes.size());
    for (qsizetype i = 0; i < fileBytes.size(); ++i) {
        const char c = fileBytes[i];
        if (c != '\r') {
            out.append(c);
            continue;
        }
        // The CR itself is never appended, and skipping the LF drops it too.
        if (i + 1 < fileBytes.size() && fileBytes[i + 1] == '\n')
            ++i; // CR LF ends the line as CR alone does
    }
    return out;
}

bool isScriptPath(const QString &path)
{
    return path.right(3).toUpper() == QLatin1String("RTC");
}

QString fileNameCaption(const QString &path)
{
    // With no separator both searches give -1, so the cut lands at 0 and the whole path is shown.
    const qsizetype cut = qMax(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    return QStringLiteral("&Filename:  ") + path.mid(cut + 1);
}

} // namespace veltrio
