#pragma once

// The data folders as an installed program has them: the test executable's
// ../share/veltrio-oem (writable here, as it is for root), and a per-user
// data folder of the test's own (XDG_DATA_HOME). Test executables that make
// it take turns through a lock file beside the share folder.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>

namespace veltrio::test {

class InstalledDataDir
{
public:
    InstalledDataDir()
        : mLock(QCoreApplication::applicationDirPath() + QStringLiteral("/../share.lock"))
    {
        mLock.setStaleLockTime(0);
        mLock.lock();
        mShare = QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share"));
        QDir(mShare).removeRecursively();
        QDir().mkpath(path() + QStringLiteral("INIFiles"));
        QDir().mkpath(path() + QStringLiteral("PingFiles"));
        mOldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", QFile::encodeName(mUserData.path()));
    }
    ~InstalledDataDir()
    {
        if (mOldDataHome.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", mOldDataHome);
        QDir(mShare).removeRecursively();
    }

    /// The installed data folder, with a trailing separator.
    QString path() const { return mShare + QStringLiteral("/veltrio-oem/"); }
    /// The user's data home (XDG_DATA_HOME) while this lives.
    QString userDataHome() const { return mUserData.path(); }

private:
    QLockFile mLock;
    QString mShare;
    QTemporaryDir mUserData;
    QByteArray mOldDataHome;
};

} // namespace veltrio::test
