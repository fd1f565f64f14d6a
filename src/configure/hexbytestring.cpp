/*
 * Converts between byte arrays, hex pair text and Latin-1 characters for hex byte boxes of fixed
 * length, and holds the overtype editor for such a box. The hexbytes functions treat byte k as the
 * two characters at 3*k, with one separator character between pairs. normalised pads bad or
 * missing pairs with 00, while bytes refuses them. The editor keeps its own copy of the text and
 * resyncs with the box before each key or focus loss. It records the two characters a first digit
 * replaced, so that Escape, a move or focus loss can put them back.
 */
#include "configure/hexbytestring.h"

namespace veltrio {

namespace {

bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

// These are upper-case digits, so any text built here shows A to F in upper case.
const char kDigits[] = "0123456789ABCDEF";

QString pairText(quint8 b)
{
    // The high nibble comes first, so 0x3C gives "3C".
    return QString(QLatin1Char(kDigits[b >> 4])) + QLatin1Char(kDigits[b & 15]);
}

} // namespace

namespace hexbytes {

QString text(const QByteArray &bytes)
{
    QString out;
    // n bytes need 3n-1 characters, so this reserve is enough for the pairs and their separators.
    out.reserve(bytes.size() * 3);
    for (int i = 0; i < bytes.size(); ++i) {
        if (i)
            out += QLatin1Char(' ');
        out += pairText(quint8(bytes[i]));
    }
    return out;
}

QString normalised(const QString &text, int pairs)
{
    QString out;
    out.reserve(textLength(pairs));
    for (int k = 0; k < pairs; ++k) {
        if (k)
            out += QLatin1Char(' ');
        const int at = 3 * k;
        // Only the two characters at 3k are read, and whatever sits in the separator slot is
        // rewritten as one space. For example, "1g AB" with 2 pairs gives "00 AB", and an empty
        // text with 3 pairs gives "00 00 00".
        if (at + 1 < text.size() && isHexDigit(text[at]) && isHexDigit(text[at + 1]))
            out += text.mid(at, 2).toUpper();
        else
            out += QStringLiteral("00");
    }
    return out;
}

std::optional<QByteArray> bytes(const QString &text, int pairs)
{
    QByteArray out;
    for (int k = 0; k < pairs; ++k) {
        const int at = 3 * k;
        // Any missing or non-hex pair fails the whole conversion instead of giving a shorter
        // array; text past the last pair is ignored.
        if (at + 1 >= text.size() || !isHexDigit(text[at]) || !isHexDigit(text[at + 1]))
            return std::nullopt;
        out.append(char(text.mid(at, 2).toUInt(nullptr, 16)));
    }
    return out;
}

std::optional<QString> charactersFromBytes(const QByteArray &bytes)
{
    // A NUL ends the characters only if every byte after it is also NUL: "AB\0\0" gives "AB", and
    // "A\0B" gives nullopt.
    const qsizetype firstZero = bytes.indexOf('\0');
    if (firstZero < 0)
        return QString::fromLatin1(bytes);
    for (qsizetype i = firstZero; i < bytes.size(); ++i) {
        if (bytes[i] != '\0')
            return std::nullopt;
    }
    return QString::fromLatin1(bytes.left(firstZero));
}

std::optional<QString> hexFromCharacters(const QString &chars, int pairs)
{
    // Each character fills one pair. NUL and characters above Latin-1 cannot be one byte, so they
    // refuse, and the remaining pairs are padded with 00.
    if (chars.size() > pairs)
        return std::nullopt;
    QString out;
    for (QChar c : chars) {
        if (c.unicode() == 0 || c.unicode() > 0xFF)
            return std::nullopt;
        // Every pair, the padding included, is followed by a space, so the result is 3*pairs
        // characters long.
        out += pairText(quint8(c.unicode())) + QLatin1Char(' ');
    }
    for (qsizetype i = chars.size(); i < pairs; ++i)
        out += QStringLiteral("00 ");
    return out;
}

} // namespace hexbytes

// There is at least one pair, so a byte 0 always exists to select and to index at 3*mIndex.
HexByteStringEdit::HexByteStringEdit(int pairs) : mPairs(pairs < 1 ? 1 : pairs)
{
    mText = hexbytes::normalised(QString(), mPairs);
}

void HexByteStringEdit::focusIn(const QString &text)
{
    // Bringing the box's text to full form first keeps every later offset of 3*mIndex inside the
    // text.
    mText = hexbytes::normalised(text, mPairs);
    mIndex = 0;
    mPending = false;
    mSavedByte.clear();
    selectByte(0);
}

void HexByteStringEdit::sync(const QString &text)
{
    // Code replaced the text while the box had the focus: start from the new
    // text, in full form, with nothing half typed.
    if (text == mText)
        return;
    mText = hexbytes::normalised(text, mPairs);
    mPending = false;
    mSavedByte.clear();
}

void HexByteStringEdit::selectByte(int i)
{
    mSelStart = 3 * i;
    mSelLength = 2;
}

void HexByteStringEdit::putSavedByteBack()
{
    // mSavedByte holds exactly the two characters the first digit replaced, so the byte returns
    // unchanged.
    mText.replace(3 * mIndex, 2, mSavedByte);
    mPending = false;
    selectByte(mIndex);
}

bool HexByteStringEdit::key(EditKey key, const QString &text)
{
    sync(text);
    const QString before = mText;
    switch (key.kind) {
    case EditKey::Digit: {
        // The mask keeps the digit within 0..15, so the lookup stays inside the table.
        const QChar d = QLatin1Char(kDigits[key.digit & 15]);
        if (!mPending) {
            mPending = true;
            mSavedByte = mText.mid(3 * mIndex, 2);
            // On the first digit, the byte becomes that digit and a space, and the caret sits
            // after it with nothing selected; mIndex does not advance yet.
            mText.replace(3 * mIndex, 2, QString(d) + QLatin1Char(' '));
            mSelStart = 3 * mIndex + 1;
            mSelLength = 0;
        } else {
            // The second digit goes to its byte's place, wherever the caret is.
            mPending = false;
            const int old = mIndex;
            if (mIndex < lastByte())
                ++mIndex;
            // For example, in "12 AB", typing 3 and then 4 on byte 0 gives "3  AB" and then "34
            // AB", with AB selected. On the last byte the index stays and that byte is selected
            // again.
            mText[3 * old + 1] = d;
            selectByte(mIndex);
        }
        break;
    }
    case EditKey::Escape:
        if (mPending)
            putSavedByteBack();
        selectByte(mIndex);
        break;
    case EditKey::Right:
        // At either end the pending digit is kept as typed, and the byte is only selected again.
        if (mIndex < lastByte()) {
            if (mPending)
                putSavedByteBack();
            ++mIndex;
        }
        selectByte(mIndex);
        break;
    case EditKey::Left:
        if (mIndex > 0) {
            if (mPending)
                putSavedByteBack();
            --mIndex;
        }
        selectByte(mIndex);
        break;
    case EditKey::Home:
        if (mPending)
            putSavedByteBack();
        mIndex = 0;
        selectByte(0);
        break;
    case EditKey::End:
        if (mPending)
            putSavedByteBack();
        mIndex = lastByte();
        selectByte(mIndex);
        break;
    case EditKey::Other:
        // Other keys leave the text alone but restore the selection of the whole byte.
        selectByte(mIndex);
        break;
    }
    return mText != before;
}

bool HexByteStringEdit::focusOut(const QString &text)
{
    sync(text);
    // Focus loss only matters while a byte is half typed; that byte gets its saved characters
    // back.
    if (!mPending)
        return false;
    const QString before = mText;
    putSavedByteBack();
    return mText != before;
}

} // namespace veltrio
