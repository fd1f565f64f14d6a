// Page B's colour rules as pure functions: the Stream and Acknowledge
// addressing tables in both orders, the QM6410 variant, Sync to Channel in
// both forms, Full Duplex, Sub Hop Adjust and the feature check boxes.
#include "base/products.h"
#include "configure/colourrulesb.h"
#include "writecheck.h"

#include <gtest/gtest.h>

namespace veltrio {
namespace {

using test::colourOf;
using test::expectGroup;
using test::kKept;
using test::rowColourOf;
using Colour = std::optional<RuleColour>;

// Black is used only by the DES key group below.
constexpr RuleColour N = RuleColour::Normal;
constexpr RuleColour G = RuleColour::Grey;
constexpr RuleColour R = RuleColour::Red;
constexpr RuleColour B = RuleColour::Black;

// Exact broadcast text. The Stream tests show any other spelling, even one character off or lower
// case, counts as an ordinary address.
const QString kAll = QStringLiteral("FF FF FF FF FF FF");
const QString kOne = QStringLiteral("00 11 22 33 44 55");
// Destination label, box and text label, coloured as one group by the Stream and Acknowledge
// tables.
const std::initializer_list<const char *> kDestination = {"Label18", "QM6410_Dest_Addr_Box",
                                                          "Generic_TextBoxLabel_368"};
// Every page B rule the gate test walks, to prove uncovered products get empty write lists.
const std::initializer_list<PageBRule> kAllRules = {
    PageBRule::Destination, PageBRule::AutoDest, PageBRule::Broadcast, PageBRule::Function,
    PageBRule::RfMode,      PageBRule::AutoConfig, PageBRule::Des,     PageBRule::Modem,
    PageBRule::Rs485,       PageBRule::Rts,      PageBRule::FullDuplex, PageBRule::Peer2Peer,
    PageBRule::SyncChannel};

// Baseline page B inputs, defaulting to QM7310 with RF mode 0 (the Stream tests' mode), function 0
// and an ordinary destination. The RF channel and Sync to Channel readings differ, and the sub hop
// reading is the value RF mode 0 expects, so neither check turns red unless a test changes them.
PageBColourInputs pageB(int product = QM7310)
{
    PageBColourInputs in;
    in.product = product;
    in.rfMode = 0;
    in.function = 0;
    in.destination = kOne;
    in.rfChannel = {QStringLiteral("20"), RowHex};
    in.syncToChannel = {QStringLiteral("10"), RowHex};
    in.subHopAdjust = {QStringLiteral("80"), RowHex};
    return in;
}

struct Addressing
{
    // The five addressing targets one handler call is expected to produce, with kKept for a target
    // left unwritten.
    Colour autoDest, broadcast, destination, attempts, retries; // retry rows 4Dh, 4Ch
};

// Checks all five addressing targets at once. Broadcast Attempts is read before Transmit Retries,
// matching the member order.
void expectAddressing(const ColourWrites &w, const Addressing &e, const std::string &what)
{
    EXPECT_EQ(colourOf(w, "AutoDest7310_Check"), e.autoDest) << what;
    EXPECT_EQ(colourOf(w, "VQBroadcast_Check"), e.broadcast) << what;
    expectGroup(w, kDestination, e.destination, what);
    EXPECT_EQ(rowColourOf(w, kPageBBroadcastAttemptsRow), e.attempts) << what;
    EXPECT_EQ(rowColourOf(w, kPageBTransmitRetriesRow), e.retries) << what;
}

// One row of a Stream or Acknowledge table. There are two expectations because the AutoDest-led
// and Broadcast-led orders settle the both-ticked cases differently.
struct AddressingCase
{
    const char *name;
    int autoDest, broadcast;
    QString destination;
    int function;
    Addressing autoFirst, broadcastFirst;
};

// Label naming the case, the handler and the product, for failure messages.
std::string describe(const AddressingCase &c, const char *handler, int product)
{
    return std::string(c.name) + " via " + handler + " product " + std::to_string(product);
}

TEST(PageBStream, TableInBothOrders)
{
    // Both retry rows are grey in every Stream case.
    const AddressingCase cases[] = {
        {"S1", 0, 0, kAll, 0, {R, R, R, G, G}, {R, R, R, G, G}},
        {"S1", 0, 0, kAll, 1, {R, R, R, G, G}, {R, R, R, G, G}},
        {"S2", 0, 0, kOne, 0, {N, N, N, G, G}, {N, N, N, G, G}},
        {"S3", 0, 1, kAll, 0, {G, N, G, G, G}, {G, N, G, G, G}},
        {"S3", 0, 1, kOne, 1, {G, N, G, G, G}, {G, N, G, G, G}},
        {"S4", 1, 0, kAll, 0, {R, R, R, G, G}, {R, R, R, G, G}},
        {"S5", 1, 0, kOne, 0, {R, N, N, G, G}, {R, N, N, G, G}},
        {"S6", 1, 0, kAll, 1, {N, G, G, G, G}, {N, G, G, G, G}},
        {"S6", 1, 0, kOne, -1, {N, G, G, G, G}, {N, G, G, G, G}},
        {"S7", 1, 1, kOne, 0, {R, kKept, G, G, G}, {R, N, G, G, G}},
        {"S8", 1, 1, kAll, 1, {N, R, G, G, G}, {R, N, G, G, G}},
        {"S8", 1, 1, kOne, -1, {N, R, G, G, G}, {R, N, G, G, G}},
    };
    // Stream is run under RF mode 0 and -1, so no RF mode selection is handled as Stream. In every
    // product, AutoDest and Destination share autoFirst while Broadcast uses broadcastFirst. S8
    // shows the split: Auto Destination normal and Broadcast red via AutoDest, but red and normal
    // via Broadcast.
    for (int product : {QM7310, QM6410, QM8150, QM8110}) {
        for (int rfMode : {0, -1}) {
            for (const AddressingCase &c : cases) {
                PageBColourInputs in = pageB(product);
                in.rfMode = rfMode;
                in.autoDest = c.autoDest;
                in.broadcast = c.broadcast;
                in.destination = c.destination;
                in.function = c.function;
                expectAddressing(pageBColours(PageBRule::AutoDest, in), c.autoFirst,
                                 describe(c, "AutoDest", product));
                expectAddressing(pageBColours(PageBRule::Destination, in), c.autoFirst,
                                 describe(c, "Destination", product));
                expectAddressing(pageBColours(PageBRule::Broadcast, in), c.broadcastFirst,
                                 describe(c, "Broadcast", product));
            }
        }
    }
}

TEST(PageBStream, OneCharacterOffTheBroadcastAddressIsOrdinary)
{
    PageBColourInputs in = pageB();
    in.destination = kAll;
    // With nothing ticked, kAll is case S1 and colours all three red. Each near miss (one changed
    // digit, lower case, a missing group or empty text) must fall to S2, all normal.
    expectAddressing(pageBColours(PageBRule::Destination, in), {R, R, R, G, G}, "broadcast");
    for (const char *text : {"FF FF FF FF FF FE", "ff ff ff ff ff ff", "FF FF FF FF FF", ""}) {
        in.destination = QString::fromLatin1(text);
        expectAddressing(pageBColours(PageBRule::Destination, in), {N, N, N, G, G}, text);
    }
}

TEST(PageBAcknowledge, TableInBothOrders)
{
    // Acknowledge is RF mode 1. Unlike Stream, the Destination handler here follows
    // broadcastFirst. A9 shows the gap: via AutoDest only Auto Destination is written red, while
    // via Destination or Broadcast the full row red, normal, grey, normal, grey appears.
    const AddressingCase cases[] = {
        {"A1", 0, 0, kAll, 0, {G, R, R, G, G}, {G, R, R, G, G}},
        {"A2", 0, 0, kAll, 1, {R, R, R, G, G}, {R, R, R, G, G}},
        {"A2", 0, 0, kAll, -1, {R, R, R, G, G}, {R, R, R, G, G}},
        {"A3", 0, 0, kOne, 0, {G, N, N, G, N}, {G, N, N, G, N}},
        {"A4", 0, 0, kOne, 1, {N, N, N, G, N}, {N, N, N, G, N}},
        {"A5", 0, 1, kAll, 0, {G, N, G, N, G}, {G, N, G, N, G}},
        {"A5", 0, 1, kOne, 1, {G, N, G, N, G}, {G, N, G, N, G}},
        {"A6", 1, 0, kAll, 0, {R, R, R, G, G}, {R, R, R, G, G}},
        {"A7", 1, 0, kOne, 0, {R, kKept, N, G, N}, {R, kKept, N, G, N}},
        {"A8", 1, 0, kAll, 1, {N, G, G, G, N}, {N, G, G, G, N}},
        {"A8", 1, 0, kOne, -1, {N, G, G, G, N}, {N, G, G, G, N}},
        {"A9", 1, 1, kOne, 0, {R, kKept, kKept, kKept, kKept}, {R, N, G, N, G}},
        {"A10", 1, 1, kAll, 1, {N, R, G, G, N}, {R, N, G, N, G}},
    };
    for (int product : {QM7310, QM6410, QM8150, QM8110}) {
        for (const AddressingCase &c : cases) {
            PageBColourInputs in = pageB(product);
            in.rfMode = 1;
            in.autoDest = c.autoDest;
            in.broadcast = c.broadcast;
            in.destination = c.destination;
            in.function = c.function;
            expectAddressing(pageBColours(PageBRule::AutoDest, in), c.autoFirst,
                             describe(c, "AutoDest", product));
            expectAddressing(pageBColours(PageBRule::Destination, in), c.broadcastFirst,
                             describe(c, "Destination", product));
            expectAddressing(pageBColours(PageBRule::Broadcast, in), c.broadcastFirst,
                             describe(c, "Broadcast", product));
            // The list handlers give the plain table for every product but
            // the QM6410.
            if (product != QM6410) {
                expectAddressing(pageBColours(PageBRule::Function, in), c.broadcastFirst,
                                 describe(c, "Function", product));
                expectAddressing(pageBColours(PageBRule::RfMode, in), c.broadcastFirst,
                                 describe(c, "RfMode", product));
            }
        }
    }
}

TEST(PageBAcknowledge, QM6410VariantOfTheListHandlers)
{
    struct Case
    {
        const char *name;
        int autoDest, broadcast;
        QString destination;
        int function;
        Addressing expected;
    } cases[] = {
        {"A1", 1, 0, kAll, 0, {G, R, R, G, G}},
        {"A2", 1, 0, kAll, 1, {R, R, R, G, G}},
        {"A2", 0, 0, kAll, -1, {R, R, R, G, G}},
        {"A3", 1, 0, kOne, 0, {kKept, N, N, G, N}},
        {"A4", 0, 0, kOne, 1, {kKept, N, N, G, N}},
        {"A5", 1, 1, kOne, 0, {kKept, N, G, N, G}},
        {"A5", 0, 1, kAll, 1, {kKept, N, G, N, G}},
    };
    for (const Case &c : cases) {
        // On the QM6410 the Function and RfMode handlers give these rows. The case names show the
        // row is picked from Broadcast, destination and function as if Auto Destination were
        // clear. A3 to A5 leave Auto Destination unwritten.
        PageBColourInputs in = pageB(QM6410);
        in.rfMode = 1;
        in.autoDest = c.autoDest;
        in.broadcast = c.broadcast;
        in.destination = c.destination;
        in.function = c.function;
        expectAddressing(pageBColours(PageBRule::Function, in), c.expected, std::string(c.name) + " Function");
        expectAddressing(pageBColours(PageBRule::RfMode, in), c.expected, std::string(c.name) + " RfMode");
    }
    // The destination's own handler applies the plain table: A6 and A8.
    PageBColourInputs in = pageB(QM6410);
    in.rfMode = 1;
    in.autoDest = 1;
    in.destination = kAll;
    expectAddressing(pageBColours(PageBRule::Destination, in), {R, R, R, G, G}, "A6");
    in.function = 1;
    expectAddressing(pageBColours(PageBRule::Destination, in), {N, G, G, G, N}, "A8");
}

TEST(PageBStream, ListHandlersOnlyGreyTheRetryRows)
{
    // In Stream the Function and RfMode handlers write no addressing box or group; they only grey
    // both retry rows.
    for (int product : {QM7310, QM6410}) {
        for (int rfMode : {0, -1}) {
            PageBColourInputs in = pageB(product);
            in.rfMode = rfMode;
            in.autoDest = 1;
            in.destination = kAll;
            for (PageBRule rule : {PageBRule::Function, PageBRule::RfMode})
                expectAddressing(pageBColours(rule, in), {kKept, kKept, kKept, G, G}, "stream list");
        }
    }
}

struct SyncCase
{
    // Inputs for Sync to Channel: function, the box, and the two row readings compared against
    // each other.
    int function, sync;
    RowReading rf, syncTo;
    Colour listCheck, listRow, boxRow;
};

// The list form greys the check for function 1 and makes it normal otherwise. Its row is grey when
// the box is clear or function is 1, red when both readings hold equal numbers, normal when they
// differ, and unwritten when either reading is empty or unparsable in its base.
TEST(PageBSync, BothForms)
{
    // Hex 14 is 20, equal to dec20, so a ticked sync with these two turns the row red.
    const RowReading hex20{QStringLiteral("14"), RowHex}; // 20
    const RowReading dec20{QStringLiteral("20"), RowDec};
    // Hex A is 10, different from 20 and from 30, so pairs using it stay normal.
    const RowReading hex10{QStringLiteral("A"), RowHex};
    const RowReading dec30{QStringLiteral("30"), RowDec};
    const RowReading empty{QString(), RowHex};
    // Text that does not parse in its row's base, like 1G in hex or 1A in decimal, leaves the row
    // unwritten, as empty text does.
    const RowReading notHex{QStringLiteral("1G"), RowHex};
    const RowReading hexInDec{QStringLiteral("1A"), RowDec};
    const SyncCase cases[] = {
        // fn sync rf syncTo  list: check row;  box form: row
        {1, 1, dec20, hex10, G, G, G},
        {1, 0, dec20, hex10, G, G, G},
        {0, 0, dec20, hex10, N, G, G},
        {-1, 0, dec20, hex10, N, G, G},
        {0, 1, dec20, hex10, N, N, N},
        {0, 1, dec30, hex20, N, N, N},
        {0, 1, dec20, hex20, N, R, R}, // equal values conflict
        {0, 1, hex10, dec20, N, R, R},
        {-1, 1, dec20, hex10, N, N, kKept}, // box form waits for a function
        {-1, 1, dec20, hex20, N, R, kKept},
        {0, 1, empty, hex10, N, kKept, kKept},
        {0, 1, dec20, empty, N, kKept, kKept},
        {0, 1, notHex, hex10, N, kKept, kKept},
        {0, 1, dec20, hexInDec, N, kKept, kKept},
    };
    for (const SyncCase &c : cases) {
        PageBColourInputs in = pageB();
        in.rfMode = 1;
        in.function = c.function;
        in.sync = c.sync;
        in.rfChannel = c.rf;
        in.syncToChannel = c.syncTo;
        const std::string what = "fn " + std::to_string(c.function) + " sync " + std::to_string(c.sync) +
            " rf " + c.rf.text.toStdString() + " to " + c.syncTo.text.toStdString();
        // The box form never writes the check. For its row it matches the list form except that no
        // function selected (-1) leaves the row unwritten.
        const ColourWrites list = syncToChannelColours(in, SyncRuleForm::FunctionList);
        EXPECT_EQ(colourOf(list, "SyncChannel_Check"), c.listCheck) << what;
        EXPECT_EQ(rowColourOf(list, kPageBSyncToChannelRow), c.listRow) << what;
        const ColourWrites box = syncToChannelColours(in, SyncRuleForm::SyncCheck);
        EXPECT_EQ(colourOf(box, "SyncChannel_Check"), kKept) << what;
        EXPECT_EQ(rowColourOf(box, kPageBSyncToChannelRow), c.boxRow) << what;
        // The handlers run these forms.
        EXPECT_EQ(rowColourOf(pageBColours(PageBRule::Function, in), kPageBSyncToChannelRow), c.listRow);
        EXPECT_EQ(pageBColours(PageBRule::SyncChannel, in), box) << what;
    }
}

TEST(PageBFeatures, FullDuplexBySelectedRfMode)
{
    struct Case
    {
        int rfMode, full;
        Colour colour;
    } cases[] = {{0, 1, R}, {0, 0, G}, {1, 1, N}, {1, 0, N}, {-1, 1, N}};
    for (int product : {QM7310, QM6410, QM8150, QM8110}) {
        for (const Case &c : cases) {
            PageBColourInputs in = pageB(product);
            in.rfMode = c.rfMode;
            in.fullDuplex = c.full;
            EXPECT_EQ(colourOf(pageBColours(PageBRule::FullDuplex, in), "FullDuplex_Check"), c.colour);
            EXPECT_EQ(colourOf(pageBColours(PageBRule::RfMode, in), "FullDuplex_Check"), c.colour);
        }
    }
}

TEST(PageBFeatures, SubHopAdjustOnTheQM6410Only)
{
    struct Case
    {
        int rfMode;
        RowReading row;
        Colour colour;
    } cases[] = {
        {0, {QStringLiteral("80"), RowHex}, N},   {0, {QStringLiteral("80"), RowDec}, R},
        {0, {QStringLiteral("128"), RowDec}, N},  {1, {QStringLiteral("D0"), RowHex}, N},
        {1, {QStringLiteral("208"), RowDec}, N},  {1, {QStringLiteral("80"), RowHex}, R},
        {1, {QStringLiteral("d0"), RowHex}, R},   {-1, {QStringLiteral("D0"), RowHex}, N},
        {-1, {QStringLiteral("80"), RowHex}, R},  {0, {QString(), RowHex}, R},
        {0, {QStringLiteral("080"), RowHex}, R},
    };
    // The row's text must exactly match the spelling expected for its base and RF mode; anything
    // else is red. In RF mode 0 that is 80 in hex or 128 in decimal; in RF mode 1 or -1 it is D0
    // in hex or 208 in decimal. So d0, 080 and empty text are red.
    for (const Case &c : cases) {
        PageBColourInputs in = pageB(QM6410);
        in.rfMode = c.rfMode;
        in.subHopAdjust = c.row;
        const std::string what = std::to_string(c.rfMode) + " " + c.row.text.toStdString();
        EXPECT_EQ(rowColourOf(pageBColours(PageBRule::RfMode, in), kPageBSubHopAdjustRow), c.colour) << what;
        EXPECT_EQ(rowColourOf(pageBColours(PageBRule::Peer2Peer, in), kPageBSubHopAdjustRow), c.colour) << what;
        // Outside the QM6410 the RfMode handler leaves the sub hop row unwritten and Peer2Peer
        // writes nothing.
        in.product = QM7310;
        EXPECT_EQ(rowColourOf(pageBColours(PageBRule::RfMode, in), kPageBSubHopAdjustRow), kKept) << what;
        EXPECT_TRUE(pageBColours(PageBRule::Peer2Peer, in).isEmpty()) << what;
    }
}

TEST(PageBFeatures, AutoConfigureAndDesKey)
{
    PageBColourInputs in = pageB();
    for (int ticked : {1, 0}) {
        in.autoConfig = ticked;
        const ColourWrites w = pageBColours(PageBRule::AutoConfig, in);
        // Ticking Auto Configure greys the packet size and both CTS rows; clearing it makes them
        // normal.
        for (int row : {kPageBPacketSizeRow, kPageBCtsOnRow, kPageBCtsOffRow})
            EXPECT_EQ(rowColourOf(w, row), ticked ? G : N) << row;
        // The rule writes nine entries in both states; only the three rows above have their
        // colours checked here.
        EXPECT_EQ(w.size(), 9);

        in.des = ticked;
        // The DES key group is black when DES is ticked and grey when clear.
        expectGroup(pageBColours(PageBRule::Des, in), {"DESKey_Label", "DESKey_Box", "Generic_TextBoxLabel_464"},
                    ticked ? B : G);
    }
}

TEST(PageBFeatures, ModemRs485AndRts)
{
    struct Case
    {
        int modem, rs485, rts;
        Colour modemColour, rs485Colour, rtsColour; // after a click of the Modem box
        Colour modemAfter485, rs485After485;        // after a click of the 485 box
        Colour rtsAfterRts;                         // after a click of the RTS box
    } cases[] = {
        {1, 1, 0, N, R, R, R, N, R},
        {1, 1, 1, N, R, N, R, N, N},
        {1, 0, 0, N, G, R, N, G, R},
        {1, 0, 1, N, G, N, N, G, N},
        {0, 1, 0, G, N, N, G, N, N},
        {0, 0, 0, N, N, N, N, N, N},
        {0, 0, 1, N, N, N, N, N, N},
    };
    for (int product : {QM7310, QM6410, QM8150, QM8110}) {
        // The Modem handler: with Modem ticked, Modem stays normal, RS485 goes red if ticked and
        // grey if clear, and RTS goes red unless ticked. With Modem clear, Modem greys only when
        // RS485 is ticked. The RS485 handler reds Modem when both are ticked and never writes RTS.
        for (const Case &c : cases) {
            PageBColourInputs in = pageB(product);
            in.modem = c.modem;
            in.rs485 = c.rs485;
            in.rts = c.rts;
            const std::string what = std::to_string(c.modem) + std::to_string(c.rs485) + std::to_string(c.rts);
            const ColourWrites m = pageBColours(PageBRule::Modem, in);
            EXPECT_EQ(colourOf(m, "ModemMode_Check"), c.modemColour) << what;
            EXPECT_EQ(colourOf(m, "RS485Enable_Check"), c.rs485Colour) << what;
            EXPECT_EQ(colourOf(m, "RTSEnabled_Check"), c.rtsColour) << what;
            const ColourWrites r = pageBColours(PageBRule::Rs485, in);
            EXPECT_EQ(colourOf(r, "ModemMode_Check"), c.modemAfter485) << what;
            EXPECT_EQ(colourOf(r, "RS485Enable_Check"), c.rs485After485) << what;
            EXPECT_EQ(colourOf(r, "RTSEnabled_Check"), kKept) << what;
            const ColourWrites t = pageBColours(PageBRule::Rts, in);
            EXPECT_EQ(colourOf(t, "RTSEnabled_Check"), c.rtsAfterRts) << what;
            // The RTS handler writes only its own box: red when Modem is ticked and RTS clear,
            // normal otherwise.
            EXPECT_EQ(t.size(), 1);
        }
    }
}

TEST(PageBGate, OtherProductsColourNothing)
{
    PageBColourInputs in = pageB();
    in.autoDest = 1;
    in.broadcast = 1;
    in.sync = 1;
    in.fullDuplex = 1;
    in.autoConfig = 1;
    in.des = 1;
    in.modem = 1;
    in.rs485 = 1;
    // With every box ticked, each listed product gets an empty write list from every rule in both
    // RF modes.
    for (int product : {NoProduct, QM7380, QM6430, QM6490, QM5910}) {
        in.product = product;
        for (int rfMode : {0, 1}) {
            in.rfMode = rfMode;
            for (PageBRule rule : kAllRules)
                EXPECT_TRUE(pageBColours(rule, in).isEmpty()) << product << " rule " << int(rule);
        }
    }
    // The same inputs colour something on every covered product.
    for (int product : {QM7310, QM6410, QM8150, QM8110}) {
        in.product = product;
        for (PageBRule rule : kAllRules) {
            // Peer2Peer is skipped outside the QM6410 because it writes nothing there, as the sub
            // hop test shows.
            if (rule == PageBRule::Peer2Peer && product != QM6410)
                continue;
            EXPECT_FALSE(pageBColours(rule, in).isEmpty()) << product << " rule " << int(rule);
        }
    }
}

} // namespace
} // namespace veltrio
