#pragma once

#include <QByteArray>
#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>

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
/// Lines end in LF, CR LF or a lone CR. Sections are read in the order of
/// their names (the top level first), the parts of one section in file
/// order; of a key written more than once, the last line read counts. So
/// "[A]" "Key=2" wins over a later "[General]" "A\Key=1".
///
/// Changing (withValues): only the lines of keys whose value changes, goes
/// or comes are touched. Every other byte stays as it is and where it is:
/// comments, blank lines, keys the program does not know, their order and
/// spelling, each line's own line end and a byte order mark.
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
    /// In file order.
    const QList<Entry> &entries() const { return mEntries; }
    const QList<Header> &headers() const { return mHeaders; }
    /// Every key with the value of the last of its lines read.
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
    /// The line of the double quote that no later one closes, the file
    /// ending inside it; 0 when none does.
    int unclosedQuoteLine() const { return mUnclosedQuote < 0 ? 0 : lineAt(mUnclosedQuote); }
    /// The file ends inside a setting (an open double quote, or a backslash
    /// at its very end): new lines can't go after it.
    bool endsInsideALine() const { return !mCleanEnd; }

    /// What change() makes of the file.
    struct Change
    {
        /// The new file; nothing when none could be made (see problem).
        std::optional<QByteArray> bytes;
        /// Keys that keep their lines as they were (or stay away) because
        /// no spelling of their new value or key reads back exactly.
        QStringList keptKeys;
        /// Where keys were kept because the file has no room for a new line
        /// (it ends inside its first line, whose key starts with blanks after
        /// a byte order mark, so nothing can go before or after it): that
        /// line, why, and what to do about it.
        QString noRoom;
        /// Why there are no bytes.
        QString problem;
    };

    /// These bytes with the keys and values of \a values: a key whose value
    /// is unchanged keeps its lines as they are; a changed one gets its new
    /// value on its last line read (its other lines go); a key that is gone
    /// loses its lines; a key respelt in its section is respelt on its line;
    /// a new key goes after the last setting of its section, a new section to
    /// the end. When the file ends inside a line, whatever would go after it
    /// goes before it: a new section before the header of that line's
    /// section, so that the section stays whole ("[General]" follows the new
    /// sections where that line is a setting with no header above it). New
    /// lines end as the file's first line does (LF, CR LF or a lone CR); a
    /// line end never comes right after a lone CR as an LF that would make
    /// the two one CR LF. Every
    /// value is checked to read back exactly: a key whose new value or
    /// spelling would not keeps its old lines and is named in keptKeys, and
    /// every other key is written.
    Change change(const QSettings::SettingsMap &values) const;
    /// The bytes of change() when it wrote every key; nothing otherwise.
    std::optional<QByteArray> withValues(const QSettings::SettingsMap &values) const;

private:
    void splitLines();
    void parse();
    std::optional<QByteArray> build(const QSettings::SettingsMap &values) const;
    /// Change::noRoom for this file; empty where new lines have room.
    QString noRoomForNewLines() const;

    QByteArray mBytes;
    qsizetype mBodyStart = 0; ///< after a UTF-8 byte order mark
    QList<qsizetype> mLineStarts;
    QList<int> mLoneCr;
    QList<RunOn> mRunOns;
    QList<Entry> mEntries;
    QList<int> mReadOrder; ///< indexes of mEntries in the order they are read
    QList<Header> mHeaders;
    bool mCleanEnd = true; ///< the last setting does not run on past the end of the file
    // The last line when the file ends inside it:
    qsizetype mOpenStart = -1; ///< its first byte
    bool mOpenIsSetting = false;
    bool mOpenQuoted = false;  ///< a double quote is open at the end (else a backslash ends the file)
    qsizetype mUnclosedQuote = -1; ///< that double quote
    int mOpenHeader = -1;      ///< its section's header (-1: none)
};

} // namespace veltrio
