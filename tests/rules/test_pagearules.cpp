// The QM6430 page's colour rules as pure functions: the addressing table, the
// interface mode, function and receive mode rules, and the feature boxes.
#include "base/products.h"
#include "configure/colourrulesa.h"
#include "writecheck.h"

#include <gtest/gtest.h>

namespace veltrio {
namespace {

using test::colourOf;
using test::expectGroup;
using test::kKept;
using test::rowColourOf;

// N, G and R give the case tables below one short column per colour, standing for the Normal, Grey
// and Red colours a rule can write.
constexpr RuleColour N = RuleColour::Normal;
constexpr RuleColour G = RuleColour::Grey;
constexpr RuleColour R = RuleColour::Red;

// Exact broadcast destination text. The tests below show only this spelling selects the broadcast
// rows: upper case, single spaces, six groups, no trailing space.
const QString kAll = QStringLiteral("FF FF FF FF FF FF");
// Ordinary destination that never equals kAll, so cases using it take the non-broadcast rows of
// the addressing table.
const QString kOne = QStringLiteral("00 11 22 33 44 55");

// Destination label, box and text label. The table colours them as one group, and expectGroup
// checks each name for the same colour, or for no write when kKept is given.
const std::initializer_list<const char *> kDestination = {"Label43_592", "Generic_TextBoxLabel_592",
                                                          "Dest_Addr_Box"};
// Two times, each with its label, box and text label. The function and Sleep Walk rules colour all
// six names together.
const std::initializer_list<const char *> kTimes = {"Label43_634", "Sleep_Time_Box", "Generic_TextBoxLabel_634",
                                                    "Label43_637", "Wait_Time_Box", "Generic_TextBoxLabel_637"};
// Sweep label and box, coloured together by the interface mode and AT Command rules.
const std::initializer_list<const char *> kSweep = {"Label43_633", "Sweep_Threshold_Box"};
// End Character label and box, coloured together by the interface mode rule.
const std::initializer_list<const char *> kEndChar = {"Label43_574", "End_Char_Box"};

// Baseline QM6430 inputs: interface mode 0, function 0, receive mode 2 and an ordinary
// destination. Each test then changes only the fields it exercises; fields not set here keep
// PageAColourInputs' own defaults.
PageAColourInputs qm6430()
{
    PageAColourInputs in;
    in.product = QM6430;
    in.intMode = 0;
    in.function = 0;
    in.receiveMode = 2;
    in.destination = kOne;
    return in;
}

// One row of the addressing table: three box or list values plus a destination text, then the
// expected colour of five targets. kKept marks a target the rule must leave unwritten.
struct AddressingCase
{
    // The trailing case comments show -1 as no function selected and 2 as a greyed box. Either
    // makes the table match no case, so nothing is written.
    int autoDest, broadcast, function;
    QString destination;
    std::optional<RuleColour> autoColour, broadcastColour, retries, attempts, destinationColour;
};

// The trailing numbers name the seven cases of the addressing table. Every row runs under
// interface modes 0, 1 and 3 and both API Timeout values, because outside API mode neither input
// may change the table's answer. Mode 2 has its own table, tested in ApiModeTable.
TEST(QM6430Addressing, SevenCasesOutsideApiMode)
{
    // Worked row, case 4: Auto Destination ticked, Broadcast clear, function 0 and an ordinary
    // destination. Expected: Auto Destination red, Broadcast normal, Transmit Retries normal,
    // Broadcast Attempts grey, destination group normal.
    const AddressingCase cases[] = {
        {1, 1, 0, kOne, R, R, G, G, G},                    // 1
        {1, 1, 1, kAll, R, R, G, G, G},                    // 1
        {0, 1, 0, kOne, G, N, G, N, G},                    // 2
        {0, 1, 1, kAll, G, N, G, N, G},                    // 2
        {1, 0, 0, kAll, R, N, G, N, N},                    // 3
        {1, 0, 0, kOne, R, N, N, G, N},                    // 4
        {1, 0, 1, kAll, N, G, N, G, G},                    // 5
        {1, 0, 1, kOne, N, G, N, G, G},                    // 5
        {0, 0, 0, kAll, N, N, G, N, N},                    // 6
        {0, 0, -1, kAll, N, N, G, N, N},                   // 6
        {0, 0, 1, kOne, N, N, N, G, N},                    // 7
        {1, 0, -1, kOne, kKept, kKept, kKept, kKept, kKept}, // no case: no function
        {2, 0, 0, kOne, kKept, kKept, kKept, kKept, kKept},  // no case: greyed box
        {0, 2, 1, kAll, kKept, kKept, kKept, kKept, kKept},  // no case: greyed box
    };
    for (int mode : {0, 1, 3}) {
        for (int apiTimeout : {0, 1}) {
            for (const AddressingCase &c : cases) {
                PageAColourInputs in = qm6430();
                in.intMode = mode;
                in.apiTimeout = apiTimeout;
                in.autoDest = c.autoDest;
                in.broadcast = c.broadcast;
                in.function = c.function;
                in.destination = c.destination;
                const ColourWrites w = qm6430AddressingColours(in);
                // The label is streamed into every expectation so a failure names the inputs of
                // the case that broke.
                const std::string what = "auto " + std::to_string(c.autoDest) + " bc " +
                    std::to_string(c.broadcast) + " fn " + std::to_string(c.function) + " dest " +
                    c.destination.toStdString();
                EXPECT_EQ(colourOf(w, "AutoDest_Check"), c.autoColour) << what;
                EXPECT_EQ(colourOf(w, "Broad_Check"), c.broadcastColour) << what;
                EXPECT_EQ(rowColourOf(w, kQM6430TransmitRetriesRow), c.retries) << what;
                EXPECT_EQ(rowColourOf(w, kQM6430BroadcastAttemptsRow), c.attempts) << what;
                expectGroup(w, kDestination, c.destinationColour, what);
                // Outside API mode the API Timeout box is coloured from itself alone, red when
                // ticked and grey when clear, whatever row matched. The Interface Timeout row is
                // never written there.
                EXPECT_EQ(colourOf(w, "API_Timeout_Check"), apiTimeout ? R : G) << what;
                EXPECT_EQ(rowColourOf(w, kQM6430InterfaceTimeoutRow), kKept) << what;
            }
        }
    }
}

TEST(QM6430Addressing, OnlyTheExactBroadcastTextCounts)
{
    PageAColourInputs in = qm6430();
    in.autoDest = 1;
    // Each text misses kAll by case, a missing group, a trailing space or missing spaces. All must
    // land in case 4 (retries normal, attempts grey) rather than case 3 (retries grey, attempts
    // normal).
    for (const char *text : {"ff ff ff ff ff ff", "FF FF FF FF FF", "FF FF FF FF FF FF ", "FFFFFFFFFFFF"}) {
        in.destination = QString::fromLatin1(text);
        const ColourWrites w = qm6430AddressingColours(in);
        EXPECT_EQ(rowColourOf(w, kQM6430TransmitRetriesRow), N) << text;
        EXPECT_EQ(rowColourOf(w, kQM6430BroadcastAttemptsRow), G) << text;
    }
}

// In API mode the seven-case table is replaced. Each box goes red when ticked and grey when clear,
// the destination group is grey and both retry rows are normal, even with the broadcast text. API
// Timeout turns normal and drives the Interface Timeout row instead.
TEST(QM6430Addressing, ApiModeTable)
{
    for (int autoDest : {0, 1}) {
        for (int broadcast : {0, 1}) {
            for (int apiTimeout : {0, 1}) {
                PageAColourInputs in = qm6430();
                in.intMode = 2;
                // No function selected, to show that API mode needs no function while the
                // seven-case table does.
                in.function = -1;
                in.autoDest = autoDest;
                in.broadcast = broadcast;
                in.apiTimeout = apiTimeout;
                in.destination = kAll;
                const ColourWrites w = qm6430AddressingColours(in);
                EXPECT_EQ(colourOf(w, "API_Timeout_Check"), N);
                EXPECT_EQ(rowColourOf(w, kQM6430InterfaceTimeoutRow), apiTimeout ? N : G);
                EXPECT_EQ(colourOf(w, "AutoDest_Check"), autoDest ? R : G);
                EXPECT_EQ(colourOf(w, "Broad_Check"), broadcast ? R : G);
                expectGroup(w, kDestination, G);
                EXPECT_EQ(rowColourOf(w, kQM6430TransmitRetriesRow), N);
                EXPECT_EQ(rowColourOf(w, kQM6430BroadcastAttemptsRow), N);
            }
        }
    }
}

TEST(QM6430Addressing, OtherProductsColourNothing)
{
    // For each listed product number, the three addressing rules must return an empty write list
    // even with both boxes ticked.
    for (int product : {0, 1, 2, 3, 4, 5, 7, 8}) {
        PageAColourInputs in = qm6430();
        in.product = product;
        in.autoDest = 1;
        in.broadcast = 1;
        for (PageARule rule : {PageARule::AutoDest, PageARule::Broadcast, PageARule::Destination})
            EXPECT_TRUE(pageAColours(rule, in).isEmpty()) << product;
        // The mode and function rules keep their own part; the addressing
        // part they end with stays out.
        const ColourWrites mode = pageAColours(PageARule::IntMode, in);
        // kKept on addressing targets shows that IntMode skipped its trailing addressing part for
        // this product.
        EXPECT_EQ(colourOf(mode, "Broad_Check"), kKept);
        EXPECT_EQ(rowColourOf(mode, kQM6430TransmitRetriesRow), kKept);
    }
}

// The five inputs the interface mode rule reads, then the eight targets whose colours each row
// expects.
struct ModeCase
{
    int mode, receiveMode, atCommand, apiTimeout, mixedMode;
    std::optional<RuleColour> ifTimeout, packetLength, endChar, receiveCaption, mixed, api, at, sweep;
};

// Rows cover each interface mode twice plus a receive mode of -1. Worked row: mode 1 with AT
// Command ticked gives the End Character group normal and AT Command red, while Interface Timeout,
// Packet Length and Sweep go grey.
TEST(QM6430IntMode, TableByModeAndBoxes)
{
    const ModeCase cases[] = {
        // mode rm at api mix   ifTimeout packetLen endChar rxCaption mixed api at sweep
        {0, 2, 1, 0, 1, N, N, G, N, N, G, N, N},
        {0, 1, 0, 1, 0, N, N, G, R, N, R, N, G},
        {1, 0, 1, 0, 0, G, G, N, R, N, G, R, G}, // End Character with AT Command
        {1, 2, 0, 1, 1, G, G, N, N, N, R, G, G},
        {2, 1, 1, 1, 1, N, G, G, N, R, N, R, G},
        {2, 0, 0, 0, 0, G, G, G, N, G, N, G, G},
        {3, 0, 1, 0, 0, G, N, G, R, N, G, N, N},
        {3, 2, 0, 1, 0, G, N, G, N, N, R, N, G},
        {0, -1, 0, 0, 0, N, N, G, R, N, G, N, G},
    };
    for (const ModeCase &c : cases) {
        PageAColourInputs in = qm6430();
        in.intMode = c.mode;
        in.receiveMode = c.receiveMode;
        in.atCommand = c.atCommand;
        in.apiTimeout = c.apiTimeout;
        in.mixedMode = c.mixedMode;
        const ColourWrites w = pageAColours(PageARule::IntMode, in);
        const std::string what = "mode " + std::to_string(c.mode) + " rm " + std::to_string(c.receiveMode);
        EXPECT_EQ(rowColourOf(w, kQM6430PacketLengthRow), c.packetLength) << what;
        expectGroup(w, kEndChar, c.endChar, what);
        EXPECT_EQ(colourOf(w, "Label43_561"), c.receiveCaption) << what;
        EXPECT_EQ(colourOf(w, "Mixed_Mode_Check"), c.mixed) << what;
        EXPECT_EQ(colourOf(w, "AT_Command_Check"), c.at) << what;
        expectGroup(w, kSweep, c.sweep, what);
        // The addressing rule runs last and writes API Timeout and, in API
        // mode, the Interface Timeout row again with the same colours.
        EXPECT_EQ(colourOf(w, "API_Timeout_Check"), c.api) << what;
        // Mode 0 keeps Interface Timeout normal. Mode 2 follows API Timeout: the row {2,1,1,1,1}
        // expects normal because the box is ticked, and {2,0,0,0,0} expects grey.
        EXPECT_EQ(rowColourOf(w, kQM6430InterfaceTimeoutRow), c.ifTimeout) << what;
        // Case 7 of the addressing table, or the API table.
        EXPECT_EQ(colourOf(w, "AutoDest_Check"), c.mode == 2 ? G : N) << what;
    }
}

// With interface mode -1, IntMode writes exactly the addressing rule's list, compared whole by
// EXPECT_EQ. The same holds for Function once function is -1.
TEST(QM6430IntMode, NoSelectionRunsOnlyTheAddressingRule)
{
    PageAColourInputs in = qm6430();
    in.intMode = -1;
    in.atCommand = 1;
    EXPECT_EQ(pageAColours(PageARule::IntMode, in), qm6430AddressingColours(in));
    in.function = -1;
    EXPECT_EQ(pageAColours(PageARule::Function, in), qm6430AddressingColours(in));
}

// Inputs the function rule reads, plus its expected colours for the times group, Walk and the two
// addressing boxes.
struct FunctionCase
{
    int function, mode, autoDest, broadcast, sleepWalk;
    std::optional<RuleColour> times, walk, autoColour, broadcastColour;
};

TEST(QM6430Function, OwnColoursBeforeTheAddressingRule)
{
    // Under another product the addressing rule stays out, so what the
    // function rule itself writes shows.
    const FunctionCase cases[] = {
        {0, 0, 1, 1, 1, G, R, R, N},
        {0, 0, 0, 0, 0, G, G, G, N},
        {0, 2, 1, 1, 0, G, G, R, kKept}, // Broadcast left alone in API mode
        {1, 0, 1, 1, 1, N, N, R, R},
        {1, 0, 0, 1, 0, kKept, N, G, N},
        {1, 0, 1, 0, 0, kKept, N, N, G},
        {1, 0, 0, 0, 1, N, N, N, N},
        {1, 2, 1, 0, 0, kKept, N, R, G},
        {1, 2, 0, 1, 0, kKept, N, G, R},
    };
    // Function 0 greys the times group, colours Walk and Auto Destination red when ticked and grey
    // when clear, and leaves Broadcast normal except in API mode. With function 1 outside API
    // mode: both boxes ticked makes both red; one ticked stays normal and greys the other. In mode
    // 2 the ticked box turns red and the clear one grey.
    for (const FunctionCase &c : cases) {
        PageAColourInputs in = qm6430();
        in.product = NoProduct;
        in.function = c.function;
        in.intMode = c.mode;
        in.autoDest = c.autoDest;
        in.broadcast = c.broadcast;
        in.sleepWalk = c.sleepWalk;
        const ColourWrites w = pageAColours(PageARule::Function, in);
        const std::string what = "fn " + std::to_string(c.function) + " mode " + std::to_string(c.mode);
        expectGroup(w, kTimes, c.times, what);
        EXPECT_EQ(colourOf(w, "Walk_Check"), c.walk) << what;
        EXPECT_EQ(colourOf(w, "AutoDest_Check"), c.autoColour) << what;
        EXPECT_EQ(colourOf(w, "Broad_Check"), c.broadcastColour) << what;
    }
}

TEST(QM6430Function, AddressingColoursAreTheOnesThatRemain)
{
    PageAColourInputs in = qm6430();
    in.function = 1;
    in.autoDest = 1;
    // Under QM6430 the addressing rule runs after the function rule's writes, so its colours are
    // the ones that remain. These inputs are picked where both agree, so the checks hold either
    // way.
    const ColourWrites w = pageAColours(PageARule::Function, in);
    // The function rule alone would give Auto Destination normal, Broadcast
    // grey; case 5 of the addressing table agrees and greys the destination.
    EXPECT_EQ(colourOf(w, "AutoDest_Check"), N);
    EXPECT_EQ(colourOf(w, "Broad_Check"), G);
    expectGroup(w, kDestination, G);

    // Server with Auto Destination ticked: the function rule says red,
    // case 4 too; Broadcast normal.
    in.function = 0;
    // Function 0, Auto Destination ticked, Broadcast clear and an ordinary destination make case 4
    // of the addressing table.
    const ColourWrites server = pageAColours(PageARule::Function, in);
    EXPECT_EQ(colourOf(server, "AutoDest_Check"), R);
    EXPECT_EQ(colourOf(server, "Broad_Check"), N);
}

TEST(QM6430ReceiveMode, CaptionByModeAndInterfaceMode)
{
    struct Case
    {
        int receiveMode, intMode;
        std::optional<RuleColour> caption;
    } cases[] = {{0, 0, R}, {1, 1, R}, {1, 3, R}, {0, 2, N}, {1, 2, N}, {2, 0, N}, {2, 2, N},
                 {-1, 0, kKept}, {1, -1, R}};
    // The caption is red for receive mode 0 or 1 outside API mode. It is normal in API mode or for
    // receive mode 2, and unwritten for receive mode -1. An interface mode of -1 counts as outside
    // API mode, so {1, -1} still gives red.
    for (const Case &c : cases) {
        PageAColourInputs in = qm6430();
        in.receiveMode = c.receiveMode;
        in.intMode = c.intMode;
        const ColourWrites w = pageAColours(PageARule::ReceiveMode, in);
        EXPECT_EQ(colourOf(w, "Label43_561"), c.caption) << c.receiveMode << " " << c.intMode;
        // The receive mode rule writes at most the caption, so the list holds zero or one entry.
        EXPECT_LE(w.size(), 1);
    }
}

TEST(QM6430ApiTimeout, ColoursItselfOutsideApiModeAndTheTimeoutRowInIt)
{
    PageAColourInputs in = qm6430();
    // Interface mode decides the target. In mode 1 API Timeout colours itself red or grey and the
    // row stays unwritten; in mode 2 the box is left alone and the row goes normal when ticked,
    // grey when clear.
    for (int ticked : {0, 1}) {
        in.apiTimeout = ticked;
        in.intMode = 1;
        ColourWrites w = pageAColours(PageARule::ApiTimeout, in);
        EXPECT_EQ(colourOf(w, "API_Timeout_Check"), ticked ? R : G);
        EXPECT_EQ(rowColourOf(w, kQM6430InterfaceTimeoutRow), kKept);
        in.intMode = 2;
        w = pageAColours(PageARule::ApiTimeout, in);
        EXPECT_EQ(colourOf(w, "API_Timeout_Check"), kKept);
        EXPECT_EQ(rowColourOf(w, kQM6430InterfaceTimeoutRow), ticked ? N : G);
    }
}

TEST(QM6430AtCommand, TableByInterfaceMode)
{
    struct Case
    {
        int mode, at;
        std::optional<RuleColour> sweep, atColour;
    } cases[] = {{1, 0, G, G}, {2, 0, G, G}, {1, 1, G, R}, {2, 1, G, R},
                 {0, 0, G, kKept}, {3, 0, G, kKept}, {0, 1, N, N}, {3, 1, N, N}, {-1, 1, kKept, kKept}};
    // Modes 1 and 2 grey the sweep group and colour AT Command red when ticked, grey when clear.
    // Modes 0 and 3 make both normal when ticked, but when clear they grey the sweep and leave AT
    // Command unwritten. Mode -1 writes neither.
    for (const Case &c : cases) {
        PageAColourInputs in = qm6430();
        in.intMode = c.mode;
        in.atCommand = c.at;
        const ColourWrites w = pageAColours(PageARule::AtCommand, in);
        expectGroup(w, kSweep, c.sweep, "mode " + std::to_string(c.mode));
        EXPECT_EQ(colourOf(w, "AT_Command_Check"), c.atColour) << c.mode << " " << c.at;
    }
}

TEST(QM6430Features, MixedModeSleepWalkAndTurbo)
{
    PageAColourInputs in = qm6430();
    in.mixedMode = 1;
    in.intMode = 2;
    // Mixed Mode goes red or grey from its own box only in API mode (interface mode 2). In mode 0
    // it is normal whatever its value.
    EXPECT_EQ(colourOf(pageAColours(PageARule::MixedMode, in), "Mixed_Mode_Check"), R);
    in.mixedMode = 0;
    EXPECT_EQ(colourOf(pageAColours(PageARule::MixedMode, in), "Mixed_Mode_Check"), G);
    in.intMode = 0;
    EXPECT_EQ(colourOf(pageAColours(PageARule::MixedMode, in), "Mixed_Mode_Check"), N);

    // Sleep Walk: a server never sleeps; times untouched then.
    in.function = 0;
    in.sleepWalk = 1;
    ColourWrites w = pageAColours(PageARule::SleepWalk, in);
    EXPECT_EQ(colourOf(w, "Walk_Check"), R);
    expectGroup(w, kTimes, kKept);
    in.sleepWalk = 0;
    EXPECT_EQ(colourOf(pageAColours(PageARule::SleepWalk, in), "Walk_Check"), G);
    // For function 1 or no function, Walk stays normal and the times group turns normal when Sleep
    // Walk is ticked, grey when clear.
    for (int function : {1, -1}) {
        in.function = function;
        for (int walk : {0, 1}) {
            in.sleepWalk = walk;
            w = pageAColours(PageARule::SleepWalk, in);
            EXPECT_EQ(colourOf(w, "Walk_Check"), N);
            expectGroup(w, kTimes, walk ? N : G);
        }
    }

    in.turbo = 1;
    // Turbo ticked greys both named elements; clear makes them normal.
    expectGroup(pageAColours(PageARule::Turbo, in), {"Label43_581", "Rand_Bkoff_Box"}, G);
    in.turbo = 0;
    expectGroup(pageAColours(PageARule::Turbo, in), {"Label43_581", "Rand_Bkoff_Box"}, N);
}

// Values of the clicked box x and its partner y, with their expected colours.
struct PairCase
{
    int x, y;
    std::optional<RuleColour> xColour, yColour;
};

// Each pair is two exclusive boxes, tested from both sides. Both ticked: clicked x grey, partner y
// red. Only one ticked: the other goes grey. Neither ticked: both normal.
TEST(QM6430Features, ExclusivePairs)
{
    const PairCase cases[] = {{1, 1, G, R}, {1, 0, N, G}, {0, 1, G, N}, {0, 0, N, N}};
    struct Pair
    {
        PageARule rule;
        // Pointers to members let one loop set whichever two inputs each pair reads.
        int PageAColourInputs::*x;
        int PageAColourInputs::*y;
        const char *xName, *yName;
    } pairs[] = {
        {PageARule::ModemControl, &PageAColourInputs::modemControl, &PageAColourInputs::readSwitches,
         "Modem_Check", "RdSw_Check"},
        {PageARule::ReadSwitches, &PageAColourInputs::readSwitches, &PageAColourInputs::modemControl,
         "RdSw_Check", "Modem_Check"},
        {PageARule::Rts, &PageAColourInputs::rts, &PageAColourInputs::rts485, "RTS_Check", "RTS485_Check"},
        {PageARule::Rts485, &PageAColourInputs::rts485, &PageAColourInputs::rts, "RTS485_Check", "RTS_Check"},
    };
    for (const Pair &p : pairs) {
        for (const PairCase &c : cases) {
            PageAColourInputs in = qm6430();
            // InRange Select is ticked in every case: the setting under which ReadSwitches leaves
            // InRnge_Check normal, as the next test shows.
            in.inRange = 1;
            in.*(p.x) = c.x;
            in.*(p.y) = c.y;
            const ColourWrites w = pageAColours(p.rule, in);
            EXPECT_EQ(colourOf(w, p.xName), c.xColour) << p.xName << " " << c.x << c.y;
            EXPECT_EQ(colourOf(w, p.yName), c.yColour) << p.xName << " " << c.x << c.y;
        }
    }
}

TEST(QM6430Features, ReadSwitchesAndInRangeSelect)
{
    PageAColourInputs in = qm6430();
    in.readSwitches = 1;
    in.inRange = 0;
    // Read Switches ticked with InRange Select clear colours InRnge_Check red from either rule;
    // ticking InRange Select makes it normal. With both clear, ReadSwitches still writes normal,
    // but InRange writes nothing.
    EXPECT_EQ(colourOf(pageAColours(PageARule::ReadSwitches, in), "InRnge_Check"), R);
    EXPECT_EQ(colourOf(pageAColours(PageARule::InRange, in), "InRnge_Check"), R);
    in.inRange = 1;
    EXPECT_EQ(colourOf(pageAColours(PageARule::ReadSwitches, in), "InRnge_Check"), N);
    EXPECT_EQ(colourOf(pageAColours(PageARule::InRange, in), "InRnge_Check"), N);
    in.readSwitches = 0;
    in.inRange = 0;
    EXPECT_EQ(colourOf(pageAColours(PageARule::ReadSwitches, in), "InRnge_Check"), N);
    EXPECT_TRUE(pageAColours(PageARule::InRange, in).isEmpty());
    // Modem Control says nothing about InRange Select.
    in.modemControl = 1;
    EXPECT_EQ(colourOf(pageAColours(PageARule::ModemControl, in), "InRnge_Check"), kKept);
}

} // namespace
} // namespace veltrio
