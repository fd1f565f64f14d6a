#include "base/settingsstore.h"

#include "base/inidocument.h"
#include "base/settingsformat.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QTemporaryFile>

namespace veltrio {

namespace {

QString writtenKey(const QString &section, const QString &key)
{
    return (section + QLatin1Char('/') + key).toLower();
}

} // namespace

SettingsStore::SettingsStore()
    : mSettings(std::make_unique<QSettings>(settingsFileFormat(), QSettings::UserScope,
                                            QString::fromLatin1(kApplicationName)))
{
}

SettingsStore::SettingsStore(const QString &iniFile)
    : mSettings(std::make_unique<QSettings>(iniFile, settingsFileFormat()))
{
}

QString SettingsStore::storedKey(const QString &section, const QString &key) const
{
    mSettings->beginGroup(section);
    const QStringList keys = mSettings->childKeys();
    mSettings->endGroup();
    for (const QString &k : keys) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return section + QLatin1Char('/') + k;
    }
    return QString();
}

bool SettingsStore::contains(const QString &section, const QString &key) const
{
    return !storedKey(section, key).isEmpty();
}

QString SettingsStore::read(const QString &section, const QString &key, const QString &fallback) const
{
    const QString k = storedKey(section, key);
    if (k.isEmpty())
        return fallback;
    return mSettings->value(k).toString();
}

void SettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    const QString existing = storedKey(section, key);
    if (!existing.isEmpty() && existing != section + QLatin1Char('/') + key)
        mSettings->remove(existing);
    mSettings->setValue(section + QLatin1Char('/') + key, value);
    mWritten.insert(writtenKey(section, key));
    if (!existing.isEmpty() && existing != section + QLatin1Char('/') + key)
        mPending.insert(existing, std::nullopt);
    mPending.insert(section + QLatin1Char('/') + key, value);
}

void SettingsStore::remove(const QString &section, const QString &key)
{
    mWritten.remove(writtenKey(section, key));
    for (QString k = storedKey(section, key); !k.isEmpty(); k = storedKey(section, key)) {
        mSettings->remove(k);
        mPending.insert(k, std::nullopt);
    }
}

SettingsStore::Written SettingsStore::readAsWritten(const QString &section, const QString &key)
{
    const QString stored = storedKey(section, key);
    if (!stored.isEmpty() && mWritten.contains(writtenKey(section, key))) {
        Written out;
        out.state = Written::State::Exact;
        out.value = mSettings->value(stored).toString();
        return out;
    }
    QFile file(mSettings->fileName());
    QByteArray bytes;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            Written out;
            out.state = Written::State::Unreadable;
            out.reason = QStringLiteral("the file could not be read (%1)").arg(file.errorString());
            out.aboutTheLine = true;
            return out;
        }
        bytes = file.readAll();
    }
    Written out = Written::read(IniDocument(bytes), section, key);
    if (out.state == Written::State::Absent && !stored.isEmpty()) {
        // Known to the store from another file (the system-wide settings).
        out.state = Written::State::Unreadable;
        out.reason = QStringLiteral("its line could not be found in the file");
        out.aboutTheLine = true;
    }
    return out;
}

namespace {

/// As many bytes as QLockFile writes into a lock: the process, the
/// program, the machine and its boot.
QByteArray lockContents()
{
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n'
           + QFile::encodeName(QFileInfo(program).fileName()) + '\n' + QSysInfo::machineHostName().toUtf8() + '\n'
           + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId() + '\n';
}

/// Why the lock file that a save takes beside \a fileName (QSettings's
/// QLockFile, the name and ".lock") can't be made: the system's reason.
/// Empty where it can, and where it is there already (a save of another
/// program holds it, and QSettings waits for that one). The lock file itself
/// is never made nor removed here: a file of another name in the same folder,
/// as long as a lock, meets the same full disk or file-size limit. (A lock
/// file cut short by them could be taken for a stale lock by another
/// program's QLockFile, and removing it would then remove that program's.)
QString lockFileProblem(const QString &fileName)
{
    const QString name = fileName + QStringLiteral(".lock");
    const QFileInfo there(name);
    if (there.exists() || there.isSymLink())
        return QString();
    const auto problem = [&](const QString &reason) {
        return QStringLiteral("the lock file %1 could not be made (%2)").arg(QDir::toNativeSeparators(name), reason);
    };
    QTemporaryFile probe(fileName + QStringLiteral(".XXXXXX")); // gone with it
    if (!probe.open())
        return problem(probe.errorString());
    const QString error = writeWhole(probe, lockContents());
    return error.isEmpty() ? QString() : problem(error);
}

/// Why \a bytes can't be written into a new file beside \a fileName as a
/// save does (it is never put in place); empty where they can.
QString newFileProblem(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile probe(fileName);
    if (!probe.open(QIODevice::WriteOnly))
        return QStringLiteral("the new file could not be made (%1)").arg(probe.errorString());
    const QString error = writeWhole(probe, bytes);
    probe.cancelWriting();
    return error.isEmpty() ? QString() : QStringLiteral("the new file could not be written (%1)").arg(error);
}

/// Why a save of \a fileName stopped before the new file was written, where
/// QSettings says no more than that it failed: the first of its steps that
/// can't be done, what stands in the way or the system's reason. Empty
/// where each of them can be done now.
QString whyNotSaved(const QString &fileName)
{
    const QString linkProblem = settingsLinkProblem(fileName);
    if (!linkProblem.isEmpty())
        return linkProblem;
    const QFileInfo file(settingsSaveTarget(fileName)); // a save writes where a link leads
    const QFileInfo folder(file.absolutePath());
    if (!folder.exists())
        return QStringLiteral("the folder %1 could not be created").arg(QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isDir())
        return QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(folder.filePath()));
    if (file.isDir())
        return QStringLiteral("%1 is a folder, not a file").arg(QDir::toNativeSeparators(file.filePath()));
    if (file.exists() && !file.isWritable())
        return QStringLiteral("the file is read-only");
    if (!folder.isWritable())
        return QStringLiteral("the folder %1 is not writable").arg(QDir::toNativeSeparators(folder.filePath()));
    if (QFile old(fileName); old.exists() && !old.open(QIODevice::ReadOnly))
        return QStringLiteral("the file could not be read (%1)").arg(old.errorString());
    const QString lockProblem = lockFileProblem(fileName);
    if (!lockProblem.isEmpty())
        return lockProblem;
    return newFileProblem(fileName, QByteArray());
}

/// Why the new file \a bytes, written whole, is not in the place of
/// \a fileName: what stands in the way, else the system's reason from
/// writing the bytes beside the file as a save does.
QString whyNotPutInPlace(const QString &fileName, const QByteArray &bytes)
{
    QString why = whyNotSaved(fileName);
    if (why.isEmpty())
        why = newFileProblem(fileName, bytes);
    return why.isEmpty() ? QStringLiteral("the new file could not be put in the place of the old one") : why;
}

/// Whether \a fileName holds each of \a changes (a key's value, or none).
bool fileHolds(const QString &fileName, const QMap<QString, std::optional<QString>> &changes)
{
    QFile file(fileName);
    const QSettings::SettingsMap onDisk
        = file.open(QIODevice::ReadOnly) ? IniDocument(file.readAll()).values() : QSettings::SettingsMap();
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value() ? onDisk.value(it.key()) != QVariant(*it.value()) : onDisk.contains(it.key()))
            return false;
    }
    return true;
}

QString keyList(const QStringList &keys)
{
    QStringList named;
    for (const QString &k : keys) {
        const qsizetype slash = k.indexOf(QLatin1Char('/'));
        named << (slash < 0 ? QStringLiteral("\"%1\"").arg(k)
                            : QStringLiteral("\"%1\" in [%2]").arg(k.mid(slash + 1), k.left(slash)));
    }
    return named.join(QStringLiteral(", "));
}

} // namespace

bool SettingsStore::sync()
{
    // QSettings keeps the first error it met for good: until then its
    // status tells whether this sync failed.
    const bool clean = mSettings->status() == QSettings::NoError;
    markOwnSettingsKeys(fileName(), mPending.keys());
    mSettings->sync();
    markOwnSettingsKeys(fileName(), {});
    const bool done = clean && mSettings->status() == QSettings::NoError;
    mProblem.clear();
    mKeptKeys.clear();
    // What happened is told by the write of our format, and by the file on
    // disk.
    const std::optional<SettingsWriteNote> note = takeSettingsWriteNote(fileName());
    if (!note) {
        // Nothing written now: fine when QSettings had nothing to write, or
        // the file holds every change of this store already (written
        // earlier, or by another store of the file).
        if (!done && !fileHolds(fileName(), mPending)) {
            mProblem = whyNotSaved(fileName());
            return false;
        }
        mPending.clear();
        return true;
    }
    if (!note->written) {
        mProblem = note->problem;
        return false;
    }
    // Another program may have saved the file since: QSettings's word, or
    // the file, says whether this one took its place.
    QFile file(fileName());
    if (!done && (!file.open(QIODevice::ReadOnly) || file.readAll() != note->bytes)) {
        mProblem = whyNotPutInPlace(fileName(), note->bytes);
        return false;
    }
    mPending.clear();
    if (!note->keptKeys.isEmpty()) {
        mKeptKeys = note->keptKeys;
        if (!note->noRoom.isEmpty()) {
            mProblem = (note->unchanged ? QStringLiteral("nothing was saved, because %1")
                                        : QStringLiteral("no setting new to the file was saved, because %1"))
                           .arg(note->noRoom);
        } else {
            mProblem = QStringLiteral("%1 kept the stored value, as the new one cannot be written so that it "
                                      "reads back exactly")
                           .arg(keyList(note->keptKeys));
            if (!note->unchanged)
                mProblem += QStringLiteral("; every other setting was saved");
        }
        return false;
    }
    return true;
}

QString SettingsStore::syncFailureMessage(const QString &what) const
{
    if (mProblem.isEmpty()) // no reason found
        return QStringLiteral("%1 could not be saved to %2.").arg(what, fileName());
    return QStringLiteral("%1 could not be saved to %2: %3.").arg(what, fileName(), mProblem);
}

} // namespace veltrio
