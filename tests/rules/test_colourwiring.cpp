// The colour rules on the real pages: controls set by code run their rules,
// the colours show through the palette, and the order of the changes
// decides what stays.
#include "pagefixture.h"

#include "base/products.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace veltrio {
namespace {

using test::RulesPage;
using Family = ConfigurePage::Family;

// One-letter aliases keep the long lists of expected colours readable.
constexpr RuleColour N = RuleColour::Normal;
constexpr RuleColour G = RuleColour::Grey;
constexpr RuleColour R = RuleColour::Red;

/// A colour no rule gives, to see what a rule leaves alone.
const QColor kUntouched(1, 2, 3);

// Covers the text roles a control might be painted through with kUntouched, so a later shown()
// equal to kUntouched proves that no rule repainted it.
void markUntouched(QWidget *w)
{
    QPalette p = w->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, kUntouched);
    w->setPalette(p);
}

// Two changes in a row; each setter runs its rule, and the expectations check the colours left
// after both have run.
TEST(PageAWiring, EndCharacterModeWithAtCommand)
{
    RulesPage a(Family::A, QM6430);
    a.check("AT_Command_Check")->setChecked(true);
    a.list("Int_Mode_Box")->setCurrentIndex(1);
    a.expectShown({"AT_Command_Check"}, R);
    a.expectShown({"Sweep_Threshold_Box", "Label43_633"}, G);
    a.expectShown({"End_Char_Box", "Label43_574"}, N);
    a.expectRow(kQM6430InterfaceTimeoutRow, G);
    a.expectRow(kQM6430PacketLengthRow, G);
}

// The caption is red only while unicast-only (index 1) is chosen with interface mode 0; switching
// the interface mode to 2 afterwards turns it normal with unicast still chosen, so the caption
// also follows interface-mode changes.
TEST(PageAWiring, ReceiveModeCaption)
{
    RulesPage a(Family::A, QM6430);
    a.list("Int_Mode_Box")->setCurrentIndex(0);
    a.list("Receive_Mode_Box")->setCurrentIndex(1);
    a.expectShown({"Label43_561"}, R, "unicast only");
    a.list("Receive_Mode_Box")->setCurrentIndex(2);
    a.expectShown({"Label43_561"}, N, "promiscuous");
    a.list("Receive_Mode_Box")->setCurrentIndex(1);
    a.list("Int_Mode_Box")->setCurrentIndex(2);
    a.expectShown({"Label43_561"}, N, "API mode");
}

TEST(PageAWiring, UnitBoxInsideAValueBoxKeepsItsOwnColour)
{
    RulesPage a(Family::A, QM6430);
    // The colour is taken before the mode change, so the check holds for whatever colour the unit
    // box started with.
    QWidget *unit = a.box(QStringLiteral("Generic_TextBoxLabel_574"));
    const QColor before = ColourPainter::shownColour(unit);
    a.list("Int_Mode_Box")->setCurrentIndex(0); // End Char not in effect
    a.expectShown({"End_Char_Box"}, G);
    EXPECT_EQ(ColourPainter::shownColour(unit), before);
}

// Function 0 is labelled server and 1 client: under server the Walk check goes red and the sleep
// and wait controls grey, and moving to client returns them all to normal.
TEST(PageAWiring, SleepWalkAndFunction)
{
    RulesPage a(Family::A, QM6430);
    a.list("Int_Mode_Box")->setCurrentIndex(0);
    a.check("Walk_Check")->setChecked(true);
    a.list("Function_Box")->setCurrentIndex(0);
    a.expectShown({"Walk_Check"}, R, "server");
    a.expectShown({"Sleep_Time_Box", "Label43_634", "Generic_TextBoxLabel_634", "Wait_Time_Box", "Label43_637",
                   "Generic_TextBoxLabel_637"},
                  G, "server");
    a.list("Function_Box")->setCurrentIndex(1);
    a.expectShown({"Walk_Check", "Sleep_Time_Box", "Wait_Time_Box", "Label43_637"}, N, "client");
}

// Each step depends on the one before: ticking RdSw marks InRnge red, ticking Modem moves red to
// RdSw and greys Modem, unticking Modem clears RdSw but leaves Modem grey, and ticking InRnge
// clears its red.
TEST(PageAWiring, ExclusivePairInSequence)
{
    RulesPage a(Family::A, QM6430);
    a.check("RdSw_Check")->setChecked(true);
    a.expectShown({"InRnge_Check"}, R);
    a.check("Modem_Check")->setChecked(true);
    a.expectShown({"RdSw_Check"}, R);
    a.expectShown({"Modem_Check"}, G);
    a.check("Modem_Check")->setChecked(false);
    a.expectShown({"RdSw_Check"}, N);
    a.expectShown({"Modem_Check"}, G);
    a.check("InRnge_Check")->setChecked(true);
    a.expectShown({"InRnge_Check"}, N);
}

// The destination text alone decides between the two rows: a unicast address leaves transmit
// retries normal and greys broadcast attempts, while all-FF swaps them. Function 1 then greys the
// addressing controls.
TEST(PageAWiring, AddressingFollowsDestinationText)
{
    RulesPage a(Family::A, QM6430);
    a.list("Int_Mode_Box")->setCurrentIndex(0);
    a.list("Function_Box")->setCurrentIndex(0);
    a.check("AutoDest_Check")->setChecked(true);
    QComboBox *dest = a.list("Dest_Addr_Box");
    dest->setEditText(QStringLiteral("00 11 22 33 44 55"));
    a.expectShown({"AutoDest_Check"}, R);
    a.expectShown({"Broad_Check", "Dest_Addr_Box", "Label43_592", "Generic_TextBoxLabel_592"}, N);
    a.expectRow(kQM6430TransmitRetriesRow, N);
    a.expectRow(kQM6430BroadcastAttemptsRow, G);
    dest->setEditText(QStringLiteral("FF FF FF FF FF FF"));
    a.expectRow(kQM6430TransmitRetriesRow, G);
    a.expectRow(kQM6430BroadcastAttemptsRow, N);
    a.list("Function_Box")->setCurrentIndex(1);
    a.expectShown({"Broad_Check", "Dest_Addr_Box", "Label43_592"}, G);
}

// On QM7310 the page A addressing rule must not run, so the four controls are painted kUntouched
// first and must keep that colour after changes that would colour them on QM6430.
TEST(PageAWiring, AddressingRuleStaysOutForOtherProducts)
{
    RulesPage a(Family::A, QM7310);
    for (const char *name : {"AutoDest_Check", "Broad_Check", "Dest_Addr_Box", "API_Timeout_Check"})
        markUntouched(a.page->findChild<QWidget *>(QString::fromLatin1(name)));
    a.check("AutoDest_Check")->setChecked(true);
    a.check("Broad_Check")->setChecked(true);
    a.list("Dest_Addr_Box")->setEditText(QStringLiteral("FF FF FF FF FF FF"));
    for (const char *name : {"AutoDest_Check", "Broad_Check", "Dest_Addr_Box", "API_Timeout_Check"})
        EXPECT_EQ(a.shown(name), kUntouched) << name;
}

// A destination one byte short of all-FF (last byte FE) is enough to bring all five controls back
// to normal.
TEST(PageBWiring, BroadcastAddressAndOneCharacterOff)
{
    RulesPage b(Family::B, QM7310);
    b.list("VQRFMode_Box")->setCurrentIndex(0);
    b.list("QM6410_Dest_Addr_Box")->setEditText(QStringLiteral("FF FF FF FF FF FF"));
    b.expectShown({"AutoDest7310_Check", "VQBroadcast_Check", "Label18", "QM6410_Dest_Addr_Box",
                   "Generic_TextBoxLabel_368"},
                  R);
    b.expectRow(kPageBTransmitRetriesRow, G);
    b.expectRow(kPageBBroadcastAttemptsRow, G);
    b.list("QM6410_Dest_Addr_Box")->setEditText(QStringLiteral("FF FF FF FF FF FE"));
    b.expectShown({"AutoDest7310_Check", "VQBroadcast_Check", "Label18", "QM6410_Dest_Addr_Box",
                   "Generic_TextBoxLabel_368"},
                  N);
}

// S7 and S8 are the rule cases named in the comments, and the same inputs end differently
// depending on which part runs first. Setting the destination applies S7 with Auto first, which
// keeps Broadcast's earlier red; running the Broadcast rule directly applies S7 with Broadcast
// first and clears it.
TEST(PageBWiring, StreamOrderDecidesBroadcast)
{
    RulesPage b(Family::B, QM7310);
    b.list("VQRFMode_Box")->setCurrentIndex(0);
    b.list("Box_VQ_Function")->setCurrentIndex(1);
    b.check("VQBroadcast_Check")->setChecked(true);
    b.check("AutoDest7310_Check")->setChecked(true); // S8, Auto first
    b.expectShown({"VQBroadcast_Check"}, R);
    b.list("Box_VQ_Function")->setCurrentIndex(0);
    b.list("QM6410_Dest_Addr_Box")->setEditText(QStringLiteral("00 00 00 00 00 01")); // S7, Auto first
    b.expectShown({"AutoDest7310_Check"}, R);
    b.expectShown({"VQBroadcast_Check"}, R, "kept");
    // Calls the rule set directly, as a handler would, to change which part has the last word.
    b.rulesB->run(PageBRule::Broadcast); // S7, Broadcast first
    b.expectShown({"VQBroadcast_Check"}, N);
}

// Changing only the last destination byte moves from A6 to A7: Broadcast keeps its red, but the
// destination turns normal and the retry and attempt rows swap.
TEST(PageBWiring, AcknowledgeKeepsBroadcastInA7)
{
    RulesPage b(Family::B, QM8150);
    b.list("VQRFMode_Box")->setCurrentIndex(1);
    b.list("Box_VQ_Function")->setCurrentIndex(0);
    b.check("AutoDest7310_Check")->setChecked(true);
    b.list("QM6410_Dest_Addr_Box")->setEditText(QStringLiteral("FF FF FF FF FF FF")); // A6
    b.expectShown({"VQBroadcast_Check", "QM6410_Dest_Addr_Box"}, R);
    b.list("QM6410_Dest_Addr_Box")->setEditText(QStringLiteral("FF FF FF FF FF 00")); // A7
    b.expectShown({"VQBroadcast_Check"}, R, "kept");
    b.expectShown({"QM6410_Dest_Addr_Box", "Label18"}, N);
    b.expectRow(kPageBBroadcastAttemptsRow, G);
    b.expectRow(kPageBTransmitRetriesRow, N);
}

// The test holds only with the RF channel row read as decimal and the sync row as hex: 20 against
// 0x14 = 20 is equal (red), and 0x13 = 19 is below it (normal).
TEST(PageBWiring, SyncRowComparedInEachRowsFormat)
{
    RulesPage b(Family::B, QM7310);
    b.table[0x40].format = RowDec;
    b.table[0x5A].format = RowHex;
    b.box(colourwrites::rowBox(kPageBRfChannelRow))->setText(QStringLiteral("20"));
    b.box(colourwrites::rowBox(kPageBSyncToChannelRow))->setText(QStringLiteral("14"));
    b.list("Box_VQ_Function")->setCurrentIndex(0);
    b.check("SyncChannel_Check")->setChecked(true);
    b.expectRow(kPageBSyncToChannelRow, R, "equal");
    b.box(colourwrites::rowBox(kPageBSyncToChannelRow))->setText(QStringLiteral("13"));
    // Toggling the check reruns the sync rule, so it is judged against the new text.
    b.check("SyncChannel_Check")->setChecked(false);
    b.check("SyncChannel_Check")->setChecked(true);
    b.expectRow(kPageBSyncToChannelRow, N, "below");
    b.list("Box_VQ_Function")->setCurrentIndex(1);
    b.expectRow(kPageBSyncToChannelRow, G, "client");
    b.expectShown({"SyncChannel_Check"}, G, "client");
}

// A navy ButtonText in the application palette separates the DES key's black from the system
// colour; the RS485 check, with no DES involvement, shows that navy instead.
TEST(PageBWiring, DesKeyIsBlackNotTheSystemTextColour)
{
    // Restored at the end so later tests see the original palette; the page lives in its own block
    // so it is destroyed before the restore.
    const QPalette saved = QApplication::palette();
    QPalette navy = saved;
    navy.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    QApplication::setPalette(navy);
    {
        RulesPage b(Family::B, QM7310);
        b.check("DES_Check")->setChecked(true);
        for (const char *name : {"DESKey_Label", "DESKey_Box", "Generic_TextBoxLabel_464"})
            EXPECT_EQ(b.shown(name), QColor(0, 0, 0)) << name;
        b.check("DES_Check")->setChecked(false);
        b.expectShown({"DESKey_Label", "DESKey_Box", "Generic_TextBoxLabel_464"}, G);
        b.check("RS485Enable_Check")->setChecked(true);
        EXPECT_EQ(b.shown("RS485Enable_Check"), QColor(0, 0, 128));
    }
    QApplication::setPalette(saved);
}

// The modem check is hidden before it is ticked, and its ticked state must still count, so
// clearing RTS turns RTS red.
TEST(PageBWiring, HiddenModemBoxStillCountsForTheQM6410)
{
    RulesPage b(Family::B, QM6410);
    b.check("RTSEnabled_Check")->setChecked(true);
    QCheckBox *modem = b.check("ModemMode_Check");
    modem->hide();
    modem->setChecked(true);
    b.check("RTSEnabled_Check")->setChecked(false);
    b.expectShown({"RTSEnabled_Check"}, R);
}

// Ticking AutoConfig greys the three packet rows; clearing it must leave them normal, not grey.
TEST(PageBWiring, FeatureResetEndsWithPacketRowsNormal)
{
    RulesPage b(Family::B, QM8110);
    b.check("AutoConfig_Check")->setChecked(true);
    for (int row : {kPageBPacketSizeRow, kPageBCtsOnRow, kPageBCtsOffRow})
        b.expectRow(row, G, "ticked");
    b.check("AutoConfig_Check")->setChecked(false);
    for (int row : {kPageBPacketSizeRow, kPageBCtsOnRow, kPageBCtsOffRow})
        b.expectRow(row, N, "cleared");
}

// QM7380 gets no page B colouring: every listed control must keep kUntouched after changes that
// colour them on other products.
TEST(PageBWiring, QM7380ColoursNothing)
{
    RulesPage b(Family::B, QM7380);
    const char *const names[] = {"AutoDest7310_Check", "VQBroadcast_Check", "QM6410_Dest_Addr_Box",
                                 "SyncChannel_Check",  "FullDuplex_Check",  "ModemMode_Check",
                                 "RS485Enable_Check",  "RTSEnabled_Check",  "DESKey_Box"};
    for (const char *name : names)
        markUntouched(b.page->findChild<QWidget *>(QString::fromLatin1(name)));
    b.list("VQRFMode_Box")->setCurrentIndex(0);
    b.list("Box_VQ_Function")->setCurrentIndex(1);
    for (const char *name : {"AutoDest7310_Check", "VQBroadcast_Check", "SyncChannel_Check", "FullDuplex_Check",
                             "ModemMode_Check", "RS485Enable_Check", "DES_Check", "AutoConfig_Check"})
        b.check(name)->setChecked(true);
    b.list("QM6410_Dest_Addr_Box")->setEditText(QStringLiteral("FF FF FF FF FF FF"));
    for (const char *name : names)
        EXPECT_EQ(b.shown(name), kUntouched) << name;
}

// A family C page gets neither rule set, a family A page refuses the B rules, and only the
// matching attach returns a rule set.
TEST(PageWiring, AttachFindsPagesByName)
{
    SharedState shared;
    ParamTable table;
    ConfigurePage c(Family::C);
    EXPECT_EQ(attachPageAColourRules(&c, {&shared, &table}), nullptr);
    EXPECT_EQ(attachPageBColourRules(&c, {&shared, &table}), nullptr);
    ConfigurePage a(Family::A);
    EXPECT_EQ(attachPageBColourRules(&a, {&shared, &table}), nullptr);
    EXPECT_NE(attachPageAColourRules(&a, {&shared, &table}), nullptr);
}

} // namespace
} // namespace veltrio
