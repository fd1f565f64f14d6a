#pragma once

#include <QByteArray>
#include <QSettings>
#include <QStringList>

#include <optional>

namespace veltrio {

/// The settings file format of the program: INI files as Qt writes them,
/// read by IniDocument and written back line by line, so that a write
/// changes the lines of the keys it sets and no other byte of the file
/// (see IniDocument::change). Files get the extension ".ini".
QSettings::Format settingsFileFormat();

/// What the last write of one settings file through this format did.
struct SettingsWriteNote
{
    bool written = false;  ///< the new file was handed over whole (as bytes)
    QByteArray bytes;      ///< the new file
    QStringList keptKeys;  ///< keys that kept their stored values; every other one was written
    QString problem;       ///< when nothing was written: why, naming the line or key where one is to blame
};

/// Takes the note of the last write of \a fileName, if there was one since
/// the last take.
std::optional<SettingsWriteNote> takeSettingsWriteNote(const QString &fileName);

} // namespace veltrio
