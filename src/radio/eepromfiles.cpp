/*
 * Reads and writes EEPROM images in two text forms chosen by the file name: a dump of one hex byte
 * per line for ".ee" names, and the hex pane's own text for every other name. readEepromFile opens
 * the file, caps its size, and hands the bytes to parseDump or parsePaneText. Each parser returns
 * either 256 bytes with ok set or an error naming the file and, for a bad value, its line.
 * dumpText produces the dump form, and writeFileAtomically saves content through QSaveFile.
 */
#include "radio/eepromfiles.h"

#include "base/utilities.h"
#include "radio/eeprompane.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QSaveFile>

namespace veltrio {

namespace {

QString shown(const QString &fileName)
{
    return QDir::toNativeSeparators(fileName);
}

QString lineError(const QString &fileName, int line, const QString &what)
{
    // Lines are counted from 1 in the message.
    return QStringLiteral("Cannot load \"%1\": line %2 %3.").arg(shown(fileName)).arg(line).arg(what);
}

EepromFileData refused(const QString &error)
{
    EepromFileData out;
    out.error = error;
    return out;
}

/// The file's lines without their line ends (CR LF or LF).
QList<QByteArray> linesOf(const QByteArray &data)
{
    // Splitting on LF and then dropping a trailing CR accepts both LF and CR LF endings; the empty
    // piece after a final line end is removed so it does not count as a line.
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

EepromFileFormat eepromFileFormatFor(const QString &path)
{
    return path.endsWith(QStringLiteral(".ee"), Qt::CaseInsensitive) ? EepromFileFormat::Dump
                                                                     : EepromFileFormat::PaneText;
}

EepromFileData parsePaneText(const QByteArray &data, const QString &fileName)
{
    // The first line is the header and the first 16 after it the rows; the
    // header, the row labels, the blanks between the cells and the character
    // column are not read, and nothing after the last row is.
    const QList<QByteArray> lines = linesOf(data);
    if (lines.isEmpty())
        return refused(QStringLiteral("Cannot load \"%1\": it is empty; an EEPROM hex view has 17 lines.")
                           .arg(shown(fileName)));
    QByteArray bytes;
    for (int r = 0; r < EepromPane::kRows; ++r) {
        const int lineNo = r + 2;
        if (lineNo > lines.size()) {
            return refused(QStringLiteral("Cannot load \"%1\": it ends after line %2; an EEPROM hex view has 17 lines.")
                               .arg(shown(fileName))
                               .arg(lines.size()));
        }
        const QByteArray &line = lines[r + 1];
        for (int c = 0; c < 16; ++c) {
            // Byte c of the row: the two characters at 3c + 6 and 3c + 7.
            const int at = 6 + 3 * c;
            // A line too short to reach a cell reads as -1, which refuses the file just like a
            // character that is not a hex digit.
            const int high = at < line.size() ? hexDigitValue(line[at]) : -1;
            const int low = at + 1 < line.size() ? hexDigitValue(line[at + 1]) : -1;
            if (high < 0 || low < 0) {
                return refused(lineError(fileName, lineNo,
                                         QStringLiteral("has no hexadecimal value where byte %1h belongs")
                                             .arg(QString::number(r * 16 + c, 16).toUpper().rightJustified(2, QLatin1Char('0')))));
            }
            bytes.append(char(high * 16 + low));
        }
    }
    EepromFileData out;
    out.ok = true;
    out.bytes = bytes;
    return out;
}

EepromFileData parseDump(const QByteArray &data, const QString &fileName)
{
    // One byte a line for the first 256 lines; what follows is not read.
    const QList<QByteArray> lines = linesOf(data);
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) {
        if (i >= lines.size()) {
            return refused(QStringLiteral("Cannot load \"%1\": it holds %2 bytes; an EEPROM dump has 256.")
                               .arg(shown(fileName))
                               .arg(i));
        }
        const QByteArray value = lines[i].trimmed();
        // One or two hex digits; a line is given up at its first fault.
        bool good = !value.isEmpty() && value.size() <= 2;
        int v = 0;
        for (qsizetype k = 0; good && k < value.size(); ++k) {
            const int d = hexDigitValue(value[k]);
            good = d >= 0;
            v = v * 16 + d;
        }
        if (!good)
            return refused(lineError(fileName, i + 1, QStringLiteral("is not one hexadecimal byte")));
        bytes.append(char(v));
    }
    EepromFileData out;
    out.ok = true;
    out.bytes = bytes;
    return out;
}

EepromFileData readEepromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refused(QStringLiteral("Cannot open \"%1\": %2.").arg(shown(path), file.errorString()));
    if (file.size() > kMaxEepromFileSize)
        return refused(QStringLiteral("Cannot load \"%1\": it is too large for an EEPROM image.").arg(shown(path)));
    // The read takes at most one byte beyond the cap, so a file that holds more than its reported
    // size is still refused without being read in full.
    const QByteArray data = file.read(kMaxEepromFileSize + 1);
    if (data.size() > kMaxEepromFileSize)
        return refused(QStringLiteral("Cannot load \"%1\": it is too large for an EEPROM image.").arg(shown(path)));
    return eepromFileFormatFor(path) == EepromFileFormat::Dump ? parseDump(data, path) : parsePaneText(data, path);
}

QByteArray dumpText(const QByteArray &bytes)
{
    QByteArray out;
    // Each byte becomes two digits plus CR LF, four characters, hence the reserve.
    out.reserve(bytes.size() * 4);
    for (char b : bytes)
        out.append(QByteArray(1, b).toHex().toUpper()).append("\r\n");
    return out;
}

bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error)
{
    QSaveFile file(path);
    // Each step runs only if the one before it succeeded; the write must take every byte before
    // commit replaces the old file.
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write \"%1\": %2.").arg(shown(path), file.errorString());
    // Discards whatever a failed open, write or commit left behind.
    file.cancelWriting();
    return false;
}

} // namespace veltrio
