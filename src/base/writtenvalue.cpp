#include "base/writtenvalue.h"

#include "base/inicodec.h"
#include "base/inidocument.h"
#include "base/utilities.h"

#include <QStringDecoder>
#include <QStringList>

namespace veltrio {

namespace {

using State = WrittenValue::State;
using Fix = WrittenValue::Fix;

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

WrittenValue unreadable(const QString &reason, bool aboutTheLine)
{
    WrittenValue out;
    out.state = State::Unreadable;
    out.reason = reason;
    out.aboutTheLine = aboutTheLine;
    return out;
}

/// The column of each character of \a text, the first at \a first.
QList<int> columnsOf(const QString &text, int first)
{
    QList<int> columns(text.size());
    for (const auto &[c, i] : charactersOf(text)) {
        columns[i] = first;
        if (QChar::requiresSurrogates(c))
            columns[i + 1] = first;
        ++first;
    }
    return columns;
}

bool canBeSeen(char32_t c)
{
    return c == U' ' || (QChar::isPrint(c) && !QChar::isSpace(c));
}

/// The value of one line's text after "=", read as described at read();
/// \a firstColumn is the column of the text's first character on its line.
WrittenValue parseWritten(const QString &text, int firstColumn)
{
    const QList<int> textColumns = columnsOf(text, firstColumn);
    QList<int> columns;
    auto refused = [](const QString &reason, Fix fix) {
        WrittenValue out = unreadable(reason, false);
        out.fix = fix;
        return out;
    };
    qsizetype i = 0;
    while (i < text.size() && isBlank(text.at(i)))
        ++i;
    const bool quoted = i < text.size() && text.at(i) == QLatin1Char('"');
    if (quoted)
        ++i;
    else if (i > 0 || (!text.isEmpty() && isBlank(text.back())))
        return refused(QStringLiteral("it starts or ends with a blank"), Fix::Quote);
    QString value;
    bool closed = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return refused(QStringLiteral("it holds a control character"), Fix::Remove);
        if (c == QLatin1Char('\\')) {
            const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
            if (next != QLatin1Char('\\') && next != QLatin1Char('"'))
                return refused(QStringLiteral("a backslash in it is followed by neither \\ nor \""), Fix::Escape);
            value += next;
            columns << textColumns.at(i);
            ++i;
            continue;
        }
        if (c == QLatin1Char('"')) {
            if (!quoted)
                return refused(QStringLiteral("it holds a double quote that is not written as \\\""), Fix::Escape);
            closed = true;
            break;
        }
        value += c;
        columns << textColumns.at(i);
    }
    if (quoted) {
        if (!closed)
            return refused(QStringLiteral("its closing double quote is missing"), Fix::CloseQuote);
        for (++i; i < text.size(); ++i) {
            if (!isBlank(text.at(i)))
                return refused(QStringLiteral("there is more after its closing double quote"), Fix::Escape);
        }
    }
    // Readers drop U+FEFF (a byte order mark) at the start of a value.
    if (value.startsWith(QChar(0xFEFF)))
        return refused(QStringLiteral("it starts with U+FEFF (a byte order mark), which is read as nothing"), Fix::Remove);
    // The file has a leading "@" written twice; one alone would start a type name.
    if (value.startsWith(QLatin1String("@@"))) {
        value.remove(0, 1);
        columns.removeFirst();
    } else if (value.startsWith(QLatin1Char('@')))
        return refused(QStringLiteral("it starts with a single @ (write @@ for a leading @)"), Fix::None);
    WrittenValue out;
    out.state = State::Exact;
    out.value = value;
    out.columns = columns;
    return out;
}

QString lineList(const QList<int> &lines)
{
    QStringList numbers;
    for (int l : lines)
        numbers << QString::number(l);
    return listed(numbers);
}

/// The characters of UTF-8 \a bytes, every one as it stands: a leading byte
/// order mark too.
QString everyCharacter(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

/// The UTF-8 spelling \a spelt between double quotes as it looks: a
/// character that cannot be seen is left out there and named after it with
/// its place, and its code added to \a unseen.
QString asItLooks(QByteArrayView spelt, QStringList *unseen)
{
    const QString text = everyCharacter(spelt);
    QString looks;
    QStringList named;
    int index = 0;
    for (const auto &[c, i] : charactersOf(text)) {
        if (canBeSeen(c)) {
            looks += text.sliced(i, QChar::requiresSurrogates(c) ? 2 : 1);
        } else {
            if (!unseen->contains(unicodeCode(c)))
                *unseen << unicodeCode(c);
            named << WrittenValue::characterName(c) + QLatin1Char(' ')
                    + (index == 0 ? QStringLiteral("in front of it")
                                  : QStringLiteral("after its %1 character").arg(WrittenValue::ordinal(index)));
        }
        ++index;
    }
    QString out = QLatin1Char('"') + looks + QLatin1Char('"');
    if (!named.isEmpty())
        out += QStringLiteral(" with ") + named.join(QStringLiteral(" and "));
    return out;
}

bool isUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

QString WrittenValue::characterName(char32_t c)
{
    if (c == 0xFEFF)
        return unicodeCode(c) + QStringLiteral(" (a byte order mark, which cannot be seen)");
    if (!canBeSeen(c))
        return unicodeCode(c) + QStringLiteral(" (which cannot be seen)");
    return unicodeCode(c);
}

QString WrittenValue::ordinal(int n)
{
    const int tens = n % 100;
    const int last = n % 10;
    const char *suffix = "th";
    if (tens < 11 || tens > 13)
        suffix = last == 1 ? "st" : last == 2 ? "nd" : last == 3 ? "rd" : "th";
    return QString::number(n) + QLatin1String(suffix);
}

WrittenValue WrittenValue::read(const IniDocument &doc, const QString &section, const QString &key)
{
    const QString wanted = section + QLatin1Char('/') + key;
    QList<const IniDocument::Entry *> found;
    QList<int> lines;
    for (const IniDocument::Entry &e : doc.entries()) {
        if (e.key.compare(wanted, Qt::CaseInsensitive) == 0) {
            found << &e;
            lines << doc.lineAt(e.start);
        }
    }
    bool mentioned = !found.isEmpty();
    for (int l = 1; l <= doc.lineCount() && !mentioned; ++l)
        mentioned = inicodec::decodeKey(doc.lineText(l)).contains(key, Qt::CaseInsensitive);
    if (!mentioned)
        return {};

    // The file must have the same lines for every reader.
    if (!doc.loneCrLines().isEmpty()) {
        return unreadable(QStringLiteral("line %1 ends in a lone CR (carriage return) where a line "
                                         "ends in LF or CR LF")
                              .arg(doc.loneCrLines().first()),
                          true);
    }
    if (!doc.runOns().isEmpty()) {
        const IniDocument::RunOn r = doc.runOns().first();
        const bool unclosed = r.quoted && r.line == doc.unclosedQuoteLine();
        // A double quote of the key's own line that nothing closes: the value
        // runs to the end of the file, and is judged as written on its line,
        // as where the file ends after it.
        if (!(unclosed && found.size() == 1 && lines.first() == r.line)) {
            return unreadable(!r.quoted ? QStringLiteral("line %1 ends in a backslash, which joins the next line to it")
                                              .arg(r.line)
                              : unclosed ? QStringLiteral("a double quote on line %1 is never closed").arg(r.line)
                                         : QStringLiteral("a double quote on line %1 is closed only on a later line")
                                               .arg(r.line),
                              true);
        }
    }
    if (found.isEmpty())
        return {}; // named only in a comment or in a line without "="
    if (found.size() > 1)
        return unreadable(QStringLiteral("it is written more than once, on lines %1").arg(lineList(lines)), true);

    const IniDocument::Entry &e = *found.first();
    const int line = lines.first();
    const QByteArray &bytes = doc.bytes();
    // (Not the file's own byte order mark, on line 1.)
    const qsizetype keyStart = e.start == 0 && bytes.startsWith("\xEF\xBB\xBF") ? 3 : e.start;
    const QByteArrayView spelt = QByteArrayView(bytes).sliced(keyStart, e.equals - keyStart).trimmed();
    const QByteArrayView header = e.header < 0 ? QByteArrayView()
                                               : QByteArrayView(bytes)
                                                     .sliced(doc.headers().at(e.header).start,
                                                             doc.headers().at(e.header).end
                                                                 - doc.headers().at(e.header).start)
                                                     .trimmed();
    const QByteArray wantedHeader = '[' + section.toUtf8() + ']';
    if (spelt != key.toUtf8() || header != wantedHeader) {
        QStringList unseen;
        QString as = asItLooks(spelt, &unseen);
        if (!unseen.isEmpty())
            as += QLatin1Char(',');
        const QString where = e.header < 0 ? QStringLiteral("outside any section")
                                           : QStringLiteral("in section %1").arg(asItLooks(header, &unseen));
        QString text = QStringLiteral("line %1 has it as %2 %3; write it as %4 in section %5")
                           .arg(QString::number(line), as, where, key, QString::fromUtf8(wantedHeader));
        if (!unseen.isEmpty())
            text += QStringLiteral(", without %1").arg(unseen.join(QStringLiteral(" and ")));
        return unreadable(text, true);
    }
    if (!isUtf8(doc.lineText(line)))
        return unreadable(QStringLiteral("line %1 is not valid UTF-8").arg(line), true);

    const qsizetype valueStart = e.equals + 1;
    const QString before = everyCharacter(QByteArrayView(bytes).sliced(doc.lineStart(line), valueStart - doc.lineStart(line)));
    WrittenValue out = parseWritten(everyCharacter(QByteArrayView(bytes).sliced(valueStart, doc.lineEnd(line) - valueStart)),
                                    int(charactersOf(before).size()) + 1);
    if (out.state == State::Unreadable)
        out.reason += QStringLiteral(" (line %1)").arg(line);
    out.line = line;
    return out;
}

} // namespace veltrio
