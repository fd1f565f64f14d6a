#pragma once

#include <QByteArray>
#include <QString>

namespace veltrio {

/// The two forms of an EEPROM image file: the hex view's text (".txt") and
/// the dump of one hex byte per line (".ee").
enum class EepromFileFormat { PaneText, Dump };

/// Dump for a name ending in ".ee" in any case, pane text otherwise.
EepromFileFormat eepromFileFormatFor(const QString &path);

/// Bytes read from an image file, or why the file was refused.
struct EepromFileData
{
    bool ok = false;
    QByteArray bytes; ///< 256 bytes when ok
    QString error;    ///< names the file and, where it applies, the line
};

/// Files larger than this are no EEPROM image.
inline constexpr qint64 kMaxEepromFileSize = 64 * 1024;

/// Parses the hex view text: the line after the first (the header) and the
/// fifteen after it are the rows, byte c of a row being the two hex digits
/// at characters 3c + 6 and 3c + 7 (from 0). Header, row labels, blanks and
/// the character column are not read, nor is anything after the last row.
/// \a fileName names the file in the error text.
EepromFileData parsePaneText(const QByteArray &data, const QString &fileName);
/// Parses a dump: the first 256 lines, one hex byte each; lines after them
/// are not read.
EepromFileData parseDump(const QByteArray &data, const QString &fileName);
/// Reads and parses \a path by its name's form. Nothing is taken from a file
/// that is not whole.
EepromFileData readEepromFile(const QString &path);

/// The dump text of 256 bytes: two upper-case hex digits and CR LF each.
QByteArray dumpText(const QByteArray &bytes);

/// Writes \a content to \a path atomically: on failure the old file stays
/// and \a error says why.
bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error);

} // namespace veltrio
