// The product layout of the Configure pages: tabs, page B variants, row
// moves, extras, help ids, loads, watchdog, caption and the lab baud item.
#include "layoutharness.h"

#include "params/helpids.h"
#include "params/paramtable.h"
#include "support/testutil.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

using namespace veltrio;
using veltrio::test::LayoutHarness;

namespace {

// Describes a widget in one line: its name, hidden state and help id. For a shown widget it adds
// its text, limit, items and tool tip. A hidden widget stops after the help id, so texts it keeps
// while hidden do not count.
QString describe(QWidget *w)
{
    QString d = w->objectName() + QStringLiteral(" hidden=%1 help=%2")
                                      .arg(w->isHidden())
                                      .arg(ConfigurePage::helpId(w));
    if (w->isHidden())
        return d;
    if (auto *l = qobject_cast<QLabel *>(w))
        d += QStringLiteral(" text=") + l->text();
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        d += QStringLiteral(" text=") + b->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        d += QStringLiteral(" text=%1 max=%2").arg(e->text()).arg(e->maxLength());
    if (auto *c = qobject_cast<QComboBox *>(w))
        d += QStringLiteral(" items=%1 current=%2").arg(c->count()).arg(c->currentText());
    return d + QStringLiteral(" tip=") + w->toolTip();
}

/// Everything a product's layout decides, as text.
QStringList snapshot(LayoutHarness &h, int product)
{
    // Covers the seven tab states, the window title, every named widget of the product's page, and
    // the group and line of each row whose label is shown.
    QStringList out;
    for (int t = 0; t < 7; ++t)
        out << QStringLiteral("tab %1 %2").arg(t).arg(h.tabs->isTabVisible(t));
    out << QStringLiteral("title ") + h.window.windowTitle();
    ConfigurePage *page = h.pageOf(product);
    QList<QWidget *> widgets = page->findChildren<QWidget *>();
    // Sorting by object name makes the list independent of the order findChildren returns.
    std::sort(widgets.begin(), widgets.end(),
              [](QWidget *a, QWidget *b) { return a->objectName() < b->objectName(); });
    for (QWidget *w : widgets) {
        // Unnamed widgets and Qt's own "qt_" children are left out of the description.
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QStringLiteral("qt_")))
            out << describe(w);
    }
    for (int index : page->rowIndexes()) {
        const GenericRowWidgets r = page->row(index);
        if (r.label && !r.label->isHidden()) {
            const ConfigurePage::RowPlace p = page->rowPlace(index);
            out << QStringLiteral("row %1 at %2/%3").arg(index).arg(p.group).arg(p.line);
        }
    }
    return out;
}

// The eight products that have a layout. Product 0, the greeting, is tested separately.
const int kProducts[] = {QM7310, QM7380, QM6410, QM8150, QM8110, QM6430, QM6490, QM5910};

} // namespace

// For each product, the layout reached from each of the seven other products must match a fresh
// harness line by line. That makes 8 × 7 = 56 pairs, each in a new harness so nothing else carries
// over.
TEST(ProductLayout, EveryLayoutEqualsAFreshOneWhateverWasShownBefore)
{
    for (int product : kProducts) {
        LayoutHarness fresh;
        fresh.choose(product);
        const QStringList want = snapshot(fresh, product);
        for (int before : kProducts) {
            if (before == product)
                continue;
            LayoutHarness h;
            h.choose(before);
            h.choose(product);
            const QStringList got = snapshot(h, product);
            // A different count would misalign the line-by-line compare, so it stops the test.
            ASSERT_EQ(got.size(), want.size());
            for (int i = 0; i < want.size(); ++i)
                EXPECT_EQ(got[i], want[i]) << "product " << product << " after " << before;
        }
    }
}

// Switching lab build and customer mode on, then off, before choosing the same product again must
// leave no trace in the snapshot.
TEST(ProductLayout, LabBuildSwitchedOffAgainGivesTheSameLayout)
{
    for (int product : kProducts) {
        LayoutHarness fresh;
        fresh.choose(product);
        LayoutHarness h;
        h.state.labBuildMode = true;
        h.state.customerModeFlag = true;
        h.choose(product);
        h.state.labBuildMode = false;
        h.state.customerModeFlag = false;
        h.choose(product);
        EXPECT_EQ(snapshot(h, product), snapshot(fresh, product)) << product;
    }
}

TEST(ProductLayout, OnlyTheFamilyTabIsShown)
{
    // Tab 0 is page A, tab 1 page B and tab 2 page C. Only the family's tab shows, while tabs 3 to
    // 6 stay visible for every product.
    const std::pair<int, int> cases[] = {{QM6430, 0}, {QM7310, 1}, {QM7380, 1}, {QM6410, 1},
                                         {QM8150, 1}, {QM8110, 1}, {QM6490, 2}, {QM5910, 2}};
    for (const auto &[product, tab] : cases) {
        LayoutHarness h;
        h.choose(product);
        for (int t = 0; t < 3; ++t)
            EXPECT_EQ(h.tabs->isTabVisible(t), t == tab) << product << " tab " << t;
        for (int t = 3; t < 7; ++t)
            EXPECT_TRUE(h.tabs->isTabVisible(t));
        // The title is the product's list text followed by " Configuration/Test Utility".
        EXPECT_EQ(h.window.windowTitle(),
                  QString::fromLatin1(productInfo(product)->listText) + QStringLiteral(" Configuration/Test Utility"));
        EXPECT_TRUE(h.messages.texts.isEmpty());
    }
}

TEST(ProductLayout, WithoutAProductPcSettingsAndTheGreeting)
{
    LayoutHarness h;
    h.tabs->setCurrentIndex(1);
    // Product 0 hides tabs 0 and 2, leaves tab 1 as it was and selects tab 6. It also shows one
    // greeting, and the title starts with an empty product text.
    h.choose(0);
    EXPECT_FALSE(h.tabs->isTabVisible(0));
    EXPECT_TRUE(h.tabs->isTabVisible(1)) << "tab 1 keeps its state";
    EXPECT_FALSE(h.tabs->isTabVisible(2));
    EXPECT_EQ(h.tabs->currentIndex(), 6);
    ASSERT_EQ(h.messages.texts.size(), 1);
    // Padding of 32 and 29 spaces lines up the three lines of the greeting.
    EXPECT_EQ(h.messages.texts[0], QString(32, QLatin1Char(' ')) + QStringLiteral("tester,\r\n")
                                       + QStringLiteral("Welcome to your Veltrio OEM Configuration/Test Utility.\r\n")
                                       + QString(29, QLatin1Char(' ')) + QStringLiteral("Please select a product."));
    EXPECT_EQ(h.window.windowTitle(), QStringLiteral(" Configuration/Test Utility"));
    EXPECT_TRUE(h.testPages.calls.isEmpty()) << "no file is read without a product";
    EXPECT_EQ(h.state.pageBase, 256) << "the page base stays as it was";
}

TEST(ProductLayout, LoadsTheCommandSetThenThePingFileSilently)
{
    for (int product : kProducts) {
        LayoutHarness h;
        h.choose(product);
        // Each product choice must record exactly two loads, cmd.ini first and ping.txt second.
        EXPECT_EQ(h.testPages.calls,
                  QStringList({QStringLiteral("commands cmd.ini 0"), QStringLiteral("ping ping.txt 0")}))
            << product;
    }
}

TEST(ProductLayout, PageBVariantsShowTheirControls)
{
    // Records which of the three page B variants show a control. The QM8150 is checked against the
    // QM7310 column.
    struct Case
    {
        const char *control;
        bool qm6410, qm7380, qm7310;
    };
    const Case cases[] = {
        {"RandBack6410_Combo", true, false, false}, {"Combo2", false, true, false},
        {"Box_VQ_Function", true, false, true},     {"VQRFMode_Box", true, false, true},
        {"VQ_Baud_Comb_Box_0", true, false, false}, {"VQ_Baud_Comb_Box_2", false, true, true},
        {"DESKey_Box", false, true, true},          {"DES_Check", false, true, true},
        {"RS485Enable_Check", false, true, true},   {"ModemMode_Check", false, true, true},
        {"ReceiveAPI_Check", false, true, true},    {"OneBeacon_Check", false, true, true},
        {"SendDataComplete_Check", false, true, false}, {"ReceiveProbe_Check", false, true, false},
        {"Check_AutoChannel", true, true, true},    {"Generic_Label_310", true, false, true},
        {"Generic_TextBox_317", true, false, true}, {"Generic_Button_326", true, false, true},
        {"Generic_Label_346", true, false, true},   {"Generic_Label_319", false, true, true},
        {"Generic_TextBox_355", false, true, true}, {"Generic_Label_1615", false, true, false},
        {"Generic_TextBox_1732", false, true, false}, {"Generic_Button_1736", false, true, false},
    };
    // pick selects the column: 0 for the QM6410, 1 for the QM7380 and 2 for the QM8150.
    for (const auto &[product, pick] : {std::pair{QM6410, 0}, std::pair{QM7380, 1}, std::pair{QM8150, 2}}) {
        LayoutHarness h;
        h.choose(product);
        for (const Case &c : cases) {
            const bool want = pick == 0 ? c.qm6410 : pick == 1 ? c.qm7380 : c.qm7310;
            QWidget *w = h.widget(QString::fromLatin1(c.control));
            // A missing name would make the visibility check meaningless, so it stops the test.
            ASSERT_NE(w, nullptr) << c.control;
            EXPECT_EQ(!w->isHidden(), want) << c.control << " for " << product;
        }
    }
}

// After the QM7380 the shared check boxes carry its captions and tool tips. The QM6410 must set
// all of them back and hide the three QM7380 rows, and the QM7310 then sets its own again.
TEST(ProductLayout, QM7380ThenQM6410GivesTheQM6410Captions)
{
    LayoutHarness h;
    h.choose(QM7380);
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("Check_AutoChannel"))->text(), QStringLiteral("&SLock0"));
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("SyncChannel_Check"))->text(), QStringLiteral("&Probe Mode"));
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("OneBeacon_Check"))->toolTip(), QStringLiteral("Transmit API"));
    h.choose(QM6410);
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("Check_AutoChannel"))->text(), QStringLiteral("A&uto Channel"));
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("SyncChannel_Check"))->text(), QStringLiteral("&Sync Channel"));
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("Peer2Peer_Check"))->text(), QStringLiteral("&Peer to Peer"));
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("PacketFrame_Check"))->toolTip(), QStringLiteral("Packet Frame"));
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("VQFEC_Check"))->text(), QStringLiteral("&FEC"));
    for (int row : {kQM7380StaleCountRow, kQM7380SenseAdjustRow, kQM7380SessionRefreshRow}) {
        // pages[1] is page B, which holds the extra rows.
        for (QWidget *w : h.pages[1]->row(row).widgets())
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    }
    h.choose(QM7310);
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("ModemMode_Check"))->text(), QStringLiteral("&Modem"));
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("ModemMode_Check"))->toolTip(), QStringLiteral("Modem Handshaking"));
    EXPECT_EQ(h.find<QAbstractButton>(QStringLiteral("Peer2Peer_Check"))->text(), QStringLiteral("&Unicast Only"));
}

TEST(ProductLayout, RowsMoveAgainstTheirAnchorsAndNeverDrift)
{
    // F is Frequency Offset and S is Stop Bit Delay, the anchors the other rows are placed
    // against.
    const int F = 256 + 0x46, S = 256 + 0x3F;
    auto line = [](LayoutHarness &h, int row) { return h.pages[1]->rowPlace(row).line; };
    auto group = [](LayoutHarness &h, int row) { return h.pages[1]->rowPlace(row).group; };

    LayoutHarness h;
    h.choose(QM7310);
    const int f = line(h, F), s = line(h, S);
    // On the QM7310, Max Power sits one line below F and System ID two below, while Range Refresh
    // sits one below S.
    EXPECT_EQ(line(h, 256 + 0x63), f + 1);
    EXPECT_EQ(line(h, 256 + 0x76), f + 2);
    EXPECT_EQ(line(h, 256 + 0x3D), s + 1);
    EXPECT_EQ(group(h, 256 + 0x63), group(h, F));
    EXPECT_EQ(group(h, 256 + 0x3D), group(h, S));

    h.choose(QM7380);
    // The QM7380 has no Frequency Offset row, so Max Power takes F's line and System ID moves up
    // to f + 1.
    EXPECT_EQ(line(h, 256 + 0x63), f);
    EXPECT_EQ(line(h, 256 + 0x76), f + 1);
    h.choose(QM6410);
    // The QM6410 has no Max Power row, so System ID stays at f + 1 and Range Refresh returns to
    // S's own line.
    EXPECT_EQ(line(h, 256 + 0x76), f + 1);
    EXPECT_EQ(line(h, 256 + 0x3D), s);
    // Returning to the QM7310 must give its first lines again. Places are worked out from the
    // anchors each time, not shifted from the last layout.
    h.choose(QM7310);
    EXPECT_EQ(line(h, 256 + 0x63), f + 1);
    EXPECT_EQ(line(h, 256 + 0x76), f + 2);
    EXPECT_EQ(line(h, 256 + 0x3D), s + 1);
    EXPECT_EQ(line(h, F), f) << "the anchors never move";
    EXPECT_EQ(line(h, S), s);

    // On screen: each shown row sits below the one before it, none overlap.
    h.window.resize(1100, 700);
    h.window.show();
    h.tabs->setCurrentIndex(1);
    QCoreApplication::processEvents();
    const int order[] = {256 + 0x40, 256 + 0x5A, 256 + 0x36, F, 256 + 0x63, 256 + 0x76};
    for (size_t i = 1; i < std::size(order); ++i) {
        QWidget *above = h.pages[1]->row(order[i - 1]).box;
        QWidget *below = h.pages[1]->row(order[i]).box;
        EXPECT_GE(below->y(), above->y() + above->height()) << order[i];
    }
}

TEST(ProductLayout, LabAndCustomerExtras)
{
    {
        // Customer mode on the QM6430 shows the Sweep Threshold controls but not the lab-only
        // check boxes.
        LayoutHarness h;
        h.state.customerModeFlag = true;
        h.choose(QM6430);
        for (const char *n : {"Label43_633", "Sweep_Threshold_Box", "Generic_TextBoxLabel_633", "Sweep_Threshold_Butt"})
            EXPECT_FALSE(h.widget(QString::fromLatin1(n))->isHidden()) << n;
        for (const char *n : {"Ping_Mode_Check", "Nine_Polar_Check", "Baud_Check"})
            EXPECT_TRUE(h.widget(QString::fromLatin1(n))->isHidden()) << n;
    }
    {
        // With neither flag set, the Sweep Threshold controls stay hidden.
        LayoutHarness h;
        h.choose(QM6430);
        EXPECT_TRUE(h.widget(QStringLiteral("Sweep_Threshold_Box"))->isHidden());
        EXPECT_TRUE(h.widget(QStringLiteral("Generic_TextBoxLabel_633"))->isHidden());
    }
    {
        LayoutHarness h;
        // Lab build shows extras per product: the hop check box only on the QM6410, and more page
        // C rows and boxes on the QM5910. Ending lab build hides them again, while channel row 832
        // stays visible.
        h.state.labBuildMode = true;
        h.choose(QM6410);
        EXPECT_FALSE(h.widget(QStringLiteral("HopNohop_Check"))->isHidden());
        EXPECT_FALSE(h.widget(QStringLiteral("Prgm_Version_1"))->isHidden());
        h.choose(QM7310);
        EXPECT_TRUE(h.widget(QStringLiteral("HopNohop_Check"))->isHidden()) << "QM6410 only";
        EXPECT_FALSE(h.widget(QStringLiteral("TempComp_Check"))->isHidden());
        h.choose(QM5910);
        for (const char *n : {"Generic_Label_844", "Generic_TextBox_838", "Generic_Button_839", "Quorvel_Check",
                              "CloseSwitch_Check", "TempHardware2_Check", "Prgm_Version_0"})
            EXPECT_FALSE(h.widget(QString::fromLatin1(n))->isHidden()) << n;
        h.state.labBuildMode = false;
        h.choose(QM5910);
        for (const char *n : {"Generic_Label_844", "Generic_TextBoxLabel_838", "Quorvel_Check", "Prgm_Version_0"})
            EXPECT_TRUE(h.widget(QString::fromLatin1(n))->isHidden()) << n;
        EXPECT_FALSE(h.widget(QStringLiteral("Generic_TextBox_832"))->isHidden());
    }
}

TEST(ProductLayout, WatchdogIntervalFromPort1Baud)
{
    LayoutHarness h;
    // 1234 marks the interval, so the test can see it replaced.
    h.timers.timer2()->setInterval(1234);
    h.baud[0]->setCurrentIndex(h.baud[0]->findText(QStringLiteral("9600")));
    h.choose(QM7310);
    // The expected intervals from the first baud list are 3000 at 9600, 65535 at 110 and 8333 at
    // 1200. Product 0 updates the interval too.
    EXPECT_EQ(h.timers.timer2()->interval(), 3000);
    h.baud[0]->setCurrentIndex(0); // 110
    h.choose(QM7310);
    EXPECT_EQ(h.timers.timer2()->interval(), 65535);
    h.baud[0]->setCurrentIndex(2); // 1200
    h.choose(0);
    EXPECT_EQ(h.timers.timer2()->interval(), 8333);
    // Index -1 leaves the combo box without text, so the interval keeps its last value.
    h.baud[0]->setCurrentIndex(-1); // no text: unchanged
    h.choose(QM6430);
    EXPECT_EQ(h.timers.timer2()->interval(), 8333);
}

// Both baud lists hold 12 items. Lab build adds 460800 as a 13th item, only once however often a
// layout runs, and the item goes again when lab build ends.
TEST(ProductLayout, LabBaudItemComesAndGoes)
{
    LayoutHarness h;
    auto items = [&](int i) { return h.baud[i]->count(); };
    h.choose(QM7310);
    EXPECT_EQ(items(0), 12);
    EXPECT_EQ(items(1), 12);
    EXPECT_EQ(h.baud[0]->findText(QStringLiteral("460800")), -1);
    h.choose(QM7310);
    EXPECT_EQ(items(0), 12) << "later runs change nothing";
    h.state.labBuildMode = true;
    h.choose(QM7310);
    h.choose(QM6430);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(items(i), 13);
        EXPECT_EQ(h.baud[i]->itemText(12), QStringLiteral("460800")) << "added once, as the last item";
    }
    // Selected when the lab build ends: 115200 takes its place.
    h.baud[1]->setCurrentIndex(12);
    // Ending lab build while 460800 is selected moves baud[1] to 115200. baud[0], which never
    // chose it, keeps 9600.
    h.state.labBuildMode = false;
    h.choose(QM6430);
    EXPECT_EQ(items(1), 12);
    EXPECT_EQ(h.baud[1]->currentText(), QStringLiteral("115200"));
    EXPECT_EQ(h.baud[0]->currentText(), QStringLiteral("9600"));
}

// Page C products show the AT commands caption in the palette's disabled text colour, and other
// products use the normal button text colour. Product 0 leaves the colour as it was.
TEST(ProductLayout, AtCommandsCaptionGreyForPageC)
{
    LayoutHarness h;
    auto colour = [&] { return h.atCheck->palette().color(QPalette::WindowText); };
    const QColor grey = QApplication::palette().color(QPalette::Disabled, QPalette::WindowText);
    const QColor normal = QApplication::palette().color(QPalette::ButtonText);
    h.choose(QM6490);
    EXPECT_EQ(colour(), grey);
    h.choose(0);
    EXPECT_EQ(colour(), grey) << "the greeting leaves it as it was";
    h.choose(QM6430);
    EXPECT_EQ(colour(), normal);
    h.choose(QM5910);
    h.choose(QM8110);
    EXPECT_EQ(colour(), normal);
}

// Page B controls take help ids from a set chosen by product, so ReceiveAPI_Check reports 3250
// under the QM6410 and 1135 under the QM7310. Switching back must restore the first set.
TEST(ProductLayout, HelpIdsPerProductSet)
{
    auto id = [](LayoutHarness &h, const char *name) {
        return ConfigurePage::helpId(h.widget(QString::fromLatin1(name)));
    };
    LayoutHarness h;
    h.choose(QM6410);
    for (const char *n : {"Generic_Label_326", "Generic_TextBox_326", "Generic_TextBoxLabel_326", "Generic_Button_326"})
        EXPECT_EQ(id(h, n), 320) << n;
    EXPECT_EQ(id(h, "Generic_Label_310"), 3252);
    EXPECT_EQ(id(h, "Label33"), 322);
    EXPECT_EQ(id(h, "ReceiveAPI_Check"), 3250);
    h.choose(QM7310);
    EXPECT_EQ(id(h, "Generic_Label_326"), 1088);
    EXPECT_EQ(id(h, "Generic_Button_310"), 1078);
    EXPECT_EQ(id(h, "Generic_TextBoxLabel_368"), 1136);
    EXPECT_EQ(id(h, "AutoDest7310_Check"), 11104);
    EXPECT_EQ(id(h, "ReceiveAPI_Check"), 1135);
    EXPECT_EQ(id(h, "VQ_Baud_Comb_Box_2"), 1090);
    h.choose(QM6410);
    EXPECT_EQ(id(h, "AutoDest7310_Check"), 3424) << "the same whatever was shown before";
    h.choose(QM7380);
    EXPECT_EQ(id(h, "Generic_Label_1615"), 310);
    EXPECT_EQ(id(h, "Generic_TextBox_1736"), 310);
    EXPECT_EQ(id(h, "Generic_Button_1732"), 346);
    EXPECT_EQ(id(h, "Label_VQ_MAC_3"), 1248);

    // Pages A and C keep their design ids through product changes.
    for (int p : {QM6430, QM7310, QM6490, QM6410}) {
        // Pages A and C keep their design ids whichever product last changed page B. Lab check
        // boxes report 0.
        h.choose(p);
        EXPECT_EQ(id(h, "Generic_Label_558"), 558);
        EXPECT_EQ(id(h, "Generic_TextBoxLabel_558"), 558);
        EXPECT_EQ(id(h, "Sleep_Time_Butt"), 634);
        EXPECT_EQ(id(h, "Generic_TextBoxLabel_592"), 592);
        EXPECT_EQ(id(h, "AutoDest_Check"), 5917);
        EXPECT_EQ(id(h, "Generic_Label_838"), 838);
        EXPECT_EQ(id(h, "Generic_TextBoxLabel_838"), 851);
        EXPECT_EQ(id(h, "Label10"), 834);
        EXPECT_EQ(id(h, "CloseSwitch_Check"), 3426);
        EXPECT_EQ(id(h, "Ping_Mode_Check"), 0) << "lab boxes carry no id";
    }
}

// Every entry of both page B help sets, and of each family's design ids, must name an existing
// control or a row with a label.
TEST(ProductLayout, EveryHelpIdTargetExists)
{
    LayoutHarness h;
    // Control entries are looked up by object name, and row entries by row index.
    auto check = [&](const QList<HelpIdEntry> &entries) {
        for (const HelpIdEntry &e : entries) {
            if (e.target == HelpIdEntry::Control)
                EXPECT_NE(h.widget(QString::fromLatin1(e.control)), nullptr) << e.control;
            else
                EXPECT_TRUE(h.fields->row(e.rowIndex).label) << e.rowIndex;
        }
    };
    check(pageBHelpSet(true));
    check(pageBHelpSet(false));
    for (PageFamily f : {PageFamily::A, PageFamily::B, PageFamily::C})
        check(designHelpIds(f));
}
