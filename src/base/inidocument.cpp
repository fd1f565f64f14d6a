#include "base/inidocument.h"

#include "base/inicodec.h"
#include "base/utilities.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace veltrio {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isSpecial(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

/// How many bytes at the start of \a after, what follows a byte order mark,
/// belong to the key of the first line there only: blanks, tabs, form feeds,
/// vertical tabs and further byte order marks. On any other line the reader
/// passes over them or drops them from the key.
qsizetype keyLeadAfterBom(QByteArrayView after)
{
    qsizetype n = 0;
    while (n < after.size()) {
        const char c = after.at(n);
        if (c == ' ' || c == '\t' || c == '\f' || c == '\v')
            ++n;
        else if (after.sliced(n).startsWith("\xEF\xBB\xBF"))
            n += 3;
        else
            break;
    }
    return n;
}

/// One setting, header or other line, as the reader takes it.
struct LogicalLine
{
    qsizetype start = 0;
    qsizetype end = 0;     ///< where it stopped: a line end, ";" or the end of the file
    qsizetype equals = -1; ///< the first "=" outside double quotes
    bool openAtEnd = false; ///< the file ends inside its double quotes or right after a backslash
    bool quotedAtEnd = false; ///< inside double quotes
};

} // namespace

IniDocument::IniDocument(QByteArray bytes) : mBytes(std::move(bytes))
{
    if (mBytes.startsWith("\xEF\xBB\xBF"))
        mBodyStart = 3;
    splitLines();
    parse();
}

void IniDocument::splitLines()
{
    mLineStarts = {0};
    for (qsizetype i = 0; i < mBytes.size(); ++i) {
        const char c = mBytes.at(i);
        if (c == '\r' && i + 1 < mBytes.size() && mBytes.at(i + 1) == '\n')
            ++i;
        else if (c == '\r')
            mLoneCr.append(int(mLineStarts.size()));
        else if (c != '\n')
            continue;
        if (i + 1 < mBytes.size())
            mLineStarts.append(i + 1);
    }
}

int IniDocument::lineAt(qsizetype offset) const
{
    const auto it = std::upper_bound(mLineStarts.cbegin(), mLineStarts.cend(), offset);
    return int(it - mLineStarts.cbegin());
}

qsizetype IniDocument::lineNext(int line) const
{
    return line < lineCount() ? mLineStarts.at(line) : mBytes.size();
}

qsizetype IniDocument::lineEnd(int line) const
{
    qsizetype end = lineNext(line);
    if (end > lineStart(line) && (mBytes.at(end - 1) == '\n' || mBytes.at(end - 1) == '\r'))
        --end;
    if (end > lineStart(line) && mBytes.at(end - 1) == '\r' && end < mBytes.size() && mBytes.at(end) == '\n')
        --end;
    return end;
}

QByteArrayView IniDocument::lineText(int line) const
{
    return QByteArrayView(mBytes).sliced(lineStart(line), lineEnd(line) - lineStart(line));
}

void IniDocument::parse()
{
    const QByteArray &d = mBytes;
    const qsizetype size = d.size();
    // A byte order mark is passed over where a header is looked for; the
    // first key keeps it in its spelling (where decoding drops it).
    qsizetype pos = 0;
    QString prefix;
    int header = -1;
    for (;;) {
        // One setting or header: up to a line end outside double quotes, or
        // a ";" that does not start it. Comment lines are passed over.
        LogicalLine line;
        line.start = pos;
        while (line.start < size && isSpace(d.at(line.start)))
            ++line.start;
        bool inQuotes = false;
        qsizetype quoteAt = -1; // the double quote that opened the last quoted part
        qsizetype i = line.start;
        while (i < size) {
            const char c = d.at(i);
            if (!isSpecial(c)) {
                ++i;
                continue;
            }
            ++i;
            if (c == '=') {
                if (!inQuotes && line.equals < 0)
                    line.equals = i - 1;
            } else if (c == '\n' || c == '\r') {
                if (i == line.start + 1) {
                    ++line.start;
                } else if (!inQuotes) {
                    --i;
                    break;
                } else if (mRunOns.isEmpty() || mRunOns.back().line != lineAt(i - 1)) {
                    mRunOns.append({lineAt(i - 1), true});
                }
            } else if (c == '\\') {
                const int slashLine = lineAt(i - 1);
                if (i < size) {
                    const char next = d.at(i++);
                    if (i < size) {
                        const char after = d.at(i);
                        if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n'))
                            ++i;
                    }
                    if (next == '\n' || next == '\r') {
                        mRunOns.append({slashLine, false});
                        line.openAtEnd = i >= size; // it would join whatever came next
                    }
                } else {
                    line.openAtEnd = true;
                }
            } else if (c == '"') {
                inQuotes = !inQuotes;
                quoteAt = i - 1;
            } else if (i == line.start + 1) { // ';' starting a line: a comment
                while (i < size && d.at(i) != '\n' && d.at(i) != '\r')
                    ++i;
                while (i < size && isSpace(d.at(i)))
                    ++i;
                line.start = i;
            } else if (!inQuotes) {
                --i;
                break;
            }
        }
        if (i >= size && inQuotes) {
            line.openAtEnd = line.quotedAtEnd = true;
            mUnclosedQuote = quoteAt;
        }
        pos = i;
        line.end = i;
        if (line.end <= line.start)
            break;
        if (line.start == 0 && mBodyStart > 0) {
            qsizetype after = mBodyStart;
            while (after < line.end && (d.at(after) == ' ' || d.at(after) == '\t'))
                ++after;
            if (after < line.end && d.at(after) == '[')
                line.start = after;
        }
        mCleanEnd = !line.openAtEnd;
        if (line.openAtEnd) {
            // (A header is judged after the byte order mark.)
            mOpenStart = line.start;
            mOpenHeader = header;
            mOpenIsSetting = d.at(line.start) != '[' && line.equals >= 0;
            mOpenQuoted = line.quotedAtEnd;
        }
        const QByteArrayView text = QByteArrayView(d).sliced(line.start, line.end - line.start);
        if (text.front() == '[') {
            const qsizetype close = text.indexOf(']');
            QByteArrayView name = close < 0 ? text.sliced(1) : text.sliced(1, close - 1);
            name = name.trimmed();
            if (name.compare("general", Qt::CaseInsensitive) == 0)
                prefix.clear();
            else if (name.compare("%general", Qt::CaseInsensitive) == 0)
                prefix = QString::fromLatin1(name.sliced(1)) + QLatin1Char('/');
            else
                prefix = inicodec::decodeKey(name) + QLatin1Char('/');
            header = int(mHeaders.size());
            mHeaders.append({prefix, line.start, line.end});
            continue;
        }
        if (line.equals < 0)
            continue; // neither a setting nor a header: read as nothing
        Entry e;
        e.start = line.start;
        e.equals = line.equals;
        e.end = line.end;
        e.header = header;
        e.key = prefix + inicodec::decodeKey(QByteArrayView(d).sliced(e.start, e.equals - e.start).trimmed());
        e.value = inicodec::decodeValue(QByteArrayView(d).sliced(e.equals + 1, e.end - e.equals - 1));
        mEntries.append(std::move(e));
    }

    // Sections are read in the order of their names, the top level ("")
    // first; the parts of one section in file order.
    mReadOrder.resize(mEntries.size());
    for (int i = 0; i < mEntries.size(); ++i)
        mReadOrder[i] = i;
    auto sectionOfEntry = [this](int i) -> QString {
        const int h = mEntries.at(i).header;
        return h < 0 ? QString() : mHeaders.at(h).prefix;
    };
    std::stable_sort(mReadOrder.begin(), mReadOrder.end(),
                     [&](int a, int b) { return sectionOfEntry(a) < sectionOfEntry(b); });
}

QSettings::SettingsMap IniDocument::values() const
{
    QSettings::SettingsMap map;
    for (int i : mReadOrder)
        map.insert(mEntries.at(i).key, mEntries.at(i).value);
    return map;
}

namespace {

/// A change to the bytes: [from, to) becomes text.
struct Edit
{
    qsizetype from = 0;
    qsizetype to = 0;
    QByteArray text;
};

/// The section part of a settings key ("" at the top level) and the rest.
QString sectionOf(const QString &key)
{
    const qsizetype slash = key.indexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : key.left(slash);
}

QByteArray headerLine(const QString &section)
{
    const QByteArray name = inicodec::encodeKey(section);
    if (name.isEmpty())
        return "[General]";
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return "[%" + name + ']'; // "[General]" is the top level
    return '[' + name + ']';
}

} // namespace

std::optional<QByteArray> IniDocument::build(const QSettings::SettingsMap &values) const
{
    const QSettings::SettingsMap old = this->values();
    QHash<QString, int> lastOf; // the line read last for each key
    for (int i : mReadOrder)
        lastOf.insert(mEntries.at(i).key, i);

    // New lines end as the file's first line does: in LF, CR LF or a lone
    // CR, which the reader takes for a line end as well (LF where the first
    // line has none).
    QByteArray nl = mBytes.mid(lineEnd(1), lineNext(1) - lineEnd(1));
    if (nl.isEmpty())
        nl = "\n";

    // A key gone in one spelling and come in another of the same section is
    // renamed on its line.
    QHash<QString, QString> renamedTo; // old key -> new key
    QStringList added;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (old.contains(it.key()))
            continue;
        QString twin;
        for (auto o = old.cbegin(); o != old.cend() && twin.isEmpty(); ++o) {
            if (!values.contains(o.key()) && !renamedTo.contains(o.key())
                && o.key().compare(it.key(), Qt::CaseInsensitive) == 0 && sectionOf(o.key()) == sectionOf(it.key())) {
                twin = o.key();
            }
        }
        const Entry *line = twin.isEmpty() ? nullptr : &mEntries.at(lastOf.value(twin));
        const QString prefix = line && line->header >= 0 ? mHeaders.at(line->header).prefix : QString();
        if (line && it.key().startsWith(prefix) && it.key().size() > prefix.size())
            renamedTo.insert(twin, it.key());
        else
            added << it.key();
    }

    QList<Edit> edits;
    // A byte order mark stays, whatever happens to the line after it.
    auto wholeLines = [&](qsizetype start, qsizetype end) {
        return Edit{qMax(lineStart(lineAt(start)), mBodyStart), lineNext(lineAt(qMin(end, mBytes.size() - 1))), {}};
    };
    for (int i = 0; i < mEntries.size(); ++i) {
        const Entry &e = mEntries.at(i);
        const bool kept = values.contains(e.key);
        if (kept && values.value(e.key) == old.value(e.key))
            continue;
        if (i != lastOf.value(e.key) || (!kept && !renamedTo.contains(e.key))) {
            edits.append(wholeLines(e.start, e.end));
            continue;
        }
        const QString key = kept ? e.key : renamedTo.value(e.key);
        const std::optional<QByteArray> value = inicodec::encodeValue(values.value(key));
        if (!value)
            return std::nullopt;
        if (kept) {
            edits.append({e.equals + 1, e.end, *value});
        } else {
            const QString prefix = e.header >= 0 ? mHeaders.at(e.header).prefix : QString();
            edits.append({qMax(e.start, mBodyStart), e.end, inicodec::encodeKey(key.mid(prefix.size())) + '=' + *value});
        }
    }

    // New keys: after the last setting of the last part of their section (or
    // its header), else in a new section at the end.
    QMap<QString, QStringList> bySection;
    for (const QString &key : std::as_const(added))
        bySection[sectionOf(key)] << key;
    QList<Edit> newSections;
    for (auto it = bySection.cbegin(); it != bySection.cend(); ++it) {
        const QString prefix = it.key().isEmpty() ? QString() : it.key() + QLatin1Char('/');
        QByteArray lines;
        for (const QString &key : it.value()) {
            const std::optional<QByteArray> value = inicodec::encodeValue(values.value(key));
            if (!value)
                return std::nullopt;
            lines += inicodec::encodeKey(key.mid(prefix.size())) + '=' + *value + nl;
        }
        int header = -1;
        for (int h = 0; h < mHeaders.size(); ++h) {
            if (mHeaders.at(h).prefix == prefix)
                header = h;
        }
        qsizetype after = -1; // the end of the line to go after
        qsizetype before = -1;
        for (const Entry &e : mEntries) {
            if (e.header == header && (header >= 0 || prefix.isEmpty()))
                after = e.end, before = e.start;
        }
        if (after < 0 && header >= 0)
            after = mHeaders.at(header).end, before = -1;
        if (after >= mBytes.size() && !mCleanEnd && before >= 0) {
            // The file ends inside this setting: the new lines go before it.
            const qsizetype at = qMax(lineStart(lineAt(before)), mBodyStart);
            edits.append({at, at, lines});
            continue;
        }
        if (after < 0 || (after >= mBytes.size() && !mCleanEnd)) {
            newSections.append({0, 0, headerLine(it.key()) + nl + lines});
            continue;
        }
        const int line = lineAt(qMin(after, mBytes.size() - 1));
        const qsizetype at = lineNext(line);
        edits.append({at, at, (lineEnd(line) == at && at > 0 ? nl : QByteArray()) + lines});
    }
    if (!newSections.isEmpty()) {
        QByteArray text;
        for (const Edit &s : std::as_const(newSections))
            text += s.text + nl;
        qsizetype at = mBytes.size();
        if (!mCleanEnd) {
            // The file ends inside its last line, and anything after it would
            // join it: the sections go before the header of that line's
            // section, which stays whole. A setting with no header above it
            // gets one ("[General]") after them.
            if (mOpenIsSetting && mOpenHeader >= 0) {
                at = qMax(lineStart(lineAt(mHeaders.at(mOpenHeader).start)), mBodyStart);
            } else {
                at = qMax(lineStart(lineAt(mOpenStart)), mBodyStart);
                if (mOpenIsSetting)
                    text += "[General]" + nl;
            }
        } else {
            text.chop(nl.size());
            if (at > mBodyStart)
                text.prepend(lineEnd(lineCount()) == at ? nl + nl : nl);
        }
        edits.append({at, at, text});
    }

    // By place; at one place new lines come before a change that starts there.
    std::stable_sort(edits.begin(), edits.end(), [](const Edit &a, const Edit &b) {
        return a.from != b.from ? a.from < b.from : (a.to == a.from && b.to != b.from);
    });
    QByteArray out;
    out.reserve(mBytes.size() + 256);
    qsizetype cursor = 0;
    // A lone CR must stay one: an LF put right after it would make the two
    // one CR LF. A line end of ours there is written as CR LF; where a
    // removed line brings the lone CR and an LF of the file together, the
    // removed line stays as an empty line.
    // Right after a byte order mark, blanks (and form feeds, vertical tabs
    // and a second mark) belong to the key of the first line; a line that
    // comes there from further down keeps them apart by an empty line before
    // it.
    auto append = [&](qsizetype origin, QByteArrayView piece) {
        const bool ours = origin < 0;
        if (piece.isEmpty())
            return;
        if (piece.front() == '\n' && out.endsWith('\r'))
            out += ours ? "\r" : "\r\n";
        else if (!ours && origin != mBodyStart && mBodyStart > 0 && out.size() == mBodyStart
                 && keyLeadAfterBom(piece) > 0)
            out += nl;
        out += piece;
    };
    for (const Edit &e : std::as_const(edits)) {
        if (e.from < cursor)
            return std::nullopt; // edits that overlap: never expected
        append(cursor, QByteArrayView(mBytes).sliced(cursor, e.from - cursor));
        append(-1, e.text);
        cursor = e.to;
    }
    append(cursor, QByteArrayView(mBytes).sliced(cursor));
    return out;
}

QString IniDocument::noRoomForNewLines() const
{
    // The first line's key starts with what follows the byte order mark:
    // blanks, form feeds, vertical tabs or a second mark, which it keeps only
    // right after the first.
    if (mCleanEnd || !mOpenIsSetting || mOpenStart != 0 || mBodyStart == 0)
        return QString();
    const QByteArrayView after = QByteArrayView(mBytes).sliced(mBodyStart);
    const qsizetype lead = keyLeadAfterBom(after);
    if (lead == 0)
        return QString();
    // What the lead holds, each kind once, in the order they come.
    struct Kind
    {
        char first;        ///< its first byte
        const char *one;   ///< "starts with ..."
        const char *many;
        const char *gone;  ///< "remove the ..."
        const char *goneMany;
    };
    static const Kind kinds[] = {
        {' ', "blanks", "blanks", "blanks", "blanks"},
        {'\f', "a form feed", "form feeds", "form feed", "form feeds"},
        {'\v', "a vertical tab", "vertical tabs", "vertical tab", "vertical tabs"},
        {'\xEF', "a second byte order mark", "more byte order marks", "second byte order mark",
         "other byte order marks"},
    };
    QList<const Kind *> seen;
    QList<int> counts;
    for (qsizetype i = 0; i < lead;) {
        const char c = after.at(i) == '\t' ? ' ' : after.at(i);
        const Kind *kind = std::find_if(std::begin(kinds), std::end(kinds), [c](const Kind &k) { return k.first == c; });
        const qsizetype at = seen.indexOf(kind);
        if (at < 0) {
            seen << kind;
            counts << 1;
        } else {
            ++counts[at];
        }
        i += c == '\xEF' ? 3 : 1;
    }
    QStringList starts;
    QStringList gone;
    for (qsizetype k = 0; k < seen.size(); ++k) {
        starts << QString::fromLatin1(counts.at(k) > 1 ? seen.at(k)->many : seen.at(k)->one);
        gone << QString::fromLatin1(counts.at(k) > 1 ? seen.at(k)->goneMany : seen.at(k)->gone);
    }
    return QStringLiteral("line 1 runs on to the end of the file (%1) and starts with %2 after the byte order "
                          "mark, so no line can be written before or after it. To save the settings, remove "
                          "the %3 at the start of line 1, or %4")
        .arg(mOpenQuoted ? QStringLiteral("a double quote on it is not closed")
                         : QStringLiteral("it ends in a backslash, which joins the next line to it"),
             listed(starts), listed(gone),
             mOpenQuoted ? QStringLiteral("close its double quote") : QStringLiteral("the backslash at its end"));
}

IniDocument::Change IniDocument::change(const QSettings::SettingsMap &values) const
{
    const QSettings::SettingsMap old = this->values();
    QSettings::SettingsMap wanted = values;
    Change result;
    // A key left as it was: its old value back (with the spelling it had in
    // its section, when the new one respelt it), or none when it had none.
    auto keep = [&](const QString &key) {
        if (result.keptKeys.contains(key))
            return;
        result.keptKeys << key;
        wanted.remove(key);
        if (old.contains(key)) {
            wanted.insert(key, old.value(key));
            return;
        }
        for (auto o = old.cbegin(); o != old.cend(); ++o) {
            if (!wanted.contains(o.key()) && o.key().compare(key, Qt::CaseInsensitive) == 0)
                wanted.insert(o.key(), o.value());
        }
    };
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (old.contains(it.key()) && old.value(it.key()) == it.value())
            continue;
        const std::optional<QByteArray> spelt = inicodec::encodeValue(it.value());
        if (!spelt || inicodec::decodeValue(*spelt) != it.value())
            keep(it.key());
    }
    // The whole file read back; a key that still differs is kept as well.
    for (int round = 0;; ++round) {
        result.bytes = build(wanted);
        if (!result.bytes) {
            result.problem = QStringLiteral("its changes could not be placed among its lines");
            return result;
        }
        const QSettings::SettingsMap back = IniDocument(*result.bytes).values();
        if (back == wanted) {
            if (!result.keptKeys.isEmpty())
                result.noRoom = noRoomForNewLines();
            return result;
        }
        QStringList differing;
        for (auto it = back.cbegin(); it != back.cend(); ++it) {
            if (!wanted.contains(it.key()) || wanted.value(it.key()) != it.value())
                differing << it.key();
        }
        for (auto it = wanted.cbegin(); it != wanted.cend(); ++it) {
            if (!back.contains(it.key()))
                differing << it.key();
        }
        bool kept = false;
        for (const QString &key : std::as_const(differing)) {
            const bool asItWas = wanted.value(key) == old.value(key) && wanted.contains(key) == old.contains(key);
            if (!asItWas) {
                keep(key);
                kept = true;
            }
        }
        if (!kept) {
            // A key no one changed reads differently: new lines moved it (a
            // first key spelt with blanks after a byte order mark is read
            // without them on any other line). No change is made then.
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                if (!result.keptKeys.contains(it.key()) && (!old.contains(it.key()) || old.value(it.key()) != it.value())) {
                    keep(it.key());
                    kept = true;
                }
            }
            for (auto it = old.cbegin(); it != old.cend(); ++it) {
                if (!values.contains(it.key()) && !result.keptKeys.contains(it.key())) {
                    keep(it.key());
                    kept = true;
                }
            }
        }
        if (!kept || round == 3) {
            result.bytes.reset();
            result.problem = QStringLiteral("the keys %1 would not read back as written")
                                 .arg(differing.join(QStringLiteral(", ")));
            return result;
        }
    }
}

std::optional<QByteArray> IniDocument::withValues(const QSettings::SettingsMap &values) const
{
    Change c = change(values);
    if (!c.keptKeys.isEmpty())
        return std::nullopt;
    return c.bytes;
}

} // namespace veltrio
