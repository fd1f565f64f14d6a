// The gateway settings dialog: what it shows, its octet boxes, and Save
// Settings with the window updates after it, timed by the test's clock.
#include "windowfixture.h"

#include "gateway/gatewaytexts.h"
#include "links/linktexts.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLoggingCategory>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::GatewayWindow;
using veltrio::test::macOf;
using veltrio::test::simGateway;
using Fix = veltrio::WrittenValue::Fix;

namespace {

// Turns a Latin-1 constant such as gatewaytexts::kUpdated or linktexts::kOctetRange into a
// QString, so it can be compared with the texts the recording message sink collected.
QString text(const char *t)
{
    return QString::fromLatin1(t);
}

// Builds a box's object name from its place in the row, 1 to 4 from left to right, and its row, 0
// to 2; for example boxName(4, 2) gives "TCPIPAddressBox4_2", the last box of the third row.
QString boxName(int k, int row)
{
    return QStringLiteral("TCPIPAddressBox%1_%2").arg(k).arg(row);
}

/// The window with the dialog open for entry \a index of \a link's list.
void openFor(GatewayWindow &w, int link, int index)
{
    // The entry must be chosen before configurePort, because the dialog opens for whatever entry
    // is chosen on that link.
    w.findAndChoose(link, index);
    w.setup->configurePort(link);
    // An ASSERT in a void helper returns only from the helper, so the calling test goes on even
    // when the dialog is missing.
    ASSERT_NE(w.dialog(), nullptr);
}

} // namespace

TEST(NetworkParameters, DhcpGatewaysOpenWithTheAddressRowsOff)
{
    GatewayWindow w;
    // Set before the dialog opens, so the search reports the gateway with DHCP on.
    w.gateways.sim.devices[0].dhcp = true;
    openFor(w, 0, 0);
    NetworkParameters *d = w.dialog();
    // Option1_0 is checked for a DHCP gateway, so the address rows below must all be off, along
    // with their labels and frames.
    EXPECT_TRUE(w.get<QRadioButton>("Option1_0", d)->isChecked());
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(w.get<QLineEdit>(boxName(1, row), d)->isEnabled());
        EXPECT_FALSE(w.get<QLineEdit>(boxName(4, row), d)->isEnabled());
        EXPECT_FALSE(w.get<QLabel>(QStringLiteral("Label1_%1").arg(row), d)->isEnabled());
        EXPECT_FALSE(w.get<QFrame>(QStringLiteral("TCPIPAddressBox_%1").arg(row), d)->isEnabled());
    }
    // Choosing Option1_1 turns the rows back on; the second box of each row stands for all of
    // them.
    w.get<QRadioButton>("Option1_1", d)->click();
    for (int row = 0; row < 3; ++row)
        EXPECT_TRUE(w.get<QLineEdit>(boxName(2, row), d)->isEnabled());
    EXPECT_EQ(w.get<QLabel>("Label1_2", d)->text(), QStringLiteral("Gateway Address:"));
    EXPECT_EQ(w.get<QLabel>("Label4_1", d)->text(), QStringLiteral("Ethernet MAC ID:"));
    EXPECT_EQ(w.get<QPushButton>("cmdUpdateSettings", d)->text(), QStringLiteral("Save Settings"));
    // The progress bar shows only while a save is running.
    EXPECT_FALSE(w.get<QProgressBar>("ProgressBar1", d)->isVisible());

    // The other gateway, DHCP off: the rows are on.
    w.findAndChoose(0, 1);
    // d was taken before the second search, so this expects configurePort to refill the dialog
    // already open rather than make a new one.
    w.setup->configurePort(0);
    EXPECT_TRUE(w.get<QRadioButton>("Option1_1", d)->isChecked());
    EXPECT_TRUE(w.get<QLineEdit>(boxName(3, 1), d)->isEnabled());
}

TEST(NetworkParameters, OctetBoxesTakeNumbersUpTo255AndMoveOn)
{
    GatewayWindow w;
    openFor(w, 0, 0);
    NetworkParameters *d = w.dialog();
    // The focus checks below work only when the dialog is the active window, so the test waits for
    // that first.
    ASSERT_TRUE(w.waitActive(d));
    auto box = [&](int k, int row) { return w.get<QLineEdit>(boxName(k, row), d); };
    // Waiting for the focus before selectAll matters: the keys must replace the whole text, and
    // the box must hold the focus when it records the text that Esc later puts back.
    auto type = [&](int k, int row, const char *keys) {
        box(k, row)->setFocus();
        // This ASSERT returns only from the lambda, so a case whose focus never arrives still runs
        // its checks and fails them.
        ASSERT_TRUE(QTest::qWaitFor([&] { return box(k, row)->hasFocus(); }));
        box(k, row)->selectAll();
        QTest::keyClicks(box(k, row), QString::fromLatin1(keys));
    };
    // focusK and focusRow give the box that should hold the focus after the keys; refused says
    // whether exactly one range message is expected.
    struct Case
    {
        int k, row;
        const char *keys;
        const char *left; ///< the box's text afterwards
        int focusK, focusRow;
        bool refused;
    };
    // The cases run in order on the same dialog. For example, "200" fills the last box of row 0,
    // so the focus goes to box 1 of row 1. "254" in the last box of the last row has nowhere to
    // go, so it stays. "300" is over 255, so "192" comes back, and being three digits it still
    // moves the focus on to box 2.
    const Case cases[] = {
        {1, 0, "255", "255", 2, 0, false},
        {3, 0, "25", "25", 3, 0, false},   // short entries are not checked
        {4, 0, "200", "200", 1, 1, false}, // on to the next row
        {4, 1, "0", "0", 4, 1, false},
        {4, 2, "254", "254", 4, 2, false}, // the last row keeps it
        {2, 1, "a1b", "1", 2, 1, false},   // letters are dropped
        {1, 2, "300", "192", 2, 2, true},  // refused: its text comes back, which is full and moves on
    };
    for (const Case &c : cases) {
        w.messages.texts.clear();
        type(c.k, c.row, c.keys);
        EXPECT_EQ(box(c.k, c.row)->text(), QString::fromLatin1(c.left)) << c.k << "/" << c.row;
        EXPECT_TRUE(box(c.focusK, c.focusRow)->hasFocus()) << c.k << "/" << c.row << " " << c.keys;
        // The messages are cleared before each case, so a case that is not refused must produce no
        // message at all.
        EXPECT_EQ(w.messages.texts, c.refused ? QStringList{text(linktexts::kOctetRange)} : QStringList())
            << c.k << "/" << c.row;
    }
    // Esc puts back what the box held when it got the focus.
    type(3, 1, "12");
    // Box 3 of row 1 held "255" when "12" was typed into it, so Esc must give back "255" and not
    // the text from before "12" was selected.
    QTest::keyClick(box(3, 1), Qt::Key_Escape);
    EXPECT_EQ(box(3, 1)->text(), QStringLiteral("255"));
    EXPECT_TRUE(d->isVisible()); // Esc does not close the dialog
}

TEST(NetworkParameters, ComingBackToTheDialogShowsTheGatewayAgain)
{
    GatewayWindow w;
    w.window.show();
    openFor(w, 0, 0);
    ASSERT_TRUE(w.waitActive(w.dialog()));
    w.setRow(0, {QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    w.window.activateWindow();
    ASSERT_TRUE(w.waitActive(&w.window));
    // Activating the main window does not refill the dialog.
    EXPECT_EQ(w.row(0), QStringLiteral("10.1.2.3")); // left as typed meanwhile
    w.dialog()->activateWindow();
    ASSERT_TRUE(w.waitActive(w.dialog()));
    // Making the dialog active again refills it from the gateway, so the typed address gives way
    // to the gateway's own, 192.168.1.11.
    EXPECT_EQ(w.row(0), QStringLiteral("192.168.1.11"));
}

TEST(NetworkParameters, SaveUpdatesTheEditedPortsEntryAndBoxes)
{
    GatewayWindow w;
    // The dialog is opened from link 1 (Port 2); link 0 (Port 1) then chooses the same gateway, so
    // it can be seen that only the link the dialog came from is updated.
    openFor(w, 1, 0);
    w.findAndChoose(0, 0); // Port 1 has the same gateway chosen
    w.setRow(0, {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("009")});
    w.setRow(1, {QStringLiteral("255"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0")});
    w.setRow(2, {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("1")});
    auto *save = w.get<QPushButton>("cmdUpdateSettings", w.dialog());
    auto *bar = w.get<QProgressBar>("ProgressBar1", w.dialog());
    bool busyDuringWait = false;
    // duringPause runs while the save is waiting. It records whether Save was off and the bar was
    // shown at that moment, which the check after the click relies on.
    w.duringPause = [&] { busyDuringWait = !save->isEnabled() && !bar->isHidden(); };
    w.gateways.sim.received.clear();
    w.gateways.sim.requestTypes.clear();
    save->click();
    EXPECT_TRUE(busyDuringWait);
    // The save must send exactly these request types in this order; the list was cleared just
    // before the click.
    EXPECT_EQ(w.gateways.sim.requestTypes, (QList<int>{3, 7, 5, 1}));
    EXPECT_EQ(w.gateways.sim.received[0].mid(8, 12).toHex(), QByteArray("0a000009ff0000000a000001"));
    EXPECT_EQ(w.messages.texts.last(), text(gatewaytexts::kUpdated));
    // Port 2's entry and boxes take the new address; Port 1 keeps the old
    // text until the next search.
    EXPECT_EQ(w.entries(1)[0], QStringLiteral("10.0.0.9"));
    EXPECT_EQ(w.entries(0)[0], QStringLiteral("192.168.1.11"));
    EXPECT_EQ(w.boxes(1), QStringLiteral("10.0.0.009"));
    EXPECT_EQ(w.boxes(0), QStringLiteral("192.168.1.11"));
    // The search result itself is updated as well, and so is the mask in the dialog's record.
    EXPECT_EQ(addressText(w.setup->search().list()[0].ip), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(addressText(w.dialog()->record().mask), QStringLiteral("255.0.0.0"));
    // Once the save ends, the busy state seen during the pause is undone.
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(save->isEnabled());
}

TEST(NetworkParameters, ASaveGoesToTheGatewayTheDialogWasOpenedFor)
{
    GatewayWindow w;
    openFor(w, 0, 0); // gateway 1
    // A new search meanwhile lists the gateways the other way round.
    std::swap(w.gateways.sim.devices[0], w.gateways.sim.devices[1]);
    // After the new search, entry 0 of link 0 is the other gateway, while the dialog still holds
    // gateway 1.
    w.findAndChoose(0, 0);
    w.setRow(0, {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("9")});
    w.gateways.sim.received.clear();
    w.get<QPushButton>("cmdUpdateSettings", w.dialog())->click();
    ASSERT_FALSE(w.gateways.sim.received.isEmpty());
    // Bytes 20 to 25 of the first request carry gateway 1's MAC, so the save follows the gateway
    // the dialog opened for, not the entry now chosen.
    EXPECT_EQ(w.gateways.sim.received[0].mid(20, 6), simGateway(1).mac);
    // After the swap, gateway 1 is devices[1], and only it restarted.
    EXPECT_EQ(w.gateways.sim.devices[1].reboots, 1);
    EXPECT_EQ(w.gateways.sim.devices[0].reboots, 0);
    // The entry of that gateway is the one that changes.
    EXPECT_EQ(w.entries(0), (QStringList{QStringLiteral("192.168.1.12"), QStringLiteral("10.0.0.9")}));
    // The search still finds gateway 1 by its MAC, now at index 1, where the entry changed.
    EXPECT_EQ(w.setup->search().indexOf(macOf(simGateway(1))), 1);

    // Lists emptied by a search that found nothing: the dialog still has its
    // gateway, and the save indexes no entry.
    w.gateways.sim.devices.clear();
    // This search finds nothing and empties the lists.
    w.setup->findGateways();
    // The gateway is restored after the search, so the save has a device that answers while the
    // lists stay empty.
    w.gateways.sim.devices = {simGateway(1)};
    w.setRow(0, {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("8")});
    w.messages.texts.clear();
    w.get<QPushButton>("cmdUpdateSettings", w.dialog())->click();
    // The save still succeeds; nothing is added to the empty list, and only the boxes show the
    // typed address.
    EXPECT_EQ(w.messages.texts, QStringList{text(gatewaytexts::kUpdated)});
    EXPECT_TRUE(w.entries(0).isEmpty());
    EXPECT_EQ(w.boxes(0), QStringLiteral("10.0.0.8"));
}

TEST(NetworkParameters, AFailedSaveChangesNothingInEitherWindow)
{
    struct Case
    {
        const char *what;
        const char *password;
        // gateway changes the simulated device before the dialog opens, to bring about the failure
        // being tested.
        std::function<void(gatewaysim::Device &)> gateway;
        QString message;
        int reboots;
    };
    // With "dbps" the stored password does not match, so no restart happens. The cases with "qtnr"
    // get past the password check, as their expected restart counts show, and then fail later.
    const Case cases[] = {
        {"wrong password", "dbps", [](gatewaysim::Device &) {},
         gatewaytexts::saveFailed(QStringLiteral("Incorrect Password")), 0},
        {"silent after the restart", "qtnr", [](gatewaysim::Device &d) { d.quietAfterReboot = -1; },
         text(gatewaytexts::kRebootTimeout), 1},
        {"restart refused", "qtnr", [](gatewaysim::Device &d) { d.refuseReboot = true; },
         gatewaytexts::rebootRefused(QStringLiteral("Reboot refused")), 0},
        {"old settings kept", "qtnr", [](gatewaysim::Device &d) { d.ignoreSettings = true; },
         QStringLiteral("The Lanquay restarted but does not report the settings that were written.\r\nThe Lanquay "
                        "answered: IP Address 192.168.1.11, Subnet Mask 255.255.255.0, Gateway Address 192.168.1.1, "
                        "DHCP off"),
         1},
    };
    for (const Case &c : cases) {
        // A poll deadline of 50 ms lets the cases where the gateway stays silent end quickly.
        GatewayWindow w([](GatewaySetup::Options &o) { o.save.pollDeadlineMs = 50; }); // nothing arrives
        w.step = 20000;
        // The stored password must be in place before the click, since the save reads it then.
        w.storePassword(QString::fromLatin1(c.password));
        c.gateway(w.gateways.sim.devices[0]);
        openFor(w, 0, 0);
        w.setRow(0, {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("9")});
        w.messages.texts.clear();
        w.get<QPushButton>("cmdUpdateSettings", w.dialog())->click();
        EXPECT_EQ(w.messages.texts, QStringList{c.message}) << c.what;
        EXPECT_EQ(w.gateways.sim.devices[0].reboots, c.reboots) << c.what;
        // After any of these failures, the entry, the boxes, the search result and the bar all
        // stay as they were before the click.
        EXPECT_EQ(w.entries(0)[0], QStringLiteral("192.168.1.11")) << c.what;
        EXPECT_EQ(w.boxes(0), QStringLiteral("192.168.1.11")) << c.what;
        EXPECT_EQ(addressText(w.setup->search().list()[0].ip), QStringLiteral("192.168.1.11")) << c.what;
        EXPECT_TRUE(w.get<QProgressBar>("ProgressBar1", w.dialog())->isHidden()) << c.what;
        // The dialog keeps what was typed, for another try.
        EXPECT_EQ(addressText(w.dialog()->record().ip), QStringLiteral("10.0.0.9")) << c.what;
        w.dialog()->fill();
        EXPECT_EQ(w.row(0), QStringLiteral("10.0.0.9")) << c.what;
    }
}

TEST(NetworkParameters, TheGatewaysNewRecordIsInPlaceWhenTheSuccessMessageShows)
{
    // DHCP chosen for a gateway that had it off. While the message is up the
    // dialog may become active again and refill itself from its record: it
    // must then show DHCP, so that a second save does not turn it off again.
    GatewayWindow w;
    openFor(w, 0, 0);
    // The gateway starts with DHCP off, so this save turns DHCP on.
    EXPECT_TRUE(w.get<QRadioButton>("Option1_1", w.dialog())->isChecked());
    w.setRow(0, {QStringLiteral("10"), QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("9")});
    w.get<QRadioButton>("Option1_0", w.dialog())->click();
    bool dhcpShown = false;
    QString entryShown;
    // onShow runs while the success message is up, before the click returns; by then the record
    // and the entry must already hold the new values.
    w.messages.onShow = [&](const QString &) {
        w.dialog()->fill(); // what activating the dialog does
        dhcpShown = w.get<QRadioButton>("Option1_0", w.dialog())->isChecked();
        entryShown = w.entries(0)[0];
    };
    w.messages.texts.clear();
    w.get<QPushButton>("cmdUpdateSettings", w.dialog())->click();
    EXPECT_EQ(w.messages.texts, QStringList{text(gatewaytexts::kUpdated)});
    EXPECT_TRUE(dhcpShown);
    EXPECT_EQ(entryShown, QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(w.dialog()->record().dhcp);

    // With the hook removed, a second save must send DHCP still on, which is the byte at offset 8
    // of the second request and the device's own flag.
    w.messages.onShow = nullptr;
    w.gateways.sim.received.clear();
    w.gateways.sim.requestTypes.clear();
    w.get<QPushButton>("cmdUpdateSettings", w.dialog())->click();
    ASSERT_EQ(w.gateways.sim.requestTypes, (QList<int>{3, 7, 5, 1}));
    EXPECT_EQ(w.gateways.sim.received[1].mid(8, 1), QByteArray(1, '\x01'));
    EXPECT_TRUE(w.gateways.sim.devices[0].dhcp);
}

TEST(NetworkParameters, ClosingTheWindowEndsASaveQuietly)
{
    // quietAfterReboot = -1 keeps the gateway silent after its restart, and the short deadline
    // makes the wait end soon.
    GatewayWindow w([](GatewaySetup::Options &o) { o.save.pollDeadlineMs = 50; }); // nothing arrives
    w.gateways.sim.devices[0].quietAfterReboot = -1;
    openFor(w, 0, 0);
    // The window is closed during the first pause, while the save is still waiting.
    w.duringPause = [&] { w.window.close(); };
    w.messages.texts.clear();
    w.get<QPushButton>("cmdUpdateSettings", w.dialog())->click();
    // The save stops quietly with no message; the restart has already happened, the entry keeps
    // the old address, and Save is on again.
    EXPECT_TRUE(w.messages.texts.isEmpty());
    EXPECT_EQ(w.gateways.sim.devices[0].reboots, 1);
    EXPECT_EQ(w.entries(0)[0], QStringLiteral("192.168.1.11"));
    EXPECT_TRUE(w.get<QPushButton>("cmdUpdateSettings", w.dialog())->isEnabled());
}

TEST(NetworkParameters, AnEmptyOctetBoxIsRefusedBeforeAnythingIsSent)
{
    GatewayWindow w;
    openFor(w, 0, 0);
    // An empty box counts as out of range, and the save stops before any request is sent.
    w.get<QLineEdit>(boxName(2, 1), w.dialog())->clear();
    w.gateways.sim.received.clear();
    w.messages.texts.clear();
    w.get<QPushButton>("cmdUpdateSettings", w.dialog())->click();
    EXPECT_EQ(w.messages.texts, QStringList{text(linktexts::kOctetRange)});
    EXPECT_TRUE(w.gateways.sim.received.isEmpty());
}

namespace {

/// Everything logged while it lives, with the gateway's debug lines on.
struct LogCapture
{
    // lines() is a function-local static, so the message handler, a lambda with no captures, can
    // reach it; qInstallMessageHandler needs a plain function pointer, which such a lambda
    // converts to.
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    // previous holds the handler that was in place, and the destructor puts it back.
    QtMessageHandler previous;

    LogCapture()
    {
        lines().clear();
        // Turns on debug output for the veltrio.gateway category, so the lines the save logs are
        // captured too; the destructor sets the rules back to empty.
        QLoggingCategory::setFilterRules(QStringLiteral("veltrio.gateway.debug=true"));
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { lines() << m; });
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
};

} // namespace

TEST(NetworkParameters, ThePasswordGoesOntoTheWireAndNowhereElse)
{
    // A distinctive password, so that any copy of it in a log line, a message or a box can be
    // found.
    const QByteArray password = "Wh1sper-42";
    struct Case
    {
        const char *what;
        QByteArray gatewayPassword;
        QList<int> requests;
    };
    // When the gateway refuses, only request type 3 goes out and the save stops there; when it
    // accepts, all four requests are sent.
    const Case cases[] = {
        {"accepted", password, {3, 7, 5, 1}},
        {"refused", "qtnr", {3}},
    };
    for (const Case &c : cases) {
        GatewayWindow w;
        w.storePassword(QString::fromLatin1(password));
        w.gateways.sim.devices[0].password = c.gatewayPassword;
        openFor(w, 0, 0);
        w.gateways.sim.received.clear();
        w.gateways.sim.requestTypes.clear();
        w.messages.texts.clear();
        {
            // The capture lives only for the click, so it holds just what the save logged.
            LogCapture log;
            w.get<QPushButton>("cmdUpdateSettings", w.dialog())->click();
            // Without at least one line, the check for the password below would pass even though
            // nothing had been logged.
            EXPECT_FALSE(LogCapture::lines().isEmpty()) << c.what; // the save was logged
            for (const QString &line : LogCapture::lines())
                EXPECT_FALSE(line.contains(QString::fromLatin1(password))) << c.what << ": " << line.toStdString();
        }
        // Only the requests actually received are checked below, so the refused case checks its
        // single request.
        EXPECT_EQ(w.gateways.sim.requestTypes, c.requests) << c.what;
        // Every set and the restart carry it, length first, at their end.
        for (qsizetype i = 0; i < w.gateways.sim.received.size() && i < 3; ++i)
            EXPECT_TRUE(w.gateways.sim.received[i].endsWith(char(password.size()) + password)) << c.what << " " << i;
        // At least one message must have been shown for the check on its text to mean anything.
        ASSERT_FALSE(w.messages.texts.isEmpty()) << c.what;
        for (const QString &m : std::as_const(w.messages.texts))
            EXPECT_FALSE(m.contains(QString::fromLatin1(password))) << c.what;
        for (QLineEdit *box : w.dialog()->findChildren<QLineEdit *>())
            EXPECT_FALSE(box->text().contains(QString::fromLatin1(password))) << c.what;
    }
}

namespace {

/// Adds \a line to the end of the settings file (its section "Gateway"), as
/// a person editing the file would.
void handWrite(GatewayWindow &w, const QByteArray &line)
{
    // Writes the store's pending values to disk first, so the file read next holds every key the
    // test set.
    ASSERT_TRUE(w.settings.sync());
    QFile f(w.settings.fileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    ASSERT_TRUE(before.trimmed().endsWith(QByteArray("DiscoveryPort=") + QByteArray::number(w.gateways.sim.port())));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(line + "\r\n");
    f.close();
    ASSERT_TRUE(w.settings.sync()); // the store reads the file again
}

} // namespace

TEST(NetworkParameters, APasswordWrittenByHandIsSentExactlyAsWrittenOrRefused)
{
    struct Case
    {
        // For an accepted line, the simulated gateway's password is set to sent, so the save
        // succeeds only when exactly those bytes go out.
        QByteArray line; ///< line 4 of the file, after the section and the two keys of the test
        QByteArray sent;  ///< what goes onto the wire; empty: refused
        const char *reason;
        Fix fix;
    };
    // Commas, semicolons and blanks inside double quotes are sent as written, while unquoted
    // blanks at either end are refused with the advice to quote. A section header spelled
    // "Gateways" with U+FEFF in it is not [Gateway], so the default password is sent. In the last
    // case the first line's "ab" is used, and the later lines with U+FEFF do not affect it.
    const Case cases[] = {
        {"DevicePassword=ab,cd", "ab,cd", nullptr, Fix::None},
        {"DevicePassword=a;b", "a;b", nullptr, Fix::None},
        {"DevicePassword=\" my pass \"", " my pass ", nullptr, Fix::None},
        {"DevicePassword= ab ", {}, "it starts or ends with a blank (line 4)", Fix::Quote},
        {"DevicePassword=ab\r\ndevicepassword=cd", {}, "it is written more than once, on lines 4 and 5", Fix::None},
        {"DevicePassword=" + QByteArray(256, 'p'), {}, "it is longer than 255 characters (line 4)", Fix::None},
        {"devicepassword=ab", {},
         "line 4 has it as \"devicepassword\" in section \"[Gateway]\"; write it as DevicePassword in section "
         "[Gateway]",
         Fix::None},
        // U+FEFF in a header or key: refused where it would be the password
        // without it, and nothing to do with the password elsewhere.
        {"[Gate\xEF\xBB\xBFway]\r\nDevicePassword=ab", {},
         "line 5 has it as \"DevicePassword\" in section \"[Gateway]\" with U+FEFF (a byte order mark, which cannot "
         "be seen) after its 5th character; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"[Z]\r\n\xEF\xBB\xBF[Gateway]\r\nDevicePassword=ab", {},
         "line 6 has it as \"DevicePassword\" in section \"[Gateway]\" with U+FEFF (a byte order mark, which cannot "
         "be seen) in front of it; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"Device\xEF\xBB\xBFPassword=ab", {},
         "line 4 has it as \"DevicePassword\" with U+FEFF (a byte order mark, which cannot be seen) after its 6th "
         "character, in section \"[Gateway]\"; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"[Gate\xEF\xBB\xBFways]\r\nDevicePassword=ab", GatewaySettings::kDefaultPassword, nullptr, Fix::None},
        {"DevicePassword=ab\r\nDevice\xEF\xBB\xBFName=cd\r\n[Gate\xEF\xBB\xBFways]\r\nDevicePassword=cd", "ab",
         nullptr, Fix::None},
    };
    for (const Case &c : cases) {
        GatewayWindow w;
        handWrite(w, c.line);
        w.gateways.sim.devices[0].password = c.sent;
        openFor(w, 0, 0);
        w.gateways.sim.received.clear();
        w.gateways.sim.requestTypes.clear();
        w.messages.texts.clear();
        w.get<QPushButton>("cmdUpdateSettings", w.dialog())->click();
        // A case with a reason must get exactly the refusal text and send nothing, then moves on
        // to the next case.
        if (c.reason) {
            EXPECT_EQ(w.messages.texts,
                      QStringList{gatewaytexts::passwordUnusable(QStringLiteral("DevicePassword"),
                                                                 QStringLiteral("Gateway"), w.settings.fileName(),
                                                                 QString::fromLatin1(c.reason), c.fix)})
                << c.line.toStdString();
            EXPECT_TRUE(w.gateways.sim.received.isEmpty()) << c.line.toStdString();
            continue;
        }
        EXPECT_EQ(w.messages.texts, QStringList{text(gatewaytexts::kUpdated)}) << c.line.toStdString();
        ASSERT_EQ(w.gateways.sim.requestTypes, (QList<int>{3, 7, 5, 1})) << c.line.toStdString();
        // The first request ends with a length byte and the password; for example "ab,cd" goes out
        // as the byte 5 followed by ab,cd.
        EXPECT_TRUE(w.gateways.sim.received[0].endsWith(char(c.sent.size()) + c.sent)) << c.line.toStdString();
    }
}

// A password the program refuses is followed by advice that fits the way it
// is written: double quotes only where it has none and they would help, and
// no advice on the writing where the writing is not to blame.
TEST(NetworkParameters, ARefusedPasswordGetsAdviceThatFitsTheWayItIsWritten)
{
    // Each advice text begins with a space, since it follows straight after the sentence saying
    // that nothing was sent.
    const QString quote = QStringLiteral(" Write the password between double quotes, with \\\" for a double quote and "
                                         "\\\\ for a backslash in it, for example DevicePassword=\"my;pass, word\".");
    const QString escape = QStringLiteral(" In the password, write \\\" for a double quote and \\\\ for a backslash.");
    const QString remove = QStringLiteral(" Leave that character out of the password.");
    const QString removeEach = QStringLiteral(" Leave those characters out of the password.");
    const QString close = QStringLiteral(" End the password with a double quote, and write \\\" for a double quote and "
                                         "\\\\ for a backslash in it.");
    struct Case
    {
        QByteArray line; ///< line 4 of the file
        QString advice;  ///< after "Nothing was sent to the Lanquay."
    };
    // The expected advice follows from how the line is written. U+FEFF, a tab or characters
    // outside Latin-1 lead to advice to leave them out, and more than one such character uses the
    // plural. An open quote leads to advice to close it. Stray quotes or backslashes lead to
    // advice to escape them. Unquoted blanks lead to advice to quote the password. Where the key
    // or the length is to blame, no advice is given.
    const Case cases[] = {
        {"DevicePassword=\"\xEF\xBB\xBF" "abc\"", remove},
        {"DevicePassword=\xEF\xBB\xBF" "abc", remove},
        {"DevicePassword= \"\xEF\xBB\xBF\"", remove},
        {"DevicePassword=\"a\tb\"", remove},
        {"DevicePassword=\"ab", close}, // nothing closes it (the file's last line end is the test's)
        {"DevicePassword=a\xEF\xBB\xBF" "b", remove},
        {"DevicePassword=\xE2\x82\xAC\xC3\xA9\xC5\x81", removeEach},
        {"\xEF\xBB\xBF" "DevicePassword=ab", {}}, // the key is to blame
        {"DevicePassword=\"ab\"c", escape},
        {"DevicePassword=\"a\\tb\"", escape},
        {"DevicePassword=C:\\temp", escape},
        {"DevicePassword=a\"b\"c", escape},
        {"DevicePassword= ab ", quote},
        {"DevicePassword=@ab", {}},
        {"DevicePassword=\"\xE2\x82\xAC\"", remove},
        {"DevicePassword=" + QByteArray(256, 'p'), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.constData());
        GatewayWindow w;
        handWrite(w, c.line);
        openFor(w, 0, 0);
        w.gateways.sim.received.clear();
        w.messages.texts.clear();
        w.get<QPushButton>("cmdUpdateSettings", w.dialog())->click();
        // There must be exactly one message, or the comparison of its tail would not mean
        // anything.
        ASSERT_EQ(w.messages.texts.size(), 1);
        const QString said = w.messages.texts.first();
        const QString sent = QStringLiteral("\r\nNothing was sent to the Lanquay.");
        ASSERT_TRUE(said.contains(sent)) << said.toStdString();
        // The text after "Nothing was sent to the Lanquay." must be exactly the advice; an empty
        // advice means the message ends right there.
        EXPECT_EQ(said.mid(said.indexOf(sent) + sent.size()), c.advice) << said.toStdString();
        EXPECT_TRUE(w.gateways.sim.received.isEmpty());
    }
}
