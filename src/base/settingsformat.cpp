#include "base/settingsformat.h"

#include "base/inidocument.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QHash>
#include <QMutex>

#include <sys/stat.h>

namespace veltrio {

namespace {

QMutex gMutex; // guards what follows: QSettings calls the format from any thread
QHash<QString, SettingsWriteNote> gNotes; // by absolute file name

/// What QSettings holds of one file and where it took it from.
struct Held
{
    QByteArray bytes;              ///< the file it read, or the one written for it
    QSettings::SettingsMap values; ///< its values of the file
    bool ofBytes = true;           ///< values are those of bytes (but for keys a write kept as they were)
};

/// One file, told from every other file there is while it is there: its
/// device and inode.
struct FileId
{
    dev_t device = 0;
    ino_t inode = 0;
    friend bool operator==(const FileId &, const FileId &) = default;
};

/// The file \a fd is open on, where the system says.
std::optional<FileId> fileIdOf(int fd)
{
    struct stat info{};
    if (fd < 0 || fstat(fd, &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

/// The file \a name leads to now (through symbolic links), where there is one.
std::optional<FileId> fileIdAt(const QString &name)
{
    struct stat info{};
    if (stat(QFile::encodeName(name).constData(), &info) != 0)
        return std::nullopt;
    return FileId{info.st_dev, info.st_ino};
}

struct HeldFile
{
    Held now;
    /// From a write until QSettings has put its file in place or given up:
    /// what it held before. It still holds that where the file written did
    /// not take the old one's place.
    std::optional<Held> before;
    quint64 write = 0; ///< which write \a before is of (a read makes it 0)
};
/// By the name QSettings gives the file (absolute, one cache per name).
QHash<QString, HeldFile> gHeld;
/// Keys this process set or removed and has not written yet, by file.
QHash<QString, QStringList> gOwnKeys;

QString noteKey(const QString &fileName)
{
    return QFileInfo(fileName).absoluteFilePath();
}

void leaveNote(const QString &fileName, SettingsWriteNote note)
{
    QMutexLocker lock(&gMutex);
    gNotes.insert(noteKey(fileName), std::move(note));
}

bool readSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray bytes = device.readAll();
    map = IniDocument(bytes).values();
    if (const auto *file = qobject_cast<QFileDevice *>(&device)) {
        QMutexLocker lock(&gMutex);
        gHeld.insert(noteKey(file->fileName()), HeldFile{Held{bytes, map, true}, std::nullopt, 0});
    }
    return true;
}

/// \a map (every key QSettings holds, with this process's changes) made
/// into what the write gives \a document, the file as it is now.
///
/// QSettings reads the file again only where its size or time changed
/// since it last looked, and at its first read of a file it looks only
/// after reading: a save by another program between that read and that
/// look (one that empties the file too, or its removal), or one of the same
/// size in the same tick of the file's clock, leaves it holding values
/// older than the file, and writing them would undo that save. So where the
/// file is not the one its values came from (empty and missing files
/// alike), this process's own changes go into the file as it is now, and
/// nothing else: the keys whose value in \a map differs from the one
/// QSettings held, those it held that \a map lacks, and the keys this
/// process marked as set or removed (it may set a key to the value
/// QSettings held while the file has another).
///
/// A key set to the value QSettings held goes in there only where it is
/// marked: \a map alone can't tell it from a value QSettings still holds of
/// the file before the other program's save. An empty or missing file is
/// never handed to the format, so this holds for one too where QSettings
/// did see it: it then hands over its own changes alone, the same \a map as
/// where it did not.
QSettings::SettingsMap toWrite(const QString &fileName, const IniDocument &document,
                               const QSettings::SettingsMap &map)
{
    QMutexLocker lock(&gMutex);
    const QString key = noteKey(fileName);
    const auto held = gHeld.constFind(key);
    if (held == gHeld.cend())
        return map; // none of it read through this format: as before
    const auto isTheFile = [&](const Held &h) { return h.ofBytes && h.bytes == document.bytes(); };
    if (isTheFile(held->now))
        return map;
    const QSettings::SettingsMap &was = held->now.values;
    QSettings::SettingsMap out = document.values();
    for (auto it = was.cbegin(); it != was.cend(); ++it) {
        if (!map.contains(it.key()))
            out.remove(it.key());
    }
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const auto before = was.constFind(it.key());
        if (before == was.cend() || *before != *it)
            out.insert(it.key(), *it);
    }
    for (const QString &k : gOwnKeys.value(key)) {
        if (const auto it = map.constFind(k); it != map.cend())
            out.insert(k, *it);
        else
            out.remove(k);
    }
    return out;
}

/// After a write of \a fileName that QSettings is to put in place: it then
/// holds \a map, and the file is \a bytes. Which write this is (for
/// settleWrite).
quint64 rememberWritten(const QString &fileName, const QByteArray &bytes, const QSettings::SettingsMap &map,
                        bool ofBytes)
{
    static quint64 writes = 0;
    QMutexLocker lock(&gMutex);
    HeldFile &held = gHeld[noteKey(fileName)];
    held.before = held.now;
    held.now = Held{bytes, map, ofBytes};
    held.write = ++writes;
    return held.write;
}

/// Once QSettings is done with the file \a made that \a write of
/// \a fileName wrote (put in place, or given up): where \a fileName does
/// not lead to it, QSettings holds what it held before that write. (It is
/// done under its lock, so no save of another QSettings comes between.)
void settleWrite(const QString &fileName, quint64 write, const FileId &made)
{
    const bool inPlace = fileIdAt(fileName) == made;
    QMutexLocker lock(&gMutex);
    const auto held = gHeld.find(noteKey(fileName));
    if (held == gHeld.end() || held->write != write || !held->before)
        return; // read again since
    if (!inPlace)
        held->now = std::move(*held->before);
    held->before.reset();
}

/// QSettings hands over every key it holds; the file as it stands on disk
/// (QSettings holds its lock) gives the lines those keys came from, and the
/// keys another program saved since QSettings read it (toWrite). A key
/// whose value can't be written so that it reads back exactly keeps its
/// lines; every other key is written.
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
    const IniDocument document(current);
    const QSettings::SettingsMap wanted = toWrite(name, document, map);
    const IniDocument::Change change = document.change(wanted);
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
    const quint64 write = rememberWritten(name, note.bytes, map, wanted == map);
    // QSettings puts the file in place (or gives up) before it lets the
    // device go, still under its lock.
    if (const std::optional<FileId> made = fileIdOf(target->handle()))
        QObject::connect(target, &QObject::destroyed, [name, write, made = *made] { settleWrite(name, write, made); });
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

void markOwnSettingsKeys(const QString &fileName, const QStringList &keys)
{
    QMutexLocker lock(&gMutex);
    if (keys.isEmpty())
        gOwnKeys.remove(noteKey(fileName));
    else
        gOwnKeys.insert(noteKey(fileName), keys);
}

std::optional<SettingsWriteNote> takeSettingsWriteNote(const QString &fileName)
{
    QMutexLocker lock(&gMutex);
    const auto it = gNotes.find(noteKey(fileName));
    if (it == gNotes.end())
        return std::nullopt;
    SettingsWriteNote note = std::move(*it);
    gNotes.erase(it);
    return note;
}

} // namespace veltrio
