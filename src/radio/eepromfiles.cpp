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
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray &line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

/// Line number of the first line from \a from that is not blank, or 0.
int firstNonBlank(const QList<QByteArray> &lines, int from)
{
    for (int i = from; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty())
            return i + 1;
    }
    return 0;
}

} // namespace

EepromFileFormat eepromFileFormatFor(const QString &path)
{
    return path.endsWith(QStringLiteral(".ee"), Qt::CaseInsensitive) ? EepromFileFormat::Dump
                                                                     : EepromFileFormat::PaneText;
}

EepromFileData parsePaneText(const QByteArray &data, const QString &fileName)
{
    const QList<QByteArray> lines = linesOf(data);
    if (lines.isEmpty() || lines[0].trimmed() != EepromPane::headerLine().trimmed())
        return refused(lineError(fileName, 1, QStringLiteral("is not the header of the EEPROM hex view")));
    QByteArray bytes;
    for (int r = 0; r < EepromPane::kRows; ++r) {
        const int lineNo = r + 2;
        if (lineNo > lines.size()) {
            return refused(QStringLiteral("Cannot load \"%1\": it ends after line %2; an EEPROM hex view has 17 lines.")
                               .arg(shown(fileName))
                               .arg(lines.size()));
        }
        const QByteArray &line = lines[r + 1];
        const QByteArray label = QByteArray("00") + "0123456789ABCDEF"[r] + "0 ";
        bool good = line.size() >= 53 && line.startsWith(label);
        for (int c = 0; good && c < 16; ++c) {
            const int at = 5 + 3 * c;
            const int high = hexDigitValue(line[at + 1]);
            const int low = hexDigitValue(line[at + 2]);
            good = line[at] == ' ' && high >= 0 && low >= 0;
            if (good)
                bytes.append(char(high * 16 + low));
        }
        if (!good) {
            return refused(lineError(fileName, lineNo,
                                     QStringLiteral("is not row %1 of the EEPROM hex view")
                                         .arg(QString::fromLatin1(label.trimmed()))));
        }
    }
    if (const int extra = firstNonBlank(lines, EepromPane::kRows + 1))
        return refused(lineError(fileName, extra, QStringLiteral("follows the last row of the EEPROM hex view")));
    EepromFileData out;
    out.ok = true;
    out.bytes = bytes;
    return out;
}

EepromFileData parseDump(const QByteArray &data, const QString &fileName)
{
    const QList<QByteArray> lines = linesOf(data);
    QByteArray bytes;
    for (int i = 0; i < 256; ++i) {
        if (i >= lines.size()) {
            return refused(QStringLiteral("Cannot load \"%1\": it holds %2 bytes; an EEPROM dump has 256.")
                               .arg(shown(fileName))
                               .arg(i));
        }
        const QByteArray value = lines[i].trimmed();
        bool good = !value.isEmpty() && value.size() <= 2;
        int v = 0;
        for (char c : value) {
            const int d = hexDigitValue(c);
            good = good && d >= 0;
            v = v * 16 + d;
        }
        if (!good)
            return refused(lineError(fileName, i + 1, QStringLiteral("is not one hexadecimal byte")));
        bytes.append(char(v));
    }
    if (const int extra = firstNonBlank(lines, 256))
        return refused(lineError(fileName, extra, QStringLiteral("follows the 256th byte")));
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
    const QByteArray data = file.read(kMaxEepromFileSize + 1);
    if (data.size() > kMaxEepromFileSize)
        return refused(QStringLiteral("Cannot load \"%1\": it is too large for an EEPROM image.").arg(shown(path)));
    return eepromFileFormatFor(path) == EepromFileFormat::Dump ? parseDump(data, path) : parsePaneText(data, path);
}

QByteArray dumpText(const QByteArray &bytes)
{
    QByteArray out;
    out.reserve(bytes.size() * 4);
    for (char b : bytes)
        out.append(QByteArray(1, b).toHex().toUpper()).append("\r\n");
    return out;
}

bool writeFileAtomically(const QString &path, const QByteArray &content, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write \"%1\": %2.").arg(shown(path), file.errorString());
    file.cancelWriting();
    return false;
}

} // namespace veltrio
