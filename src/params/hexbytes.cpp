/*
 * Converts between byte strings and the hex text forms used by the parameter boxes and command
 * rows. Every reader looks for pair k at character 3k, which is the layout that text and rowText
 * produce. normalised and read also accept a lone digit followed by a blank or the end of the
 * text. fromPastedText is more lenient and gives back the full form through text. The last two
 * functions translate the system ID between bytes, characters and hex.
 */
#include "params/hexbytes.h"

#include <QRegularExpression>

#include <algorithm>

namespace veltrio {

namespace {

// Only the ASCII digits and the letters A to F in either case count; other Unicode digits are
// refused.
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
}

const char kDigits[] = "0123456789ABCDEF";

// Two upper-case digits of b, high nibble first: 0xAB gives "AB".
QString pairText(quint8 b)
{
    return QString(QLatin1Char(kDigits[b >> 4])) + QLatin1Char(kDigits[b & 15]);
}

} // namespace

namespace hexbytes {

QString text(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size() * 3);
    for (int i = 0; i < bytes.size(); ++i) {
        if (i)
            out += QLatin1Char(' ');
        out += pairText(quint8(bytes[i]));
    }
    return out;
}

// With pairs 3, "12 4" gives "12 04 00": the first pair is kept, the lone 4 before the end becomes
// 04, and the missing third pair becomes 00. Characters at 3k+2 are never read, so any separator
// there comes out as a space.
QString normalised(const QString &text, int pairs)
{
    QString out;
    out.reserve(textLength(pairs));
    for (int k = 0; k < pairs; ++k) {
        if (k)
            out += QLatin1Char(' ');
        const int at = 3 * k;
        const bool lead = at < text.size() && isHexDigit(text[at]);
        const QChar second = at + 1 < text.size() ? text[at + 1] : QLatin1Char(' ');
        if (lead && isHexDigit(second))
            out += text.mid(at, 2).toUpper();
        else if (lead && second == QLatin1Char(' '))
            out += QLatin1Char('0') + text[at].toUpper(); // a lone digit is its value
        else
            out += QStringLiteral("00");
    }
    return out;
}

// Stricter than read: both characters of every pair must be hex digits, so a text shorter than 3 x
// pairs - 1 characters fails.
std::optional<QByteArray> bytes(const QString &text, int pairs)
{
    QByteArray out;
    for (int k = 0; k < pairs; ++k) {
        const int at = 3 * k;
        if (at + 1 >= text.size() || !isHexDigit(text[at]) || !isHexDigit(text[at + 1]))
            return std::nullopt;
        out.append(char(text.mid(at, 2).toUInt(nullptr, 16)));
    }
    return out;
}

QString rowText(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size() * 3 + 2);
    for (char b : bytes)
        out += pairText(quint8(b)) + QLatin1Char(' ');
    return out + QStringLiteral("  ");
}

QByteArray leadingPairs(const QString &text)
{
    QByteArray out;
    for (qsizetype at = 0; at + 1 < text.size() && isHexDigit(text[at]) && isHexDigit(text[at + 1]); at += 3)
        out.append(char(text.mid(at, 2).toUInt(nullptr, 16)));
    return out;
}

// The pair count follows the rowText layout of three characters per byte plus the two-space slot.
// "41 54   " has 8 characters and gives (8 - 1) / 3 = 2 pairs; "  " gives 0 pairs and an empty
// array.
std::optional<QByteArray> rowBytes(const QString &row)
{
    const qsizetype pairs = row.size() >= 4 ? (row.size() - 1) / 3 : 0;
    return bytes(row, int(pairs));
}

std::optional<QByteArray> read(const QString &text, int pairs)
{
    QByteArray out;
    for (int k = 0; k < pairs; ++k) {
        const int at = 3 * k;
        if (at >= text.size() || !isHexDigit(text[at]))
            return std::nullopt;
        const QChar second = at + 1 < text.size() ? text[at + 1] : QLatin1Char(' ');
        if (isHexDigit(second))
            out.append(char(text.mid(at, 2).toUInt(nullptr, 16)));
        else if (second == QLatin1Char(' '))
            out.append(char(text.mid(at, 1).toUInt(nullptr, 16)));
        else
            return std::nullopt;
    }
    return out;
}

std::optional<QString> fromPastedText(const QString &text, int pairs)
{
    const QString t = text.trimmed();
    // Unbroken digits: with pairs 3, "12ab00" gives "12 AB 00".
    if (t.size() == 2 * pairs && std::all_of(t.cbegin(), t.cend(), isHexDigit)) {
        QByteArray out;
        for (int k = 0; k < pairs; ++k)
            out.append(char(t.mid(2 * k, 2).toUInt(nullptr, 16)));
        return hexbytes::text(out);
    }
    // Otherwise runs of blanks, colons, dots and dashes split the text, so "12:ab:0" also gives
    // "12 AB 00".
    static const QRegularExpression kSeparators(QStringLiteral("[\\s:.\\-]+"));
    const QStringList groups = t.split(kSeparators, Qt::SkipEmptyParts);
    if (groups.size() != pairs)
        return std::nullopt;
    QByteArray out;
    for (const QString &g : groups) {
        if (g.size() > 2 || !std::all_of(g.cbegin(), g.cend(), isHexDigit))
            return std::nullopt;
        out.append(char(g.toUInt(nullptr, 16)));
    }
    return hexbytes::text(out);
}

std::optional<QString> charactersFromBytes(const QByteArray &bytes)
{
    // Without a zero byte the whole array becomes characters. With one, everything from it on must
    // be zeros: "AB\0\0" gives "AB" and "A\0B" gives nullopt.
    const qsizetype firstZero = bytes.indexOf('\0');
    if (firstZero < 0)
        return QString::fromLatin1(bytes);
    for (qsizetype i = firstZero; i < bytes.size(); ++i) {
        if (bytes[i] != '\0')
            return std::nullopt;
    }
    return QString::fromLatin1(bytes.left(firstZero));
}

// Every pair, padding included, ends with a space, so "A" with pairs 3 gives "41 00 00 ". A zero
// character is refused, because charactersFromBytes reads a zero byte as the end of the ID.
std::optional<QString> hexFromCharacters(const QString &chars, int pairs)
{
    if (chars.size() > pairs)
        return std::nullopt;
    QString out;
    for (QChar c : chars) {
        if (c.unicode() == 0 || c.unicode() > 0xFF)
            return std::nullopt;
        out += pairText(quint8(c.unicode())) + QLatin1Char(' ');
    }
    for (qsizetype i = chars.size(); i < pairs; ++i)
        out += QStringLiteral("00 ");
    return out;
}

} // namespace hexbytes

} // namespace veltrio
