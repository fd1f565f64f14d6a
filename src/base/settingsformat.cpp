#include "base/settingsformat.h"

#include "base/inidocument.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

namespace veltrio {

namespace {

QMutex gNotesMutex;
QHash<QString, SettingsWriteNote> gNotes; // by absolute file name

QString noteKey(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

void leaveNote(const QString &fileName, SettingsWriteNote note)
{
    QMutexLocker lock(&gNotesMutex);
    gNotes.insert(noteKey(fileName), std::move(note));
}

bool readSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    map = IniDocument(device.readAll()).values();
    return true;
}

/// QSettings hands over every key it holds; the file as it stands on disk
/// (QSettings has just read it again under its lock when it changed) gives
/// the lines those keys came from. A key whose value can't be written so
/// that it reads back exactly keeps its lines; every other key is written.
bool writeSettings(QIODevice &device, const QSettings::SettingsMap &map)
{
    const auto *target = qobject_cast<QFileDevice *>(&device);
    if (!target)
        return false;
    SettingsWriteNote note;
    const QString name = target->fileName();
    auto failed = [&](const QString &problem) {
        note.problem = problem;
        leaveNote(name, note);
        return false;
    };
    QByteArray current;
    QFile file(name);
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("the file could not be read (%1)").arg(file.errorString()));
        current = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return failed(QStringLiteral("the file could not be read (%1)").arg(file.errorString()));
    }
    const IniDocument::Change change = IniDocument(current).change(map);
    if (!change.bytes)
        return failed(change.problem);
    if (device.write(*change.bytes) != change.bytes->size())
        return failed(QStringLiteral("the new file could not be written (%1)").arg(device.errorString()));
    note.written = true;
    note.bytes = *change.bytes;
    note.keptKeys = change.keptKeys;
    leaveNote(name, note);
    return true;
}

} // namespace

QSettings::Format settingsFileFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("ini"), readSettings, writeSettings, Qt::CaseSensitive);
    return format;
}

std::optional<SettingsWriteNote> takeSettingsWriteNote(const QString &fileName)
{
    QMutexLocker lock(&gNotesMutex);
    const auto it = gNotes.find(noteKey(fileName));
    if (it == gNotes.end())
        return std::nullopt;
    SettingsWriteNote note = std::move(*it);
    gNotes.erase(it);
    return note;
}

} // namespace veltrio
