// The links in the main window: start-up opens the selected serial link on
// its bound COM slot; the panels and labels follow; shutdown closes it.
#include "app/ui/mainwindow.h"
#include "base/products.h"
#include "base/settingsstore.h"
#include "base/timers.h"
#include "links/fakelinkport.h"
#include "links/linktexts.h"
#include "support/ptydevices.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace veltrio;
using veltrio::test::child;

namespace {

struct Window
{
    // Removed with the fixture, so each test starts from no settings except those it writes
    // through store.
    QTemporaryDir dir;
    test::RecordingMessages messages;
    test::PtyDevicesOnly devices;
    // Every port the options(true) factory makes, serial or not, in the order made; the window
    // gets the unique_ptr, so these pointers are only observers.
    QList<FakeLinkPort *> fakes;
    // The latest serial port made for link 0 and link 1, indexed by link number; it stays null
    // when real ports are used or that link never built a serial port.
    FakeLinkPort *serial[2] = {};

    // With fakePorts false, linkPorts stays unset and the window opens real devices; with true,
    // each port the window asks for is a FakeLinkPort recorded here before it is handed back.
    MainWindowOptions options(bool fakePorts = false)
    {
        MainWindowOptions o;
        o.messages = &messages;
        // The same file store writes, so values stored before a MainWindow is built are what its
        // load reads.
        o.settingsFile = test::settingsFileIn(dir);
        o.serialDevices = &devices;
        o.userName = [] { return QStringLiteral("tester"); };
        if (fakePorts) {
            // Captures this, so the Window must outlive any MainWindow built from these options.
            o.linkPorts = [this](int link, LinkPort::Kind kind) {
                auto p = std::make_unique<FakeLinkPort>(kind);
                fakes.append(p.get());
                if (kind == LinkPort::Kind::Serial)
                    serial[link] = p.get();
                return p;
            };
        }
        return o;
    }

    // Opens its own SettingsStore on the test's settings file and syncs at once, so the value is
    // on disk before the window under test loads.
    void store(const char *section, const char *key, const QString &value)
    {
        SettingsStore s(test::settingsFileIn(dir));
        s.write(QString::fromLatin1(section), QString::fromLatin1(key), value);
        s.sync();
    }

    // Keeps only the two link failure texts, so other message boxes, such as the greeting when no
    // product is chosen, do not count against tests that expect no link message.
    QStringList linkMessages() const
    {
        QStringList found;
        for (const QString &t : messages.texts) {
            if (t == QLatin1String(linktexts::kPortNotOpen) || t == QLatin1String(linktexts::kTcpUnableToOpen))
                found << t;
        }
        return found;
    }
};

// Opens a pseudo-terminal master and returns the path of its slave side for the window to open as
// a serial device; bytes written to the master arrive there. The master descriptor goes back
// through master for the caller to write to and close.
QString ptyPath(int *master)
{
    *master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // Each step runs only if the one before succeeded; any failure gives an empty path, which the
    // caller treats as a failed setup.
    if (*master < 0 || ::grantpt(*master) != 0 || ::unlockpt(*master) != 0)
        return QString();
    return QString::fromLocal8Bit(::ptsname(*master));
}

} // namespace

TEST(MainWindowLinks, StartupOpensPort1OnItsBoundSlotAndShutdownClosesIt)
{
    Window w;
    int master = -1;
    const QString pty = ptyPath(&master);
    ASSERT_FALSE(pty.isEmpty());
    // Binds slot COM1 to the pty slave, so start-up finds a real device to open on link 0.
    w.store("Ports", "COM1", pty);
    {
        // Built inside a block so the window is destroyed before the messages are checked, which
        // also covers anything shown during its destruction.
        MainWindow win(w.options());
        ASSERT_TRUE(win.load());
        auto *ports = child<QComboBox>(&win, QStringLiteral("Settings_Port_Box_0"));
        // A port box lists the device path followed by the slot it is bound to; both links' boxes
        // list the same first entry.
        EXPECT_EQ(ports->itemText(0), pty + QStringLiteral(" (COM1)"));
        EXPECT_EQ(child<QComboBox>(&win, QStringLiteral("Settings_Port_Box_1"))->itemText(0), ports->itemText(0));
        EXPECT_EQ(child<QLabel>(&win, QStringLiteral("Label7_0"))->text(), QStringLiteral("Open"));
        EXPECT_EQ(child<QLabel>(&win, QStringLiteral("StatusBar1_Panel1"))->text(), QStringLiteral("Port1: Open"));
        EXPECT_TRUE(child<QLabel>(&win, QStringLiteral("StatusBar1_Panel1"))->isEnabled());
        EXPECT_EQ(win.links().stateText(0), QStringLiteral("Open"));
        // Port 2 is switched off by default and stays closed (choosing its
        // kind while the settings load closed it).
        EXPECT_EQ(child<QLabel>(&win, QStringLiteral("Label7_1"))->text(), QStringLiteral("Closed"));
        EXPECT_EQ(child<QLabel>(&win, QStringLiteral("StatusBar1_Panel4"))->text(), QStringLiteral("Port2: Closed"));
        EXPECT_FALSE(child<QWidget>(&win, QStringLiteral("Settings_Port_Box_1"))->isEnabled());

        // Bytes from the module reach the receive buffer.
        ASSERT_EQ(::write(master, "\x00\x80\xff", 3), 3);
        // Polls while running the event loop, so the link's read handling can take the three bytes
        // written to the master.
        EXPECT_TRUE(QTest::qWaitFor([&] { return win.links().rxBuffer(0).size() >= 3; }, 5000));
        EXPECT_EQ(win.links().rxBuffer(0), QByteArrayLiteral("\x00\x80\xff"));

        // Closing the window runs its shutdown, which closes the link and sets its panel back to
        // Closed.
        win.close();
        EXPECT_TRUE(win.isShutDown());
        EXPECT_EQ(win.links().stateText(0), QStringLiteral("Closed"));
        EXPECT_EQ(child<QLabel>(&win, QStringLiteral("StatusBar1_Panel1"))->text(), QStringLiteral("Port1: Closed"));
    }
    EXPECT_TRUE(w.linkMessages().isEmpty());
    ::close(master);
}

TEST(MainWindowLinks, UnboundSlotIsUnavailableWithoutAMessage)
{
    Window w;
    MainWindow win(w.options());
    ASSERT_TRUE(win.load());
    // No COM slot is stored here, so link 0 has no device: it shows Unavailable with a tooltip,
    // yet no message box.
    EXPECT_EQ(child<QLabel>(&win, QStringLiteral("Label7_0"))->text(), QStringLiteral("Unavailable"));
    EXPECT_EQ(child<QLabel>(&win, QStringLiteral("StatusBar1_Panel1"))->text(), QStringLiteral("Port1: Unavailable"));
    EXPECT_FALSE(child<QLabel>(&win, QStringLiteral("StatusBar1_Panel2"))->isEnabled());
    EXPECT_FALSE(child<QLabel>(&win, QStringLiteral("Label7_0"))->toolTip().isEmpty());
    EXPECT_TRUE(w.linkMessages().isEmpty());
}

namespace {

/// Options whose serial ports bound at \a w refuse to open with \a refusal
/// (and \a advice, what the user may do about it).
MainWindowOptions refusingSerialPorts(Window &w, const QString &refusal, const QString &advice)
{
    // Starts from the real-port options and replaces only the factory: serial ports refuse every
    // open with the given texts, other kinds are plain fakes, and fakes is not filled, unlike
    // options(true).
    MainWindowOptions o = w.options();
    // refusal and advice are copied into the factory, while w is held by reference and must
    // outlive the window.
    o.linkPorts = [&w, refusal, advice](int link, LinkPort::Kind kind) {
        auto p = std::make_unique<FakeLinkPort>(kind);
        if (kind == LinkPort::Kind::Serial) {
            w.serial[link] = p.get();
            p->openable = false;
            p->refusal = refusal;
            p->refusalAdvice = advice;
        }
        return p;
    };
    return o;
}

} // namespace

TEST(MainWindowLinks, DeviceTheUserMayNotUseTellsWhyInTheActivityTextWithoutAMessage)
{
    Window w;
    w.store("Ports", "COM1", QStringLiteral("/dev/ttyUSB0"));
    // The advice text for this device and group; the test expects it in the activity text and both
    // tooltips.
    const QString advice = linktexts::deviceAccessAdvice(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("dialout"));
    MainWindow win(refusingSerialPorts(w, QStringLiteral("Permission denied"), advice));
    ASSERT_TRUE(win.load());
    ASSERT_NE(w.serial[0], nullptr);
    // At least one recorded open attempt shows start-up tried the port rather than skipping it.
    ASSERT_FALSE(w.serial[0]->opens.isEmpty());
    EXPECT_EQ(child<QLabel>(&win, QStringLiteral("Label7_0"))->text(), QStringLiteral("Unavailable"));
    EXPECT_EQ(child<QLabel>(&win, QStringLiteral("StatusBar1_Panel1"))->text(), QStringLiteral("Port1: Unavailable"));
    // Seen without hovering: the activity text of StatusBar2.
    EXPECT_EQ(win.activityText(), QStringLiteral("Port 1: Permission denied. ") + advice);
    // And in the tooltips, the system's reason first.
    for (const char *name : {"Label7_0", "StatusBar1_Panel1"}) {
        const QString tip = child<QLabel>(&win, QString::fromLatin1(name))->toolTip();
        EXPECT_TRUE(tip.startsWith(QStringLiteral("Permission denied"))) << name << " " << tip.toStdString();
        EXPECT_TRUE(tip.contains(advice)) << name;
    }
    // No message box (the only one is the greeting: no product is chosen).
    EXPECT_TRUE(w.linkMessages().isEmpty());
    // No message box names the device or the reason; "ermission" matches either capital.
    for (const QString &text : w.messages.texts)
        EXPECT_FALSE(text.contains(QStringLiteral("/dev/ttyUSB0")) || text.contains(QStringLiteral("ermission")))
            << text.toStdString();

    // A port that fails for another reason leaves the activity text alone.
    win.setActivityText(QStringLiteral("Communications idle"));
    // With no advice the failure is treated as an ordinary one: the activity text is kept and the
    // tooltip is the bare refusal.
    w.serial[0]->refusal = QStringLiteral("No such device");
    w.serial[0]->refusalAdvice.clear();
    win.links().openLink(0);
    EXPECT_EQ(win.links().stateText(0), QStringLiteral("Unavailable"));
    EXPECT_EQ(win.activityText(), QStringLiteral("Communications idle"));
    EXPECT_EQ(child<QLabel>(&win, QStringLiteral("Label7_0"))->toolTip(), QStringLiteral("No such device"));
}

TEST(MainWindowLinks, ReadRadioOnAPortTheUserMayNotUseKeepsTheAdviceInItsMessage)
{
    // The activity text ends "Communications idle" after Read Radio, so the
    // advice goes with the message the user reads: "Port not open." names
    // the system's reason and what to do. A port that fails for another
    // reason keeps the message as it was.
    const QString portNotOpen = QString::fromLatin1(linktexts::kPortNotOpen);
    const QString advice = linktexts::deviceAccessAdvice(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("dialout"));
    struct Case
    {
        const char *refusal;
        QString advice;
        QString message;
    };
    // With advice, the reason and advice follow the plain text after a blank line; without advice,
    // the message is exactly the plain text.
    const Case cases[] = {
        {"Permission denied", advice,
         portNotOpen + QStringLiteral("\n\nPort 1: Permission denied. ") + advice},
        {"No such device", QString(), portNotOpen},
    };
    for (const Case &c : cases) {
        // A fresh Window per case, so stored settings, recorded messages and port pointers do not
        // carry over.
        Window w;
        w.store("Ports", "COM1", QStringLiteral("/dev/ttyUSB0"));
        MainWindow win(refusingSerialPorts(w, QString::fromLatin1(c.refusal), c.advice));
        ASSERT_TRUE(win.load());
        auto *products = child<QComboBox>(&win, QStringLiteral("Combo1"));
        // Choosing a product makes Read Radio available; the messages are then cleared so only
        // those from Read Radio are checked.
        products->setCurrentIndex(products->findData(QM7380));
        ASSERT_EQ(win.state().productIndex, QM7380);
        w.messages.texts.clear();

        // Read Radio, its messages answered.
        child<QPushButton>(&win, QStringLiteral("Button_Read2_%1").arg(productInfo(QM7380)->familyTab))->click();
        ASSERT_FALSE(w.messages.texts.isEmpty()) << c.refusal;
        EXPECT_EQ(w.messages.texts.last(), QStringLiteral("Failed to Enter Command Mode.")) << c.refusal;
        EXPECT_EQ(win.activityText(), QStringLiteral("Communications idle")) << c.refusal;
        // Every message starting with the plain text must equal the expected one exactly, so a
        // repeated message with different wording still fails.
        QStringList notOpen;
        for (const QString &text : std::as_const(w.messages.texts)) {
            if (text.startsWith(portNotOpen))
                notOpen << text;
        }
        ASSERT_FALSE(notOpen.isEmpty()) << c.refusal << ": " << w.messages.texts.join(QLatin1Char('|')).toStdString();
        for (const QString &text : std::as_const(notOpen))
            EXPECT_EQ(text.toStdString(), c.message.toStdString()) << c.refusal;
        EXPECT_FALSE(w.serial[0]->opens.isEmpty());
        win.close();
    }
}

TEST(MainWindowLinks, TcpPortOpensOnlyOnOpenPort)
{
    Window w;
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    w.store("Settings", "Port1 USB", QStringLiteral("False"));
    w.store("Settings", "Port1 TCP", QStringLiteral("True"));
    w.store("Settings", "Port1 TCP1", QStringLiteral("127"));
    w.store("Settings", "Port1 TCP2", QStringLiteral("0"));
    w.store("Settings", "Port1 TCP3", QStringLiteral("0"));
    w.store("Settings", "Port1 TCP4", QStringLiteral("1"));
    w.store("Settings", "TCP PortNumber0", QString::number(server.serverPort()));
    MainWindow win(w.options());
    ASSERT_TRUE(win.load());
    ASSERT_TRUE(child<QRadioButton>(&win, QStringLiteral("TCPSelect_0"))->isChecked());
    // Loading settings alone must not connect: the server has no pending connection yet.
    EXPECT_NE(win.links().stateText(0), QStringLiteral("Connected"));
    EXPECT_FALSE(server.hasPendingConnections());
    // These two panels are hidden while the link is TCP.
    EXPECT_TRUE(child<QLabel>(&win, QStringLiteral("StatusBar1_Panel2"))->isHidden());
    EXPECT_TRUE(child<QLabel>(&win, QStringLiteral("StatusBar1_Panel3"))->isHidden());

    // Only the button connects; the label and panel follow straight away, and the server sees the
    // connection.
    child<QPushButton>(&win, QStringLiteral("OpenPort_0"))->click();
    EXPECT_EQ(child<QLabel>(&win, QStringLiteral("Label7_0"))->text(), QStringLiteral("Connected"));
    EXPECT_EQ(child<QLabel>(&win, QStringLiteral("StatusBar1_Panel1"))->text(), QStringLiteral("Port1: Connected"));
    EXPECT_TRUE(server.hasPendingConnections() || server.waitForNewConnection(2000));
    win.close();
    EXPECT_EQ(win.links().stateText(0), QStringLiteral("Closed"));
}

TEST(MainWindowLinks, ABaudChoiceWhileShownReopensOnce)
{
    Window w;
    w.store("Ports", "COM1", QStringLiteral("/dev/pts/fake"));
    MainWindow win(w.options(true));
    ASSERT_TRUE(win.load());
    // Shown and exposed, because the test is of choices made while the window is visible.
    win.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&win));
    // Sums open calls over all serial fakes, so a reopen counts even when it builds a new port
    // object.
    auto serialOpens = [&] {
        qsizetype n = 0;
        for (FakeLinkPort *p : std::as_const(w.fakes))
            n += p->kind() == LinkPort::Kind::Serial ? p->opens.size() : 0;
        return n;
    };
    const qsizetype before = serialOpens();
    EXPECT_EQ(win.links().stateText(0), QStringLiteral("Open"));
    // Two changes within one pass of the event loop must lead to one reopen, not one per change;
    // index 5 gives 9600 baud and index 2 gives parity O.
    child<QComboBox>(&win, QStringLiteral("Settings_Baud_Box_0"))->setCurrentIndex(5);
    child<QComboBox>(&win, QStringLiteral("Settings_Parity_Box_0"))->setCurrentIndex(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(serialOpens(), before + 1);
    EXPECT_EQ(win.links().config(0).serial.baud, 9600);
    EXPECT_EQ(win.links().config(0).serial.parity, QStringLiteral("O"));
    win.close();
}

TEST(MainWindowLinks, LineErrorDuringATestGoesIntoTheRangeTestPane)
{
    Window w;
    w.store("Ports", "COM2", QStringLiteral("/dev/pts/fake"));
    // Link 1 is off by default, so it is switched on here to open on its fake COM2 device.
    w.store("Settings", "Port2Enabled", QStringLiteral("1"));
    MainWindow win(w.options(true));
    ASSERT_TRUE(win.load());
    ASSERT_EQ(win.links().stateText(1), QStringLiteral("Open"));
    ASSERT_NE(w.serial[1], nullptr);
    // Clearing stopRequested marks a test as running, which is when line errors go into the pane
    // of the link that raised them.
    win.state().stopRequested.turnOff(); // a test runs
    w.serial[1]->raiseLineEvent(LineEvent::Parity);
    auto *pane = child<QTextEdit>(&win, QStringLiteral("Ping_Terminal_1"));
    EXPECT_TRUE(pane->toPlainText().startsWith(QStringLiteral("Parity error.  Check parity settings.")));
    // The error counter rises to 1, and link 0's pane stays empty.
    EXPECT_EQ(child<QLabel>(&win, QStringLiteral("Label_Errors"))->text(), QStringLiteral("1"));
    EXPECT_TRUE(child<QTextEdit>(&win, QStringLiteral("Ping_Terminal_0"))->toPlainText().isEmpty());
    // Turned back on before close, as outside a test.
    win.state().stopRequested.turnOn();
    win.close();
}

TEST(MainWindowLinks, StoredHandshakingAtStartupAndABreakLeavesTheWaitTimerAlone)
{
    Window w;
    w.store("Ports", "COM1", QStringLiteral("/dev/pts/fake"));
    // Stored handshaking value 1 reaches the serial port as XON/XOFF when the link opens at
    // start-up.
    w.store("Options", "Handshaking", QStringLiteral("1"));
    MainWindow win(w.options(true));
    ASSERT_TRUE(win.load());
    ASSERT_NE(w.serial[0], nullptr);
    EXPECT_EQ(w.serial[0]->handshaking, Handshaking::XonXoff);

    const int interval = win.timers().timer3()->interval();
    // A 30 ms break switches the line's break on and then off, and the wait timer's interval is
    // the same afterwards.
    win.links().sendBreak(0, 30);
    EXPECT_EQ(w.serial[0]->breakCalls, (QList<bool>{true, false}));
    EXPECT_EQ(win.timers().timer3()->interval(), interval);
    win.close();
}
