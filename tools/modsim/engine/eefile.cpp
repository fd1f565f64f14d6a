/*
 * Loads and saves EEPROM images as text with one hex byte per line. Loading checks the size, line
 * count and each value, and writes to bytes only after every line has passed. Saving goes through
 * QSaveFile, so the target file changes only if commit succeeds.
 */
#include "engine/eefile.h"

#include <QFile>
#include <QSaveFile>

namespace modsim {

bool loadEeFile(const QString &path, int size, QByteArray *bytes, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    // An image file is small; anything far larger is not one.
    const QByteArray all = f.read(size * 8 + 64);
    if (!f.atEnd()) {
        *error = QStringLiteral("%1: too long for a %2-byte image").arg(path).arg(size);
        return false;
    }
    QList<QByteArray> lines = all.split('\n');
    // Trailing blank lines, such as the one after the last LF, do not count toward the line count.
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    if (lines.size() != size) {
        *error = QStringLiteral("%1: %2 lines, expected %3").arg(path).arg(lines.size()).arg(size);
        return false;
    }
    QByteArray out(size, '\0');
    for (int i = 0; i < size; ++i) {
        // trimmed() strips the CR of CR LF lines. An empty line fails toUInt and is reported as a
        // bad line.
        const QByteArray t = lines[i].trimmed();
        bool ok = false;
        const uint v = t.toUInt(&ok, 16);
        if (!ok || t.size() > 2 || v > 0xFF) {
            *error = QStringLiteral("%1: line %2 is not a hex byte").arg(path).arg(i + 1);
            return false;
        }
        out[i] = char(v);
    }
    *bytes = out;
    return true;
}

bool saveEeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    QByteArray text;
    for (char c : bytes)
        text += QByteArray::number(quint8(c), 16).rightJustified(2, '0').toUpper() + "\r\n";
    f.write(text);
    if (!f.commit()) {
        *error = QStringLiteral("%1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

} // namespace modsim
