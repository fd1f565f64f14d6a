// The two timing bytes of page B that the encode fits to the interface
// baud rate.
#include "codecfixtures.h"

#include "params/codecrules.h"
#include "params/codecstale.h"
#include "params/codectexts.h"
#include "params/codectiming.h"

using namespace veltrio;
using namespace veltrio::test;
using codec::Step;

namespace {

// ---- timing bytes 58h and 3Fh ----------------------------------------------

struct TimingCase
{
    // The text printed with a failing case.
    const char *what;
    bool qm6410;
    int reg;
    double baud;
    int expected; ///< -1: the register stands
    // These are the bounds passed to interfaceTimeoutByte. A result outside them is pulled to the
    // nearer bound: QM6410 250 at 300 baud gives 1, and QM7310 100 at 110 baud gives 255. The
    // first nine cases use the default 0 to 255.
    int min = 0;  ///< the row's range
    int max = 255;
};

// QM6410 and QM7310 fit in opposite directions. QM6410 250 becomes 242 at 9600 and 151 at 1200,
// while QM7310 3 becomes 5 at 9600. A fitted value equal to the register is still returned, as 3
// at 19200 shows, while 4 at that rate comes back empty.
TEST(CodecTiming, InterfaceTimeoutTable)
{
    const TimingCase cases[] = {
        {"QM6410 250 (0.96 ms) at 9600", true, 250, 9600, 242},
        {"QM6410 250 at 1200", true, 250, 1200, 151},
        {"QM6410 100 at 9600 is long enough", true, 100, 9600, -1},
        {"QM6410 255 at 115200", true, 255, 115200, 254},
        {"QM7310 3 (1 ms) at 9600", false, 3, 9600, 5},
        {"QM7310 1 at 9600", false, 1, 9600, 2},
        {"QM7310 100 at 9600", false, 100, 9600, -1},
        {"QM7310 3 at 19200 computes 3 again", false, 3, 19200, 3},
        {"QM7310 4 at 19200", false, 4, 19200, -1},
        // Rates far below the lists' lowest (a calculator's extra item):
        // the formula leaves the row's range and is held to it (row 58h is
        // 1 to 255: 0 would be a value the row calls invalid).
        {"QM6410 250 at 110 would be negative", true, 250, 110.0076, 1, 1, 255},
        {"QM6410 250 at 300 would be negative", true, 250, 300, 1, 1, 255},
        {"QM7310 100 at 110 would pass 255", false, 100, 110.0076, 255, 1, 255},
        {"QM7310 1 at 9600 within a row from 3", false, 1, 9600, 3, 3, 255},
    };
    for (const TimingCase &c : cases) {
        const auto got = codec::interfaceTimeoutByte(c.qm6410, c.reg, c.baud, c.min, c.max);
        // value_or(-1) turns an empty result into the table's -1.
        EXPECT_EQ(got.value_or(-1), c.expected) << c.what;
    }
}

// stopBitDelayByte takes neither product nor range. At 1200 baud each of 0, 128 and 255 becomes 0.
// At 9600 both 255 and 50 become 57.
TEST(CodecTiming, StopBitDelayTable)
{
    const TimingCase cases[] = {
        {"255 (no delay) at 9600", false, 255, 9600, 57},
        {"50 at 9600", false, 50, 9600, 57},
        {"0 (256 steps) at 9600 stays", false, 0, 9600, -1},
        {"0 at 1200", false, 0, 1200, 0},
        {"128 at 1200", false, 128, 1200, 0},
        {"255 at 1200", false, 255, 1200, 0},
        {"255 at 2400", false, 255, 2400, 252},
        {"255 at 115200 stays", false, 255, 115200, -1},
        {"1 at 115200 stays", false, 1, 115200, -1},
    };
    for (const TimingCase &c : cases) {
        const auto got = codec::stopBitDelayByte(c.reg, c.baud);
        EXPECT_EQ(got.value_or(-1), c.expected) << c.what;
    }
}

// The encode takes the register from the row's box in its format and the
// rate from the visible list's text; rows that stand are stored as typed.
TEST(CodecTiming, EncodeFitsTheRowsToTheVisibleBaudList)
{
    struct Case
    {
        int product;
        // Register texts are hexadecimal, as the boxes show them: FA is 250, 32 is 50 and 64 is
        // 100.
        const char *timeout, *stopBit, *list, *listText;
        // For QM6410 want3F stays FFh, so 3Fh is stored as typed there. The QM7310 row's 32h is
        // fitted to 57 at 9600.
        int want58, want3F;
    } const cases[] = {
        {QM6410, "FA", "FF", "VQ_Baud_Comb_Box_0", "9600", 242, 0xFF},
        {QM7310, "3", "32", "VQ_Baud_Comb_Box_2", "9600", 5, 57},
        {QM7380, "64", "0", "VQ_Baud_Comb_Box_2", "9600", 100, 0},
        {QM8150, "3", "FF", "VQ_Baud_Comb_Box_2", "1200", 34, 0},
        {QM8110, "3", "FF", "VQ_Baud_Comb_Box_2", " 110.0076", 255, 0},
        {QM6410, "FA", "FF", "VQ_Baud_Comb_Box_0", "300", 1, 0xFF},
    };
    for (const Case &c : cases) {
        const ParamTable table = rowTableFor(c.product);
        // The nonzero 42h keeps the decode past the baud divisor, and the same image is the
        // encode's base.
        EepromImage image = imageWith({{0x42, 0x10}, {0x43, 0x00}});
        const codec::DecodeResult decoded = codec::decodeGuiView(c.product, image, table, {});
        codec::ViewState view = viewAfter(decoded);
        for (const RowSpec &rs : productRows(c.product)) // every row in its range
            view.texts.insert(QStringLiteral("Generic_TextBox_%1").arg(rs.controlIndex()),
                              QString::number(qMax(rs.min, 1), 16).toUpper());
        // Box 344 feeds 58h and box 319 feeds 3Fh, as the two expectations below show.
        view.texts.insert(QStringLiteral("Generic_TextBox_344"), QString::fromLatin1(c.timeout));
        view.texts.insert(QStringLiteral("Generic_TextBox_319"), QString::fromLatin1(c.stopBit));
        // " 110.0076" still parses despite its leading space, and it drives 58h to 255 or to the
        // row's minimum 1.
        view.texts.insert(QString::fromLatin1(c.list), QString::fromLatin1(c.listText));
        const codec::EncodeResult out = codec::encodeGuiView(c.product, view, table, {}, image);
        ASSERT_TRUE(out.ok) << out.field.toStdString();
        EXPECT_EQ(out.image.byte(0x58), c.want58) << c.product;
        EXPECT_EQ(out.image.byte(0x3F), c.want3F) << c.product;
    }
}

// An empty text, 0 and a word are each refused. The failure names the field and the list, and the
// returned image matches the base byte for byte.
TEST(CodecTiming, ABaudListWithoutARateFailsTheEncodeNamingIt)
{
    const ParamTable table = rowTableFor(QM7310);
    const EepromImage image = imageWith({{0x42, 0x10}});
    codec::ViewState view = viewAfter(codec::decodeGuiView(QM7310, image, table, {}));
    // Every row is set to 1 so that only the baud list can fail.
    for (const RowSpec &rs : productRows(QM7310))
        view.texts.insert(QStringLiteral("Generic_TextBox_%1").arg(rs.controlIndex()), QStringLiteral("1"));
    for (const char *text : {"", "0", "fast"}) {
        view.texts.insert(QStringLiteral("VQ_Baud_Comb_Box_2"), QString::fromLatin1(text));
        const codec::EncodeResult out = codec::encodeGuiView(QM7310, view, table, {}, image);
        EXPECT_FALSE(out.ok) << text;
        EXPECT_EQ(out.field, QStringLiteral("Baud"));
        EXPECT_EQ(out.control, QStringLiteral("VQ_Baud_Comb_Box_2"));
        EXPECT_TRUE(out.image.sameBytes(image));
    }
}

} // namespace
