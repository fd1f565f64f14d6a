// The settings, the product list and the tab switch on the real main window.
#include "inifiles.h"

#include "app/ui/mainwindow.h"
#include "base/inidocument.h"
#include "base/products.h"
#include "base/settingsstore.h"
#include "base/sharedstate.h"
#include "base/welcome.h"
#include "links/fakelinkport.h"
#include "links/links.h"
#include "support/noserialdevices.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace veltrio;
using veltrio::test::RecordingMessages;
using veltrio::test::child;

namespace {

QString S(const char *t)
{
    return QString::fromLatin1(t);
}

// Each test gets its own temporary folder, so the settings file starts absent and no test sees
// another's saves. The messages member records every text the window shows, and the tests check
// warnings, greetings and failed saves through it.
struct Fixture
{
    QTemporaryDir dir;
    RecordingMessages messages;

    // Points the window at the fixture's settings file and recorder. The user name is fixed, so
    // the greeting can be compared with welcomeMessage("tester").
    MainWindowOptions options()
    {
        MainWindowOptions o;
        o.messages = &messages;
        o.settingsFile = test::settingsFileIn(dir);
        o.userName = [] { return S("tester"); };
        return o;
    }

    /// The options with \a devices as the system's serial devices and fake
    /// ports for every link.
    MainWindowOptions optionsWith(SerialDeviceSource *devices)
    {
        // Starts from options(), so the file and recorder are the same ones. The link factory
        // ignores its first argument and returns a FakeLinkPort of the kind asked, so no real port
        // is opened.
        MainWindowOptions o = options();
        o.serialDevices = devices;
        o.linkPorts = [](int, LinkPort::Kind kind) { return std::make_unique<FakeLinkPort>(kind); };
        return o;
    }

    // Writes one value through its own SettingsStore and syncs at once, so the value is on disk
    // before a window reads the file. Tests call this before building a window, or in the middle
    // of a test to change what a later product change reads.
    void store(const char *section, const char *key, const char *value)
    {
        SettingsStore s(test::settingsFileIn(dir));
        s.write(S(section), S(key), S(value));
        s.sync();
    }

    // Reads through a fresh SettingsStore, so the result comes from the file and not from anything
    // the window holds. "<absent>" is the default that marks a missing key.
    QString stored(const char *section, const char *key)
    {
        SettingsStore s(test::settingsFileIn(dir));
        return s.read(S(section), S(key), S("<absent>"));
    }

    // Keeps only texts that start with "Some stored settings". Tests count them to check that bad
    // stored values give a single combined warning and not one per key.
    QStringList warnings() const
    {
        QStringList w;
        for (const QString &t : messages.texts)
            if (t.startsWith(S("Some stored settings")))
                w << t;
        return w;
    }
};

template<typename T>
T *c(MainWindow &w, const char *name)
{
    return child<T>(&w, S(name));
}

// Puts the combo at the product number minus one. The next-start test expects index 5 after
// choosing QM6430, and the product-change test re-emits index 6 for QM6490.
void choose(MainWindow &w, int product)
{
    c<QComboBox>(w, "Combo1")->setCurrentIndex(product - 1);
}

} // namespace

// Runs with no settings file at all: load succeeds, no warning is shown and each widget shows its
// default. The values checked here are the defaults, so they must change together with the
// window's own.
TEST(SettingsWindow, EmptyStoreShowsTheDefaults)
{
    Fixture f;
    MainWindow w(f.options());
    EXPECT_TRUE(w.load());
    EXPECT_TRUE(f.warnings().isEmpty());
    EXPECT_TRUE(c<QRadioButton>(w, "USBCOMSelect_0")->isChecked());
    EXPECT_TRUE(c<QRadioButton>(w, "USBCOMSelect_1")->isChecked());
    EXPECT_FALSE(c<QCheckBox>(w, "Check2")->isChecked());
    // Link 0 and link 1 default to different port indices, 0 and 1.
    EXPECT_EQ(c<QComboBox>(w, "Settings_Port_Box_0")->currentIndex(), 0);
    EXPECT_EQ(c<QComboBox>(w, "Settings_Port_Box_1")->currentIndex(), 1);
    const char *octets[] = {"192", "168", "0", "11"};
    // Widget names end in the link number. Address boxes are numbered 1 to 4 by octet, so
    // TCPIPAddressBox4_0 is link 0's last octet.
    for (int link = 0; link < 2; ++link) {
        for (int k = 1; k <= 4; ++k) {
            auto *box = child<QLineEdit>(&w, QStringLiteral("TCPIPAddressBox%1_%2").arg(k).arg(link));
            EXPECT_EQ(box->text(), S(octets[k - 1]));
        }
        EXPECT_EQ(child<QLineEdit>(&w, QStringLiteral("TCPIPPortnumber_%1").arg(link))->text(), S("2101"));
    }
    EXPECT_TRUE(c<QRadioButton>(w, "Test_Selection_Option_3")->isChecked());
    EXPECT_TRUE(c<QRadioButton>(w, "TestType_Option_0")->isChecked());
    EXPECT_TRUE(c<QRadioButton>(w, "Option_TXSelection_0")->isChecked());
    EXPECT_TRUE(c<QRadioButton>(w, "TerminalDisplay_0")->isChecked());
    EXPECT_TRUE(c<QRadioButton>(w, "TerminalDisplay_2")->isChecked());
    EXPECT_TRUE(c<QCheckBox>(w, "Check3_0")->isChecked());
    EXPECT_FALSE(c<QCheckBox>(w, "Check3_1")->isChecked());
    const char *texts[][2] = {{"Text2", "64"}, {"Text5", "10"}, {"Text3", "1000"},
                              {"Text4_0", "30"}, {"Text4_1", "100"}};
    for (auto &t : texts)
        EXPECT_EQ(c<QLineEdit>(w, t[0])->text(), S(t[1])) << t[0];
    // The API ping box stays hidden until a product that shows it is chosen.
    EXPECT_TRUE(c<QCheckBox>(w, "APIPingCheck")->isHidden());
    // A product index of 0 means that no product has been chosen yet.
    EXPECT_EQ(w.state().productIndex, 0);
    // Greeted once, on PC Settings, though the layout moved the tabs.
    EXPECT_EQ(f.messages.texts.count(welcomeMessage(S("tester"))), 1);
    EXPECT_EQ(c<QTabWidget>(w, "SSTab1")->currentIndex(), MainWindow::TabPcSettings);
}

TEST(SettingsWindow, EverySettingComesBackAtTheNextStart)
{
    Fixture f;
    // The key is seeded under an upper-case spelling with the value 1. After the save, a lookup
    // under the lower-case spelling must return the box's new 0, so keys match whatever their
    // case, and the old value does not win.
    f.store("Settings", "CHECK30", "1"); // another spelling of the same key
    {
        MainWindow w(f.options());
        ASSERT_TRUE(w.load());
        choose(w, QM6430);
        c<QRadioButton>(w, "TCPSelect_0")->setChecked(true);
        c<QCheckBox>(w, "Check2")->setChecked(true);
        c<QComboBox>(w, "Settings_Port_Box_1")->setCurrentIndex(4);
        c<QComboBox>(w, "Settings_Parity_Box_0")->setCurrentIndex(2);
        c<QComboBox>(w, "Settings_Baud_Box_1")->setCurrentIndex(7);
        c<QLineEdit>(w, "TCPIPAddressBox4_0")->setText(S("42"));
        c<QLineEdit>(w, "TCPIPPortnumber_1")->setText(S("4001"));
        c<QCheckBox>(w, "Check3_0")->setChecked(false);
        c<QCheckBox>(w, "Check1")->setChecked(true);
        c<QRadioButton>(w, "Test_Selection_Option_1")->setChecked(true);
        c<QRadioButton>(w, "TestType_Option_2")->setChecked(true);
        c<QRadioButton>(w, "TerminalDisplay_3")->setChecked(true);
        c<QLineEdit>(w, "Text3")->setText(S("2500"));
        c<QLineEdit>(w, "Text2")->setText(S("16"));
        // close() runs the save. isShutDown confirms that closing finished before the scope ends
        // and the file is read again.
        w.close();
        ASSERT_TRUE(w.isShutDown());
    }
    EXPECT_EQ(f.stored("Settings", "check30"), S("0"));
    MainWindow w(f.options());
    ASSERT_TRUE(w.load());
    // No warning at the second start, so every value the window wrote reads back as valid.
    EXPECT_TRUE(f.warnings().isEmpty());
    EXPECT_EQ(w.state().productIndex, QM6430);
    EXPECT_EQ(c<QComboBox>(w, "Combo1")->currentIndex(), 5);
    EXPECT_TRUE(c<QRadioButton>(w, "TCPSelect_0")->isChecked());
    EXPECT_TRUE(c<QCheckBox>(w, "Check2")->isChecked());
    EXPECT_EQ(c<QComboBox>(w, "Settings_Port_Box_1")->currentIndex(), 4);
    EXPECT_EQ(c<QComboBox>(w, "Settings_Parity_Box_0")->currentIndex(), 2);
    EXPECT_EQ(c<QComboBox>(w, "Settings_Baud_Box_1")->currentIndex(), 7);
    EXPECT_EQ(c<QLineEdit>(w, "TCPIPAddressBox4_0")->text(), S("42"));
    EXPECT_EQ(c<QLineEdit>(w, "TCPIPPortnumber_1")->text(), S("4001"));
    EXPECT_FALSE(c<QCheckBox>(w, "Check3_0")->isChecked());
    EXPECT_TRUE(c<QCheckBox>(w, "Check1")->isChecked());
    EXPECT_TRUE(c<QRadioButton>(w, "Test_Selection_Option_1")->isChecked());
    EXPECT_TRUE(c<QRadioButton>(w, "TestType_Option_2")->isChecked());
    EXPECT_TRUE(c<QRadioButton>(w, "TerminalDisplay_3")->isChecked());
    EXPECT_EQ(c<QLineEdit>(w, "Text3")->text(), S("2500"));
    EXPECT_EQ(c<QLineEdit>(w, "Text2")->text(), S("16"));
}

// For each bad size, the box falls back to 64 and the single warning names TXTestSize. Start-up
// still reaches its last step. A stored ReceiveTimeout of 0 also comes back as 1000.
TEST(SettingsWindow, ABadStoredPacketSizeFallsBackAndTheStartGoesOn)
{
    // The generated test data is made from the packet size during start-up:
    // a stored size the box could not hold once stopped every start.
    for (const char *bad : {"", "abc", "0", "10000", "-5", "64k"}) {
        Fixture f;
        f.store("Settings", "TXTestSize", bad);
        f.store("Settings", "ReceiveTimeout", "0");
        MainWindow w(f.options());
        EXPECT_TRUE(w.load()) << bad;
        EXPECT_FALSE(f.messages.texts.contains(S("An unknown error has occured.  Shut down program and retry.")))
            << bad;
        EXPECT_EQ(c<QLineEdit>(w, "Text2")->text(), S("64")) << bad;
        EXPECT_EQ(c<QLineEdit>(w, "Text3")->text(), S("1000")) << bad;
        ASSERT_EQ(f.warnings().size(), 1) << bad;
        EXPECT_TRUE(f.warnings()[0].contains(S("TXTestSize"))) << bad;
        // The last completed step must equal the last step name, so start-up ran to its end and
        // did not stop on the bad value.
        EXPECT_EQ(w.startup().completedSteps().last(), w.startup().stepNames().last()) << bad;
        w.close();
        // After close, the file holds the fallback 64, so the bad text is replaced on disk.
        EXPECT_EQ(f.stored("Settings", "TXTestSize"), S("64")) << "the fallback is saved: " << bad;
    }
    Fixture f;
    // Spaces around the value and a leading zero are accepted: " 0128 " reads as 128 and gives no
    // warning.
    f.store("Settings", "TXTestSize", " 0128 ");
    MainWindow w(f.options());
    EXPECT_TRUE(w.load());
    EXPECT_EQ(c<QLineEdit>(w, "Text2")->text(), S("128"));
    EXPECT_TRUE(f.warnings().isEmpty());
}

// Port "40" and TCP port "x" must both be named in one warning and fall back, to port box 0 and
// port number 2101. The valid Port2Enabled and TransmitDelay still load, into Check2 and Text5.
TEST(SettingsWindow, BadStoredValuesWarnOnceAndTheStartGoesOn)
{
    Fixture f;
    f.store("Settings", "Port", "40");
    f.store("Settings", "TCP PortNumber0", "x");
    f.store("Settings", "Port2Enabled", "1");
    f.store("Settings", "TransmitDelay", "55");
    MainWindow w(f.options());
    EXPECT_TRUE(w.load());
    ASSERT_EQ(f.warnings().size(), 1);
    EXPECT_TRUE(f.warnings()[0].contains(S("Port")));
    EXPECT_TRUE(f.warnings()[0].contains(S("TCP PortNumber0")));
    EXPECT_FALSE(f.messages.texts.contains(S("An unknown error has occured.  Shut down program and retry.")));
    EXPECT_EQ(c<QComboBox>(w, "Settings_Port_Box_0")->currentIndex(), 0);
    EXPECT_EQ(c<QLineEdit>(w, "TCPIPPortnumber_0")->text(), S("2101"));
    EXPECT_TRUE(c<QCheckBox>(w, "Check2")->isChecked());
    EXPECT_EQ(c<QLineEdit>(w, "Text5")->text(), S("55"));
    EXPECT_EQ(w.startup().completedSteps().last(), w.startup().stepNames().last());
}

TEST(SettingsWindow, ProductChangeLoadsTheProductsSettingsOnce)
{
    Fixture f;
    // Product keys carry the product name as a prefix; they are read when that product is chosen.
    f.store("Settings", "QM6490 Xtal", "20000000");
    f.store("Settings", "QM6490 Baud1", "5");
    MainWindow w(f.options());
    ASSERT_TRUE(w.load());
    auto *tabs = c<QTabWidget>(w, "SSTab1");
    choose(w, QM6490);
    EXPECT_EQ(w.windowTitle(), S("QM6490 Configuration/Test Utility"));
    EXPECT_EQ(tabs->currentIndex(), MainWindow::TabPcSettings);
    EXPECT_EQ(w.state().crystalHz, 20000000);
    EXPECT_EQ(w.state().editorPageIndex, 5);
    EXPECT_EQ(c<QComboBox>(w, "Settings_Baud_Box_0")->currentIndex(), 5);
    EXPECT_EQ(c<QComboBox>(w, "Settings_Baud_Box_1")->currentIndex(), 10);

    // Choosing it again reads nothing.
    f.store("Settings", "QM6490 Xtal", "30000000");
    emit c<QComboBox>(w, "Combo1")->currentIndexChanged(6);
    EXPECT_EQ(w.state().crystalHz, 20000000);

    // Another product reads its own keys.
    choose(w, QM6410);
    EXPECT_EQ(w.state().crystalHz, 18432000);
    EXPECT_EQ(c<QComboBox>(w, "Settings_Baud_Box_0")->currentIndex(), 11);
    EXPECT_EQ(w.windowTitle(), S("QM6410 Configuration/Test Utility"));
}

TEST(SettingsWindow, ApiBoxIsStoredAtOnceAndClearedForOtherProducts)
{
    Fixture f;
    // SaveExit is stored as 0. Ticking the API box must still reach the file at once, with no
    // close in between.
    f.store("Settings", "SaveExit", "0");
    MainWindow w(f.options());
    ASSERT_TRUE(w.load());
    choose(w, QM6430);
    auto *api = c<QCheckBox>(w, "APIPingCheck");
    EXPECT_FALSE(api->isHidden());
    api->setChecked(true);
    EXPECT_EQ(f.stored("Settings", "API Ping Check"), S("1"));

    // A product without the box hides it, unticks it and stores 0 at once.
    choose(w, QM7310);
    EXPECT_TRUE(api->isHidden());
    EXPECT_FALSE(api->isChecked());
    EXPECT_EQ(f.stored("Settings", "API Ping Check"), S("0"));
}

// Before any product is chosen, switching to the range test tab is refused. The tab returns to PC
// Settings and the welcome text is shown once for that attempt.
TEST(SettingsWindow, WithoutProductTheUserIsGreetedOnPcSettings)
{
    Fixture f;
    MainWindow w(f.options());
    ASSERT_TRUE(w.load());
    auto *tabs = c<QTabWidget>(w, "SSTab1");
    tabs->setCurrentIndex(MainWindow::TabPcSettings);
    // Cleared so that only the texts the switch attempt produces are compared.
    f.messages.texts.clear();
    tabs->setCurrentIndex(MainWindow::TabRangeTest);
    EXPECT_EQ(tabs->currentIndex(), MainWindow::TabPcSettings);
    EXPECT_EQ(f.messages.texts, QStringList{welcomeMessage(S("tester"))});

    // The first product choice ends the greeting.
    choose(w, QM7310);
    f.messages.texts.clear();
    // After a product is chosen, the switch holds, nothing is said, and the activity text reads
    // "Communications idle".
    tabs->setCurrentIndex(MainWindow::TabRangeTest);
    EXPECT_EQ(tabs->currentIndex(), MainWindow::TabRangeTest);
    EXPECT_TRUE(f.messages.texts.isEmpty());
    EXPECT_EQ(w.activityText(), S("Communications idle"));
}

namespace {

// Takes each openLinkResult emission's first argument as a link number, in emission order. Callers
// sort the list where the order across links is not fixed.
QList<int> openedLinks(const QSignalSpy &spy)
{
    QList<int> links;
    for (const QList<QVariant> &args : spy)
        links << args.at(0).toInt();
    return links;
}

} // namespace

// Fake ports and no serial devices let links open without hardware. The window is shown and
// exposed before the spy starts, so it counts only the opens that product changes cause.
TEST(SettingsWindow, ProductChangeReopensEachLinkOnceAndNeverADisabledPort2)
{
    Fixture f;
    test::NoSerialDevices devices;
    MainWindowOptions o = f.optionsWith(&devices);
    MainWindow w(o);
    ASSERT_TRUE(w.load());
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QSignalSpy opens(&w.links(), &Links::openLinkResult);

    choose(w, QM7310); // Port 2 is disabled by default
    // Runs the event loop for 20 ms so that the opens reach the spy.
    QTest::qWait(20);
    EXPECT_EQ(openedLinks(opens), QList<int>{0});

    // A product change reads the stored options again: Port 2 enabled there.
    f.store("Settings", "Port2Enabled", "1");
    opens.clear();
    // Both links must open exactly once each. They are sorted because their order is not fixed.
    choose(w, QM6410);
    QTest::qWait(20);
    QList<int> links = openedLinks(opens);
    std::sort(links.begin(), links.end());
    EXPECT_EQ(links, (QList<int>{0, 1}));
    w.close();
}

namespace {

/// One serial device that has no COM slot yet: the start-up scan binds it.
class OneNewDevice : public SerialDeviceSource
{
public:
    // Reports one device, path and description, and returns true. exists answers true only for
    // that same path.
    bool list(QList<FoundSerialDevice> *devices) override
    {
        *devices = {{S("/dev/ttyVeltrioTest0"), S("Test adapter")}};
        return true;
    }
    bool exists(const QString &path) const override { return path == S("/dev/ttyVeltrioTest0"); }
};

// Keeps, in order, the texts that hold part. Tests use it to pick the "could not be saved"
// messages out of everything shown.
QStringList containing(const QStringList &texts, const QString &part)
{
    QStringList out;
    for (const QString &t : texts) {
        if (t.contains(part))
            out << t;
    }
    return out;
}

} // namespace

// Texts pasted into the boxes, whatever characters they hold, are saved at
// exit so that they read back exactly, and no other setting is lost.
TEST(SettingsWindow, EveryCharacterTheBoxesTakeIsSavedExactlyAndNothingElseIsLost)
{
    // The rows hold control characters, double and single quotes, backslashes, commas, semicolons,
    // equals signs, a leading @, a percent sign, spaces at both ends, unpaired surrogates,
    // non-ASCII letters and the feff character at either end.
    const QString feff(QChar(0xFEFF));
    // Text7_0 and Text7_1 take four characters, Text4_0 any number.
    const QString runs[][3] = {
        {feff + S("42"), S("42") + feff, feff + S("30") + feff},
        {S("\x01\x1f\x7f\t"), S("\"q\""), S("a\\b\\ \"q\" 'x' \x01\x1f\x7f\ta")},
        {S("a,b,"), S("@at"), S("@@x;y=z, c")},
        {S(" sp "), feff + S("f0"), QString(QChar(0xD800)) + S("1") + feff + S("f") + QChar(0xDC00)},
        {S("\\x41"), QString::fromUtf8("\xc3\xa9\xe2\x82\xac"), S("%41\"\\0 ")},
    };
    // Filled once, from a window that saves with only a product chosen. Every run must leave
    // exactly these keys, so odd texts neither add keys nor drop others.
    QStringList plainKeys; // the keys a save of plain texts leaves in the file
    for (const auto &texts : runs) {
        Fixture f;
        const char *boxes[] = {"Text7_0", "Text7_1", "Text4_0"};
        QString held[3];
        {
            MainWindow w(f.options());
            ASSERT_TRUE(w.load());
            choose(w, QM6490);
            // Two settings that are not boxes of odd text are changed too; they are checked after
            // the reload, so the save must not lose them.
            c<QLineEdit>(w, "Text3")->setText(S("2500"));
            c<QCheckBox>(w, "Check3_0")->setChecked(false);
            for (int i = 0; i < 3; ++i) {
                auto *box = c<QLineEdit>(w, boxes[i]);
                box->clear();
                // insert goes through the box's input handling as a paste does. held[] keeps what
                // the box accepted, which can be cut to its length limit, and that is the value
                // that must come back.
                box->insert(texts[i]); // as a paste does
                held[i] = box->text();
                // A box that accepted nothing would prove nothing, so an empty result stops the
                // run.
                ASSERT_FALSE(held[i].isEmpty()) << boxes[i];
            }
            // Cleared so that only the save's messages are searched.
            f.messages.texts.clear();
            w.close();
            ASSERT_TRUE(w.isShutDown());
            EXPECT_TRUE(containing(f.messages.texts, S("could not be saved")).isEmpty())
                << f.messages.texts.join(S("\n")).toStdString();
        }
        // As this program reads them, and as Qt's own INI settings do.
        QSettings qt(test::settingsFileIn(f.dir), QSettings::IniFormat);
        const char *keys[] = {"RemoteRetries", "WriteBlocks", "TestTime"};
        for (int i = 0; i < 3; ++i) {
            // The three boxes are saved under RemoteRetries, WriteBlocks and TestTime. Each value
            // must read back the same through SettingsStore and through QSettings under
            // "Settings/" plus the key.
            EXPECT_EQ(f.stored("Settings", keys[i]), held[i]) << keys[i];
            EXPECT_EQ(qt.value(S("Settings/") + S(keys[i])).toString(), held[i]) << keys[i];
        }
        if (plainKeys.isEmpty()) {
            Fixture plain;
            MainWindow w(plain.options());
            ASSERT_TRUE(w.load());
            choose(w, QM6490);
            w.close();
            plainKeys = QSettings(test::settingsFileIn(plain.dir), QSettings::IniFormat).allKeys();
            // More than 60 keys shows that the plain save wrote the full set before it is used as
            // the reference.
            ASSERT_GT(plainKeys.size(), 60);
        }
        EXPECT_EQ(qt.allKeys(), plainKeys);
        // A third window must read the texts, Text3, Check3_0 and the product back.
        MainWindow w(f.options());
        ASSERT_TRUE(w.load());
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(c<QLineEdit>(w, boxes[i])->text(), held[i]) << boxes[i];
        EXPECT_EQ(c<QLineEdit>(w, "Text3")->text(), S("2500"));
        EXPECT_FALSE(c<QCheckBox>(w, "Check3_0")->isChecked());
        EXPECT_EQ(w.state().productIndex, QM6490);
    }
}

// A file the writer could not add to once (no section header, and it ends
// inside a setting) is saved: the product chosen comes back, and the user is
// not greeted again at the next start. Its own line stays as it was.
TEST(SettingsWindow, AFileEndingInsideASettingIsSavedAndTheWelcomeBoxDoesNotReturn)
{
    Fixture f;
    {
        QFile file(test::settingsFileIn(f.dir));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file holds one line, Folder=C:\temp\, with no section header. Its value ends in a
        // backslash, which joins it to any line written after it.
        file.write("Folder=C:\\temp\\");
    }
    {
        MainWindow w(f.options());
        ASSERT_TRUE(w.load());
        choose(w, QM7310);
        w.close();
        ASSERT_TRUE(w.isShutDown());
    }
    EXPECT_TRUE(containing(f.messages.texts, S("could not be saved")).isEmpty())
        << f.messages.texts.join(S("\n")).toStdString();
    // The file must end with "[General]" on its own line and then the original line unchanged. The
    // window's lines go before the header, and the header keeps Folder in its section.
    EXPECT_TRUE(test::fileBytes(test::settingsFileIn(f.dir)).endsWith("\n[General]\nFolder=C:\\temp\\"));
    f.messages.texts.clear();
    MainWindow w(f.options());
    ASSERT_TRUE(w.load());
    EXPECT_EQ(w.state().productIndex, QM7310);
    // The greeting count must be zero, so the saved state was read back at the next start.
    EXPECT_EQ(f.messages.texts.count(welcomeMessage(S("tester"))), 0);
}

namespace {

/// What Qt's INI settings read of \a section in \a bytes.
QSettings::SettingsMap qtSection(const QByteArray &bytes, const QString &section)
{
    // Reads the whole bytes as Qt's INI reader does and drops every key not under section + "/",
    // so files compare on that section only.
    QSettings::SettingsMap all = test::qtReads(bytes);
    all.removeIf([&](const auto &it) { return !it.key().startsWith(section + QLatin1Char('/')); });
    return all;
}

/// The lines of \a bytes, line ends left out.
QList<QByteArray> textLines(const QByteArray &bytes)
{
    // Turns CR LF into LF and drops one final LF, so "a\r\nb\r\n" gives ["a", "b"], as does
    // "a\nb".
    QByteArray text = bytes;
    text.replace("\r\n", "\n");
    if (text.endsWith('\n'))
        text.chop(1);
    return text.split('\n');
}

} // namespace

// A file that ends inside a setting of a hand-written section (its last value
// runs on to the end): the start-up's port binding and every save put their
// new sections before that section's header. The section stays whole, byte
// for byte, and last; every line before it keeps its bytes and its order;
// Qt's reader reads what it read before.
TEST(SettingsWindow, AHandWrittenSectionEndingInsideASettingStaysWholeAndInPlace)
{
    // above holds lines that come before the section. section is a hand-written [Gateway] block
    // whose last value is left open by a backslash or an unclosed double quote.
    struct Case
    {
        const char *what;
        QByteArray above; ///< lines before the section
        QByteArray section;
    };
    const Case cases[] = {
        {"a backslash before the last line end", {}, "[Gateway]\nDiscoveryPort=2362\nDevicePassword=ab\\\n"},
        {"a backslash and no last line end", {}, "[Gateway]\nDiscoveryPort=2362\nDevicePassword=ab\\"},
        {"an open double quote", {}, "[Gateway]\nDiscoveryPort=2362\nDevicePassword=\"ab\n"},
        {"an open double quote and no last line end", {}, "[Gateway]\nDiscoveryPort=2362\nDevicePassword=\"ab"},
        {"CR LF and a backslash", {}, "[Gateway]\r\nDiscoveryPort=2362\r\nDevicePassword=ab\\\r\n"},
        {"sections of the program above it", "; mine\r\n[Options]\r\nMine=1\r\n\r\n[Ports]\r\nCOM9=/dev/x\r\n",
         "[Gateway]\r\nDiscoveryPort=2362\r\nDevicePassword=\"a\\\"b"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Fixture f;
        const QString path = test::settingsFileIn(f.dir);
        const QByteArray before = c.above + c.section;
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        // Qt must read two Gateway keys from the original file. Every check compares against this
        // map.
        const QSettings::SettingsMap gateway = qtSection(before, S("Gateway"));
        ASSERT_EQ(gateway.size(), 2);
        // Checks that the section is still the file's tail, byte for byte, and appears once. Qt
        // must read the same Gateway values, and IniDocument's values, once looked up, must match
        // Qt's reading of the whole file.
        auto check = [&](const char *stage) {
            SCOPED_TRACE(stage);
            const QByteArray now = test::fileBytes(path);
            EXPECT_TRUE(now.endsWith(c.section)) << now.constData();
            EXPECT_EQ(now.count("[Gateway]"), 1) << now.constData();
            EXPECT_EQ(qtSection(now, S("Gateway")), gateway);
            EXPECT_EQ(test::lookedUp(IniDocument(now).values()), test::qtReads(now)) << now.constData();
            // The lines above it too, in their order (new lines may come
            // between them).
            const QList<QByteArray> lines = textLines(now);
            // at only moves forward, so the old lines must appear in their order, with new lines
            // allowed between them. For above "a\nb", "x\na\ny\nb" passes and "b\na" fails.
            qsizetype at = 0;
            for (const QByteArray &line : textLines(c.above)) {
                while (at < lines.size() && lines.at(at) != line)
                    ++at;
                ASSERT_LT(at, lines.size()) << "lost: " << line.constData() << "\n" << now.constData();
                ++at;
            }
        };
        // The one device makes the start-up scan write a port binding, which is the first write to
        // check.
        OneNewDevice devices;
        MainWindowOptions o = f.optionsWith(&devices);
        // Two starts, each choosing a different product and closing, so the second save rewrites
        // what the first made.
        for (int run = 1; run <= 2; ++run) {
            MainWindow w(o);
            ASSERT_TRUE(w.load());
            if (run == 1) {
                // The device path in the file shows that start-up wrote its binding before any
                // save.
                ASSERT_TRUE(test::fileBytes(path).contains("ttyVeltrioTest0")); // the start-up's binding
                check("the start-up's write");
            }
            choose(w, run == 1 ? QM7310 : QM6430);
            w.close();
            ASSERT_TRUE(w.isShutDown());
            check(run == 1 ? "the first save" : "the second save");
        }
        EXPECT_TRUE(test::fileBytes(path).contains("NewProduct=")) << "the saves were made";
        EXPECT_TRUE(containing(f.messages.texts, S("could not be saved")).isEmpty())
            << f.messages.texts.join(S("\n")).toStdString();
    }
}

// A file with no section header that ends inside a setting gets "[General]"
// before that setting once, at the first write that needs it, and never again.
TEST(SettingsWindow, AHeaderlessFileEndingInsideASettingGetsItsHeaderOnce)
{
    // The three files are a lone line ending in a backslash, a lone line with an unclosed quote,
    // and a file with a comment and a key before the open line.
    for (const QByteArray &before : {QByteArray("Folder=C:\\temp\\"), QByteArray("Folder=\"C:\\temp"),
                                     QByteArray("; mine\nA=1\nFolder=C:\\temp\\\n")}) {
        SCOPED_TRACE(before.constData());
        Fixture f;
        const QString path = test::settingsFileIn(f.dir);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        // Qt's reading of the original file. Every key in it must keep its value after each save.
        const QSettings::SettingsMap top = test::qtReads(before);
        // The bytes from the last "Folder=" onward, line end included. They must stay the file's
        // tail, right after "[General]".
        const QByteArray last = before.mid(before.lastIndexOf("Folder="));
        OneNewDevice devices;
        MainWindowOptions o = f.optionsWith(&devices);
        for (int run = 1; run <= 2; ++run) {
            MainWindow w(o);
            ASSERT_TRUE(w.load());
            choose(w, run == 1 ? QM7310 : QM6430);
            w.close();
            ASSERT_TRUE(w.isShutDown());
            const QByteArray now = test::fileBytes(path);
            // Exactly one header after either run, so the second save adds none.
            EXPECT_EQ(now.count("[General]"), 1) << now.constData();
            EXPECT_TRUE(now.endsWith("\n[General]\n" + last)) << now.constData();
            const QSettings::SettingsMap qt = test::qtReads(now);
            for (auto it = top.cbegin(); it != top.cend(); ++it)
                EXPECT_EQ(qt.value(it.key()), it.value()) << it.key().toStdString();
            // IniDocument's reading, once looked up, must agree with Qt's reading of the saved
            // file.
            EXPECT_EQ(test::lookedUp(IniDocument(now).values()), qt) << now.constData();
        }
        EXPECT_TRUE(containing(f.messages.texts, S("could not be saved")).isEmpty())
            << f.messages.texts.join(S("\n")).toStdString();
    }
}

// A file whose first line runs on to its end, where blanks (a form feed, a
// vertical tab) or a second byte order mark after the byte order mark start
// its key, leaves no room for a new line before or after that line. The
// messages at start-up and at exit say that nothing was saved, name the line
// and say what to do; the file stays as it was.
TEST(SettingsWindow, AFileWithNoRoomForANewLineSaysNothingWasSavedAndWhatToDo)
{
    struct Case
    {
        QByteArray file;
        const char *why;
    };
    // In each file, the byte order mark is followed by blanks or by a second mark, and then the
    // key; the value is left open. The expected reason names which blank and which open end apply.
    const Case cases[] = {
        {"\xEF\xBB\xBF Folder=C:\\temp\\",
         "line 1 runs on to the end of the file (it ends in a backslash, which joins the next line to it) and starts "
         "with blanks after the byte order mark, so no line can be written before or after it. To save the settings, "
         "remove the blanks at the start of line 1, or the backslash at its end"},
        {"\xEF\xBB\xBF\tFolder=\"C:\\temp\r\nD:\r\n",
         "line 1 runs on to the end of the file (a double quote on it is not closed) and starts with blanks after the "
         "byte order mark, so no line can be written before or after it. To save the settings, remove the blanks at "
         "the start of line 1, or close its double quote"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF" "Folder=C:\\temp\\\n",
         "line 1 runs on to the end of the file (it ends in a backslash, which joins the next line to it) and starts "
         "with a second byte order mark after the byte order mark, so no line can be written before or after it. To "
         "save the settings, remove the second byte order mark at the start of line 1, or the backslash at its end"},
        {"\xEF\xBB\xBF\fFolder=\"C:\\temp",
         "line 1 runs on to the end of the file (a double quote on it is not closed) and starts with a form feed after "
         "the byte order mark, so no line can be written before or after it. To save the settings, remove the form "
         "feed at the start of line 1, or close its double quote"},
        {"\xEF\xBB\xBF\vFolder=C:\\temp\\\r\n",
         "line 1 runs on to the end of the file (it ends in a backslash, which joins the next line to it) and starts "
         "with a vertical tab after the byte order mark, so no line can be written before or after it. To save the "
         "settings, remove the vertical tab at the start of line 1, or the backslash at its end"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        Fixture f;
        const QString path = test::settingsFileIn(f.dir);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.file);
        }
        OneNewDevice devices;
        MainWindowOptions o = f.optionsWith(&devices);
        // Both messages share this reason. The start-up message is about port bindings and the
        // exit message is about settings.
        const QString why = S("nothing was saved, because ") + S(c.why);
        MainWindow w(o);
        ASSERT_TRUE(w.load());
        // At start-up the only failure message is the binding one, because the one device makes
        // the scan try to write.
        EXPECT_EQ(containing(f.messages.texts, S("could not be saved")),
                  QStringList{S("The serial port bindings could not be saved to %1: %2.").arg(path, why)});
        choose(w, QM7310);
        w.close();
        ASSERT_TRUE(w.isShutDown());
        const QStringList said = containing(f.messages.texts, S("could not be saved"));
        // Exactly two messages: the start-up one and the exit one, with none between them.
        ASSERT_EQ(said.size(), 2) << said.join(S("\n")).toStdString();
        EXPECT_EQ(said.last(), S("The settings could not be saved to %1: %2.").arg(path, why));
        // The file's bytes must be unchanged after both failed writes.
        EXPECT_EQ(test::fileBytes(path), c.file);
    }
}

// A settings file that can't be written: the start-up scan's new port
// binding says why once, and so does the save at exit.
TEST(SettingsWindow, AFailedSaveSaysWhyAtStartAndAtExit)
{
    // A plain file named config sits where the settings folder would be, so config/... cannot be
    // created. The expected reason names config as not a folder.
    Fixture f;
    {
        QFile blocker(f.dir.filePath(S("config")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the settings folder would be
    }
    OneNewDevice devices;
    MainWindowOptions o = f.optionsWith(&devices);
    o.settingsFile = f.dir.filePath(S("config/Veltrio OEM.exe.ini"));
    const QString why = S("%1 is not a folder").arg(f.dir.filePath(S("config")));

    MainWindow w(o);
    ASSERT_TRUE(w.load());
    const QStringList atStart = containing(f.messages.texts, S("could not be saved"));
    ASSERT_EQ(atStart.size(), 1) << f.messages.texts.join(S("\n")).toStdString();
    EXPECT_EQ(atStart.first(), S("The serial port bindings could not be saved to %1: %2.").arg(o.settingsFile, why));

    // Every later scan fails the same way, without a word more.
    auto *tabs = c<QTabWidget>(w, "SSTab1");
    // Leaving PC Settings and coming back is expected to start another scan. Its failure must add
    // no message.
    tabs->setCurrentIndex(MainWindow::TabRangeTest);
    tabs->setCurrentIndex(MainWindow::TabPcSettings);
    EXPECT_EQ(containing(f.messages.texts, S("could not be saved")).size(), 1);

    w.close();
    const QStringList all = containing(f.messages.texts, S("could not be saved"));
    // close adds the settings message, which makes two in all.
    ASSERT_EQ(all.size(), 2);
    EXPECT_EQ(all.last(), S("The settings could not be saved to %1: %2.").arg(o.settingsFile, why));
}
