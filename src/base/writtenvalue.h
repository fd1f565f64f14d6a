#pragma once

#include <QList>
#include <QString>

namespace veltrio {

class IniDocument;

/// A value read from its line of the settings file exactly as it was
/// written, for a value that must not change on the way (a password).
struct WrittenValue
{
    enum class State { Absent, Exact, Unreadable };
    /// Unreadable: what makes the value readable, as far as the way it is
    /// written is to blame.
    enum class Fix
    {
        None,       ///< the reason says it, or it is about the line
        Quote,      ///< write it between double quotes (it has none)
        Escape,     ///< write \" for a double quote and \\ for a backslash in it
        CloseQuote, ///< end it with the double quote it opens with
        Remove,     ///< a character no value can be written with at its place: leave it out
        RemoveEach, ///< such characters, more than one: leave each out
    };
    State state = State::Absent;
    QString value;  ///< Exact: the value
    QString reason; ///< Unreadable: why, naming the line, e.g. "it starts or ends with a blank (line 4)"
    /// Unreadable: the reason is where or how the line stands in the file
    /// (its spelling, its line end, another line), not how the value is written.
    bool aboutTheLine = false;
    Fix fix = Fix::None;
    int line = 0; ///< the line it is on (from 1); 0 when none is meant
    /// Exact, read from a line: where each character of value is written on
    /// it, as a column counted in characters from 1 (an escape's is where
    /// its backslash is).
    QList<int> columns;

    /// Reads \a key of \a section from its line in \a doc. The line is the
    /// one the settings reader takes for the key, and it is taken only when
    /// nothing can make it another:
    /// - the section and the key are spelt exactly so ("[Gateway]",
    ///   "DevicePassword"), not in another case or with %-escapes;
    /// - the key is written once, in any spelling; a line is a spelling of
    ///   it too where the file would have it there if every U+FEFF (a byte
    ///   order mark, which cannot be seen) were left out: U+FEFF anywhere in
    ///   the header or the key (beside their blanks and inside their
    ///   escapes too), or in front of a header's "[" (one that the reader
    ///   therefore takes for no header, so that it reads the key as the
    ///   section above's); its message names those characters;
    /// - when the file mentions the key at all, no line of it ends in a
    ///   lone CR or runs on into the next (a backslash before its end, or a
    ///   double quote closed only on a later line, or on another line
    ///   never), so that the file has the same lines for every reader; a
    ///   double quote on the key's own line that nothing closes leaves the
    ///   value as written on that line, judged as where the file ends;
    /// - the line is UTF-8.
    /// The value is the text after "=" as it stands, commas, semicolons and
    /// "=" included. In it \\ stands for a backslash and \" for a double
    /// quote; a value between double quotes may start or end with blanks;
    /// "@@" at the start stands for "@". Anything else that cannot be read
    /// exactly is Unreadable: unquoted with a blank at either end, any other
    /// backslash, a bare double quote, a control character, a single leading
    /// "@", U+FEFF (a byte order mark) first, or text after the closing quote.
    static WrittenValue read(const IniDocument &doc, const QString &section, const QString &key);
    /// The lines, settings and headers read() has looked at on this thread
    /// so far, each once for every time: its cost, which grows in proportion
    /// to the file.
    static qint64 lookedAt();

    /// \a c named for a message that must not show the text it stands in:
    /// "U+20AC", or for a character that cannot be seen "U+FEFF (a byte
    /// order mark, which cannot be seen)", "U+200B (which cannot be seen)".
    static QString characterName(char32_t c);
    /// \a n as an English ordinal: "1st", "2nd", "3rd", "4th", "11th", "22nd".
    static QString ordinal(int n);
};

} // namespace veltrio
