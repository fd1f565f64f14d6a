// Values read from the settings file exactly as a person wrote them, and a
// file that keeps every line the program does not set.
#include "support/filecalls.h"
#include "inifiles.h"
#include "selfchild.h"

#include "app/startupsequence.h"
#include "base/inidocument.h"
#include "base/settingsformat.h"
#include "base/settingsstore.h"
#include "support/programfolders.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

using namespace veltrio;
using State = SettingsStore::Written::State;

namespace {

const QString kSection = QStringLiteral("Gateway");
const QString kKey = QStringLiteral("DevicePassword");

/// A settings file holding \a lines (CR LF after each), as an editor saves it.
QString handWritten(const QTemporaryDir &dir, const QByteArray &lines)
{
    const QString path = test::settingsFileIn(dir);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines);
    return path;
}

} // namespace

TEST(SettingsStore, ValuesAreReadExactlyAsWrittenOrRefused)
{
    struct Case
    {
        QByteArray line;
        State state;
        QString value;
    };
    const Case cases[] = {
        {"DevicePassword=qtnr", State::Exact, QStringLiteral("qtnr")},
        {"DevicePassword=ab,cd", State::Exact, QStringLiteral("ab,cd")},
        {"DevicePassword=a;b", State::Exact, QStringLiteral("a;b")},
        {"DevicePassword=a=b", State::Exact, QStringLiteral("a=b")},
        {"DevicePassword=a\\\\b\\\"c", State::Exact, QStringLiteral("a\\b\"c")},
        {"DevicePassword=@@abc", State::Exact, QStringLiteral("@abc")},
        {"DevicePassword=\"@@a b\"", State::Exact, QStringLiteral("@a b")},
        {"DevicePassword=@abc", State::Unreadable, {}},
        {"DevicePassword=C:\\temp", State::Unreadable, {}},
        {"DevicePassword=a\tb", State::Unreadable, {}},
        {"DevicePassword=", State::Exact, QString()},
        {"DevicePassword=\xc3\xa9t\xc3\xa9", State::Exact, QStringLiteral("\u00e9t\u00e9")},
        {"DevicePassword=\"  sp, ;ace  \"", State::Exact, QStringLiteral("  sp, ;ace  ")},
        {"DevicePassword = \"say \\\"hi\\\" \\\\o/\" ", State::Exact, QStringLiteral("say \"hi\" \\o/")},
        {"DevicePassword= ab", State::Unreadable, {}},
        {"DevicePassword=ab ", State::Unreadable, {}},
        {"DevicePassword = qtnr", State::Unreadable, {}},
        {"DevicePassword=a\"b", State::Unreadable, {}},
        {"DevicePassword=ab\\", State::Unreadable, {}},
        {"DevicePassword=\"ab", State::Unreadable, {}},
        {"DevicePassword=\"a\\tb\"", State::Unreadable, {}},
        {"DevicePassword=\"ab\"c", State::Unreadable, {}},
        {"DevicePassword=ab\r\nDevicePassword=cd", State::Unreadable, {}},
        // U+FEFF first is read as nothing by every reader of the file.
        {"DevicePassword=\xEF\xBB\xBF" "abc", State::Unreadable, {}},
        {"DevicePassword=\"\xEF\xBB\xBF" "abc\"", State::Unreadable, {}},
        {"DevicePassword= \"\xEF\xBB\xBF\"", State::Unreadable, {}},
        {"DevicePassword=a\xEF\xBB\xBF" "bc", State::Exact, QStringLiteral("a\uFEFFbc")},
        {"DevicePassword=@@\xEF\xBB\xBF", State::Exact, QStringLiteral("@\uFEFF")},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        SettingsStore store(handWritten(dir, "[Settings]\r\nSaveExit=1\r\n[Gateway]\r\n" + c.line + "\r\nX=1\r\n"));
        const SettingsStore::Written w = store.readAsWritten(kSection, kKey);
        EXPECT_EQ(w.state, c.state) << c.line.toStdString();
        if (c.state == State::Exact)
            EXPECT_EQ(w.value, c.value) << c.line.toStdString();
        else
            EXPECT_FALSE(w.reason.isEmpty()) << c.line.toStdString();
    }

    QTemporaryDir dir;
    SettingsStore absent(handWritten(dir, "[Gateway]\r\nX=1\r\n"));
    EXPECT_EQ(absent.readAsWritten(kSection, kKey).state, State::Absent);
}

// What a refused value is told to do fits the way it is written: double
// quotes only for one that has none, and nothing where the line is to blame.
TEST(SettingsStore, ARefusedValueIsToldWhatFitsTheWayItIsWritten)
{
    using Fix = SettingsStore::Written::Fix;
    struct Case
    {
        QByteArray lines; ///< from line 2 of the file
        Fix fix;
        bool aboutTheLine;
    };
    const Case cases[] = {
        {"DevicePassword= ab \r\n", Fix::Quote, false},
        {"DevicePassword=\"ab\"c\r\n", Fix::Escape, false},
        {"DevicePassword=a\"b\"\r\n", Fix::Escape, false},
        {"DevicePassword=C:\\temp\r\n", Fix::Escape, false},
        {"DevicePassword=\"a\\tb\"\r\n", Fix::Escape, false},
        {"DevicePassword=\"ab", Fix::CloseQuote, false},
        {"DevicePassword=\"\xEF\xBB\xBF" "ab\"\r\n", Fix::Remove, false},
        {"DevicePassword=\xEF\xBB\xBF" "ab\r\n", Fix::Remove, false},
        {"DevicePassword=\"a\x01" "b\"\r\n", Fix::Remove, false},
        {"DevicePassword=@ab\r\n", Fix::None, false},
        // A double quote that nothing closes: the value runs to the end of
        // the file, as where the file ends after it; one a later line closes
        // makes that line part of it.
        {"DevicePassword=\"ab\r\nX=1\r\n", Fix::CloseQuote, false},
        {"DevicePassword=\"ab\r\nX=1\"\r\n", Fix::None, true},
        {"DevicePassword=ab\r\nDevicePassword=cd\r\n", Fix::None, true},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        SettingsStore store(handWritten(dir, "[Gateway]\r\n" + c.lines));
        const SettingsStore::Written w = store.readAsWritten(kSection, kKey);
        EXPECT_EQ(w.state, State::Unreadable) << c.lines.toStdString();
        EXPECT_EQ(w.fix, c.fix) << c.lines.toStdString() << " " << w.reason.toStdString();
        EXPECT_EQ(w.aboutTheLine, c.aboutTheLine) << c.lines.toStdString() << " " << w.reason.toStdString();
    }
}

// The line as written is never rewritten: one the program can read is read
// the same way after the program saved the file, and one it refuses is
// refused again, the line unchanged.
TEST(SettingsStore, APasswordLineSurvivesEverySaveOfTheFileByteForByte)
{
    struct Case
    {
        QByteArray line;
        State state;
        QString value;
    };
    const Case cases[] = {
        {"DevicePassword=ab,cd;ef", State::Exact, QStringLiteral("ab,cd;ef")},
        {"DevicePassword=a\\\\b\\\"c", State::Exact, QStringLiteral("a\\b\"c")},
        {"DevicePassword=@@at", State::Exact, QStringLiteral("@at")},
        {"DevicePassword=\" x=\\\"y\\\" \"", State::Exact, QStringLiteral(" x=\"y\" ")},
        {"DevicePassword= spaced pw ", State::Unreadable, {}},
        {"DevicePassword=ab\\", State::Unreadable, {}},
        {"DevicePassword=a\r\nDevicePassword=b", State::Unreadable, {}},
        {"devicepassword=pw", State::Unreadable, {}},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        const QByteArray file = "; my settings\r\n[Gateway]\r\n" + c.line + "\r\n";
        const QString path = handWritten(dir, file);
        for (int run = 0; run < 2; ++run) { // this run and the next
            SettingsStore store(path);
            const SettingsStore::Written w = store.readAsWritten(kSection, kKey);
            EXPECT_EQ(w.state, c.state) << c.line.toStdString();
            EXPECT_EQ(w.value, c.value) << c.line.toStdString();
            store.write(QStringLiteral("Settings"), QStringLiteral("SaveExit"), QString::number(run));
            store.write(QStringLiteral("Ports"), QStringLiteral("COM1"), QStringLiteral("/dev/ttyUSB0"));
            ASSERT_TRUE(store.sync());
            const QByteArray now = test::fileBytes(path);
            EXPECT_TRUE(now.startsWith("; my settings\r\n")) << test::show(now);
            EXPECT_TRUE(now.contains("[Gateway]\r\n" + c.line + "\r\n")) << test::show(now);
        }
    }
}

TEST(SettingsStore, AValueWrittenByTheProgramIsTakenAsWritten)
{
    QTemporaryDir dir;
    SettingsStore store(test::settingsFileIn(dir));
    store.write(kSection, kKey, QStringLiteral(" a,b;c "));
    const SettingsStore::Written w = store.readAsWritten(kSection, kKey);
    EXPECT_EQ(w.state, State::Exact);
    EXPECT_EQ(w.value, QStringLiteral(" a,b;c "));
}

// The line of [Gateway] DevicePassword is taken only when every reader of
// the file finds that line: the settings reader, and a person (or an
// editor) reading the file line by line. Otherwise the password is refused,
// naming the line, and never replaced by the default.
TEST(SettingsStore, APasswordIsTakenOnlyFromTheOneLineEveryReaderFinds)
{
    struct Case
    {
        const char *what;
        QByteArray file;
        State state;
        QString valueOrReason;
    };
    const QString spelling = QStringLiteral("line %1 has it as \"%2\" %3; write it as DevicePassword in section [Gateway]");
    const Case cases[] = {
        {"a lone CR ends a line before the one the INI reader takes",
         "[Gateway]\r\nDevicePassword=fake\rDevicePassword=real\r\n", State::Unreadable,
         QStringLiteral("line 2 ends in a lone CR (carriage return) where a line ends in LF or CR LF")},
        {"a lone CR ends the line before it", "[Gateway]\r\nNote=x\rDevicePassword=real\r\n", State::Unreadable,
         QStringLiteral("line 2 ends in a lone CR (carriage return) where a line ends in LF or CR LF")},
        {"the key spelt with an escape", "[Gateway]\r\nDevice%50assword=real\r\n", State::Unreadable,
         spelling.arg(QStringLiteral("2"), QStringLiteral("Device%50assword"), QStringLiteral("in section \"[Gateway]\""))},
        {"the section spelt with an escape", "[Gate%77ay]\r\nDevicePassword=real\r\n", State::Unreadable,
         spelling.arg(QStringLiteral("2"), QStringLiteral("DevicePassword"), QStringLiteral("in section \"[Gate%77ay]\""))},
        {"the section in another case", "[gateway]\r\nDevicePassword=real\r\n", State::Unreadable,
         spelling.arg(QStringLiteral("2"), QStringLiteral("DevicePassword"), QStringLiteral("in section \"[gateway]\""))},
        {"the key in another case", "[Gateway]\r\ndevicepassword=real\r\n", State::Unreadable,
         spelling.arg(QStringLiteral("2"), QStringLiteral("devicepassword"), QStringLiteral("in section \"[Gateway]\""))},
        {"the group in the key", "Gateway\\DevicePassword=real\r\n[Settings]\r\nX=1\r\n", State::Unreadable,
         spelling.arg(QStringLiteral("1"), QStringLiteral("Gateway\\DevicePassword"), QStringLiteral("outside any section"))},
        {"twice in two cases", "[Gateway]\r\nDevicePassword=a\r\nDEVICEPASSWORD=b\r\n", State::Unreadable,
         QStringLiteral("it is written more than once, on lines 2 and 3")},
        {"twice in two parts of the section",
         "[Gateway]\r\nDevicePassword=a\r\n[Settings]\r\nX=1\r\n[Gateway]\r\nDevicePassword=a\r\n", State::Unreadable,
         QStringLiteral("it is written more than once, on lines 2 and 6")},
        {"twice, once with escapes", "[Gateway]\r\nDevicePassword=a\r\n[Gate%77ay]\r\nDevice%50assword=b\r\n",
         State::Unreadable, QStringLiteral("it is written more than once, on lines 2 and 4")},
        {"not UTF-8", "[Gateway]\r\nDevicePassword=@@\xD6\r\n", State::Unreadable,
         QStringLiteral("line 2 is not valid UTF-8")},
        {"a line joined to it by a backslash", "[Gateway]\r\nNote=abc\\\r\nDevicePassword=real\r\n", State::Unreadable,
         QStringLiteral("line 2 ends in a backslash, which joins the next line to it")},
        {"its own line ends in a backslash", "[Gateway]\r\nDevicePassword=ab\\\r\nX=1\r\n", State::Unreadable,
         QStringLiteral("line 2 ends in a backslash, which joins the next line to it")},
        {"a double quote hides it from the INI reader",
         "[Gateway]\r\nNote=\"abc\r\nDevicePassword=secret\r\n\"\r\n", State::Unreadable,
         QStringLiteral("a double quote on line 2 is closed only on a later line")},
        {"a header with a comment", "[Gateway] ; the gateways\r\nDevicePassword=real\r\n", State::Exact,
         QStringLiteral("real")},
        {"an old one in a comment", "; DevicePassword=old\r\n[Gateway]\r\n DevicePassword = \"x y\"\r\n", State::Exact,
         QStringLiteral("x y")},
        {"a semicolon in it", "[Gateway]\r\nDevicePassword=a;b\r\n", State::Exact, QStringLiteral("a;b")},
        {"none, and a lone CR elsewhere", "[Settings]\r\nX=1\rY=2\r\n", State::Absent, QString()},
        {"only in a comment", "[Gateway]\r\n;DevicePassword=old\r\n", State::Absent, QString()},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        SettingsStore store(handWritten(dir, c.file));
        const SettingsStore::Written w = store.readAsWritten(kSection, kKey);
        EXPECT_EQ(w.state, c.state) << c.what;
        EXPECT_EQ(c.state == State::Exact ? w.value : w.reason, c.valueOrReason) << c.what;
    }
}

namespace {

/// The lines a person reading \a bytes line by line takes for [Gateway]
/// DevicePassword, in any case: numbers from 1, and the text after "=".
QList<std::pair<int, QByteArray>> plainLinesOfThePassword(const QByteArray &bytes)
{
    QList<std::pair<int, QByteArray>> out;
    QByteArray section;
    const QList<QByteArray> lines = bytes.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines.at(i);
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.startsWith('[')) {
            section = trimmed.mid(1, trimmed.indexOf(']') - 1).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (trimmed.startsWith(';') || equals < 0)
            continue;
        if (section.compare("gateway", Qt::CaseInsensitive) == 0
            && line.left(equals).trimmed().compare("devicepassword", Qt::CaseInsensitive) == 0)
            out.append({i + 1, line.mid(equals + 1)});
    }
    return out;
}

} // namespace

// Against two plain references over random files: Qt's own INI reader and a
// line-by-line reading. A password is taken only when both find one line
// for it, the same line; and the default is never used while either finds one.
TEST(SettingsStore, ThePasswordsLineIsTheOneQtsReaderAndThePlainLinesAgreeOn)
{
    test::FileMaker make(4711);
    int exact = 0;
    for (int round = 0; round < 3000; ++round) {
        const QByteArray bytes = make.passwordFile();
        const SettingsStore::Written w = SettingsStore::Written::read(IniDocument(bytes), kSection, kKey);
        const QSettings::SettingsMap qt = test::qtReads(bytes);
        QStringList qtKeys;
        for (auto it = qt.cbegin(); it != qt.cend(); ++it) {
            if (it.key().compare(QStringLiteral("Gateway/DevicePassword"), Qt::CaseInsensitive) == 0)
                qtKeys << it.key();
        }
        const auto plain = plainLinesOfThePassword(bytes);
        if (!qtKeys.isEmpty() || !plain.isEmpty()) {
            EXPECT_NE(w.state, State::Absent) << test::show(bytes);
        }
        if (w.state != State::Exact)
            continue;
        ++exact;
        ASSERT_EQ(qtKeys, QStringList{QStringLiteral("Gateway/DevicePassword")}) << test::show(bytes);
        ASSERT_EQ(plain.size(), 1) << test::show(bytes);
        EXPECT_EQ(plain.first().first, w.line) << test::show(bytes);
        // Qt's reader reads that very line: it reads the same from the line alone.
        const QByteArray alone = "[Gateway]\nDevicePassword=" + plain.first().second + '\n';
        EXPECT_EQ(qt.value(qtKeys.first()), test::qtReads(alone).value(qtKeys.first())) << test::show(bytes);
    }
    EXPECT_GT(exact, 300);
}

// The program's writes change the lines of the keys it sets and nothing else.
TEST(SettingsStore, AWriteKeepsEveryLineItDoesNotSetAndItsOwnReadBack)
{
    const QByteArray before = "; Settings of the bench PC\r\n"
                              "[Settings]\r\n"
                              "Colour=blue ; what the lab likes\r\n"
                              "TCP%20PortNumber0=2101\r\n"
                              "check30=1\r\n"
                              "Unknown=a, b ,c\r\n"
                              "\r\n"
                              "[Gateway]\r\n"
                              "DevicePassword= spaced pw \r\n"
                              "DiscoveryAddress=127.0.0.1\r\n"
                              "[Options]\r\n"
                              "TempEnable=True\r\n"
                              "Zeta=last\r\n";
    QTemporaryDir dir;
    const QString path = handWritten(dir, before);
    {
        SettingsStore store(path);
        store.write(QStringLiteral("Settings"), QStringLiteral("TCP PortNumber0"), QStringLiteral("4000"));
        store.write(QStringLiteral("Settings"), QStringLiteral("Check30"), QStringLiteral("0"));
        store.write(QStringLiteral("Settings"), QStringLiteral("PingName"), QStringLiteral("/data/a,b; c.txt"));
        store.remove(QStringLiteral("Options"), QStringLiteral("TempEnable"));
        store.write(QStringLiteral("Ports"), QStringLiteral("COM5"), QStringLiteral("/dev/ttyUSB0"));
        store.write(QStringLiteral("Load Files"), QStringLiteral("QM7310 Comm INI"), QStringLiteral(" @x\\y\t\u00e9 "));
        ASSERT_TRUE(store.sync());
    }
    const QByteArray after = test::fileBytes(path);
    EXPECT_EQ(after,
              QByteArray("; Settings of the bench PC\r\n"
                         "[Settings]\r\n"
                         "Colour=blue ; what the lab likes\r\n"
                         "TCP%20PortNumber0=4000\r\n"
                         "Check30=0\r\n"
                         "Unknown=a, b ,c\r\n"
                         "PingName=\"/data/a,b; c.txt\"\r\n"
                         "\r\n"
                         "[Gateway]\r\n"
                         "DevicePassword= spaced pw \r\n"
                         "DiscoveryAddress=127.0.0.1\r\n"
                         "[Options]\r\n"
                         "Zeta=last\r\n"
                         "\r\n"
                         "[Load%20Files]\r\n"
                         "QM7310%20Comm%20INI=\" @x\\\\y\\t\xc3\xa9 \"\r\n"
                         "\r\n"
                         "[Ports]\r\n"
                         "COM5=/dev/ttyUSB0\r\n"))
        << test::show(after);

    // The keys the program set read back as set, in this run's store and the next.
    SettingsStore again(path);
    EXPECT_EQ(again.read(QStringLiteral("Settings"), QStringLiteral("TCP PortNumber0")), QStringLiteral("4000"));
    EXPECT_EQ(again.read(QStringLiteral("Settings"), QStringLiteral("check30")), QStringLiteral("0"));
    EXPECT_EQ(again.read(QStringLiteral("Settings"), QStringLiteral("PingName")), QStringLiteral("/data/a,b; c.txt"));
    EXPECT_FALSE(again.contains(QStringLiteral("Options"), QStringLiteral("TempEnable")));
    EXPECT_EQ(again.read(QStringLiteral("Ports"), QStringLiteral("COM5")), QStringLiteral("/dev/ttyUSB0"));
    EXPECT_EQ(again.read(QStringLiteral("Load Files"), QStringLiteral("QM7310 Comm INI")),
              QStringLiteral(" @x\\y\t\u00e9 "));
    // As Qt's own INI settings (and so earlier versions of the program) read them.
    QSettings qt(path, QSettings::IniFormat);
    EXPECT_EQ(qt.value(QStringLiteral("Load Files/QM7310 Comm INI")).toString(), QStringLiteral(" @x\\y\t\u00e9 "));
    EXPECT_EQ(qt.value(QStringLiteral("Settings/PingName")).toString(), QStringLiteral("/data/a,b; c.txt"));
}

// A file whose lines end in a lone CR (as an old Mac editor saves it) gets
// new lines that end so too, through the store's own QSettings; Qt's INI
// settings read each line apart.
TEST(SettingsStore, NewLinesInAFileOfLoneCrsEndInALoneCr)
{
    const QByteArray before = "; bench\r[Settings]\rcheck30=1\r\r[Gateway]\rDiscoveryPort=2362\r";
    QTemporaryDir dir;
    const QString path = handWritten(dir, before);
    {
        SettingsStore store(path);
        store.write(QStringLiteral("Settings"), QStringLiteral("Check30"), QStringLiteral("0"));
        store.write(QStringLiteral("Settings"), QStringLiteral("SaveExit"), QStringLiteral("1"));
        store.write(QStringLiteral("Ports"), QStringLiteral("COM5"), QStringLiteral("/dev/ttyUSB0"));
        ASSERT_TRUE(store.sync()) << store.syncProblem().toStdString();
    }
    EXPECT_EQ(test::fileBytes(path), QByteArray("; bench\r[Settings]\rCheck30=0\rSaveExit=1\r\r[Gateway]\r"
                                                "DiscoveryPort=2362\r\r[Ports]\rCOM5=/dev/ttyUSB0\r"))
        << test::show(test::fileBytes(path));
    QSettings qt(path, QSettings::IniFormat);
    EXPECT_EQ(qt.allKeys().size(), 4);
    EXPECT_EQ(qt.value(QStringLiteral("Settings/Check30")).toString(), QStringLiteral("0"));
    EXPECT_EQ(qt.value(QStringLiteral("Settings/SaveExit")).toString(), QStringLiteral("1"));
    EXPECT_EQ(qt.value(QStringLiteral("Gateway/DiscoveryPort")).toString(), QStringLiteral("2362"));
    EXPECT_EQ(qt.value(QStringLiteral("Ports/COM5")).toString(), QStringLiteral("/dev/ttyUSB0"));
    SettingsStore again(path);
    EXPECT_EQ(again.read(QStringLiteral("Ports"), QStringLiteral("COM5")), QStringLiteral("/dev/ttyUSB0"));
}

// The file keeps its place: the per-user settings of the program are where
// earlier versions kept them.
TEST(SettingsStore, TheUsersFileIsWhereItAlwaysWas)
{
    const QString ours = SettingsStore().fileName();
    const QString qts = QSettings(QSettings::IniFormat, QSettings::UserScope,
                                  QString::fromLatin1(SettingsStore::kApplicationName))
                            .fileName();
    EXPECT_EQ(ours, qts);
    EXPECT_TRUE(ours.endsWith(QStringLiteral("/Veltrio OEM.exe.ini"))) << ours.toStdString();
}

// A file that can't be written says why; once it can be, the next sync
// writes it and says it did (QSettings itself keeps its first error for good).
TEST(SettingsStore, ASyncThatFailsSaysWhyAndTheNextOneThatWorksSucceeds)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("config"));
    {
        QFile blocker(folder);
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const QString path = folder + QStringLiteral("/Veltrio OEM.exe.ini");
    SettingsStore store(path);
    store.write(QStringLiteral("Settings"), QStringLiteral("SaveExit"), QStringLiteral("1"));
    EXPECT_FALSE(store.sync());
    EXPECT_EQ(store.syncProblem(), QStringLiteral("%1 is not a folder").arg(folder));
    EXPECT_EQ(store.syncFailureMessage(QStringLiteral("The settings")),
              QStringLiteral("The settings could not be saved to %1: %2 is not a folder.").arg(path, folder));

    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkpath(folder));
    store.write(QStringLiteral("Settings"), QStringLiteral("TestTime"), QStringLiteral("30"));
    EXPECT_TRUE(store.sync()) << store.syncProblem().toStdString();
    EXPECT_TRUE(store.syncProblem().isEmpty());
    EXPECT_EQ(test::fileBytes(path), QByteArray("[Settings]\nSaveExit=1\nTestTime=30\n"));
    EXPECT_TRUE(store.sync()); // nothing more to write
}

// A file that can't be replaced is left alone, and the reason named.
TEST(SettingsStore, AFileThatCantBeReplacedIsLeftAloneAndTheReasonIsNamed)
{
    QTemporaryDir dir;
    const QString path = test::settingsFileIn(dir);
    SettingsStore store(path);
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file should be
    store.write(QStringLiteral("Settings"), QStringLiteral("SaveExit"), QStringLiteral("1"));
    EXPECT_FALSE(store.sync());
    EXPECT_EQ(store.syncProblem(), QStringLiteral("%1 is a folder, not a file").arg(path));
    EXPECT_TRUE(QFileInfo(path).isDir());
}

namespace {

/// While it lives, no file of this process grows past \a bytes: a write
/// stops part way there and the next one fails with the system's reason,
/// as on a disk that fills up during a save.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        mSignal = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead
        getrlimit(RLIMIT_FSIZE, &mOld);
        rlimit limit = mOld;
        limit.rlim_cur = bytes;
        mSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mOld);
        std::signal(SIGXFSZ, mSignal);
    }
    bool isSet() const { return mSet; }

private:
    rlimit mOld{};
    void (*mSignal)(int) = nullptr;
    bool mSet = false;
};

} // namespace

// A save that runs out of room part way leaves the old file whole, and the
// message gives the system's reason, not "Unknown error" nor a guess.
// New files that the writer holds in its buffer and that it writes at once.
TEST(SettingsStore, ASaveThatRunsOutOfRoomLeavesTheOldFileAndGivesTheSystemsReason)
{
    for (int size : {3000, 40000}) {
        SCOPED_TRACE(size);
        QTemporaryDir dir;
        const QByteArray before = "; mine\r\n[Settings]\r\nSaveExit=1\r\n";
        const QString path = handWritten(dir, before);
        SettingsStore store(path);
        store.write(QStringLiteral("Settings"), QStringLiteral("PingName"), QString(size, QLatin1Char('x')));
        bool synced = true;
        {
            FileSizeLimit limit(1024);
            ASSERT_TRUE(limit.isSet());
            synced = store.sync();
        }
        EXPECT_FALSE(synced);
        EXPECT_EQ(store.syncProblem(), QStringLiteral("the new file could not be written (File too large)"));
        EXPECT_EQ(test::fileBytes(path), before);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                  QStringList{QFileInfo(path).fileName()});

        // With room again, the next save writes it.
        store.write(QStringLiteral("Settings"), QStringLiteral("SaveExit"), QStringLiteral("0"));
        EXPECT_TRUE(store.sync()) << store.syncProblem().toStdString();
        EXPECT_EQ(SettingsStore(path).read(QStringLiteral("Settings"), QStringLiteral("PingName")).size(), size);
    }
}

/// The settings file a child process saves.
constexpr char kChildFile[] = "VELTRIO_TEST_SETTINGS_FILE";

// Where the lock file that a save takes beside the file can't be written,
// QSettings stops before our writer: the message gives the system's reason
// for the lock file, and names no step that never happened. The old file
// stays, and no lock file is left behind.
TEST(SettingsStore, ALockFileThatCantBeMadeIsNamedWithTheSystemsReason)
{
    QTemporaryDir dir;
    const QByteArray before = "; mine\r\n[Settings]\r\nSaveExit=1\r\n";
    const QString path = handWritten(dir, before);
    SettingsStore store(path);
    store.write(QStringLiteral("Settings"), QStringLiteral("SaveExit"), QStringLiteral("0"));
    bool synced = true;
    {
        FileSizeLimit limit(8); // less than a lock holds
        ASSERT_TRUE(limit.isSet());
        synced = store.sync();
    }
    EXPECT_FALSE(synced);
    EXPECT_EQ(store.syncFailureMessage(QStringLiteral("The settings")).toStdString(),
              QStringLiteral("The settings could not be saved to %1: the lock file %1.lock could not be made (File too "
                             "large).")
                  .arg(path)
                  .toStdString());
    EXPECT_EQ(test::fileBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QFileInfo(path).fileName()});

    store.write(QStringLiteral("Settings"), QStringLiteral("TestTime"), QStringLiteral("30"));
    EXPECT_TRUE(store.sync()) << store.syncProblem().toStdString();
    EXPECT_EQ(test::fileBytes(path), QByteArray("; mine\r\n[Settings]\r\nSaveExit=0\r\nTestTime=30\r\n"));
}

// Looking for why a save stopped never touches a lock another program holds.
// Here our save stops at its lock file (the file-size limit cuts it short, as
// above), and another program takes the lock while ours looks for the reason:
// at the first file removed in the folder after the one QLockFile made for
// our save (a probe's own file, once it has written it), or else once our
// sync has ended. Its save then stops while it holds the lock, just before
// its new file takes the old one's place: the lock is still its own, and once
// let go its save completes. A probe that made the lock file itself left a
// cut-short one that QLockFile judges stale and takes over, and then removed
// the other program's lock.
TEST(SettingsStore, LookingForWhyASaveStoppedLeavesTheLockOfAnotherProgramInPlace)
{
    if (test::childRole() == QLatin1String("other program")) {
        const QString path = qEnvironmentVariable(kChildFile);
        SettingsStore store(path);
        store.write(QStringLiteral("Other"), QStringLiteral("Saved"), QStringLiteral("1"));
        char line[16] = {};
        std::printf("ready\n");
        std::fflush(stdout);
        ASSERT_TRUE(std::fgets(line, sizeof line, stdin)); // "save"
        const test::FileCallHookScope pause([&](test::FileCall call, test::When when, const QByteArray &to) {
            if (call == test::FileCall::Rename && when == test::When::Before && to == QFile::encodeName(path)) {
                std::printf("holding\n");
                std::fflush(stdout);
                std::fgets(line, sizeof line, stdin); // "go"
            }
        });
        const bool saved = store.sync();
        std::printf("SAVED %d %s\n", int(saved), qPrintable(store.syncProblem()));
        return;
    }
    QTemporaryDir dir;
    const QByteArray before = "; mine\r\n[Settings]\r\nSaveExit=1\r\n";
    const QString path = handWritten(dir, before);
    const QString lock = path + QStringLiteral(".lock");
    auto other = test::startChild(QStringLiteral("other program"), {{QString::fromLatin1(kChildFile), path}});
    QByteArray output;
    const auto waitFor = [&](const QByteArray &line) {
        while (!output.contains(line) && other->waitForReadyRead(60000))
            output += other->readAll();
        return output.contains(line);
    };
    ASSERT_TRUE(waitFor("ready\n")) << output.constData();
    const auto takeTheLock = [&] {
        other->write("save\n");
        return waitFor("holding\n");
    };

    SettingsStore store(path);
    store.write(QStringLiteral("Settings"), QStringLiteral("SaveExit"), QStringLiteral("0"));
    QStringList removed;
    bool taken = false;
    bool synced = true;
    {
        const QByteArray folder = QFile::encodeName(dir.path()) + '/';
        const test::FileCallHookScope hook([&](test::FileCall call, test::When when, const QByteArray &file) {
            if (taken || call == test::FileCall::Stat || when != test::When::Before || !file.startsWith(folder))
                return;
            removed << QFile::decodeName(file);
            if (removed.size() > 1)
                taken = takeTheLock();
        });
        FileSizeLimit limit(8); // less than a lock holds
        ASSERT_TRUE(limit.isSet());
        synced = store.sync();
    }
    if (!taken)
        taken = takeTheLock();
    ASSERT_TRUE(taken) << output.constData();
    EXPECT_EQ(removed.value(0), lock); // QLockFile's, cut short, for our save
    EXPECT_FALSE(synced);
    EXPECT_EQ(store.syncProblem(), QStringLiteral("the lock file %1 could not be made (File too large)").arg(lock));

    // The lock is the other program's while it saves.
    EXPECT_EQ(test::fileBytes(lock).split('\n').value(0), QByteArray::number(other->processId()))
        << "removed: " << removed.join(QStringLiteral(", ")).toStdString();
    other->write("go\n");
    output += test::outputAtEnd(*other);
    EXPECT_TRUE(other->exitStatus() == QProcess::NormalExit && other->exitCode() == 0) << output.constData();
    EXPECT_TRUE(output.contains("SAVED 1 \n")) << output.constData();
    EXPECT_EQ(SettingsStore(path).read(QStringLiteral("Other"), QStringLiteral("Saved")), QStringLiteral("1"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QFileInfo(path).fileName()});
}

// The same on a file system with no room at all (a small tmpfs, filled, in a
// user namespace of a child process): the lock file is where the save stops.
TEST(SettingsStore, ASaveToAFullDiskNamesTheLockFileAndTheSystemsReason)
{
    if (test::childRole() == QLatin1String("full disk")) {
        const QString path = qEnvironmentVariable(kChildFile);
        const QByteArray before = "; mine\r\n[Settings]\r\nSaveExit=1\r\n";
        QFile settings(path);
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly) && settings.write(before) == before.size());
        settings.close();
        QFile filler(QFileInfo(path).absolutePath() + QStringLiteral("/filler"));
        ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
        for (int chunks = 0; writeWhole(filler, QByteArray(4096, 'x')).isEmpty(); ++chunks)
            ASSERT_LT(chunks, 1024) << "the file system never filled up";
        SettingsStore store(path);
        store.write(QStringLiteral("Settings"), QStringLiteral("SaveExit"), QStringLiteral("0"));
        EXPECT_FALSE(store.sync());
        std::printf("MESSAGE %s\n", qPrintable(store.syncFailureMessage(QStringLiteral("The settings"))));
        EXPECT_EQ(test::fileBytes(path), before);
        EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".lock")));
        return;
    }
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "no user namespace here to mount a small file system in (unshare -rm)";
    QTemporaryDir dir;
    const QString path = test::settingsFileIn(dir);
    auto child = test::startChild(QStringLiteral("full disk"), {{QString::fromLatin1(kChildFile), path}},
                                  {QStringLiteral("unshare"), QStringLiteral("-rm"), QStringLiteral("sh"),
                                   QStringLiteral("-c"),
                                   QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$0\" && exec \"$@\""),
                                   dir.path()});
    const QByteArray output = test::outputAtEnd(*child);
    EXPECT_TRUE(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0) << output.constData();
    EXPECT_TRUE(output.contains(QStringLiteral("MESSAGE The settings could not be saved to %1: the lock file %1.lock "
                                               "could not be made (No space left on device).\n")
                                    .arg(path)
                                    .toUtf8()))
        << output.constData();
    EXPECT_TRUE(QDir(dir.path()).isEmpty()); // all of it was in the child's file system
}

// With the file-size limit (ulimit -f) below the new file, the program's
// start-up lets the save fail with the system's reason where the system
// would end the program (SIGXFSZ): the old file stays, nothing else is left.
TEST(SettingsStore, ASaveLargerThanTheFileSizeLimitFailsWithAMessage)
{
    const QByteArray before = "; mine\r\n[Settings]\r\nSaveExit=1\r\n";
    if (test::childRole() == QLatin1String("file size limit")) {
        ignoreFileSizeLimitSignal(); // as the program starts
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
        SettingsStore store(qEnvironmentVariable(kChildFile));
        store.write(QStringLiteral("Settings"), QStringLiteral("PingName"), QString(10000, QLatin1Char('x')));
        EXPECT_FALSE(store.sync());
        std::printf("MESSAGE %s\n", qPrintable(store.syncFailureMessage(QStringLiteral("The settings"))));
        return;
    }
    QTemporaryDir dir;
    const QString path = handWritten(dir, before);
    auto child = test::startChild(QStringLiteral("file size limit"), {{QString::fromLatin1(kChildFile), path}});
    const QByteArray output = test::outputAtEnd(*child);
    EXPECT_TRUE(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0)
        << "exit " << child->exitCode() << ", " << (child->exitStatus() == QProcess::CrashExit ? "killed" : "ended")
        << ":\n" << output.constData();
    EXPECT_TRUE(output.contains(QStringLiteral("MESSAGE The settings could not be saved to %1: the new file could not "
                                               "be written (File too large).\n")
                                    .arg(path)
                                    .toUtf8()))
        << output.constData();
    EXPECT_EQ(test::fileBytes(path), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
              QStringList{QFileInfo(path).fileName()});
}

// The program as built lets a save past the file-size limit fail with a
// message (above) rather than be ended by SIGXFSZ: the running program
// ignores that signal, though it was started with the default action.
TEST(SettingsStore, TheProgramAsBuiltIgnoresTheFileSizeLimitSignal)
{
    // Port 1 on TCP, so that start-up opens no serial port of this machine.
    const test::ProgramFolders user("[Settings]\r\nPort1 USB=False\r\nPort1 TCP=True\r\n");
    const QProcessEnvironment env = user.environment(QStringLiteral("veltrio.app.info=true"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(user.user.path());
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.setChildProcessModifier([] { std::signal(SIGXFSZ, SIG_DFL); });
    program.start(QFileInfo(QStringLiteral(VELTRIO_MODSIM_PATH)).absolutePath() + QStringLiteral("/veltrio-oem"),
                  QStringList());
    ASSERT_TRUE(program.waitForStarted(60000)) << program.errorString().toStdString();

    // Once it has found its data folders, its start-up is behind it.
    QByteArray log;
    while (!log.contains("veltrio.app: data folders") && program.state() == QProcess::Running) {
        program.waitForReadyRead(1000);
        log += program.readAll();
    }
    QByteArray ignored;
    QFile status(QStringLiteral("/proc/%1/status").arg(program.processId()));
    if (program.state() == QProcess::Running && status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("SigIgn:"))
                ignored = line.mid(7).trimmed();
        }
    }
    program.kill();
    program.waitForFinished(60000);
    log += program.readAll();
    ASSERT_FALSE(ignored.isEmpty()) << log.constData();
    bool hex = false;
    const quint64 mask = ignored.toULongLong(&hex, 16);
    ASSERT_TRUE(hex) << ignored.constData();
    EXPECT_TRUE(mask & (quint64(1) << (SIGXFSZ - 1))) << "ignored signals " << ignored.constData();
}

// The writer's own reason where the disk is full.
TEST(SettingsStore, AWriteToAFullDiskGivesTheSystemsReason)
{
    QFile full(QStringLiteral("/dev/full"));
    if (!full.open(QIODevice::WriteOnly))
        GTEST_SKIP() << "no /dev/full";
    for (int size : {100, 40000})
        EXPECT_EQ(writeWhole(full, QByteArray(size, 'x')), QStringLiteral("No space left on device")) << size;
}

// A settings file that is a symbolic link to a place that does not exist is
// named as such; one whose target is yet to be made in a folder that exists
// is saved there, and stays a link.
TEST(SettingsStore, ALinkThatPointsNowhereIsNamed)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("gone/Veltrio OEM.exe.ini"));
    struct Case
    {
        const char *what;
        QString link;
        QString target; ///< what the link holds
        QString said;   ///< the reason; empty: saved
        QByteArray saved; ///< then what the target holds
    };
    const QString link = dir.filePath(QStringLiteral("link.ini"));
    const QString chain = dir.filePath(QStringLiteral("chain.ini"));
    const QString loop = dir.filePath(QStringLiteral("loop.ini"));
    const QString nowhere = QStringLiteral("%1 is a symbolic link that points nowhere: its target %2 is in a folder "
                                           "that does not exist");
    const Case cases[] = {
        {"to a missing folder", link, missing, nowhere.arg(link, missing), {}},
        {"written as a relative path", link, QStringLiteral("gone/Veltrio OEM.exe.ini"), nowhere.arg(link, missing), {}},
        {"through another link", chain, link, nowhere.arg(chain, missing), {}},
        {"to itself", loop, loop, QStringLiteral("%1 is a symbolic link that leads back to itself").arg(loop), {}},
        {"to a file yet to be made", dir.filePath(QStringLiteral("new.ini")), dir.filePath(QStringLiteral("made.ini")),
         QString(), "[Settings]\nSaveExit=1\n"},
        {"to a file", dir.filePath(QStringLiteral("old.ini")), handWritten(dir, "; mine\r\n[Settings]\r\nX=1\r\n"),
         QString(), "; mine\r\n[Settings]\r\nX=1\r\nSaveExit=1\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(c.link);
        ASSERT_TRUE(QFile::link(c.target, c.link));
        SettingsStore store(c.link);
        store.write(QStringLiteral("Settings"), QStringLiteral("SaveExit"), QStringLiteral("1"));
        EXPECT_EQ(store.sync(), c.said.isEmpty());
        EXPECT_EQ(store.syncProblem(), c.said);
        EXPECT_TRUE(QFileInfo(c.link).isSymLink());
        if (c.said.isEmpty()) {
            EXPECT_EQ(test::fileBytes(c.target), c.saved);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("gone"))));
}
