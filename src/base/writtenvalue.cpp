#include "base/writtenvalue.h"

#include "base/inicodec.h"
#include "base/inidocument.h"
#include "base/utilities.h"

#include <QStringDecoder>
#include <QStringList>

#include <optional>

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
/// its place among the characters that can be (the same one several times
/// in a row once, with how many), and its code added to \a unseen.
QString asItLooks(QByteArrayView spelt, QStringList *unseen)
{
    const QString text = everyCharacter(spelt);
    QString looks;
    QStringList named;
    int seen = 0;     // characters that can be seen, so far
    char32_t run = 0; // the character that can't be seen, `times` in a row after `seen` of them
    int times = 0;
    auto nameRun = [&] {
        if (times == 0)
            return;
        QString name = WrittenValue::characterName(run);
        if (times == 2)
            name += QStringLiteral(" twice");
        else if (times > 2)
            name += QStringLiteral(" %1 times").arg(times);
        named << name + QLatin1Char(' ')
                + (seen == 0 ? QStringLiteral("in front of it")
                             : QStringLiteral("after its %1 character").arg(WrittenValue::ordinal(seen)));
        times = 0;
    };
    for (const auto &[c, i] : charactersOf(text)) {
        if (canBeSeen(c)) {
            nameRun();
            looks += text.sliced(i, QChar::requiresSurrogates(c) ? 2 : 1);
            ++seen;
            continue;
        }
        if (!unseen->contains(unicodeCode(c)))
            *unseen << unicodeCode(c);
        if (times > 0 && c != run)
            nameRun();
        run = c;
        ++times;
    }
    nameRun();
    QString out = QLatin1Char('"') + looks + QLatin1Char('"');
    if (!named.isEmpty())
        out += QStringLiteral(" with ") + named.join(QStringLiteral(" and "));
    return out;
}

const char kByteOrderMark[] = "\xEF\xBB\xBF"; // U+FEFF in UTF-8

/// \a bytes without the U+FEFF characters in them.
QByteArray withoutByteOrderMarks(QByteArrayView bytes)
{
    return bytes.toByteArray().replace(kByteOrderMark, "");
}

/// \a text without the U+FEFF characters in it.
QString withoutByteOrderMarks(QString text)
{
    return text.remove(QChar(0xFEFF));
}

/// Lines, settings and headers read() has looked at on this thread.
thread_local qint64 tLookedAt = 0;

/// The index in \a doc's entries() of the setting that starts on each line
/// (by its number from 1), -1 where none does.
QList<int> entryOnLine(const IniDocument &doc)
{
    QList<int> out(doc.lineCount() + 1, -1);
    for (int i = 0; i < doc.entries().size(); ++i) {
        ++tLookedAt;
        out[doc.lineAt(doc.entries().at(i).start)] = i;
    }
    return out;
}

/// Where what stands at an offset of \a bytes once every U+FEFF in them is
/// left out stands in \a bytes themselves.
class OffsetsWithMarks
{
public:
    explicit OffsetsWithMarks(QByteArrayView bytes)
    {
        for (qsizetype at = bytes.indexOf(kByteOrderMark); at >= 0; at = bytes.indexOf(kByteOrderMark, at + 3))
            mMarks << at;
    }
    /// \a offset without the marks, in the bytes with them; past the marks
    /// right in front of it.
    qsizetype inFile(qsizetype offset) const
    {
        // The k-th mark (from 0) would stand at mMarks[k] - 3k.
        qsizetype before = 0;
        qsizetype after = mMarks.size();
        while (before < after) {
            const qsizetype k = (before + after) / 2;
            if (mMarks.at(k) - 3 * k <= offset)
                before = k + 1;
            else
                after = k;
        }
        return offset + 3 * before;
    }

private:
    QList<qsizetype> mMarks;
};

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

qint64 WrittenValue::lookedAt()
{
    return tLookedAt;
}

WrittenValue WrittenValue::read(const IniDocument &doc, const QString &section, const QString &key)
{
    const QString wanted = section + QLatin1Char('/') + key;
    const QByteArray &bytes = doc.bytes();
    // The file as a person reads it: U+FEFF can't be seen, so every one is
    // left out (not the file's own byte order mark alone). Its bytes are no
    // part of the format, so the lines stay the same lines.
    std::optional<IniDocument> withoutMarks;
    if (bytes.indexOf(kByteOrderMark, 1) >= 0)
        withoutMarks.emplace(withoutByteOrderMarks(QByteArrayView(bytes)));
    const IniDocument &seen = withoutMarks ? *withoutMarks : doc;
    const OffsetsWithMarks offsets(withoutMarks ? QByteArrayView(bytes) : QByteArrayView());
    const QList<int> entryRead = entryOnLine(doc);
    const QList<int> entrySeen = entryOnLine(seen);

    // Every line of the key in any spelling: as the reader takes it, or as a
    // person sees it (U+FEFF in its key or its section's header, beside
    // their blanks or inside their escapes, or in front of a header's "[").
    struct Found
    {
        int line = 0;
        const IniDocument::Entry *read = nullptr; ///< the setting the reader takes on the line
        int headerRead = 0;                       ///< the line of its header; 0: outside any section
        int headerSeen = 0;                       ///< the line of the header a person sees above it
        QByteArrayView spelt;  ///< the key as the line has it
        QByteArrayView header; ///< the header a person sees it under, as the file has it (empty: none)
    };
    auto spelling = [&](const IniDocument &d, int entry) {
        return entry >= 0
               && withoutByteOrderMarks(d.entries().at(entry).key).compare(wanted, Qt::CaseInsensitive) == 0;
    };
    // The bytes of the header \a h of \a d, as the file has them.
    auto headerBytes = [&](const IniDocument &d, int h) {
        const IniDocument::Header &header = d.headers().at(h);
        const int line = d.lineAt(header.start);
        // From the start of its line (U+FEFF in front of the "[" too), not the
        // file's own byte order mark.
        const qsizetype start = line == 1 && bytes.startsWith(kByteOrderMark) ? 3 : doc.lineStart(line);
        const qsizetype end = &d == &doc ? header.end : offsets.inFile(header.end);
        return QByteArrayView(bytes).sliced(start, end - start).trimmed();
    };
    QList<Found> found;
    for (int l = 1; l <= doc.lineCount(); ++l) {
        ++tLookedAt;
        if (!spelling(doc, entryRead.at(l)) && !spelling(seen, entrySeen.at(l)))
            continue;
        Found f{l};
        if (entryRead.at(l) >= 0) {
            f.read = &doc.entries().at(entryRead.at(l));
            if (f.read->header >= 0)
                f.headerRead = doc.lineAt(doc.headers().at(f.read->header).start);
            // (Not the file's own byte order mark, on line 1.)
            const qsizetype keyStart = f.read->start == 0 && bytes.startsWith(kByteOrderMark) ? 3 : f.read->start;
            f.spelt = QByteArrayView(bytes).sliced(keyStart, f.read->equals - keyStart).trimmed();
        }
        const int inSeen = entrySeen.at(l) >= 0 ? entrySeen.at(l) : -1;
        const IniDocument &by = inSeen >= 0 ? seen : doc;
        const int header = inSeen >= 0 ? seen.entries().at(inSeen).header : f.read ? f.read->header : -1;
        if (header >= 0) {
            f.headerSeen = by.lineAt(by.headers().at(header).start);
            f.header = headerBytes(by, header);
        }
        if (!f.read) { // the reader has no setting there: the key up to the "=" a person sees
            const qsizetype start = l == 1 && bytes.startsWith(kByteOrderMark) ? 3 : doc.lineStart(l);
            f.spelt = QByteArrayView(bytes).sliced(start, offsets.inFile(seen.entries().at(inSeen).equals) - start).trimmed();
        }
        found << f;
    }
    QList<int> lines;
    for (const Found &f : found)
        lines << f.line;
    bool mentioned = !found.isEmpty();
    for (int l = 1; l <= doc.lineCount() && !mentioned; ++l) {
        ++tLookedAt;
        mentioned = inicodec::decodeKey(withoutByteOrderMarks(doc.lineText(l))).contains(key, Qt::CaseInsensitive);
    }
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

    // How line f has the key, for a message: '"Key" in section "[Name]"',
    // what can't be seen named; the codes of those characters go into
    // unseen, which is empty to begin with.
    auto asWritten = [&](const Found &f, QStringList *unseen) {
        QString as = asItLooks(f.spelt, unseen);
        if (!unseen->isEmpty())
            as += QLatin1Char(',');
        return as + QLatin1Char(' ')
               + (f.headerSeen == 0 ? QStringLiteral("outside any section")
                                    : QStringLiteral("in section %1").arg(asItLooks(f.header, unseen)));
    };
    if (found.size() > 1) {
        // Named where a line has it with characters that can't be seen.
        QString text = QStringLiteral("it is written more than once, on lines %1").arg(lineList(lines));
        for (const Found &f : found) {
            QStringList unseen;
            const QString as = asWritten(f, &unseen);
            if (!unseen.isEmpty())
                text += QStringLiteral("; line %1 has it as %2").arg(QString::number(f.line), as);
        }
        return unreadable(text, true);
    }

    const Found &f = found.first();
    const int line = f.line;
    const QByteArray wantedHeader = '[' + section.toUtf8() + ']';
    // Taken only where the reader takes the line as a person sees it: under
    // the same header, both spelt exactly.
    if (!f.read || f.headerRead != f.headerSeen || f.spelt != key.toUtf8() || f.header != wantedHeader) {
        QStringList unseen;
        QString text = QStringLiteral("line %1 has it as %2; write it as %3 in section %4")
                           .arg(QString::number(line), asWritten(f, &unseen), key, QString::fromUtf8(wantedHeader));
        if (!unseen.isEmpty())
            text += QStringLiteral(", without %1").arg(unseen.join(QStringLiteral(" and ")));
        return unreadable(text, true);
    }
    if (!isUtf8(doc.lineText(line)))
        return unreadable(QStringLiteral("line %1 is not valid UTF-8").arg(line), true);

    const qsizetype valueStart = f.read->equals + 1;
    const QString before = everyCharacter(QByteArrayView(bytes).sliced(doc.lineStart(line), valueStart - doc.lineStart(line)));
    WrittenValue out = parseWritten(everyCharacter(QByteArrayView(bytes).sliced(valueStart, doc.lineEnd(line) - valueStart)),
                                    int(charactersOf(before).size()) + 1);
    if (out.state == State::Unreadable)
        out.reason += QStringLiteral(" (line %1)").arg(line);
    out.line = line;
    return out;
}

} // namespace veltrio
