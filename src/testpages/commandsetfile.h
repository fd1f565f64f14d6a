#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace veltrio {

/// The ten named commands of the Command page as a command-set file holds
/// them: Latin-1 text, lines ending CR LF,
///   1-10   the names of rows 0-9,
///   11-14  empty,
///   15-28  the comments of slots 0-13 (slot 13 is always written empty),
///   29-38  the bytes of rows 0-9 as "41 54 2B" (an empty row: an empty line),
///   39-42  empty,
/// and one more CR LF after line 42.
struct CommandSet
{
    static constexpr int kRows = 10;
    static constexpr int kCommentSlots = 14;
    /// Slots read from a file: 0..12.
    static constexpr int kCommentSlotsRead = 13;
    /// Lines a file must have to hold every row.
    static constexpr int kLinesNeeded = 38;
    /// The most bytes a row holds: its box shows each byte as two digits and
    /// a space, then the empty slot, in at most 32,767 characters.
    static constexpr int kMaxRowChars = 32767;
    static constexpr int kMaxRowBytes = (kMaxRowChars - 2) / 3;
    /// Files larger than this are no command sets.
    static constexpr qsizetype kMaxFileSize = 256 * 1024;

    QString names[kRows];
    QString comments[kCommentSlots];
    QByteArray rows[kRows];

    bool operator==(const CommandSet &) const = default;
};

/// Reading and writing command-set files.
namespace commandsetfile {

/// The message that heads every refusal to read a command set.
inline constexpr const char *kReadError = "Error reading ini file.";

/// The set in \a content (lines ending CR LF, LF or CR). nullopt, with the
/// reason in \a reason, when the content has fewer than 38 lines or a row
/// line is not hex bytes (1 or 2 hex digits each, either case, separated by
/// spaces or tabs) or holds more than kMaxRowBytes of them: a row is taken
/// whole or the file not at all. What follows line 38 is not read.
std::optional<CommandSet> parse(const QByteArray &content, QString *reason);

/// The set in the file at \a path. nullopt, with a message that starts with
/// kReadError and names the file (and the line), when it cannot be read or
/// is no command set.
std::optional<CommandSet> read(const QString &path, QString *error);

/// The file content of \a set. Line breaks inside a name or comment become
/// spaces, so every item stays on its own line.
QByteArray format(const CommandSet &set);

/// Why \a set cannot be written: a name or comment holds a character that
/// Latin-1 cannot hold (the message names the item and the character).
/// Empty when every character is one byte.
QString unencodable(const CommandSet &set);

/// Writes \a set to \a path as a whole or not at all; false with the reason
/// in \a error. A set with a character beyond Latin-1 is not written.
bool write(const QString &path, const CommandSet &set, QString *error);

} // namespace commandsetfile
} // namespace veltrio
