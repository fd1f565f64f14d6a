#pragma once

#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>

#include <optional>

namespace veltrio {

/// The settings file as bytes, read the way Qt's INI settings read it, and
/// changed line by line: one reader for every use of the file.
///
/// Reading: a section header "[Name]" starts a section ("[General]" is the
/// top level); "key=value" sets a key; a line starting with ";" is a
/// comment, and ";" outside double quotes ends the setting on its line. A
/// setting may run over several lines: a backslash before a line end joins
/// the next line, and a line end inside double quotes belongs to the value.
/// Lines end in LF, CR LF or a lone CR. The last line of a key written more
/// than once counts.
///
/// Changing (withValues): only the lines of keys whose value changes, goes
/// or comes are touched. Every other byte stays as it is and where it is:
/// comments, blank lines, keys the program does not know, their order and
/// spelling, and each line's own line end.
class IniDocument
{
public:
    explicit IniDocument(QByteArray bytes);

    /// One "key=value" setting.
    struct Entry
    {
        QString key;          ///< as the settings know it: "Section/Key" ("Key" at the top level)
        QVariant value;
        qsizetype start = 0;  ///< its first byte (the key's)
        qsizetype equals = 0; ///< where its "=" is
        qsizetype end = 0;    ///< where the setting ends (";" or the line end)
        int header = -1;      ///< index in headers(); -1 before the first header
    };
    /// One section header line.
    struct Header
    {
        QString prefix;       ///< "Name/" as keys of the section start ("" for [General])
        qsizetype start = 0;  ///< the "["
        qsizetype end = 0;    ///< where its line ends (before ";" or the line end)
    };
    /// A line that runs on into the next (a backslash before its line end,
    /// or a double quote closed only on a later line).
    struct RunOn
    {
        int line = 0; ///< 1-based
        bool quoted = false;
    };

    const QByteArray &bytes() const { return mBytes; }
    const QList<Entry> &entries() const { return mEntries; }
    const QList<Header> &headers() const { return mHeaders; }
    /// Every key with the value of its last line.
    QSettings::SettingsMap values() const;

    // Physical lines, numbered from 1.
    int lineCount() const { return int(mLineStarts.size()); }
    int lineAt(qsizetype offset) const;
    qsizetype lineStart(int line) const { return mLineStarts.at(line - 1); }
    /// Where the line's text ends (its line end not included).
    qsizetype lineEnd(int line) const;
    /// Where the next line starts (after this line's end).
    qsizetype lineNext(int line) const;
    QByteArrayView lineText(int line) const;
    /// Lines ended by a CR alone, and lines running on into the next.
    const QList<int> &loneCrLines() const { return mLoneCr; }
    const QList<RunOn> &runOns() const { return mRunOns; }
    /// The file ends inside a setting (an open double quote, or a backslash
    /// at its very end): new lines can't go after it.
    bool endsInsideALine() const { return !mCleanEnd; }

    /// These bytes with the keys and values of \a values: a key whose value
    /// is unchanged keeps its lines as they are; a changed one gets its new
    /// value on its last line (its other lines go); a key that is gone loses
    /// its lines; a key respelt in its section is respelt on its line; a new
    /// key goes after the last setting of its section, a new section to the
    /// end (before the last header when the file ends inside a line). New
    /// lines end as the file's first line does. Nothing when that can't be
    /// done exactly (a value of a type the file can't hold, or a result that
    /// would not read back as \a values).
    std::optional<QByteArray> withValues(const QSettings::SettingsMap &values) const;

private:
    void splitLines();
    void parse();

    QByteArray mBytes;
    qsizetype mBodyStart = 0; ///< after a UTF-8 byte order mark
    QList<qsizetype> mLineStarts;
    QList<int> mLoneCr;
    QList<RunOn> mRunOns;
    QList<Entry> mEntries;
    QList<Header> mHeaders;
    bool mCleanEnd = true; ///< the last setting does not run on past the end of the file
};

} // namespace veltrio
