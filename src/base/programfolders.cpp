/*
 * Decides where the program's data folders live and where save dialogs may start.
 * findProgramFolders() tries the executable's own folder first, then a share folder given relative
 * to it at build time; a folder counts only when both INIFiles and PingFiles exist inside it.
 * Returned folders end in a slash, so file names can be appended directly, and a folder found in
 * the share location is flagged as installed.
 */
#include "base/programfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef VELTRIO_SHARED_DATA
// Relative, so it is resolved against the executable's folder rather than the working directory.
#define VELTRIO_SHARED_DATA "../share/veltrio-oem"
#endif

namespace veltrio {

namespace {

QString withSeparator(QString dir)
{
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

bool holdsDataFolders(const QString &dir)
{
    const QDir d(dir);
    return QFileInfo(d.filePath(QStringLiteral("INIFiles"))).isDir()
        && QFileInfo(d.filePath(QStringLiteral("PingFiles"))).isDir();
}

bool liesIn(const QString &path, const QString &root)
{
    if (root.isEmpty())
        return false;
    const QString p = withSeparator(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    const QString r = withSeparator(QDir::cleanPath(QFileInfo(root).absoluteFilePath()));
    // Both paths get a trailing slash before the prefix test, so a root "/data" matches "/data"
    // and "/data/x" but not "/database".
    return p.startsWith(r);
}

} // namespace

QString sharedDataFolder()
{
    return QStringLiteral(VELTRIO_SHARED_DATA);
}

ProgramFolders findProgramFolders(const QString &executableDir)
{
    ProgramFolders found;
    const QString beside = withSeparator(QDir::cleanPath(executableDir));
    const QString shared
        = withSeparator(QDir::cleanPath(QDir(executableDir).filePath(sharedDataFolder())));
    if (holdsDataFolders(beside)) {
        found.dataDir = beside;
    } else if (holdsDataFolders(shared)) {
        found.dataDir = shared;
        found.installed = true;
    } else {
        found.message = QStringLiteral("The data folders \"INIFiles\" and \"PingFiles\" were found neither "
                                       "beside the program (%1) nor in %2.")
                            .arg(beside, shared);
    }
    return found;
}

bool isInstalledDataDir(const QString &dir)
{
    const QString executableDir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty() || executableDir.isEmpty())
        return false;
    const QString shared = QDir(executableDir).filePath(sharedDataFolder());
    // Cleaned absolute paths are compared, so a trailing slash or a "../" step in dir still
    // matches the share folder.
    return QDir::cleanPath(QFileInfo(dir).absoluteFilePath()) == QDir::cleanPath(shared);
}

QString userDataDirectory()
{
    return withSeparator(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString writableStartFolder(const QString &preferred, const QString &fallback, const QString &readOnlyRoot)
{
    const QFileInfo info(preferred);
    // An empty readOnlyRoot refuses nothing; a folder inside a non-empty root is refused even when
    // the file system would let it be written.
    if (!preferred.isEmpty() && info.isDir() && info.isWritable() && !liesIn(preferred, readOnlyRoot))
        return info.absoluteFilePath();
    QDir().mkpath(fallback);
    return fallback;
}

} // namespace veltrio
