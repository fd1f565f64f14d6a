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

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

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
    /// What bash runs: the script itself, or a test's wrapper of it.
    QString scriptFile = demoScript();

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
        script.start(QStringLiteral("bash"), {scriptFile, binFolder});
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

    /// Waits for the script to end, if it has not; false if it did not, or
    /// was killed.
    bool finish()
    {
        const bool done = script.state() == QProcess::NotRunning || script.waitForFinished(240000);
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
    /// A folder of the user's beside that one, with a file in it: where a
    /// wrong read of the name mktemp gives would lead (nullptr: none).
    const char *userFolder = nullptr;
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
    QString userFile;
    if (end.userFolder) {
        const QString folder = (end.relative ? run.work : run.temp).filePath(QString::fromUtf8(end.userFolder));
        ASSERT_TRUE(QDir().mkdir(folder));
        userFile = folder + QStringLiteral("/notes.txt");
        QFile file(userFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("the user's own\n") == 15);
    }
    const std::string tempBefore = entriesOf(run.temp.path());
    const std::string workBefore = entriesOf(run.work.path());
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
    // The settings folder was made in TMPDIR (its name may hold line ends).
    const QString folders = temp + QStringLiteral("/veltrio-demo.");
    EXPECT_TRUE(run.output.contains(QStringLiteral("Settings for this run only: ") + folders))
        << run.output.toStdString();
    EXPECT_EQ(entriesOf(temp), "");
    // Nothing else was made or removed (nor run from the folder's path), and
    // the user's file is as it was.
    EXPECT_EQ(entriesOf(run.temp.path()), tempBefore);
    EXPECT_EQ(entriesOf(run.work.path()), workBefore);
    if (end.userFolder) {
        QFile file(userFile);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll() == "the user's own\n");
    }
    EXPECT_EQ(processesNaming(folders), "");
}

/// Every byte a folder's name may hold but NUL and "/" (those past 7Fh
/// as UTF-8, as names are here); and the folder a read of its first line,
/// blanks at its ends stripped, would take.
const std::string kEveryByte = [] {
    std::string name;
    for (int c = 1; c < 0x80; ++c) {
        if (c != '/')
            name += char(c);
    }
    return name + "\xC3\xA9\xE2\x82\xAC\xEF\xBB\xBF";
}();
const std::string kEveryByteFirstLine = kEveryByte.substr(0, kEveryByte.find('\t'));

INSTANTIATE_TEST_SUITE_P(Program, DemoScriptEnds,
                         ::testing::Values(StandInEnd{"WindowClosed", 0, false, ""},
                                           StandInEnd{"ProgramFault", 3, false, ""},
                                           StandInEnd{"SimulatorEndedFirst", 0, true, ""},
                                           StandInEnd{"SimulatorEndedFirstProgramFault", 3, true, ""},
                                           StandInEnd{"QuoteInTempPath", 0, false, "a'b"},
                                           StandInEnd{"CommandInTempPath", 0, false, "a';touch X;'b"},
                                           StandInEnd{"ShellWordsInTempPath", 0, false, "$(touch X)`touch Y`\\"},
                                           StandInEnd{"RelativeTempPathLikeAnOption", 0, false, "-x", true},
                                           StandInEnd{"LineEndInTempPath", 0, false, "base\nb", false, "base"},
                                           StandInEnd{"LineEndEndsTempPath", 0, false, "base\n", false, "base"},
                                           StandInEnd{"LineEndInRelativeTempPath", 0, false, "y\nz", true, "y"},
                                           StandInEnd{"RelativeTempPathStartsWithABlank", 0, false, " x", true, "x"},
                                           StandInEnd{"RelativeTempPathStartsWithATab", 0, false, "\tx", true, "x"},
                                           StandInEnd{"BlanksAroundRelativeTempPath", 3, false, " x ", true, "x "},
                                           StandInEnd{"EveryByteInTempPath", 0, false, kEveryByte.c_str(), false,
                                                      kEveryByteFirstLine.c_str()}),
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

/// Stands in for a program slow to end: it notes each signal it is sent (a
/// line in "program told" in STAND_IN_MARKS) and ends, with status 3, only
/// once the test lets it ("program ends" there). As it ends it saves its
/// settings, as the program does when its window closes, and makes its
/// settings folder again should that be gone (the folder alone: a test that
/// fails leaves nothing outside its own temporary folder).
const char kSavingProgram[] = R"sh(#!/bin/sh
told() { echo "$1" >>"$STAND_IN_MARKS/program told"; }
trap 'told TERM' TERM
trap 'told INT' INT
trap 'told HUP' HUP
echo "stand-in: running"
until [ -e "$STAND_IN_MARKS/program ends" ] || [ ! -d "$STAND_IN_MARKS" ]; do sleep 0.05; done
mkdir "$XDG_CONFIG_HOME" 2>/dev/null
{ printf '[Settings]\nPort2Enabled=1\n' >"$XDG_CONFIG_HOME/Veltrio OEM.exe.ini"; } 2>/dev/null
exit 3
)sh";

/// Stands in for the simulator. It notes that it started ("simulator
/// started" in STAND_IN_MARKS) and, but with STAND_IN_SIMULATOR=starting,
/// says it is ready. On SIGTERM it notes it ("simulator told") and ends: at
/// once (prompt, starting), once the test lets it (slow: "simulator ends"),
/// or never (deaf). It runs until then, or until that folder is gone.
const char kSimulatorStandIn[] = R"sh(#!/bin/sh
told() {
  touch "$STAND_IN_MARKS/simulator told"
  case "$STAND_IN_SIMULATOR" in
    prompt|starting) exit 0 ;;
    slow)
      until [ -e "$STAND_IN_MARKS/simulator ends" ] || [ ! -d "$STAND_IN_MARKS" ]; do sleep 0.05; done
      exit 0 ;;
  esac
}
trap told TERM
touch "$STAND_IN_MARKS/simulator started"
if [ "$STAND_IN_SIMULATOR" != starting ]; then printf 'm1 pty /dev/null\nm2 pty /dev/null\nready\n'; fi
while [ -d "$STAND_IN_MARKS" ]; do sleep 0.05; done
)sh";

/// The lines of the file \a path.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

/// Waits until the file \a path holds \a count lines; the bound only ends a
/// test that would otherwise hang.
bool waitForLines(const QString &path, qsizetype count)
{
    QElapsedTimer bound;
    bound.start();
    while (linesOf(path).size() < count && bound.elapsed() < 240000)
        QThread::msleep(20);
    return linesOf(path).size() >= count;
}

/// Waits until no process names \a text; the bound only ends a test that
/// would otherwise hang.
void waitForNoProcessNaming(const QString &text)
{
    QElapsedTimer bound;
    bound.start();
    while (!processesNaming(text).empty() && bound.elapsed() < 240000)
        QThread::msleep(50);
}

const char *signalName(int signal)
{
    switch (signal) {
    case SIGTERM:
        return "TERM";
    case SIGINT:
        return "INT";
    case SIGHUP:
        return "HUP";
    }
    return "";
}

/// Stand-ins for the program and the simulator, slow or unwilling to end,
/// and the signals the script is sent while they end.
struct SlowEnd
{
    int first;  ///< sent while the program runs; 0: the program ends by itself
    int second; ///< sent when \a secondAt comes; 0: none
    enum Moment {
        ProgramEnds,  ///< the program has been told to end and still runs; the simulator ends on SIGTERM
        SimulatorEnds ///< the clean-up waits for the simulator, slow to end on SIGTERM
    } secondAt;
    bool deafSimulator = false; ///< the simulator does not end on SIGTERM
};

void PrintTo(const SlowEnd &end, std::ostream *os)
{
    *os << (end.first ? signalName(end.first) : "closed") << " then "
        << (end.second ? signalName(end.second) : "-");
}

/// The signal's name as a word of a test's name ("Term").
std::string capitalised(int signal)
{
    std::string name = signalName(signal);
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = char(name[i] - 'A' + 'a');
    return name;
}

std::string nameOf(const SlowEnd &end)
{
    std::string name = end.first ? capitalised(end.first) : "Closed";
    if (end.second)
        name += "Then" + capitalised(end.second)
            + (end.secondAt == SlowEnd::ProgramEnds ? "WhileTheProgramEnds" : "WhileTheSimulatorEnds");
    return end.deafSimulator ? name + "WithADeafSimulator" : name;
}

/// Every first and second signal at either moment; a second signal during
/// the clean-up after the program closed; and a simulator that will not end.
std::vector<SlowEnd> slowEnds()
{
    const int toldToEnd[] = {SIGTERM, SIGINT, SIGHUP};
    std::vector<SlowEnd> ends;
    for (const SlowEnd::Moment at : {SlowEnd::ProgramEnds, SlowEnd::SimulatorEnds}) {
        for (const int first : toldToEnd) {
            for (const int second : toldToEnd)
                ends.push_back({first, second, at});
        }
    }
    for (const int second : toldToEnd)
        ends.push_back({0, second, SlowEnd::SimulatorEnds});
    ends.push_back({0, 0, SlowEnd::SimulatorEnds, true});
    ends.push_back({SIGTERM, 0, SlowEnd::SimulatorEnds, true});
    ends.push_back({SIGTERM, SIGINT, SlowEnd::SimulatorEnds, true});
    return ends;
}

class DemoScriptSlowEnd : public ::testing::TestWithParam<SlowEnd>
{
};

// The program is waited for whatever signals follow the first, and the
// status is the first signal's (or the program's, when it closed before any
// signal); a simulator that will not end is killed after a few seconds; and
// nothing is left, neither in the temp folder nor running.
TEST_P(DemoScriptSlowEnd, WaitsForTheProgramKeepsTheFirstSignalsStatusAndLeavesNothing)
{
    const SlowEnd end = GetParam();
    QTemporaryDir bin;
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("veltrio-oem"), kSavingProgram));
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("modsim"), kSimulatorStandIn));
    QTemporaryDir marks;
    const QString told = marks.filePath(QStringLiteral("program told"));
    const auto let = [&](const char *name) {
        return QFile(marks.filePath(QString::fromUtf8(name))).open(QIODevice::WriteOnly);
    };
    DemoRun run;
    // Should the test stop early, the stand-ins still end (before the temp
    // folder goes, so that nothing is saved after it).
    const auto endStandIns = qScopeGuard([&] {
        let("program ends");
        let("simulator ends");
    });
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("STAND_IN_MARKS"), marks.path());
    const char *simulator = end.deafSimulator                    ? "deaf"
                            : end.secondAt == SlowEnd::ProgramEnds ? "prompt"
                                                                   : "slow";
    extra.insert(QStringLiteral("STAND_IN_SIMULATOR"), QString::fromUtf8(simulator));
    run.start(bin.path(), extra);
    ASSERT_TRUE(run.waitForOutput(QStringLiteral("stand-in: running"))) << run.output.toStdString();
    const QString folder = run.settingsFolder();
    ASSERT_TRUE(folder.startsWith(run.temp.path() + QLatin1Char('/'))) << run.output.toStdString();
    const pid_t script = pid_t(run.script.processId());

    QStringList passedOn;
    if (end.first) {
        ASSERT_EQ(::kill(script, end.first), 0);
        passedOn << QString::fromUtf8(signalName(end.first));
        ASSERT_TRUE(waitForLines(told, passedOn.size()));
    }
    if (end.second && end.secondAt == SlowEnd::ProgramEnds) {
        // Once the program has it, the script has taken the second signal
        // while it waits for the program.
        ASSERT_EQ(::kill(script, end.second), 0);
        passedOn << QString::fromUtf8(signalName(end.second));
        ASSERT_TRUE(waitForLines(told, passedOn.size()));
        // Time for a script that would not wait for the program to end (the
        // fault looked for), so that the program's save comes after it; one
        // that waits goes on waiting, however long this takes.
        run.script.waitForFinished(1000);
    }
    ASSERT_TRUE(let("program ends"));
    if (end.second && end.secondAt == SlowEnd::SimulatorEnds) {
        ASSERT_TRUE(waitForFile(marks.filePath(QStringLiteral("simulator told"))));
        ASSERT_EQ(::kill(script, end.second), 0);
    }
    ASSERT_TRUE(let("simulator ends"));

    const bool finished = run.finish();
    EXPECT_TRUE(finished) << run.output.toStdString();
    EXPECT_EQ(run.script.exitCode(), end.first ? 128 + end.first : 3) << run.output.toStdString();
    EXPECT_EQ(linesOf(told).join(QLatin1Char(' ')).toStdString(),
              passedOn.join(QLatin1Char(' ')).toStdString());
    // The program ended before the script did, but should it still run, what
    // it leaves once it has ended is looked at.
    if (finished)
        waitForNoProcessNaming(bin.path());
    EXPECT_EQ(processesNaming(bin.path()), "");
    EXPECT_EQ(processesNaming(folder), "");
    EXPECT_EQ(entriesOf(run.temp.path()), "");
}

INSTANTIATE_TEST_SUITE_P(SlowToEnd, DemoScriptSlowEnd, ::testing::ValuesIn(slowEnds()),
                         [](const ::testing::TestParamInfo<SlowEnd> &info) { return nameOf(info.param); });

class DemoScriptSignalledWhileTheSimulatorStarts : public ::testing::TestWithParam<int>
{
};

// Told to end before the program starts, the script does not start it, ends
// with the signal's status and leaves nothing.
TEST_P(DemoScriptSignalledWhileTheSimulatorStarts, EndsWithTheSignalsStatusAndStartsNoProgram)
{
    const int signal = GetParam();
    QTemporaryDir bin;
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("veltrio-oem"), kSavingProgram));
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("modsim"), kSimulatorStandIn));
    QTemporaryDir marks;
    DemoRun run;
    const auto endStandIns = qScopeGuard([&] {
        QFile(marks.filePath(QStringLiteral("program ends"))).open(QIODevice::WriteOnly);
    });
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("STAND_IN_MARKS"), marks.path());
    extra.insert(QStringLiteral("STAND_IN_SIMULATOR"), QStringLiteral("starting"));
    run.start(bin.path(), extra);
    ASSERT_TRUE(waitForFile(marks.filePath(QStringLiteral("simulator started"))));
    ASSERT_EQ(::kill(pid_t(run.script.processId()), signal), 0);

    const bool finished = run.finish();
    EXPECT_TRUE(finished) << run.output.toStdString();
    EXPECT_EQ(run.script.exitCode(), 128 + signal) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("stand-in: running"))) << run.output.toStdString();
    EXPECT_TRUE(QFileInfo::exists(marks.filePath(QStringLiteral("simulator told"))));
    if (finished)
        waitForNoProcessNaming(bin.path());
    EXPECT_EQ(processesNaming(bin.path()), "");
    EXPECT_EQ(entriesOf(run.temp.path()), "");
}

INSTANTIATE_TEST_SUITE_P(EarlySignal, DemoScriptSignalledWhileTheSimulatorStarts,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(signalName(info.param)); });

/// Stands in for each command the script runs (installed under that
/// command's name, ahead of the real ones in PATH): runs the real command,
/// notes the step ("steps" in STAND_IN_MARKS) and, at the step numbered
/// STAND_IN_STEP, sends STAND_IN_SIGNAL to the script as the command ends:
/// once its output has ended (a substitution has read all of it), while the
/// script waits for it to end. It notes which step it signals at in
/// "signalled" there (first: the script may end it once signalled).
const char kStepStandIn[] = R"sh(#!/bin/sh
name="${0##*/}"
PATH="$STAND_IN_PATH"
status=0
"$name" "$@" || status=$?
echo "$name" >>"$STAND_IN_MARKS/steps"
step=$(wc -l <"$STAND_IN_MARKS/steps")
if [ "$step" -eq "$STAND_IN_STEP" ]; then
  exec >&- 2>&-
  until [ -s "$STAND_IN_MARKS/script" ]; do sleep 0.01; done
  read -r script <"$STAND_IN_MARKS/script"
  sleep 0.05
  when=start
  if [ -e "$STAND_IN_MARKS/program ran" ]; then when=clean-up; fi
  echo "$step $name $when" >"$STAND_IN_MARKS/signalled"
  kill -s "$STAND_IN_SIGNAL" "$script"
fi
exit "$status"
)sh";

/// A simulator that says it is ready after a while, and a program that ends
/// at once with status 3; neither runs a command through the stand-ins.
const char kStepSimulator[] = R"sh(#!/bin/sh
PATH="$STAND_IN_PATH"
trap 'exit 0' TERM
sleep 0.3
printf 'm1 pty /dev/null\nm2 pty /dev/null\nready\n'
while [ -d "$STAND_IN_MARKS" ]; do sleep 0.05; done
)sh";

const char kStepProgram[] = R"sh(#!/bin/sh
: >"$STAND_IN_MARKS/program ran"
echo "stand-in: running"
exit 3
)sh";

class DemoScriptSignalledAtEachStep : public ::testing::TestWithParam<int>
{
};

// A signal that comes as any command the script runs ends (a command
// substitution's, a command in the foreground's or one in the background's)
// is taken: until the program has started, the script does not start it and
// ends with the signal's status; in the clean-up it changes nothing. Step by
// step, up to the most steps a run has taken (how many times the script
// looks for the simulator's ready line varies from run to run).
TEST_P(DemoScriptSignalledAtEachStep, IsTakenWhereverItComes)
{
    const int signal = GetParam();
    QTemporaryDir bin;
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("veltrio-oem"), kStepProgram));
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("modsim"), kStepSimulator));
    QTemporaryDir commands;
    for (const char *name : {"mktemp", "seq", "grep", "sed", "cat", "sleep", "mkdir", "rm"})
        ASSERT_TRUE(writeStandIn(commands, QString::fromUtf8(name), kStepStandIn));
    const QString path = qEnvironmentVariable("PATH");

    QStringList signalled;
    qsizetype mostSteps = 1;
    for (int step = 1; step <= mostSteps; ++step) {
        SCOPED_TRACE(step);
        QTemporaryDir marks;
        DemoRun run;
        QProcessEnvironment extra;
        extra.insert(QStringLiteral("STAND_IN_MARKS"), marks.path());
        extra.insert(QStringLiteral("STAND_IN_PATH"), path);
        extra.insert(QStringLiteral("PATH"), commands.path() + QLatin1Char(':') + path);
        extra.insert(QStringLiteral("STAND_IN_STEP"), QString::number(step));
        extra.insert(QStringLiteral("STAND_IN_SIGNAL"), QString::fromUtf8(signalName(signal)));
        // Without a runtime folder, the script makes one: a step more.
        run.start(bin.path(), extra, {QStringLiteral("XDG_RUNTIME_DIR")});
        ASSERT_TRUE(run.script.waitForStarted());
        {
            QFile script(marks.filePath(QStringLiteral("script")));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QByteArray::number(run.script.processId()) + '\n');
        }
        const bool finished = run.finish();
        EXPECT_TRUE(finished) << run.output.toStdString();
        mostSteps = std::max(mostSteps, linesOf(marks.filePath(QStringLiteral("steps"))).size());
        const QString at = linesOf(marks.filePath(QStringLiteral("signalled"))).value(0);
        if (!at.isEmpty())
            signalled << at;
        if (at.endsWith(QStringLiteral(" start"))) {
            EXPECT_EQ(run.script.exitCode(), 128 + signal) << at.toStdString() << "\n" << run.output.toStdString();
            EXPECT_FALSE(run.output.contains(QStringLiteral("stand-in: running"))) << at.toStdString();
        } else {
            EXPECT_EQ(run.script.exitCode(), 3) << at.toStdString() << "\n" << run.output.toStdString();
        }
        if (finished)
            waitForNoProcessNaming(bin.path());
        EXPECT_EQ(processesNaming(bin.path()), "") << at.toStdString();
        EXPECT_EQ(entriesOf(run.temp.path()), "") << at.toStdString();
        if (HasFailure())
            break;
    }
    SCOPED_TRACE(signalled.join(QStringLiteral(", ")).toStdString());
    EXPECT_TRUE(signalled.value(0).startsWith(QStringLiteral("1 mktemp start")));
    EXPECT_GT(mostSteps, 2);
}

INSTANTIATE_TEST_SUITE_P(Signal, DemoScriptSignalledAtEachStep, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(signalName(info.param)); });

/// The script, with a hook at the one exec of the program's subshell: just
/// before it, the subshell sends STAND_IN_SIGNAL to the script and waits
/// until the signal the script passes on has reached it, then notes that
/// ("lost" in STAND_IN_MARKS) and goes on as if it had never come. So the
/// signal is lost in the subshell, as one is that comes before the subshell
/// has reset the script's traps, or a SIGINT bash takes just before an exec.
/// With STAND_IN_LOST=trap, the script's own trap of that signal runs there
/// (as it would in the subshell before it reset it); else nothing does.
const char kLostInTheSubshell[] = R"sh(
source "$STAND_IN_SOURCE/scripts/common.sh"
source "$STAND_IN_SOURCE/scripts/demo.sh"
declare -A script_traps=()
trap() {
  if [ "$BASHPID" = "$$" ] && [ $# -eq 2 ]; then script_traps[$2]="$1"; fi
  builtin trap "$@"
}
exec() {
  if [ "$BASHPID" != "$$" ]; then
    local reached="" run=""
    if [ "$STAND_IN_LOST" = trap ]; then run="${script_traps[$STAND_IN_SIGNAL]};"; fi
    builtin trap "$run reached=1" "$STAND_IN_SIGNAL"
    kill -s "$STAND_IN_SIGNAL" "$$"
    until [ -n "$reached" ]; do :; done
    builtin trap - "$STAND_IN_SIGNAL"
    : >"$STAND_IN_MARKS/lost"
  fi
  builtin exec "$@"
}
run_demo "$@"
)sh";

struct LostSignal
{
    int signal;
    bool scriptsTrapRuns; ///< the script's trap runs in the subshell (else nothing does)
};

void PrintTo(const LostSignal &lost, std::ostream *os)
{
    *os << signalName(lost.signal) << (lost.scriptsTrapRuns ? " (its trap runs)" : "");
}

class DemoScriptSignalledAsTheProgramStarts : public ::testing::TestWithParam<LostSignal>
{
};

// A signal that comes as the program's subshell starts, and that the
// subshell loses, still keeps the program from starting: the script ends
// with the signal's status and leaves nothing.
TEST_P(DemoScriptSignalledAsTheProgramStarts, StartsNoProgram)
{
    const LostSignal lost = GetParam();
    QTemporaryDir bin;
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("veltrio-oem"), kStepProgram));
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("modsim"), kSimulatorStandIn));
    QTemporaryDir marks;
    DemoRun run;
    run.scriptFile = bin.filePath(QStringLiteral("demo-hooked.sh"));
    ASSERT_TRUE(writeStandIn(bin, QStringLiteral("demo-hooked.sh"), kLostInTheSubshell));
    QProcessEnvironment extra;
    extra.insert(QStringLiteral("STAND_IN_SOURCE"), QStringLiteral(VELTRIO_SOURCE_DIR));
    extra.insert(QStringLiteral("STAND_IN_MARKS"), marks.path());
    extra.insert(QStringLiteral("STAND_IN_SIMULATOR"), QStringLiteral("prompt"));
    extra.insert(QStringLiteral("STAND_IN_SIGNAL"), QString::fromUtf8(signalName(lost.signal)));
    extra.insert(QStringLiteral("STAND_IN_LOST"), QString::fromUtf8(lost.scriptsTrapRuns ? "trap" : "none"));
    run.start(bin.path(), extra);

    const bool finished = run.finish();
    EXPECT_TRUE(finished) << run.output.toStdString();
    // The hook did its part: the signal passed on reached the subshell.
    EXPECT_TRUE(QFileInfo::exists(marks.filePath(QStringLiteral("lost"))));
    EXPECT_EQ(run.script.exitCode(), 128 + lost.signal) << run.output.toStdString();
    EXPECT_FALSE(QFileInfo::exists(marks.filePath(QStringLiteral("program ran")))) << run.output.toStdString();
    if (finished)
        waitForNoProcessNaming(bin.path());
    EXPECT_EQ(processesNaming(bin.path()), "");
    EXPECT_EQ(entriesOf(run.temp.path()), "");
}

INSTANTIATE_TEST_SUITE_P(Lost, DemoScriptSignalledAsTheProgramStarts,
                         ::testing::Values(LostSignal{SIGTERM, false}, LostSignal{SIGHUP, false},
                                           LostSignal{SIGINT, false}, LostSignal{SIGTERM, true},
                                           LostSignal{SIGHUP, true}, LostSignal{SIGINT, true}),
                         [](const ::testing::TestParamInfo<LostSignal> &info) {
                             return std::string(signalName(info.param.signal))
                                 + (info.param.scriptsTrapRuns ? "ItsTrapRuns" : "NothingRuns");
                         });

} // namespace
