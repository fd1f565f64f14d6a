// The PC Settings page, driven through its real widgets.
#include "linksfixture.h"

#include "app/ui/pcsettingspage.h"
#include "base/ui/statuspanels.h"
#include "gateway/gatewayservice.h"
#include "links/linktexts.h"
#include "links/portdiscovery.h"
#include "links/ui/linkstatusview.h"
#include "support/testutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::child;
using veltrio::test::runEvents;

namespace {

// Device source stub: list copies `found` into the caller's list and returns `listable`, and
// exists reports no device for any path.
class Devices : public SerialDeviceSource
{
public:
    // The output is filled even when `listable` is false. The last FindPorts check expects the
    // page to report 0 ports in that case, even though `found` still holds two entries.
    bool list(QList<FoundSerialDevice> *out) override
    {
        *out = found;
        return listable;
    }
    bool exists(const QString &) const override { return false; }
    QList<FoundSerialDevice> found;
    bool listable = true;
};

// Gateway stub that never holds a connection: it counts searches, returns `found` as the number of
// devices, and records each link index passed to configurePort.
class Gateway : public GatewayService
{
public:
    // The returned count is what the find message reports; found = 3 gives "Found 3 ... devices".
    int findGateways() override { ++searches; return found; }
    void configurePort(int link) override { configured.append(link); }
    bool isOpen() const override { return false; }
    void close() override {}
    int found = 0;
    int searches = 0;
    QList<int> configured;
};

/// A window holding the page, the upper status bar and the Port 2 controls
/// of the other pages that the "Enabled:" box switches.
struct Page
{
    // Supplies the links model, the message sink, the shared state and the per-link fake serial
    // and TCP devices that the tests inspect through f.serial[i] and f.tcp[i].
    test::FakeLinks f;
    Devices devices;
    // Built from `devices`, declared just above. Members are initialised in declaration order, so
    // moving this line above `devices` would hand it an unconstructed object.
    PortDiscovery discovery{nullptr, &devices};
    Gateway gateway;
    // Owns every widget below through Qt parenting. It is declared after the services, so it is
    // destroyed before them: the page and its children go away while links, discovery and gateway
    // still exist.
    QWidget window;
    PcSettingsPage *page;
    StatusPanels *bar;
    LinkStatusView *view;

    // Passing false leaves the gateway service null, the case checked by
    // FindPortsOnTcpWithoutTheGatewaySearchSaysSo.
    explicit Page(bool withGateway = true)
    {
        auto *layout = new QVBoxLayout(&window);
        page = new PcSettingsPage(&window);
        layout->addWidget(page);
        // The tests read this bar's panels by index 1 to 6. Panels 1 to 3 follow the first link
        // and panels 4 to 6 follow the second.
        bar = new StatusPanels(QStringLiteral("StatusBar1"), 6, &window);
        layout->addWidget(bar);
        // Adds radio buttons Option15_0 to Option15_9, leaving out 4 and 5. Auto-exclusion is off,
        // so checking one never clears another through Qt; any switch between them that a test
        // sees comes from the page.
        for (int k = 0; k < 10; ++k) {
            if (k == 4 || k == 5)
                continue;
            auto *o = new QRadioButton(&window);
            o->setObjectName(QStringLiteral("Option15_%1").arg(k));
            o->setAutoExclusive(false);
            layout->addWidget(o);
        }
        // Starts checked, so the Port 2 test can see that disabling Port 2 clears it and that
        // enabling Port 2 again leaves it clear.
        auto *check3 = new QCheckBox(&window);
        check3->setObjectName(QStringLiteral("Check3_1"));
        check3->setChecked(true);
        layout->addWidget(check3);
        // Port 2's terminal and text panes, which the "Enabled:" box greys together with the rest
        // of Port 2.
        for (const char *n : {"Text_Terminal_1", "Text1_1"}) {
            auto *t = new QPlainTextEdit(&window);
            t->setObjectName(QString::fromLatin1(n));
            layout->addWidget(t);
        }
        auto *label34 = new QLabel(QStringLiteral("Port 2:"), &window);
        label34->setObjectName(QStringLiteral("Label34_2"));
        layout->addWidget(label34);

        // The view writes link state into `bar`. It is built before the services so that it can be
        // passed in as statusView.
        view = new LinkStatusView(&f.links, bar, &window);
        PcSettingsPage::Services s;
        s.links = &f.links;
        s.discovery = &discovery;
        s.statusView = view;
        s.messages = &f.messages;
        s.gateway = withGateway ? &gateway : nullptr;
        s.state = &f.state;
        // Handed over only after every control above is already in the window.
        page->setServices(s);
    }

    // Both overloads look up a child of the window by object name and type. The const char* form
    // lets tests pass plain literals.
    template<typename T>
    T *get(const QString &name) { return child<T>(&window, name); }
    template<typename T>
    T *get(const char *name) { return child<T>(&window, QString::fromLatin1(name)); }

    // Focus and key-click checks need the window to be active. ASSERT_TRUE in a helper returns
    // only from the helper, so a test goes on running after this fails.
    void show()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    /// Gives \a box the focus as a click would and lets its selection happen.
    void focus(QWidget *box)
    {
        box->setFocus(Qt::MouseFocusReason);
        runEvents();
    }
};

} // namespace

// Runs for both links (suffix _0 and _1) and checks each control's name, caption and default: 16
// COM entries, 13 baud rates, three-character octet boxes and TCP port 2101. With no link open,
// panels 1 and 4 both read Unavailable.
TEST(PcSettingsPage, EveryControlIsThereByName)
{
    Page p;
    for (int i = 0; i < 2; ++i) {
        // Appends the link index; "Label1" with i = 1 gives "Label1_1".
        auto n = [i](const char *base) { return QStringLiteral("%1_%2").arg(QString::fromLatin1(base)).arg(i); };
        EXPECT_EQ(p.get<QRadioButton>(n("USBCOMSelect"))->text(), QStringLiteral("USB / COM Port"));
        EXPECT_EQ(p.get<QRadioButton>(n("TCPSelect"))->text(), QStringLiteral("TCP/ IP Port"));
        EXPECT_EQ(p.get<QLabel>(n("Label1"))->text(), QStringLiteral("&Port:"));
        EXPECT_EQ(p.get<QLabel>(n("Label2"))->text(), QStringLiteral("&Baud Rate:"));
        EXPECT_EQ(p.get<QLabel>(n("Label3"))->text(), QStringLiteral("&Data Bits:"));
        EXPECT_EQ(p.get<QLabel>(n("Label4"))->text(), QStringLiteral("P&arity:"));
        EXPECT_EQ(p.get<QLabel>(n("Label5"))->text(), QStringLiteral("&Stop Bits:"));
        EXPECT_EQ(p.get<QLabel>(n("Label6"))->text(), QStringLiteral("&Port Status:"));
        // Only looked up here; later tests read the link status from Label7.
        p.get<QLabel>(n("Label7"));
        auto *ports = p.get<QComboBox>(n("Settings_Port_Box"));
        ASSERT_EQ(ports->count(), 16);
        EXPECT_EQ(ports->itemText(0), QStringLiteral("COM1"));
        EXPECT_EQ(ports->itemText(15), QStringLiteral("COM16"));
        auto *baud = p.get<QComboBox>(n("Settings_Baud_Box"));
        ASSERT_EQ(baud->count(), 13);
        EXPECT_EQ(baud->itemText(10), QStringLiteral("57600"));
        EXPECT_EQ(baud->itemText(12), QStringLiteral("460800"));
        EXPECT_EQ(p.get<QComboBox>(n("Settings_Data_Bits_Box"))->itemText(0), QStringLiteral("8"));
        EXPECT_EQ(p.get<QComboBox>(n("Settings_Parity_Box"))->count(), 5);
        EXPECT_EQ(p.get<QComboBox>(n("Settings_Stop_Box"))->itemText(0), QStringLiteral("1"));
        p.get<QWidget>(n("TCPIPAddressBox"));
        // One octet box per address part, named TCPIPAddressBox1_i to TCPIPAddressBox4_i.
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(p.get<QLineEdit>(QStringLiteral("TCPIPAddressBox%1_%2").arg(k).arg(i))->maxLength(), 3);
        EXPECT_EQ(p.get<QLineEdit>(n("TCPIPPortnumber"))->text(), QStringLiteral("2101"));
        EXPECT_TRUE(p.get<QComboBox>(n("TCP_DropList"))->isEditable());
        EXPECT_EQ(p.get<QPushButton>(n("FindPort"))->text(), QStringLiteral("Find Ports"));
        EXPECT_EQ(p.get<QPushButton>(n("OpenPort"))->text(), QStringLiteral("Open Port"));
        EXPECT_EQ(p.get<QPushButton>(n("ClosePort"))->text(), QStringLiteral("Close Port"));
        EXPECT_EQ(p.get<QPushButton>(n("ConfigurePort"))->text(), QStringLiteral("Configure"));
    }
    EXPECT_EQ(p.get<QCheckBox>("Check2")->text(), QStringLiteral("Enabled:"));
    EXPECT_EQ(p.bar->panelText(1), QStringLiteral("Port1: Unavailable"));
    EXPECT_EQ(p.bar->panelText(4), QStringLiteral("Port 2: Unavailable"));
}

TEST(PcSettingsPage, CombosFillPortSettingsAndReopenOnlyWhileShown)
{
    Page p;
    // Loading: values are stored, nothing opens.
    p.get<QComboBox>("Settings_Port_Box_1")->setCurrentIndex(3);
    // Before the window is shown, combo changes only update the stored settings of link 1. Port
    // index 3 is kept as comPort 4, baud index 5 as 9600 and parity index 3 as "M"; data bits 8
    // and stop bits 1 stay at their defaults.
    p.get<QComboBox>("Settings_Baud_Box_1")->setCurrentIndex(5);
    p.get<QComboBox>("Settings_Parity_Box_1")->setCurrentIndex(3);
    // Lets any queued reopen run, so the empty opens list shows that none was scheduled.
    runEvents();
    const PortSettingsRecord &s = p.f.links.config(1).serial;
    EXPECT_EQ(s.comPort, 4);
    EXPECT_EQ(s.baud, 9600);
    EXPECT_EQ(s.parity, QStringLiteral("M"));
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.stopBits, 1.0f);
    EXPECT_TRUE(p.f.serial[1]->opens.isEmpty());

    // Shown: a burst of changes re-opens the link once, with all of them.
    p.show();
    // Makes three changes on link 0 while the window is shown. Opens stays empty until events run,
    // so the reopen is deferred and merged. The single open carries baud index 11 (115200), parity
    // index 1 ('E') and port index 6 (/dev/fake7).
    p.get<QComboBox>("Settings_Baud_Box_0")->setCurrentIndex(11);
    p.get<QComboBox>("Settings_Port_Box_0")->setCurrentIndex(6);
    p.get<QComboBox>("Settings_Parity_Box_0")->setCurrentIndex(1);
    EXPECT_TRUE(p.f.serial[0]->opens.isEmpty());
    runEvents();
    ASSERT_EQ(p.f.serial[0]->opens.size(), 1);
    EXPECT_EQ(p.f.serial[0]->opens.first().baud, 115200);
    EXPECT_EQ(p.f.serial[0]->opens.first().parity, 'E');
    EXPECT_EQ(p.f.serial[0]->opens.first().device, QStringLiteral("/dev/fake7"));
    EXPECT_EQ(p.get<QLabel>("Label7_0")->text(), QStringLiteral("Open"));
    EXPECT_EQ(p.bar->panelText(1), QStringLiteral("Port1: Open"));
    // Opening link 0 leaves Option15_8 enabled.
    EXPECT_TRUE(p.get<QRadioButton>("Option15_8")->isEnabled());

    // Port 2 switched off: its values are kept, its link stays closed.
    p.get<QComboBox>("Settings_Baud_Box_1")->setCurrentIndex(4);
    runEvents();
    EXPECT_EQ(s.baud, 4800);
    EXPECT_TRUE(p.f.serial[1]->opens.isEmpty());
    // Check2 and the next change (baud index 3) both come before runEvents and give exactly one
    // open, at 2400.
    p.get<QCheckBox>("Check2")->setChecked(true);
    p.get<QComboBox>("Settings_Baud_Box_1")->setCurrentIndex(3);
    runEvents();
    ASSERT_EQ(p.f.serial[1]->opens.size(), 1);
    EXPECT_EQ(p.f.serial[1]->opens.first().baud, 2400);
}

TEST(PcSettingsPage, FailedOpenDisablesPanelsAndPortChoicesAndShowsTheReason)
{
    Page p;
    // Link 1's fake device refuses to open and gives a reason.
    p.f.serial[1]->openable = false;
    p.f.serial[1]->refusal = QStringLiteral("Permission denied");
    p.get<QCheckBox>("Check2")->setChecked(true);
    // Clicking Open Port shows Unavailable with the reason as tooltip. It also disables panels 4
    // to 6 and Option15 choices 1, 3, 7 and 9, and shows no message box.
    p.get<QPushButton>("OpenPort_1")->click();
    EXPECT_EQ(p.get<QLabel>("Label7_1")->text(), QStringLiteral("Unavailable"));
    EXPECT_EQ(p.get<QLabel>("Label7_1")->toolTip(), QStringLiteral("Permission denied"));
    EXPECT_EQ(p.bar->panelText(4), QStringLiteral("Port2: Unavailable"));
    for (int panel : {4, 5, 6})
        EXPECT_FALSE(p.bar->panel(panel)->isEnabled()) << panel;
    for (int k : {1, 3, 7, 9})
        EXPECT_FALSE(p.get<QRadioButton>(QStringLiteral("Option15_%1").arg(k))->isEnabled()) << k;
    EXPECT_TRUE(p.f.messages.texts.isEmpty());
}

TEST(PcSettingsPage, OctetBoxesCheckFullEntriesAndMoveOn)
{
    Page p;
    p.get<QRadioButton>("TCPSelect_0")->setChecked(true);
    p.show();
    auto *box1 = p.get<QLineEdit>("TCPIPAddressBox1_0");
    auto *box2 = p.get<QLineEdit>("TCPIPAddressBox2_0");
    box1->setText(QStringLiteral("168"));
    p.focus(box1);
    QWidget *focusAtMessage = nullptr;
    // Records which widget had the focus at the moment the message was shown.
    p.f.messages.onShow = [&](const QString &) { focusAtMessage = QApplication::focusWidget(); };

    // The box is focused with 168 in it, and typing 300 replaces it. 300 is rejected, so the range
    // message appears, 168 comes back and stays stored as octet 0 of link 0.
    QTest::keyClicks(box1, QStringLiteral("300"));
    EXPECT_EQ(box1->text(), QStringLiteral("168"));
    EXPECT_EQ(p.f.messages.texts, QStringList{QString::fromLatin1(linktexts::kOctetRange)});
    EXPECT_EQ(focusAtMessage, box2); // putting back 168 moved the focus on first
    EXPECT_EQ(p.f.links.config(0).octets[0], QStringLiteral("168"));

    // In the second round, 'x' is refused as it is typed, so "2x5" leaves "25". Two digits do not
    // move the focus on. Escape then brings back 168, the value stored for the box.
    p.f.messages.texts.clear();
    p.focus(box1);
    QTest::keyClicks(box1, QStringLiteral("2x5"));
    EXPECT_EQ(box1->text(), QStringLiteral("25"));
    EXPECT_TRUE(p.f.messages.texts.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), box1);
    QTest::keyClick(box1, Qt::Key_Escape);
    EXPECT_EQ(box1->text(), QStringLiteral("168"));

    // Clicking the address background starts at the first octet.
    p.focus(p.get<QLineEdit>("TCPIPAddressBox4_0"));
    // Box 4 held the focus first, so ending on box 1 shows that the background click chose it.
    QTest::mouseClick(p.get<QWidget>("TCPIPAddressBox_0"), Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(QApplication::focusWidget(), box1);
}

TEST(PcSettingsPage, ChoosingAGatewayFillsTheOctets)
{
    Page p;
    // Port 2 is set to TCP and enabled, and each octet box holds 9, so any fill from the list is
    // visible.
    p.get<QRadioButton>("TCPSelect_1")->setChecked(true);
    p.get<QCheckBox>("Check2")->setChecked(true);
    p.show();
    auto *list = p.get<QComboBox>("TCP_DropList_1");
    for (int k = 1; k <= 4; ++k)
        p.get<QLineEdit>(QStringLiteral("TCPIPAddressBox%1_1").arg(k))->setText(QStringLiteral("9"));
    // Filling the list is no choice.
    list->addItem(QStringLiteral("192.168.0.11"));
    list->addItem(QStringLiteral("10.1.2.3.4"));
    EXPECT_EQ(p.get<QLineEdit>("TCPIPAddressBox1_1")->text(), QStringLiteral("9"));

    // The focus sits on a button, so any focus movement between octet boxes comes from the fill.
    p.focus(p.get<QPushButton>("FindPort_1"));
    // Adding the first item already made index 0 current, so setting 0 directly would be no
    // change. Going through index 1 makes choosing 0 a real change.
    list->setCurrentIndex(1);
    list->setCurrentIndex(0);
    const QStringList want = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"), QStringLiteral("11")};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(p.get<QLineEdit>(QStringLiteral("TCPIPAddressBox%1_1").arg(k))->text(), want[k - 1]);
    // 192 and 168 moved the focus on; 0 and 11 did not.
    EXPECT_EQ(QApplication::focusWidget(), p.get<QLineEdit>("TCPIPAddressBox3_1"));
    // The last octet is stored for link 1 as well as shown.
    EXPECT_EQ(p.f.links.config(1).octets[3], QStringLiteral("11"));

    // A fourth dot ends its part, which goes nowhere.
    list->setCurrentIndex(1);
    // "10.1.2.3.4" puts 10, 1 and 2 into boxes 1 to 3. The fourth dot drops "3", and "4" lands in
    // box 4; no message is shown.
    const QStringList parts = {QStringLiteral("10"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4")};
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(p.get<QLineEdit>(QStringLiteral("TCPIPAddressBox%1_1").arg(k))->text(), parts[k - 1]);
    EXPECT_TRUE(p.f.messages.texts.isEmpty());
}

TEST(PcSettingsPage, PortNumberBoxTakesZeroTo65535)
{
    Page p;
    p.get<QRadioButton>("TCPSelect_0")->setChecked(true);
    p.show();
    auto *box = p.get<QLineEdit>("TCPIPPortnumber_0");
    auto *other = p.get<QPushButton>("FindPort_0");
    // Each row gives the text typed into an emptied box, the text left after the focus moves away,
    // and whether the range message appears. Rows run in order, and a rejected or empty entry
    // falls back to the previous row's result: 65536 keeps 7 and empty keeps 65535. Leading zeros
    // are dropped, and 'a' is refused while typing.
    struct { const char *typed; const char *after; bool message; } table[] = {
        {"007", "7", false},
        {"65536", "7", true},
        {"0", "0", false},
        {"65535", "65535", false},
        {"", "65535", false},
        {"12a", "12", false},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.typed);
        p.f.messages.texts.clear();
        p.focus(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QString::fromLatin1(row.typed));
        // Moving the focus to Find Ports is what commits the entry.
        p.focus(other);
        EXPECT_EQ(box->text(), QString::fromLatin1(row.after));
        EXPECT_EQ(p.f.messages.texts,
                  row.message ? QStringList{QString::fromLatin1(linktexts::kPortNumberRange)} : QStringList{});
    }
    // "12", the last accepted row, is what stays stored for link 0.
    EXPECT_EQ(p.f.links.config(0).tcpPort, QStringLiteral("12"));
    // Six digits do not fit.
    p.focus(box);
    // Typing replaces the selection, and the sixth digit is refused, leaving 12345. Escape then
    // brings back the stored 12.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("123456"));
    EXPECT_EQ(box->text(), QStringLiteral("12345"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QStringLiteral("12"));

    // A number set from code (the settings load) is what an emptied box gets back.
    p.focus(other);
    // Set while the box lacks the focus, as a settings load does. Emptying the box afterwards
    // restores 3000 rather than 12.
    box->setText(QStringLiteral("3000"));
    p.focus(box);
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    p.focus(other);
    EXPECT_EQ(box->text(), QStringLiteral("3000"));
}

TEST(PcSettingsPage, SwitchingToTcpClosesTheSerialLinkAndRearrangesTheFrame)
{
    Page p;
    p.get<QRadioButton>("USBCOMSelect_0")->setChecked(true);
    // Opened through the links model rather than the button, so opens holds exactly one entry for
    // the final check.
    p.f.links.openLink(0);
    ASSERT_TRUE(p.f.serial[0]->isOpen());
    // Switching to TCP closes the serial link without opening TCP and stores the tcp flag. It also
    // renames labels, hides the serial-only controls and panels 2 and 3, and keeps panel 1 enabled
    // and panel 5 visible.
    p.get<QRadioButton>("TCPSelect_0")->setChecked(true);
    EXPECT_FALSE(p.f.serial[0]->isOpen());
    EXPECT_TRUE(p.f.tcp[0]->opens.isEmpty());
    EXPECT_TRUE(p.f.links.config(0).tcp);
    EXPECT_EQ(p.get<QLabel>("Label7_0")->text(), QStringLiteral("Closed"));
    EXPECT_EQ(p.get<QLabel>("Label1_0")->text(), QStringLiteral("&IP Address:"));
    EXPECT_EQ(p.get<QLabel>("Label2_0")->text(), QStringLiteral("&Port:"));
    for (const char *hidden : {"Settings_Port_Box_0", "Settings_Baud_Box_0", "Label3_0", "Settings_Data_Bits_Box_0",
                               "Label4_0", "Settings_Parity_Box_0", "Label5_0", "Settings_Stop_Box_0"})
        EXPECT_TRUE(p.get<QWidget>(hidden)->isHidden()) << hidden;
    for (const char *shown : {"TCPIPAddressBox_0", "TCPIPPortnumber_0", "TCP_DropList_0", "ConfigurePort_0",
                              "FindPort_0", "OpenPort_0", "ClosePort_0", "Label6_0", "Label7_0"})
        EXPECT_FALSE(p.get<QWidget>(shown)->isHidden()) << shown;
    EXPECT_TRUE(p.bar->panel(2)->isHidden());
    EXPECT_TRUE(p.bar->panel(3)->isHidden());
    EXPECT_TRUE(p.bar->panel(1)->isEnabled());
    EXPECT_FALSE(p.bar->panel(5)->isHidden());

    // Switching back to serial undoes the layout changes and stores tcp as false.
    p.get<QRadioButton>("USBCOMSelect_0")->setChecked(true);
    EXPECT_FALSE(p.f.links.config(0).tcp);
    EXPECT_FALSE(p.bar->panel(2)->isHidden());
    EXPECT_FALSE(p.get<QWidget>("Settings_Baud_Box_0")->isHidden());
    EXPECT_TRUE(p.get<QWidget>("TCPIPAddressBox_0")->isHidden());
    EXPECT_EQ(p.get<QLabel>("Label2_0")->text(), QStringLiteral("&Baud Rate:"));
    EXPECT_EQ(p.f.serial[0]->opens.size(), 1); // not opened again
}

TEST(PcSettingsPage, Port2SwitchClosesAndGreysPort2)
{
    Page p;
    auto *check2 = p.get<QCheckBox>("Check2");
    // Setup: Port 2 enabled, its link open, Option15_1 checked and the active port set to 1.
    check2->setChecked(true);
    p.f.links.openLink(1);
    p.get<QRadioButton>("Option15_1")->setChecked(true);
    p.f.state.activePort = 1;

    // Turning Port 2 off closes link 1, moves the choice to Option15_0 and the active port to 0,
    // greys Port 2's controls and panels 4 to 6, and clears Check3_1. The port number, drop list,
    // Find Ports and Configure stay enabled.
    check2->setChecked(false);
    EXPECT_FALSE(p.f.serial[1]->isOpen());
    EXPECT_EQ(p.get<QLabel>("Label7_1")->text(), QStringLiteral("Closed"));
    EXPECT_TRUE(p.get<QRadioButton>("Option15_0")->isChecked());
    EXPECT_EQ(p.f.state.activePort, 0);
    for (const char *off : {"Label1_1", "Label5_1", "Settings_Port_Box_1", "Settings_Stop_Box_1", "Label6_1",
                            "Label7_1", "Text1_1", "Text_Terminal_1", "TCPIPAddressBox_1", "TCPIPAddressBox3_1",
                            "USBCOMSelect_1", "TCPSelect_1", "OpenPort_1", "ClosePort_1", "Option15_1",
                            "Option15_3", "Option15_7", "Option15_9", "Label34_2", "Check3_1"})
        EXPECT_FALSE(p.get<QWidget>(off)->isEnabled()) << off;
    for (const char *on : {"TCPIPPortnumber_1", "TCP_DropList_1", "FindPort_1", "ConfigurePort_1", "Option15_0"})
        EXPECT_TRUE(p.get<QWidget>(on)->isEnabled()) << on;
    EXPECT_FALSE(p.get<QCheckBox>("Check3_1")->isChecked());
    for (int panel : {4, 5, 6})
        EXPECT_FALSE(p.bar->panel(panel)->isEnabled());

    // Turning Port 2 on again re-enables its controls. It does not reopen link 1, re-check
    // Check3_1 or restore the Option15_1 choice.
    check2->setChecked(true);
    for (const char *on : {"Label1_1", "Settings_Port_Box_1", "OpenPort_1", "Option15_9", "Check3_1", "Text_Terminal_1"})
        EXPECT_TRUE(p.get<QWidget>(on)->isEnabled()) << on;
    EXPECT_FALSE(p.get<QCheckBox>("Check3_1")->isChecked());
    EXPECT_TRUE(p.get<QRadioButton>("Option15_0")->isChecked());
    EXPECT_FALSE(p.f.serial[1]->isOpen());
    EXPECT_TRUE(p.bar->panel(5)->isEnabled());
}

TEST(PcSettingsPage, FindPortsSaysWhatItFound)
{
    Page p;
    // Two devices, only the first with a description. Link 0 is then set to serial, link 1 to TCP,
    // and the gateway reports 3.
    p.devices.found = {{QStringLiteral("/dev/ttyUSB0"), QStringLiteral("USB Serial Port")},
                       {QStringLiteral("/dev/ttyS0"), QString()}};
    p.get<QRadioButton>("USBCOMSelect_0")->setChecked(true);
    p.get<QRadioButton>("TCPSelect_1")->setChecked(true);
    p.gateway.found = 3;

    // Find Ports on serial link 0 refills the port lists of both links. The devices come first, in
    // the opposite order to `found`, each followed by its COM name and with the description in
    // front where there is one. Later entries keep plain names such as COM3, and no gateway search
    // runs.
    p.get<QPushButton>("FindPort_0")->click();
    EXPECT_EQ(p.f.messages.texts, QStringList{QStringLiteral("Found 2 serial ports and updated drop-down lists.")});
    for (int i = 0; i < 2; ++i) {
        auto *ports = p.get<QComboBox>(QStringLiteral("Settings_Port_Box_%1").arg(i));
        EXPECT_EQ(ports->itemText(0), QStringLiteral("/dev/ttyS0 (COM1)"));
        EXPECT_EQ(ports->itemText(1), QStringLiteral("USB Serial Port - /dev/ttyUSB0 (COM2)"));
        EXPECT_EQ(ports->itemText(2), QStringLiteral("COM3"));
    }
    EXPECT_EQ(p.gateway.searches, 0);

    // Port 2 is TCP: the gateway search, even though Port 1 is serial.
    p.f.messages.texts.clear();
    p.get<QPushButton>("FindPort_1")->click();
    EXPECT_EQ(p.gateway.searches, 1);
    EXPECT_EQ(p.f.messages.texts, QStringList{QStringLiteral("Found 3 Lanquay devices and updated drop-down lists.")});

    // Configure on link 1 passes its index to the gateway.
    p.get<QPushButton>("ConfigurePort_1")->click();
    EXPECT_EQ(p.gateway.configured, QList<int>{1});

    // Devices that cannot be listed.
    p.f.messages.texts.clear();
    // When listing fails, the no-ports message comes before the count of 0, and the port list goes
    // back to plain COM names.
    p.devices.listable = false;
    p.get<QPushButton>("FindPort_0")->click();
    EXPECT_EQ(p.f.messages.texts, (QStringList{QString::fromLatin1(linktexts::kNoComPorts),
                                               QStringLiteral("Found 0 serial ports and updated drop-down lists.")}));
    EXPECT_EQ(p.get<QComboBox>("Settings_Port_Box_0")->itemText(0), QStringLiteral("COM1"));
}

TEST(PcSettingsPage, FindPortsOnTcpWithoutTheGatewaySearchSaysSo)
{
    // With no gateway service, Find Ports on a TCP link shows only the message that the search is
    // missing.
    Page p(false);
    p.get<QRadioButton>("TCPSelect_0")->setChecked(true);
    p.get<QPushButton>("FindPort_0")->click();
    EXPECT_EQ(p.f.messages.texts, QStringList{QString::fromLatin1(linktexts::kGatewaySearchMissing)});
}

TEST(PcSettingsPage, OpenAndClosePortButtons)
{
    Page p;
    p.get<QRadioButton>("USBCOMSelect_0")->setChecked(true);
    // preload puts bytes in the fake device before it opens; after Open Port they are in link 0's
    // receive buffer.
    p.f.serial[0]->preload(QByteArrayLiteral("waiting"));
    p.get<QPushButton>("OpenPort_0")->click();
    EXPECT_EQ(p.get<QLabel>("Label7_0")->text(), QStringLiteral("Open"));
    EXPECT_EQ(p.bar->panelText(1), QStringLiteral("Port1: Open"));
    EXPECT_EQ(p.f.links.rxBuffer(0), QByteArrayLiteral("waiting"));
    p.get<QPushButton>("ClosePort_0")->click();
    EXPECT_EQ(p.get<QLabel>("Label7_0")->text(), QStringLiteral("Closed"));
    EXPECT_EQ(p.bar->panelText(1), QStringLiteral("Port1: Closed"));
    // A second Close Port on a closed link leaves the status at Closed.
    p.get<QPushButton>("ClosePort_0")->click();
    EXPECT_EQ(p.get<QLabel>("Label7_0")->text(), QStringLiteral("Closed"));

    p.get<QRadioButton>("TCPSelect_0")->setChecked(true);
    // A TCP link reports Connected where a serial link reports Open.
    p.get<QPushButton>("OpenPort_0")->click();
    EXPECT_EQ(p.get<QLabel>("Label7_0")->text(), QStringLiteral("Connected"));
    EXPECT_EQ(p.bar->panelText(1), QStringLiteral("Port1: Connected"));
}
