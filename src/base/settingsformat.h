#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QSettings>
#include <QStringList>

#include <optional>

namespace veltrio {

/// The settings file format of the program: INI files as Qt writes them,
/// read by IniDocument and written back line by line, so that a write
/// changes the lines of the keys it sets and no other byte of the file
/// (see IniDocument::change). Files get the extension ".ini". Where another
/// program saved the file after QSettings read it, a write changes only the
/// keys this process set or removed, in the file as it is then.
///
/// Through a QSettings of its own (not SettingsStore), which marks no keys
/// (markOwnSettingsKeys): where the other program emptied or removed the
/// file, or saved it unseen by QSettings (in the same tick of the file's
/// clock and as long, or just as QSettings first read it), a key set to the
/// value QSettings read is not written: the values QSettings hands over
/// can't tell it from one it still holds of the file before that save.
QSettings::Format settingsFileFormat();

/// What the last write of one settings file through this format did.
struct SettingsWriteNote
{
    bool written = false;  ///< the new file was handed over whole (as bytes)
    QByteArray bytes;      ///< the new file
    QStringList keptKeys;  ///< keys that kept their stored values; every other one was written
    /// With keptKeys: the line that leaves no room for new lines, and what to
    /// do (IniDocument::Change::noRoom); empty when the values were to blame.
    QString noRoom;
    bool unchanged = false; ///< the new file is the old one: nothing of the change was made
    QString problem;       ///< when nothing was written: why, naming the line or key where one is to blame
};

/// Where a save of \a fileName writes: the file its symbolic links lead to
/// (itself when it is no link); empty where they lead back to themselves.
QString settingsSaveTarget(const QString &fileName);

/// Where \a fileName is a symbolic link that a save can't write through:
/// the link, named, and why (it points nowhere, or leads back to itself).
/// Empty for a file that is no link, and for a link that leads to a file or
/// to a place in a folder that exists (a save makes the file there).
QString settingsLinkProblem(const QString &fileName);

/// Writes \a bytes to \a device and pushes them out of its buffer to the
/// file. Empty when every byte went out; otherwise the system's reason
/// ("No space left on device"), found by trying again where a write stopped
/// part way (such a write gives no reason of its own).
QString writeWhole(QIODevice &device, QByteArrayView bytes);

/// Marks \a keys ("Section/Key") as set or removed by this process for the
/// writes of \a fileName until they are marked again (an empty list takes
/// the marks away). Where another program has saved the file since this
/// process read it, a write puts into the file as it is now only what this
/// process changed: a marked key goes in with its value (or goes), also
/// where it was set to the value this process read.
void markOwnSettingsKeys(const QString &fileName, const QStringList &keys);

/// Takes the note of the last write of \a fileName, if there was one since
/// the last take.
std::optional<SettingsWriteNote> takeSettingsWriteNote(const QString &fileName);

} // namespace veltrio
