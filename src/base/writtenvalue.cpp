#include "base/writtenvalue.h"

#include "base/inicodec.h"
#include "base/inidocument.h"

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

/// The value of one line's text after "=", read as described at read().
WrittenValue parseWritten(const QString &text)
{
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
    if (value.startsWith(QLatin1String("@@")))
        value.remove(0, 1);
    else if (value.startsWith(QLatin1Char('@')))
        return refused(QStringLiteral("it starts with a single @ (write @@ for a leading @)"), Fix::None);
    WrittenValue out;
    out.state = State::Exact;
    out.value = value;
    return out;
}

QString lineList(const QList<int> &lines)
{
    QStringList numbers;
    for (int l : lines)
        numbers << QString::number(l);
    const QString last = numbers.takeLast();
    return numbers.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

bool isUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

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
        return unreadable(r.quoted ? QStringLiteral("a double quote on line %1 is closed only on a later line")
                                         .arg(r.line)
                                   : QStringLiteral("line %1 ends in a backslash, which joins the next line to it")
                                         .arg(r.line),
                          true);
    }
    if (found.isEmpty())
        return {}; // named only in a comment or in a line without "="
    if (found.size() > 1)
        return unreadable(QStringLiteral("it is written more than once, on lines %1").arg(lineList(lines)), true);

    const IniDocument::Entry &e = *found.first();
    const int line = lines.first();
    const QByteArray &bytes = doc.bytes();
    const QByteArrayView spelt = QByteArrayView(bytes).sliced(e.start, e.equals - e.start).trimmed();
    const QByteArrayView header = e.header < 0 ? QByteArrayView()
                                               : QByteArrayView(bytes)
                                                     .sliced(doc.headers().at(e.header).start,
                                                             doc.headers().at(e.header).end
                                                                 - doc.headers().at(e.header).start)
                                                     .trimmed();
    const QByteArray wantedHeader = '[' + section.toUtf8() + ']';
    if (spelt != key.toUtf8() || header != wantedHeader) {
        const QString where = e.header < 0 ? QStringLiteral("outside any section")
                                           : QStringLiteral("in section \"%1\"").arg(QString::fromUtf8(header));
        return unreadable(QStringLiteral("line %1 has it as \"%2\" %3; write it as %4 in section %5")
                              .arg(QString::number(line), QString::fromUtf8(spelt), where, key,
                                   QString::fromUtf8(wantedHeader)),
                          true);
    }
    if (!isUtf8(doc.lineText(line)))
        return unreadable(QStringLiteral("line %1 is not valid UTF-8").arg(line), true);

    const qsizetype valueStart = e.equals + 1;
    // Every character as it stands, a leading byte order mark included.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    WrittenValue out = parseWritten(utf8.decode(QByteArrayView(bytes).sliced(valueStart, doc.lineEnd(line) - valueStart)));
    if (out.state == State::Unreadable)
        out.reason += QStringLiteral(" (line %1)").arg(line);
    out.line = line;
    return out;
}

} // namespace veltrio
