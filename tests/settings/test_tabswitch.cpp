/*
 * Tests that switching tabs on a seven-tab QTabWidget makes TabController run each page's enter
 * and leave steps, plus the layout of the welcome text. Harness builds the window and the named
 * controls, and passes TabController action callbacks that log RTS changes, buffer clears and port
 * searches in order. Each test switches tabs with go(), which empties the log first. It then
 * checks the log, the activity text, the SharedState flags, the two PageMonitors and the recorded
 * messages. With no product chosen, every tab switch leads back to PcSettings.
 */
#include "app/ui/tabcontroller.h"
#include "base/pagemonitor.h"
#include "base/sharedstate.h"
#include "base/timers.h"
#include "base/welcome.h"
#include "support/recordingmessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace veltrio;
using veltrio::test::RecordingMessages;

namespace {

// Turns a Latin-1 literal into a QString, which keeps the expected strings short.
QString S(const char *t)
{
    return QString::fromLatin1(t);
}

/// A window with the seven tabs and the few controls the tab switch reads;
/// every call it makes is logged in order.
struct Harness
{
    QWidget window;
    QTabWidget *tabs;
    // Both boxes start ticked. The Terminal test can then see TabController untick and disable
    // Port 2's box when that link is not open.
    QCheckBox *send[2];
    QLineEdit *text6;
    QComboBox *baud;
    SharedState state;
    RecordingMessages messages;
    RadioTimers timers{&state, &messages};
    // Returned by the linkState action: link 0 is open and link 1 is closed, so by default only
    // port 0 gets RTS. Tests set entry 1 to "Open" to open both ports.
    QString linkState[2] = {S("Open"), S("Closed")};
    // Holds one entry per logged action call, in call order, such as "rts0 on", "clear1" or
    // "findComPorts".
    QStringList log;
    QString activity;
    QString user = S("operator");
    std::unique_ptr<TabController> tabSwitch;

    Harness()
    {
        auto *layout = new QVBoxLayout(&window);
        tabs = new QTabWidget(&window);
        layout->addWidget(tabs);
        for (int i = 0; i < 7; ++i)
            tabs->addTab(new QWidget(tabs), QString::number(i));
        for (int i = 0; i < 2; ++i) {
            send[i] = new QCheckBox(&window);
            send[i]->setObjectName(QStringLiteral("Check3_%1").arg(i));
            send[i]->setChecked(true);
        }
        text6 = new QLineEdit(&window);
        text6->setObjectName(S("Text6"));
        baud = new QComboBox(&window);
        baud->setObjectName(S("Settings_Baud_Box_0"));
        // The entries are "110", "300", "9600" and an empty text, at indexes 0 to 3. The watchdog
        // test expects 65535, 33333, 3000 and an unchanged interval for them.
        baud->addItems({S("110"), S("300"), S("9600"), QString()});
        baud->setCurrentIndex(2);
        // Set before TabController exists, so the harness starts on PcSettings and no tab change
        // is handled yet.
        tabs->setCurrentIndex(TabController::PcSettings);

        TabSwitchActions a;
        a.setRtsLine = [this](bool level, int link) {
            log << QStringLiteral("rts%1 %2").arg(link).arg(level ? S("on") : S("off"));
        };
        a.linkState = [this](int link) { return linkState[link]; };
        a.clearRxBuffer = [this](int link) { log << QStringLiteral("clear%1").arg(link); };
        a.findComPorts = [this] { log << S("findComPorts"); };
        a.setActivityText = [this](const QString &t) { activity = t; };
        a.userName = [this] { return user; };
        tabSwitch = std::make_unique<TabController>(tabs, &window, &state, &messages, &timers, a);
        // Set after construction to a nonzero product. With 0, every switch is sent back to
        // PcSettings with a greeting.
        state.productIndex = 1;
        // On means no range test is running. The RangeTest test turns it off to stand for a
        // running test.
        state.stopRequested.turnOn();
    }

    void go(int tab)
    {
        // QTabWidget emits currentChanged only when the index really changes. Going to the tab
        // that is already current therefore logs nothing.
        log.clear();
        tabs->setCurrentIndex(tab);
    }
};

} // namespace

TEST(TabSwitch, LeavingPcSettingsSetsWatchdogFromPort1Baud)
{
    struct Case { int baudIndex; int expected; };
    // The 300 case comes just before the empty one. The 33333 expected for index 3 is then the
    // interval that case left.
    const Case cases[] = {{0, 65535}, {2, 3000}, {1, 33333}, {3, 33333}}; // empty text keeps the last
    Harness h;
    for (const Case &c : cases) {
        // In the first round this is already the current tab, so nothing is handled. In later
        // rounds it returns from ConfigureB, so the next line is again a departure from
        // PcSettings.
        h.go(TabController::PcSettings);
        h.baud->setCurrentIndex(c.baudIndex);
        h.go(TabController::ConfigureB);
        EXPECT_EQ(h.timers.timer2()->interval(), c.expected) << c.baudIndex;
        EXPECT_TRUE(h.messages.texts.isEmpty());
    }
}

TEST(TabSwitch, LeavingRangeTestStopsTheTestAndLowersRts)
{
    Harness h;
    h.go(TabController::RangeTest);
    EXPECT_EQ(h.activity, S("Communications idle"));
    h.state.stopRequested.turnOff(); // a test runs
    // Leaving a running range test sets stopRequested, clears both receive buffers, and only then
    // lowers RTS on both ports.
    h.go(TabController::ConfigureA);
    EXPECT_TRUE(h.state.stopRequested.isOn());
    EXPECT_EQ(h.log, (QStringList{S("clear0"), S("clear1"), S("rts0 off"), S("rts1 off")}));
    EXPECT_EQ(h.activity, S("Communications idle"));
}

TEST(TabSwitch, TerminalRaisesRtsRunsItsMonitorAndLowersRtsWhenLeft)
{
    Harness h;
    // Port 1 is the only open port, so RTS rises on link 0 alone, before both buffers are cleared.
    h.go(TabController::Terminal);
    // Only Port 1 open: RTS on port 0 only, Port 2's send box unticked and disabled.
    EXPECT_EQ(h.log, (QStringList{S("rts0 on"), S("clear0"), S("clear1")}));
    EXPECT_TRUE(h.send[0]->isEnabled());
    EXPECT_TRUE(h.send[0]->isChecked());
    EXPECT_FALSE(h.send[1]->isEnabled());
    EXPECT_FALSE(h.send[1]->isChecked());
    EXPECT_EQ(h.activity, S("Type characters to be transmitted. The Program/Normal switch must be set to Normal."));
    EXPECT_TRUE(h.tabSwitch->terminalMonitor()->isRunning());
    EXPECT_FALSE(h.state.stopLoops.isOn());

    // Leaving Terminal turns stopLoops on, which ends its monitor. RTS is lowered only on link 0,
    // the only line it raised.
    h.go(TabController::RangeTest);
    EXPECT_TRUE(h.state.stopLoops.isOn());
    EXPECT_FALSE(h.tabSwitch->terminalMonitor()->isRunning());
    EXPECT_EQ(h.log, (QStringList{S("rts0 off")}));
    EXPECT_EQ(h.activity, S("Communications idle"));
}

TEST(TabSwitch, BothPortsOpenRaiseAndLowerBoth)
{
    Harness h;
    h.linkState[1] = S("Open");
    h.go(TabController::Terminal);
    // Only the first two entries are checked here: RTS rises on both links before anything else.
    EXPECT_EQ(h.log.mid(0, 2), (QStringList{S("rts0 on"), S("rts1 on")}));
    EXPECT_TRUE(h.send[1]->isEnabled());
    h.go(TabController::ConfigureB);
    EXPECT_EQ(h.log, (QStringList{S("rts0 off"), S("rts1 off")}));
}

TEST(TabSwitch, LinkFailureEndsTheTerminalMonitor)
{
    Harness h;
    h.go(TabController::Terminal);
    h.log.clear();
    // Turning stopLoops on without any tab switch ends the terminal monitor, and RTS on link 0
    // goes down with it.
    h.state.stopLoops.turnOn(); // a send failed
    EXPECT_FALSE(h.tabSwitch->terminalMonitor()->isRunning());
    EXPECT_EQ(h.log, (QStringList{S("rts0 off")}));
}

TEST(TabSwitch, TerminalToCommandAndBackNeverStacksMonitors)
{
    Harness h;
    // The same two monitor objects are kept across both rounds. Each entry restarts the page's own
    // monitor, so starts() reaches 2 and no second copy runs.
    PageMonitor *terminal = h.tabSwitch->terminalMonitor();
    PageMonitor *command = h.tabSwitch->commandMonitor();
    for (int round = 1; round <= 2; ++round) {
        h.go(TabController::Terminal);
        EXPECT_TRUE(terminal->isRunning());
        EXPECT_FALSE(command->isRunning());
        h.go(TabController::Command);
        EXPECT_FALSE(terminal->isRunning());
        EXPECT_TRUE(command->isRunning());
        EXPECT_FALSE(h.state.stopLoops.isOn());
        EXPECT_EQ(h.activity, S("Send/Receive commands"));
        // The terminal's RTS goes down when its monitor ends; the Command
        // page's monitor sets RTS itself.
        EXPECT_EQ(h.log, (QStringList{S("rts0 off"), S("clear0"), S("clear1")}));
    }
    EXPECT_EQ(terminal->starts(), 2);
    EXPECT_EQ(command->starts(), 2);

    // Leaving Command for PcSettings turns stopLoops on, lowers RTS on both links and then
    // searches for COM ports.
    h.go(TabController::PcSettings);
    EXPECT_FALSE(command->isRunning());
    EXPECT_TRUE(h.state.stopLoops.isOn());
    EXPECT_EQ(h.log, (QStringList{S("rts0 off"), S("rts1 off"), S("findComPorts")}));
}

TEST(TabSwitch, ConfigureToConfigureOnlyShowsIdle)
{
    Harness h;
    h.go(TabController::ConfigureA);
    h.activity = S("something");
    // Cleared here so the check below shows that a Configure-to-Configure switch leaves stopLoops
    // alone.
    h.state.stopLoops.turnOff();
    h.go(TabController::ConfigureC);
    EXPECT_EQ(h.activity, S("Communications idle"));
    EXPECT_TRUE(h.log.isEmpty());
    EXPECT_FALSE(h.state.stopLoops.isOn());
    EXPECT_TRUE(h.state.stopRequested.isOn());
}

TEST(TabSwitch, WithoutProductEveryTabLeadsBackToPcSettingsWithGreeting)
{
    Harness h;
    // Product 0 stands for no product chosen. The switch to RangeTest is sent back to PcSettings
    // before any of the page's steps run.
    h.state.productIndex = 0;
    h.go(TabController::RangeTest);
    EXPECT_EQ(h.tabs->currentIndex(), TabController::PcSettings);
    ASSERT_EQ(h.messages.texts.size(), 1);
    EXPECT_EQ(h.messages.texts[0], welcomeMessage(S("operator")));
    EXPECT_TRUE(h.log.isEmpty()); // nothing of the pages ran
    EXPECT_FALSE(h.tabSwitch->terminalMonitor()->isRunning());

    // Each redirected switch shows the greeting again, so a second message is recorded.
    h.go(TabController::Terminal);
    EXPECT_EQ(h.messages.texts.size(), 2);
    EXPECT_FALSE(h.tabSwitch->terminalMonitor()->isRunning());
    EXPECT_TRUE(h.log.isEmpty());
}

TEST(TabSwitch, AFailingMonitorShowsTheTabErrorAndKeepsTheTab)
{
    Harness h;
    // The exception is raised as the Command monitor starts. TabController shows its general error
    // text and stays on the tab it reached.
    h.tabSwitch->commandMonitor()->onStart = [] { throw std::runtime_error("monitor broke"); };
    h.go(TabController::Command);
    EXPECT_EQ(h.messages.texts, QStringList{S("An unknown error has occurred.  Shut down program and retry.")});
    EXPECT_EQ(h.tabs->currentIndex(), TabController::Command);
    EXPECT_EQ(h.activity, S("Send/Receive commands")); // what ran before stays done
}

TEST(Welcome, LeadingBlanksGrowWithTheName)
{
    struct Case { const char *user; int blanks; };
    const Case cases[] = {
        {"", 29},          // (0 + 58) / 2
        {"a", 30},         // 29.5 rounds to the even 30
        {"abc", 30},       // 30.5 rounds to the even 30
        {"abcdefghij", 34},
        {"abcdefghijk", 34}, // 34.5 rounds to 34
    };
    for (const Case &c : cases) {
        // The welcome text has three lines joined by CRLF. Only the first line's padding depends
        // on the user name.
        const QString text = welcomeMessage(S(c.user));
        const QStringList lines = text.split(S("\r\n"));
        ASSERT_EQ(lines.size(), 3) << c.user;
        EXPECT_EQ(lines[0], QString(c.blanks, QLatin1Char(' ')) + S(c.user) + S(",")) << c.user;
        EXPECT_TRUE(lines[1].startsWith(S("Welcome to your Veltrio ")));
        EXPECT_TRUE(lines[1].endsWith(S(".")));
        EXPECT_EQ(lines[2], QString(29, QLatin1Char(' ')) + S("Please select a product."));
    }
}
