// The program as `cmake --install` puts it into a prefix of its own: the
// program alone in bin/, its data folders in share/veltrio-oem/, a desktop
// entry and an icon; started from there, headless and with settings folders
// of its own, it finds its data folders in the share folder and loads the
// product's command set from them.
#include "support/programfolders.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

/// The files under \a root, as paths relative to it.
QSet<QString> filesUnder(const QString &root)
{
    QSet<QString> found;
    const QDir base(root);
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.insert(base.relativeFilePath(it.next()));
    return found;
}

struct Installed
{
    QTemporaryDir dir;
    QString prefix = dir.filePath(QStringLiteral("prefix"));
    QString output;
    bool ok = false;

    Installed()
    {
        QProcess install;
        install.setProcessChannelMode(QProcess::MergedChannels);
        install.start(QStringLiteral(VELTRIO_CMAKE_COMMAND),
                      {QStringLiteral("--install"), QStringLiteral(VELTRIO_BINARY_DIR), QStringLiteral("--prefix"),
                       prefix});
        ok = install.waitForFinished(120000) && install.exitStatus() == QProcess::NormalExit
            && install.exitCode() == 0;
        output = QString::fromLocal8Bit(install.readAll());
        // Compared as the program sees its own folder.
        prefix = QDir(prefix).canonicalPath();
    }
    QString share() const { return prefix + QStringLiteral("/share/veltrio-oem/"); }
};

} // namespace

TEST(Install, ProgramItsDataFoldersDesktopEntryAndIconOnly)
{
    Installed in;
    ASSERT_TRUE(in.ok) << in.output.toStdString();
    QSet<QString> want{QStringLiteral("bin/veltrio-oem"), QStringLiteral("share/applications/veltrio-oem.desktop"),
                       QStringLiteral("share/icons/hicolor/scalable/apps/veltrio-oem.svg"),
                       QStringLiteral("share/doc/veltrio-oem/copyright"),
                       QStringLiteral("share/doc/veltrio-oem/changelog.gz"),
                       QStringLiteral("share/man/man1/veltrio-oem.1.gz")};
    for (const char *folder : {"INIFiles", "PingFiles"}) {
        const QString source = QStringLiteral(VELTRIO_SOURCE_DIR "/data/") + QLatin1String(folder);
        for (const QString &file : filesUnder(source))
            want.insert(QStringLiteral("share/veltrio-oem/%1/%2").arg(QLatin1String(folder), file));
    }
    ASSERT_GT(want.size(), 10);
    // No test, simulator or benchmark comes along.
    const QSet<QString> got = filesUnder(in.prefix);
    EXPECT_EQ(got, want) << "installed: " << QStringList(got.values()).join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(QFileInfo(in.prefix + QStringLiteral("/bin/veltrio-oem")).isExecutable());
    EXPECT_EQ(QFile(in.share() + QStringLiteral("INIFiles/QM7380_Default.ini")).size(),
              QFile(QStringLiteral(VELTRIO_SOURCE_DIR "/data/INIFiles/QM7380_Default.ini")).size());
}

TEST(Install, LicenceChangeLogAndManualPageAsDebianWantsThem)
{
    Installed in;
    ASSERT_TRUE(in.ok) << in.output.toStdString();
    auto bytes = [](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QString source = QStringLiteral(VELTRIO_SOURCE_DIR "/data/");
    const QString doc = in.prefix + QStringLiteral("/share/doc/veltrio-oem/");
    EXPECT_EQ(bytes(doc + QStringLiteral("copyright")), bytes(source + QStringLiteral("copyright")));
    EXPECT_TRUE(bytes(source + QStringLiteral("copyright")).contains("License: Expat"));
    struct Compressed
    {
        QString installed;
        QString original;
    };
    for (const Compressed &c : {Compressed{doc + QStringLiteral("changelog.gz"), source + QStringLiteral("changelog")},
                                Compressed{in.prefix + QStringLiteral("/share/man/man1/veltrio-oem.1.gz"),
                                           source + QStringLiteral("veltrio-oem.1")}}) {
        const QByteArray gz = bytes(c.installed);
        ASSERT_GE(gz.size(), 10) << c.installed.toStdString();
        // gzip -n: no file name and no time stamp in the header.
        EXPECT_EQ(gz.left(4), QByteArray("\x1f\x8b\x08\x00", 4)) << c.installed.toStdString();
        EXPECT_EQ(gz.mid(4, 4), QByteArray(4, '\0')) << c.installed.toStdString();
        QProcess gunzip;
        gunzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), c.installed});
        ASSERT_TRUE(gunzip.waitForFinished(60000));
        EXPECT_EQ(gunzip.exitCode(), 0);
        EXPECT_EQ(gunzip.readAllStandardOutput(), bytes(c.original)) << c.installed.toStdString();
    }
}

TEST(Install, DesktopEntryStartsTheInstalledProgramWithItsIcon)
{
    Installed in;
    ASSERT_TRUE(in.ok) << in.output.toStdString();
    const QString entry = in.prefix + QStringLiteral("/share/applications/veltrio-oem.desktop");
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=veltrio-oem")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Icon=veltrio-oem")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));

    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validator.isEmpty())
        GTEST_SKIP() << "desktop-file-validate is not installed (package desktop-file-utils)";
    QProcess validate;
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(validator, {entry});
    ASSERT_TRUE(validate.waitForFinished(60000));
    EXPECT_EQ(validate.exitCode(), 0);
    EXPECT_EQ(validate.readAll(), QByteArray()); // not even a hint
}

TEST(Install, InstalledProgramFindsItsDataFoldersInTheShareFolder)
{
    Installed in;
    ASSERT_TRUE(in.ok) << in.output.toStdString();
    const QSet<QString> before = filesUnder(in.prefix);

    // Settings folders of its own, holding a product (QM7380) and Port 1 on
    // TCP, so that start-up opens no serial port of this machine.
    const veltrio::test::ProgramFolders user("[Options]\r\nNewProduct=2\r\n\r\n[Settings]\r\nPort1 USB=False\r\nPort1 TCP=True\r\n");
    const QProcessEnvironment env
        = user.environment(QStringLiteral("veltrio.app.info=true;veltrio.testpages.info=true"));

    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(user.user.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(in.prefix + QStringLiteral("/bin/veltrio-oem"), QStringList());
    ASSERT_TRUE(program.waitForStarted(60000)) << program.errorString().toStdString();

    const QString found = QStringLiteral("veltrio.app: data folders in ") + in.share();
    const QString loaded
        = QStringLiteral("veltrio.testpages: command set loaded from ") + in.share() + QStringLiteral("INIFiles/QM7380_Default.ini");
    QString log;
    // Until both lines are there, the program ends or says it has no data
    // folders (its message box would wait for an answer); a generous bound
    // only ends a test that would otherwise hang.
    QElapsedTimer bound;
    bound.start();
    while (!(log.contains(found) && log.contains(loaded)) && !log.contains(QStringLiteral("data folders not found"))
           && program.state() == QProcess::Running && bound.elapsed() < 240000) {
        program.waitForReadyRead(1000);
        log += QString::fromLocal8Bit(program.readAll());
    }
    const bool running = program.state() == QProcess::Running;
    program.kill();
    program.waitForFinished(60000);
    log += QString::fromLocal8Bit(program.readAll());

    EXPECT_TRUE(running) << log.toStdString();
    EXPECT_TRUE(log.contains(found)) << log.toStdString();
    EXPECT_TRUE(log.contains(loaded)) << log.toStdString();
    // It wrote nothing into the prefix.
    EXPECT_EQ(filesUnder(in.prefix), before);
}
