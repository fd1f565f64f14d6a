#pragma once

// Folders of its own for a run of the real program: settings (holding a
// settings file the test writes), data, cache and home, so that nothing of
// the machine's user is read or written.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace veltrio::test {

struct ProgramFolders
{
    QTemporaryDir user;
    QString config = user.filePath(QStringLiteral("config"));

    /// The settings file holds \a settings ("Veltrio OEM.exe.ini").
    explicit ProgramFolders(const QByteArray &settings)
    {
        EXPECT_TRUE(QDir().mkpath(config));
        QFile file(config + QStringLiteral("/Veltrio OEM.exe.ini"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }

    /// The environment of the run: headless, these folders, and the log
    /// categories of \a loggingRules.
    QProcessEnvironment environment(const QString &loggingRules) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), user.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_DATA_HOME"), user.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), user.filePath(QStringLiteral("cache")));
        env.insert(QStringLiteral("QT_LOGGING_RULES"), loggingRules);
        return env;
    }
};

} // namespace veltrio::test
