#include "base/inicodec.h"

#include <QStringDecoder>
#include <QStringList>

namespace veltrio::inicodec {

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

bool isHex(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

/// Drops the blanks and tabs at the end of \a s, but none before \a limit.
void chopTrailingBlanks(QString &s, qsizetype limit)
{
    qsizetype n = s.size();
    while (n > limit && (s.at(n - 1) == QLatin1Char(' ') || s.at(n - 1) == QLatin1Char('\t')))
        --n;
    s.truncate(n);
}

char escapedChar(char c)
{
    switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    case '"':
    case '?':
    case '\'':
    case '\\': return c;
    default: return 0;
    }
}

/// The text of a value, or its list items when it holds a "," outside
/// quotes (then \a isList is set).
QString unescape(QByteArrayView text, QStringList *items, bool *isList)
{
    *isList = false;
    QString current;
    // Stateful: a sequence cut by an escape or a quote goes on after it, and
    // an unfinished one at the end is dropped.
    QStringDecoder utf8(QStringDecoder::Utf8);
    bool inQuotes = false;
    bool currentQuoted = false;
    qsizetype chopLimit = 0;
    qsizetype i = 0;
    const qsizetype to = text.size();

    auto skipBlanks = [&] {
        while (i < to && (text[i] == ' ' || text[i] == '\t'))
            ++i;
    };
    // A number escape (\x.., \0..) ends at the first character that is not
    // one of its digits; its value keeps the low 16 bits.
    auto numberEscape = [&](quint32 value, int shift, bool hex) {
        while (i < to && (hex ? isHex(text[i]) : (text[i] >= '0' && text[i] <= '7'))) {
            value = (value << shift) + quint32(hex ? hexValue(text[i]) : text[i] - '0');
            ++i;
        }
        current += QChar(char16_t(value & 0xFFFF));
        return i < to;
    };

    skipBlanks();
    while (i < to) {
        const char c = text[i];
        if (c == '\\') {
            ++i;
            if (i >= to)
                return current; // a lone backslash at the end: nothing, no blanks dropped
            const char e = text[i++];
            if (const char plain = escapedChar(e)) {
                current += QLatin1Char(plain);
                chopLimit = current.size();
                continue;
            }
            if (e == 'x') {
                if (i >= to)
                    return current;
                if (isHex(text[i])) {
                    if (!numberEscape(0, 4, true))
                        return current;
                    chopLimit = current.size();
                    continue;
                }
            } else if (e >= '0' && e <= '7') {
                if (!numberEscape(quint32(e - '0'), 3, false))
                    return current;
                chopLimit = current.size();
                continue;
            } else if (e == '\n' || e == '\r') {
                // A line end after a backslash joins the next line; \r\n and \n\r count as one.
                if (i < to && (text[i] == '\n' || text[i] == '\r') && text[i] != e)
                    ++i;
            }
            // Any other character after a backslash is dropped with it.
            chopLimit = current.size();
            continue;
        }
        if (c == '"') {
            ++i;
            currentQuoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipBlanks();
                chopLimit = current.size();
            }
            continue;
        }
        if (c == ',' && !inQuotes) {
            if (!currentQuoted)
                chopTrailingBlanks(current, chopLimit);
            *isList = true;
            items->append(current);
            current.clear();
            currentQuoted = false;
            ++i;
            skipBlanks();
            chopLimit = 0;
            continue;
        }
        qsizetype j = i + 1;
        while (j < to && text[j] != '\\' && text[j] != '"' && text[j] != ',')
            ++j;
        current += utf8.decode(text.sliced(i, j - i));
        i = j;
    }
    if (!currentQuoted)
        chopTrailingBlanks(current, chopLimit);
    return current;
}

QVariant typedValue(const QString &s)
{
    if (!s.startsWith(QLatin1Char('@')))
        return s;
    if (s.endsWith(QLatin1Char(')'))) {
        if (s.startsWith(QLatin1String("@ByteArray(")))
            return QStringView(s).sliced(11).chopped(1).toLatin1();
        if (s.startsWith(QLatin1String("@String(")))
            return QStringView(s).sliced(8).chopped(1).toString();
        if (s == QLatin1String("@Invalid()"))
            return QVariant();
    }
    if (s.startsWith(QLatin1String("@@")))
        return s.sliced(1);
    return s; // another typed form: kept as its text
}

QVariant listValue(const QStringList &items)
{
    QStringList plain = items;
    for (QString &item : plain) {
        if (!item.startsWith(QLatin1Char('@')))
            continue;
        if (item.startsWith(QLatin1String("@@"))) {
            item.remove(0, 1);
            continue;
        }
        QVariantList typed;
        for (const QString &each : items)
            typed.append(typedValue(each));
        return typed;
    }
    return plain;
}

/// A character that must be written as a number escape in a text value:
/// one a UTF-8 run cannot carry back exactly. U+FEFF is dropped by every
/// reader at the start of a value, and a lone surrogate has no UTF-8 form.
bool needsNumberEscape(const QString &text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.unicode() == 0xFEFF)
        return true;
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

/// A text value as the file spells it, in double quotes when it holds ",",
/// ";" or "=" or starts or ends with a blank.
void appendEscaped(const QString &text, QByteArray &out)
{
    const bool plainBytes = text.startsWith(QLatin1String("@ByteArray("));
    bool needsQuotes = false;
    bool escapeNextIfHex = false;
    const qsizetype start = out.size();
    QString utf8Run; // characters written as UTF-8, converted together (surrogate pairs)
    auto put = [&](const QByteArray &bytes) {
        if (!utf8Run.isEmpty()) {
            out += utf8Run.toUtf8();
            utf8Run.clear();
        }
        out += bytes;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar qc = text.at(i);
        const char16_t ch = qc.unicode();
        if (ch == ';' || ch == ',' || ch == '=')
            needsQuotes = true;
        // After a number escape a hex digit would join it, so it is escaped too.
        if (escapeNextIfHex && ch < 0x80 && isHex(char(ch))) {
            put("\\x" + QByteArray::number(ch, 16));
            continue;
        }
        escapeNextIfHex = false;
        const char plain = ch < 0x80 ? char(ch) : 0;
        switch (ch) {
        case 0:
            put("\\0");
            escapeNextIfHex = true;
            continue;
        case '\a': put("\\a"); continue;
        case '\b': put("\\b"); continue;
        case '\f': put("\\f"); continue;
        case '\n': put("\\n"); continue;
        case '\r': put("\\r"); continue;
        case '\t': put("\\t"); continue;
        case '\v': put("\\v"); continue;
        case '"':
        case '\\':
            put(QByteArray(1, '\\') + plain);
            continue;
        default:
            break;
        }
        if (ch <= 0x1F || (ch >= 0x7F && plainBytes) || (!plainBytes && needsNumberEscape(text, i))) {
            put("\\x" + QByteArray::number(ch, 16));
            escapeNextIfHex = true;
        } else if (plainBytes) {
            put(QByteArray(1, char(ch)));
        } else {
            utf8Run += qc;
        }
    }
    put(QByteArray());
    if (needsQuotes || (start < out.size() && (out.at(start) == ' ' || out.back() == ' '))) {
        out.insert(start, '"');
        out += '"';
    }
}

/// The text of \a value. A text holding NUL is wrapped in @String(...) as
/// Qt writes it, except in a list: there the wrapper would make the list one
/// of typed values, and the escape \\0 alone reads back exactly.
std::optional<QString> typedText(const QVariant &value, bool inList = false)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("@ByteArray(") + QString::fromLatin1(bytes) + QLatin1Char(')');
    }
    case QMetaType::QString: {
        QString s = value.toString();
        if (s.contains(QChar::Null) && !inList)
            return QStringLiteral("@String(") + s + QLatin1Char(')');
        if (s.startsWith(QLatin1Char('@')))
            s.prepend(QLatin1Char('@'));
        return s;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QString decodeKey(QByteArrayView spelt)
{
    const QString decoded = QString::fromUtf8(spelt);
    const qsizetype size = decoded.size();
    QString out;
    out.reserve(size);
    for (qsizetype i = 0; i < size;) {
        const QChar c = decoded.at(i);
        if (c == QLatin1Char('\\')) {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (c != QLatin1Char('%') || i == size - 1) {
            out += c;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded.at(first) == QLatin1Char('U')) {
            ++first;
            digits = 4;
        }
        bool ok = first + digits <= size;
        ushort code = 0;
        if (ok)
            code = QStringView(decoded).sliced(first, digits).toUShort(&ok, 16);
        if (!ok) {
            out += c;
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

QByteArray encodeKey(const QString &key)
{
    QByteArray out;
    out.reserve(key.size() * 3 / 2);
    for (const QChar qc : key) {
        const char16_t ch = qc.unicode();
        if (ch == '/') {
            out += '\\';
        } else if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_'
                   || ch == '-' || ch == '.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += kHexDigits[ch / 16];
            out += kHexDigits[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += kHexDigits[(ch >> shift) & 0xF];
        }
    }
    return out;
}

QVariant decodeValue(QByteArrayView text)
{
    QStringList items;
    bool isList = false;
    const QString last = unescape(text, &items, &isList);
    if (!isList)
        return typedValue(last);
    items.append(last);
    return listValue(items);
}

std::optional<QByteArray> encodeValue(const QVariant &value)
{
    const int type = value.typeId();
    if (type == QMetaType::QStringList || type == QMetaType::QVariantList) {
        const QVariantList list = value.toList();
        if (type == QMetaType::QVariantList && list.size() == 1)
            return encodeValue(list.first());
        if (list.isEmpty())
            return QByteArray("@Invalid()");
        QByteArray out;
        for (qsizetype i = 0; i < list.size(); ++i) {
            const std::optional<QString> text = typedText(list.at(i), list.size() > 1);
            if (!text)
                return std::nullopt;
            if (i > 0)
                out += ", ";
            appendEscaped(*text, out);
        }
        return out;
    }
    const std::optional<QString> text = typedText(value);
    if (!text)
        return std::nullopt;
    QByteArray out;
    appendEscaped(*text, out);
    return out;
}

} // namespace veltrio::inicodec
