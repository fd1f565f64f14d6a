#pragma once

#include <QString>

namespace veltrio {

/// Where an installed program keeps its data folders, relative to the
/// folder of its executable: "../share/veltrio-oem".
QString sharedDataFolder();

/// Where the program found its data folders ("INIFiles" and "PingFiles").
struct ProgramFolders
{
    /// The folder that holds them, with a trailing separator; empty when
    /// neither place does.
    QString dataDir;
    /// Found in the share folder of an installed program: nothing is
    /// written there.
    bool installed = false;
    /// When neither place holds them: names both places looked in.
    QString message;
};

/// Looks for the data folders beside the executable in \a executableDir
/// first (a build folder), then in the share folder of an installed program.
ProgramFolders findProgramFolders(const QString &executableDir);

/// True when \a dir is the share folder of this installed program (its
/// executable's ../share/veltrio-oem): the program writes nothing there.
bool isInstalledDataDir(const QString &dir);

/// The user's own data folder (archives, files the user saves), with a
/// trailing separator.
QString userDataDirectory();

/// The folder a save dialog starts in: \a preferred when it is a folder the
/// user can write and does not lie in \a readOnlyRoot (an installed data
/// folder), else \a fallback, which is made when missing.
QString writableStartFolder(const QString &preferred, const QString &fallback,
                            const QString &readOnlyRoot = QString());

} // namespace veltrio
