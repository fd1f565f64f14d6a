// scripts/demo.sh, as "scripts/run --demo" runs it: the simulator and the
// program with a settings folder made for the run. However the program ends,
// or the script is told to end, the script ends with the program's status
// (or the signal's) and leaves neither the folder, nor the simulator, nor the
// program behind.
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <ostream>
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

/// Whether the process \a pid is \a program, still running.
bool isRunning(qint64 pid, const QString &program)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().startsWith(program.toLocal8Bit() + '\0');
}

/// Writes \a text as the program \a name in \a folder.
bool writeStandIn(const QTemporaryDir &folder, const QString &name, const char *text)
{
    QFile program(folder.filePath(name));
    return program.open(QIODevice::WriteOnly) && program.write(text) == qint64(qstrlen(text))
        && program.setPermissions(program.permissions() | QFileDevice::ExeOwner);
}

/// The script with a temporary folder of its own (where it makes the
/// settings folder), a working folder of its own, and headless.
struct DemoRun
{
    QTemporaryDir temp;
    QTemporaryDir home;
    QTemporaryDir work;
    QProcess script;
    QString output;

    /// Starts the script with \a extra in its environment, without the
    /// variables named in \a removed, and with \a tempFolder as its TMPDIR
    /// (the temporary folder when empty).
    void start(const QString &binFolder, const QProcessEnvironment &extra = {}, const QStringList &removed = {},
               const QString &tempFolder = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TMPDIR"), tempFolder.isEmpty() ? temp.path() : tempFolder);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        for (const QString &key : extra.keys())
            env.insert(key, extra.value(key));
        for (const QString &key : removed)
            env.remove(key);
        script.setProcessEnvironment(env);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.setWorkingDirectory(work.path());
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

    /// Waits for the script to end; false if it did not, or was killed.
    bool finish()
    {
        const bool done = script.waitForFinished(240000);
        output += QString::fromLocal8Bit(script.readAll());
        return done && script.exitStatus() == QProcess::NormalExit;
    }

    /// The settings folder the script announced.
    QString settingsFolder() const
    {
        const auto m = QRegularExpression(QStringLiteral("Settings for this run only: ([^\\n]+)\\n")).match(output);
        return m.hasMatch() ? m.captured(1) : QString();
    }
};

/// Stands in for the program: shows what it was given and ends with the
/// status it is told. With STAND_IN_STOP_SIMULATOR set, it first ends the
/// simulator of its run and waits until the script has taken its end.
const char kStandIn[] = R"sh(#!/bin/sh
ini="$XDG_CONFIG_HOME/Veltrio OEM.exe.ini"
for port in COM1 COM2; do
  pty="$(sed -n "s/^$port=//p" "$ini")"
  if [ -c "$pty" ]; then echo "stand-in: $port on a terminal"; fi
done
if [ -n "${STAND_IN_STOP_SIMULATOR:-}" ]; then
  for cmdline in $(grep -lsaF -- "$XDG_CONFIG_HOME/module1.ee" /proc/[0-9]*/cmdline); do
    p="${cmdline%/cmdline}"
    kill "${p#/proc/}"
    while [ -e "$p" ]; do sleep 0.05; done
    echo "stand-in: simulator ended"
  done
fi
exit "$STAND_IN_STATUS"
)sh";

struct StandInEnd
{
    const char *name;
    int status;              ///< the stand-in's status
    bool simulatorEndsFirst; ///< the simulator ends before the program
    const char *tempFolder;  ///< a folder in the temporary folder to be TMPDIR ("": that folder)
    bool relative = false;   ///< the folder is in the working folder instead, TMPDIR its name alone
};

void PrintTo(const StandInEnd &end, std::ostream *os)
{
    *os << end.name;
}

class DemoScriptEnds : public ::testing::TestWithParam<StandInEnd>
{
};

TEST_P(DemoScriptEnds, WithTheProgramsStatusAndLeavesNothingBehind)
{
    const StandInEnd end = GetParam();
    QTemporaryDir bin;
    ASSERT_TRUE(QFile::link(QStringLiteral(VELTRIO_MODSIM_PATH), bin.filePath(QStringLiteral("modsim"))));
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("veltrio-oem"), kStandIn));
    DemoRun run;
    QString temp = run.temp.path();
    QString tempVariable = temp;
    if (*end.tempFolder) {
        const QString name = QString::fromUtf8(end.tempFolder);
        temp = (end.relative ? run.work : run.temp).filePath(name);
        ASSERT_TRUE(QDir().mkdir(temp));
        tempVariable = end.relative ? name : temp;
    }
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("STAND_IN_STATUS"), QString::number(end.status));
    if (end.simulatorEndsFirst)
        extra.insert(QStringLiteral("STAND_IN_STOP_SIMULATOR"), QStringLiteral("1"));
    run.start(bin.path(), extra, {}, tempVariable);
    ASSERT_TRUE(run.finish()) << run.output.toStdString();

    // The program found both simulated modules on their terminals.
    EXPECT_TRUE(run.output.contains(QStringLiteral("stand-in: COM1 on a terminal"))) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains(QStringLiteral("stand-in: COM2 on a terminal"))) << run.output.toStdString();
    EXPECT_EQ(run.output.contains(QStringLiteral("stand-in: simulator ended")), end.simulatorEndsFirst)
        << run.output.toStdString();
    EXPECT_EQ(run.script.exitCode(), end.status) << run.output.toStdString();
    const QString folder = run.settingsFolder();
    ASSERT_TRUE(folder.startsWith(temp + QLatin1Char('/'))) << run.output.toStdString();
    EXPECT_EQ(entriesOf(temp), "");
    // Nothing was run from the folder's path.
    EXPECT_EQ(entriesOf(run.work.path()), end.relative ? temp.toStdString() : "");
    EXPECT_EQ(processesNaming(folder), "");
}

INSTANTIATE_TEST_SUITE_P(Program, DemoScriptEnds,
                         ::testing::Values(StandInEnd{"WindowClosed", 0, false, ""},
                                           StandInEnd{"ProgramFault", 3, false, ""},
                                           StandInEnd{"SimulatorEndedFirst", 0, true, ""},
                                           StandInEnd{"SimulatorEndedFirstProgramFault", 3, true, ""},
                                           StandInEnd{"QuoteInTempPath", 0, false, "a'b"},
                                           StandInEnd{"CommandInTempPath", 0, false, "a';touch X;'b"},
                                           StandInEnd{"ShellWordsInTempPath", 0, false, "$(touch X)`touch Y`\\"},
                                           StandInEnd{"RelativeTempPathLikeAnOption", 0, false, "-x", true}),
                         [](const ::testing::TestParamInfo<StandInEnd> &info) { return std::string(info.param.name); });

/// Who is sent which signal while the real program runs.
struct SignalEnd
{
    const char *name;
    enum Whom { Program, Script, Terminal } whom; ///< Terminal: the script's whole process group, as Ctrl+C does
    int signal;
};

void PrintTo(const SignalEnd &end, std::ostream *os)
{
    *os << end.name;
}

class DemoScriptSignalled : public ::testing::TestWithParam<SignalEnd>
{
};

// Without a session's runtime folder (as under xvfb-run), so that one Qt
// would make in the temp folder is seen there too.
TEST_P(DemoScriptSignalled, EndsWithTheSignalsStatusAndLeavesNothingBehind)
{
    const SignalEnd end = GetParam();
    DemoRun run;
    if (end.whom == SignalEnd::Terminal)
        run.script.setChildProcessModifier([] { ::setpgid(0, 0); });
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("veltrio.testpages.info=true"));
    run.start(buildBinFolder(), extra, {QStringLiteral("XDG_RUNTIME_DIR")});
    ASSERT_TRUE(run.waitForOutput(QStringLiteral("veltrio.testpages: command set loaded from"))) << run.output.toStdString();
    const QString folder = run.settingsFolder();
    ASSERT_TRUE(folder.startsWith(run.temp.path())) << run.output.toStdString();

    // The program is the script's child whose command line is the program's.
    const QString program = buildBinFolder() + QStringLiteral("/veltrio-oem");
    const qint64 scriptPid = run.script.processId();
    QFile childList(QStringLiteral("/proc/%1/task/%1/children").arg(scriptPid));
    ASSERT_TRUE(childList.open(QIODevice::ReadOnly));
    qint64 programPid = 0;
    for (const QByteArray &pid : childList.readAll().split(' ')) {
        if (isRunning(pid.trimmed().toLongLong(), program))
            programPid = pid.trimmed().toLongLong();
    }
    ASSERT_GT(programPid, 0) << run.output.toStdString();
    // Should the script leave the program running, the test ends it.
    const auto endProgram = qScopeGuard([&] {
        if (isRunning(programPid, program))
            ::kill(pid_t(programPid), SIGKILL);
    });

    switch (end.whom) {
    case SignalEnd::Program:
        ASSERT_EQ(::kill(pid_t(programPid), end.signal), 0);
        break;
    case SignalEnd::Script:
        ASSERT_EQ(::kill(pid_t(scriptPid), end.signal), 0);
        break;
    case SignalEnd::Terminal:
        ASSERT_EQ(::kill(-pid_t(scriptPid), end.signal), 0);
        break;
    }

    // A script killed by the signal is a fault too, but what it left is
    // still looked at.
    EXPECT_TRUE(run.finish()) << run.output.toStdString();
    EXPECT_EQ(run.script.exitCode(), 128 + end.signal) << run.output.toStdString();
    EXPECT_FALSE(isRunning(programPid, program));
    EXPECT_EQ(entriesOf(run.temp.path()), "");
    EXPECT_EQ(processesNaming(folder), "");
}

INSTANTIATE_TEST_SUITE_P(Signal, DemoScriptSignalled,
                         ::testing::Values(SignalEnd{"ProgramTerminated", SignalEnd::Program, SIGTERM},
                                           SignalEnd{"ScriptTerminated", SignalEnd::Script, SIGTERM},
                                           SignalEnd{"ScriptHungUp", SignalEnd::Script, SIGHUP},
                                           SignalEnd{"CtrlCInTheTerminal", SignalEnd::Terminal, SIGINT}),
                         [](const ::testing::TestParamInfo<SignalEnd> &info) { return std::string(info.param.name); });

/// Stand-ins for a program that runs until it is told to end, and for a
/// simulator slow to end: on SIGTERM it leaves a mark and ends only once the
/// test lets it (the file "end" in STAND_IN_MARKS, or that folder gone).
const char kRunningStandIn[] = R"sh(#!/bin/sh
echo "stand-in: running"
until [ -e "$STAND_IN_MARKS/end" ] || [ ! -d "$STAND_IN_MARKS" ]; do sleep 0.05; done
)sh";

const char kSlowSimulator[] = R"sh(#!/bin/sh
until_the_end() {
  until [ -e "$STAND_IN_MARKS/end" ] || [ ! -d "$STAND_IN_MARKS" ]; do sleep 0.05; done
}
trap 'touch "$STAND_IN_MARKS/simulator terminated"; until_the_end; exit 0' TERM
printf 'm1 pty /dev/null\nm2 pty /dev/null\nready\n'
until_the_end
)sh";

/// Waits until the file \a path is there; the bound only ends a test that
/// would otherwise hang.
bool waitForFile(const QString &path)
{
    QElapsedTimer bound;
    bound.start();
    while (!QFileInfo::exists(path) && bound.elapsed() < 240000)
        QThread::msleep(20);
    return QFileInfo::exists(path);
}

/// The second signal, sent while the clean-up waits for the simulator.
struct LateSignal
{
    const char *name;
    int signal;
};

void PrintTo(const LateSignal &late, std::ostream *os)
{
    *os << late.name;
}

class DemoScriptCleanUp : public ::testing::TestWithParam<LateSignal>
{
};

TEST_P(DemoScriptCleanUp, FinishesWhateverSignalComesAndTheStatusStaysTheFirstSignals)
{
    const LateSignal late = GetParam();
    QTemporaryDir bin;
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("veltrio-oem"), kRunningStandIn));
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("modsim"), kSlowSimulator));
    QTemporaryDir marks;
    const auto letStandInsEnd = [&] { return QFile(marks.filePath(QStringLiteral("end"))).open(QIODevice::WriteOnly); };
    // Should the test stop early, the stand-ins still end.
    const auto endStandIns = qScopeGuard(letStandInsEnd);
    DemoRun run;
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("STAND_IN_MARKS"), marks.path());
    run.start(bin.path(), extra);
    ASSERT_TRUE(run.waitForOutput(QStringLiteral("stand-in: running"))) << run.output.toStdString();
    const QString folder = run.settingsFolder();
    ASSERT_TRUE(folder.startsWith(run.temp.path() + QLatin1Char('/'))) << run.output.toStdString();

    // The script is told to end: the program ends at once, and the clean-up
    // waits for the simulator, which has been told to end too.
    const pid_t script = pid_t(run.script.processId());
    ASSERT_EQ(::kill(script, SIGTERM), 0);
    ASSERT_TRUE(waitForFile(marks.filePath(QStringLiteral("simulator terminated"))));
    ASSERT_EQ(::kill(script, late.signal), 0);
    ASSERT_TRUE(letStandInsEnd());

    EXPECT_TRUE(run.finish()) << run.output.toStdString();
    EXPECT_EQ(run.script.exitCode(), 128 + SIGTERM) << run.output.toStdString();
    EXPECT_EQ(entriesOf(run.temp.path()), "");
    EXPECT_EQ(processesNaming(folder), "");
}

INSTANTIATE_TEST_SUITE_P(SecondSignal, DemoScriptCleanUp,
                         ::testing::Values(LateSignal{"Terminated", SIGTERM}, LateSignal{"Interrupted", SIGINT},
                                           LateSignal{"HungUp", SIGHUP}),
                         [](const ::testing::TestParamInfo<LateSignal> &info) { return std::string(info.param.name); });

} // namespace
