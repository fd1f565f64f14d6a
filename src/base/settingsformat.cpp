#include "base/settingsformat.h"

#include "base/inidocument.h"

#include <QDir>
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
    const QString linkProblem = settingsLinkProblem(name);
    if (!linkProblem.isEmpty())
        return failed(linkProblem);
    QByteArray current;
    QFile file(name);
    if (QFileInfo::exists(name)) { // (not a link to a file yet to be made)
        if (!file.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("the file could not be read (%1)").arg(file.errorString()));
        current = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return failed(QStringLiteral("the file could not be read (%1)").arg(file.errorString()));
    }
    const IniDocument::Change change = IniDocument(current).change(map);
    if (!change.bytes)
        return failed(change.problem);
    // Every byte is out in the new file before it may take the old one's
    // place: a file cut short by a full disk is never put there.
    const QString writeError = writeWhole(device, *change.bytes);
    if (!writeError.isEmpty())
        return failed(QStringLiteral("the new file could not be written (%1)").arg(writeError));
    note.written = true;
    note.bytes = *change.bytes;
    note.keptKeys = change.keptKeys;
    note.noRoom = change.noRoom;
    note.unchanged = *change.bytes == current;
    leaveNote(name, note);
    return true;
}

} // namespace

QString settingsSaveTarget(const QString &fileName)
{
    QFileInfo file(fileName);
    for (int depth = 0; file.isSymLink(); ++depth) {
        if (depth == 128)
            return QString();
        file.setFile(file.symLinkTarget());
    }
    return file.absoluteFilePath();
}

QString settingsLinkProblem(const QString &fileName)
{
    const QFileInfo link(fileName);
    if (!link.isSymLink() || link.exists())
        return QString();
    const QString shownLink = QDir::toNativeSeparators(link.absoluteFilePath());
    const QFileInfo file(settingsSaveTarget(fileName));
    if (file.filePath().isEmpty())
        return QStringLiteral("%1 is a symbolic link that leads back to itself").arg(shownLink);
    if (!QFileInfo(file.absolutePath()).isDir()) {
        return QStringLiteral("%1 is a symbolic link that points nowhere: its target %2 is in a folder that does not "
                              "exist")
            .arg(shownLink, QDir::toNativeSeparators(file.absoluteFilePath()));
    }
    return QString();
}

QString writeWhole(QIODevice &device, QByteArrayView bytes)
{
    // A write that stops part way leaves no reason ("Unknown error"); the
    // next one, which writes nothing, has the system's.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = device.write(bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            return device.errorString();
        done += n;
    }
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (!file)
        return QString();
    for (qint64 left = file->bytesToWrite(); !file->flush();) {
        const qint64 now = file->bytesToWrite();
        if (now >= left || now == 0)
            return file->errorString();
        left = now;
    }
    return QString();
}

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
