// scripts/demo.sh, as "scripts/run --demo" runs it: the simulator and the
// program with a settings folder made for the run. However the program ends,
// the script ends with the program's status and leaves neither the folder
// nor the simulator behind.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <signal.h>

#include <string>

namespace {

QString demoScript()
{
    return QStringLiteral(VELTRIO_SOURCE_DIR "/scripts/demo.sh");
}

/// The folder of this build's programs (the program and the simulator).
QString buildBinFolder()
{
    return QFileInfo(QStringLiteral(VELTRIO_MODSIM_PATH)).absolutePath();
}

/// The files and folders under \a folder, one a line.
std::string entriesOf(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found.join(QLatin1Char('\n')).toStdString();
}

/// The processes whose command line names \a text, one a line.
std::string processesNaming(const QString &text)
{
    QStringList found;
    const QByteArray needle = text.toLocal8Bit();
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        pid.toInt(&number);
        if (!number)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        QByteArray line = cmdline.readAll();
        if (line.contains(needle))
            found << pid + QLatin1Char(' ') + QString::fromLocal8Bit(line.replace('\0', ' '));
    }
    return found.join(QLatin1Char('\n')).toStdString();
}

/// The script with a temporary folder of its own (where it makes the
/// settings folder) and headless.
struct DemoRun
{
    QTemporaryDir temp;
    QTemporaryDir home;
    QProcess script;
    QString output;

    void start(const QString &binFolder, const QProcessEnvironment &extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), temp.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        script.setProcessEnvironment(env);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("bash"), {demoScript(), binFolder});
    }

    /// Reads the output until it holds \a text or the script ends.
    bool waitForOutput(const QString &text)
    {
        // The bound only ends a test that would otherwise hang.
        QElapsedTimer bound;
        bound.start();
        while (!output.contains(text) && script.state() != QProcess::NotRunning && bound.elapsed() < 240000) {
            script.waitForReadyRead(1000);
            output += QString::fromLocal8Bit(script.readAll());
        }
        return output.contains(text);
    }

    bool finish()
    {
        const bool done = script.waitForFinished(240000);
        output += QString::fromLocal8Bit(script.readAll());
        return done && script.exitStatus() == QProcess::NormalExit;
    }

    /// The settings folder the script announced.
    QString settingsFolder() const
    {
        const auto m = QRegularExpression(QStringLiteral("Settings for this run only: (\\S+)")).match(output);
        return m.hasMatch() ? m.captured(1) : QString();
    }
};

/// Stands in for the program: shows what it was given and ends with the
/// status it is told.
const char kStandIn[] = R"sh(#!/bin/sh
ini="$XDG_CONFIG_HOME/Veltrio OEM.exe.ini"
for port in COM1 COM2; do
  pty="$(sed -n "s/^$port=//p" "$ini")"
  if [ -c "$pty" ]; then echo "stand-in: $port on a terminal"; fi
done
exit "$STAND_IN_STATUS"
)sh";

class DemoScriptEnds : public ::testing::TestWithParam<int>
{
};

TEST_P(DemoScriptEnds, WithTheProgramsStatusAndLeavesNothingBehind)
{
    QTemporaryDir bin;
    ASSERT_TRUE(QFile::link(QStringLiteral(VELTRIO_MODSIM_PATH), bin.filePath(QStringLiteral("modsim"))));
    {
        QFile program(bin.filePath(QStringLiteral("veltrio-oem")));
        ASSERT_TRUE(program.open(QIODevice::WriteOnly));
        program.write(kStandIn);
        program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
    }
    DemoRun run;
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("STAND_IN_STATUS"), QString::number(GetParam()));
    run.start(bin.path(), extra);
    ASSERT_TRUE(run.finish()) << run.output.toStdString();

    // The program found both simulated modules on their terminals.
    EXPECT_TRUE(run.output.contains(QStringLiteral("stand-in: COM1 on a terminal"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("stand-in: COM2 on a terminal"))) << run.output.toStdString();
    EXPECT_EQ(run.script.exitCode(), GetParam()) << run.output.toStdString();
    const QString folder = run.settingsFolder();
    ASSERT_TRUE(folder.startsWith(run.temp.path())) << run.output.toStdString();
    EXPECT_EQ(entriesOf(run.temp.path()), "");
    EXPECT_EQ(processesNaming(folder), "");
}

// 0: the window closed; 3: the program ended with a fault of its own.
INSTANTIATE_TEST_SUITE_P(Status, DemoScriptEnds, ::testing::Values(0, 3));

TEST(DemoScript, ProgramEndedBySignalLeavesNothingBehind)
{
    DemoRun run;
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veltrio.testpages.info=true"));
    run.start(buildBinFolder(), extra);
    ASSERT_TRUE(run.waitForOutput(QStringLiteral("veltrio.testpages: command set loaded from"))) << run.output.toStdString();
    const QString folder = run.settingsFolder();
    ASSERT_TRUE(folder.startsWith(run.temp.path())) << run.output.toStdString();

    // The program is the script's child whose command line is the program's.
    const QString program = buildBinFolder() + QStringLiteral("/veltrio-oem");
    const qint64 scriptPid = run.script.processId();
    QFile childList(QStringLiteral("/proc/%1/task/%1/children").arg(scriptPid));
    ASSERT_TRUE(childList.open(QIODevice::ReadOnly));
    int programPid = 0;
    for (const QByteArray &pid : childList.readAll().split(' ')) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(QString::fromLatin1(pid.trimmed())));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().startsWith(program.toLocal8Bit() + '\0'))
            programPid = pid.trimmed().toInt();
    }
    ASSERT_GT(programPid, 0) << run.output.toStdString();
    ASSERT_EQ(::kill(programPid, SIGTERM), 0);

    ASSERT_TRUE(run.finish()) << run.output.toStdString();
    EXPECT_EQ(run.script.exitCode(), 128 + SIGTERM) << run.output.toStdString();
    EXPECT_EQ(entriesOf(run.temp.path()), "");
    EXPECT_EQ(processesNaming(folder), "");
}

} // namespace
