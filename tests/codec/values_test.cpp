// The worked values of the page codecs: timing bytes, texts of the read-only
// labels, the QM6430 special fields, the lists and their messages.
#include "codecfixtures.h"

#include "params/codecrules.h"
#include "params/codecstale.h"
#include "params/codectexts.h"
#include "params/codectiming.h"

using namespace veltrio;
using namespace veltrio::test;
using codec::Step;

namespace {

// The general message of a decode that stops early. Several tests expect it as the only or the
// last message.
const QString kInvalidValues = QStringLiteral(
    "   Some variables in the radio have invalid values.\r\nPlease correct these values on the EEPROM Editor page.");

// ---- timing bytes 58h and 3Fh ----------------------------------------------

struct TimingCase
{
    const char *what;
    bool qm6410;
    int reg;
    double baud;
    int expected; ///< -1: the register stands
};

// A fitted value equal to the register is returned rather than dropped: QM7310 3 at 19200 yields
// 3. At the same rate 4 yields nothing, since it is already long enough.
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
        // the formula leaves the byte range and is clamped.
        {"QM6410 250 at 110 would be negative", true, 250, 110.0076, 0},
        {"QM7310 100 at 110 would pass 255", false, 100, 110.0076, 255},
    };
    for (const TimingCase &c : cases) {
        // No range is passed, so results are clamped to the byte limits 0 and 255.
        const auto got = codec::interfaceTimeoutByte(c.qm6410, c.reg, c.baud);
        EXPECT_EQ(got.value_or(-1), c.expected) << c.what;
    }
}

// At 1200 baud the delay byte goes to 0 for 0, 128 and 255 alike. At 2400, 255 becomes 252, and at
// 115200 neither 255 nor 1 changes.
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
        // Timeout and stop-bit texts are hexadecimal: FA is 250, 32 is 50 and 64 is 100.
        const char *timeout, *stopBit, *list, *listText;
        // want3F stays FFh for QM6410, while QM7310 fits 32h to 57 at 9600, and QM8150 and QM8110
        // take FFh to 0 at 1200 and 110 baud.
        int want58, want3F;
    } const cases[] = {
        {QM6410, "FA", "FF", "VQ_Baud_Comb_Box_0", "9600", 242, 0xFF},
        {QM7310, "3", "32", "VQ_Baud_Comb_Box_2", "9600", 5, 57},
        {QM7380, "64", "0", "VQ_Baud_Comb_Box_2", "9600", 100, 0},
        {QM8150, "3", "FF", "VQ_Baud_Comb_Box_2", "1200", 34, 0},
        {QM8110, "3", "FF", "VQ_Baud_Comb_Box_2", " 110.0076", 255, 0},
    };
    for (const Case &c : cases) {
        const ParamTable table = rowTableFor(c.product);
        // A nonzero byte at 42h lets the decode pass the divisor. The same image is then the base
        // the encode writes into.
        EepromImage image = imageWith({{0x42, 0x10}, {0x43, 0x00}});
        const codec::DecodeResult decoded = codec::decodeGuiView(c.product, image, table, {});
        codec::ViewState view = viewAfter(decoded);
        for (const RowSpec &rs : productRows(c.product)) // every row in its range
            view.texts.insert(QStringLiteral("Generic_TextBox_%1").arg(rs.controlIndex()),
                              QString::number(qMax(rs.min, 1), 16).toUpper());
        view.texts.insert(QStringLiteral("Generic_TextBox_344"), QString::fromLatin1(c.timeout));
        view.texts.insert(QStringLiteral("Generic_TextBox_319"), QString::fromLatin1(c.stopBit));
        // The list text " 110.0076" parses despite its leading space and pushes 58h up to 255.
        view.texts.insert(QString::fromLatin1(c.list), QString::fromLatin1(c.listText));
        const codec::EncodeResult out = codec::encodeGuiView(c.product, view, table, {}, image);
        ASSERT_TRUE(out.ok) << out.field.toStdString();
        EXPECT_EQ(out.image.byte(0x58), c.want58) << c.product;
        EXPECT_EQ(out.image.byte(0x3F), c.want3F) << c.product;
    }
}

// An empty text, 0 and a word all fail with field "Baud" and the list's control named. The image
// comes back exactly as given.
TEST(CodecTiming, ABaudListWithoutARateFailsTheEncodeNamingIt)
{
    const ParamTable table = rowTableFor(QM7310);
    const EepromImage image = imageWith({{0x42, 0x10}});
    codec::ViewState view = viewAfter(codec::decodeGuiView(QM7310, image, table, {}));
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

// ---- read-only labels --------------------------------------------------------

TEST(CodecTexts, DateOfBirth)
{
    // The four bytes are BCD: month at E0h, day E1h, century E2h, year E3h. 12h, 31h, 19h, 99h
    // read 12/31/1999, and month 03h prints without a leading zero.
    struct Case
    {
        int month, day, century, year;
        const char *text; ///< nullptr: not a number, the decode stops
    } const cases[] = {
        {0x12, 0x31, 0x19, 0x99, "D.O.B.:  12/31/1999"},
        {0x03, 0x15, 0x20, 0x05, "D.O.B.:  3/15/2005"},
        {0x00, 0x15, 0x20, 0x05, "D.O.B.:  Not available"},
        {0x13, 0x15, 0x20, 0x05, "D.O.B.:  Not available"},
        {0x01, 0x00, 0x20, 0x05, "D.O.B.:  Not available"},
        {0x01, 0x32, 0x20, 0x05, "D.O.B.:  Not available"},
        {0x1A, 0x15, 0x20, 0x05, nullptr},
        {0x01, 0x01, 0x20, 0xFF, nullptr},
    };
    for (const Case &c : cases) {
        const EepromImage image = imageWith({{0xE0, c.month}, {0xE1, c.day}, {0xE2, c.century}, {0xE3, c.year}});
        // A month of 0 or 13, or a day of 0 or 32, is valid BCD but no date, so it shows "Not
        // available". A nibble above 9, as in 1Ah or FFh, gives no text at all.
        const auto text = codec::dateOfBirthText(image, 0xE0);
        if (c.text)
            EXPECT_EQ(text.value_or(QStringLiteral("<none>")), QString::fromLatin1(c.text));
        else
            EXPECT_FALSE(text.has_value()) << c.month;
    }
}

TEST(CodecTexts, MacAddressKeepsItsTrailingSpaceAndFirmwareIsLatin1)
{
    EepromImage image = imageWith({{0x80, 0x00}, {0x81, 0xA8}, {0x82, 0x3C}, {0x83, 0x0F}, {0x84, 0x0F}, {0x85, 0xF0}});
    // Each of the six bytes from 80h becomes two upper-case hex digits and a space, the last byte
    // included.
    EXPECT_EQ(codec::macText(image, 0x80), QStringLiteral("&MAC Address:  00 A8 3C 0F 0F F0 "));
    // Eight bytes from 1Dh, each mapped to the character of the same code, so E9h stays one
    // character.
    image.setBytes(0x1D, QByteArray("QM64\xE9V1.", 8));
    EXPECT_EQ(codec::firmwareText(image, 0x1D), QStringLiteral("&Firmware Version:  QM64") + QChar(0xE9)
                                                    + QStringLiteral("V1."));
}

TEST(CodecTexts, ByteStringsOfPageB)
{
    // 42h is nonzero so the QM7310 decode reaches these rows. The other bytes sit at the two ends
    // of each string.
    EepromImage image = imageWith({{0x70, 0x0A}, {0x75, 0xFF}, {0xD0, 0x01}, {0xD6, 0xBC}, {0x42, 1}});
    const codec::DecodeResult d = codec::decodeGuiView(QM7310, image, rowTableFor(QM7310), {});
    // Six bytes from 70h, joined by single spaces with no trailing one, unlike the MAC text.
    EXPECT_EQ(stepsFor(d, QStringLiteral("QM6410_Dest_Addr_Box")).value(0).text, QStringLiteral("0A 00 00 00 00 FF"));
    // Seven bytes, D0h to D6h, in the same joined form.
    EXPECT_EQ(stepsFor(d, QStringLiteral("DESKey_Box")).value(0).text, QStringLiteral("01 00 00 00 00 00 BC"));
}

// ---- lists ---------------------------------------------------------------------

TEST(CodecLists, BackoffItemsAndTheirBytes)
{
    // The item is the count of significant bits, capped at 8. So 4 to 7 give 3, and 128 and
    // everything above give 8.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {7, 3},
                                         {8, 4}, {127, 7}, {128, 8}, {200, 8}, {255, 8}};
    for (const auto &[byte, item] : cases)
        EXPECT_EQ(codec::backoffItem(quint8(byte)), item) << byte;
    // Going back, item n writes n one-bits: item 3 is 7 and item 8 is 255.
    for (int item = 0; item <= 8; ++item)
        EXPECT_EQ(codec::backoffByte(item), (1 << item) - 1);
}

// Byte 41h holds the two-item list in its low two bits, 1 or 2 for items 0 and 1. Bit 2 holds the
// Quorvel check, so 5 is item 0 with the check ticked.
TEST(CodecLists, PageCServerClientByte)
{
    const ParamTable table = rowTableFor(QM6490);
    struct Case
    {
        int byte;
        int item;
        int quorvel;
        int encodesAs;
    } const cases[] = {{1, 0, 0, 1}, {2, 1, 0, 2}, {5, 0, 1, 5}, {6, 1, 1, 6}, {9, 0, 0, 1}, {10, 1, 0, 2}};
    for (const Case &c : cases) {
        const EepromImage image = imageWith({{0x41, c.byte}, {0x42, 1}});
        const codec::DecodeResult d = codec::decodeGuiView(QM6490, image, table, {});
        ASSERT_TRUE(d.complete) << c.byte;
        const codec::ViewState view = viewAfter(d);
        EXPECT_EQ(view.number(QStringLiteral("Box_VQ_Function2")), c.item) << c.byte;
        EXPECT_EQ(view.number(QStringLiteral("Quorvel_Check")), c.quorvel) << c.byte;
    }
    // Items 2 and 3 are not on the two-item list: the decode stops there.
    for (int byte : {0, 3, 4, 7}) {
        // Low bits of 0 or 3 (bytes 0, 3, 4 and 7) stop the decode with only the general message.
        // Neither this list nor the later baud up-down gets a step.
        const codec::DecodeResult d = codec::decodeGuiView(QM6490, imageWith({{0x41, byte}, {0x42, 1}}), table, {});
        EXPECT_FALSE(d.complete) << byte;
        EXPECT_EQ(messagesOf(d), QStringList{kInvalidValues}) << byte;
        EXPECT_TRUE(stepsFor(d, QStringLiteral("Box_VQ_Function2")).isEmpty());
        EXPECT_TRUE(stepsFor(d, QStringLiteral("VQ_Baud_UD_1")).isEmpty());
    }
}

TEST(CodecLists, PageBServerClientByteOutOfRangeBecomesClient)
{
    // On page B a byte of 0 at 41h does not stop the decode. The list is set to 1 and a message
    // names the address.
    const codec::DecodeResult d = codec::decodeGuiView(QM7310, imageWith({{0x41, 0}, {0x42, 1}}), rowTableFor(QM7310), {});
    const QList<Step> steps = stepsFor(d, QStringLiteral("Box_VQ_Function"));
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].number, 1);
    EXPECT_EQ(messagesOf(d), QStringList{QStringLiteral("Invalid value set at address 41h.  Setting to Client.")});
    // The message comes before the list is set.
    const int message = d.steps.indexOf(Step{Step::Message, QString(), 0, messagesOf(d)[0]});
    EXPECT_LT(message, d.steps.indexOf(steps[0]));
}

TEST(CodecLists, MarkersTickOnlyAtE3AndClearOnlyE3)
{
    const ParamTable table = rowTableFor(QM7310);
    struct Case
    {
        int byte;
        int ticked;
        int untickedEncodesAs;
    } const cases[] = {{0xE3, 1, 0xFF}, {0xFF, 0, 0xFF}, {0x00, 0, 0x00}, {0xE2, 0, 0xE2}};
    for (const Case &c : cases) {
        const EepromImage image = imageWith({{0x6E, c.byte}, {0x42, 1}});
        codec::ViewState view = viewAfter(codec::decodeGuiView(QM7310, image, table, {}));
        EXPECT_EQ(view.number(QStringLiteral("ModemMode_Check")), c.ticked) << c.byte;
        // The check is cleared in every case so that the unticked path is the one encoded.
        view.numbers.insert(QStringLiteral("ModemMode_Check"), 0);
        for (const RowSpec &rs : productRows(QM7310)) // rows of 0 are below some limits
            view.texts.insert(QStringLiteral("Generic_TextBox_%1").arg(rs.controlIndex()), QStringLiteral("1"));
        // The timing rows stay out: they would need a baud list.
        const codec::EncodeResult out = codec::encodeGuiView(
            QM7310, view, table, {}, image, {QStringLiteral("Generic_TextBox_344"), QStringLiteral("Generic_TextBox_319")});
        ASSERT_TRUE(out.ok) << out.field.toStdString();
        EXPECT_EQ(out.image.byte(0x6E), c.untickedEncodesAs) << c.byte;
    }
}

TEST(CodecLists, BaudDivisorOfPageB)
{
    const ParamTable t6410 = rowTableFor(QM6410);
    // For QM6410 the divisor spans 43h high and 42h low: 01h and 80h make 384, with VQ_BaudBox0 as
    // the step's text.
    const codec::DecodeResult d = codec::decodeGuiView(QM6410, imageWith({{0x43, 0x01}, {0x42, 0x80}}), t6410, {});
    EXPECT_EQ(stepsFor(d, QStringLiteral("VQ_Baud_UD_0")).value(0),
              (Step{Step::UpDown, QStringLiteral("VQ_Baud_UD_0"), 384, QStringLiteral("VQ_BaudBox0")}));
    const codec::DecodeResult d7310 = codec::decodeGuiView(QM7310, imageWith({{0x43, 0x01}, {0x42, 0x80}}),
                                                           rowTableFor(QM7310), {});
    // QM7310 reads only 42h, so the same image shows 80h.
    EXPECT_EQ(stepsFor(d7310, QStringLiteral("VQ_Baud_UD_0")).value(0).number, 0x80);
    // A register of 0 is beyond the up-down's range: the decode stops.
    const codec::DecodeResult zero = codec::decodeGuiView(QM7310, imageWith({{0x43, 0x01}}), rowTableFor(QM7310), {});
    EXPECT_FALSE(zero.complete);
    EXPECT_TRUE(stepsFor(zero, QStringLiteral("VQ_Baud_UD_0")).isEmpty());
}

// ---- page A --------------------------------------------------------------------

codec::Formats formsOf(TimeForm time, EndCharForm endChar, SweepThresholdForm sweep, SysIdForm sysId)
{
    codec::Formats f;
    // Sleep and wait always get the same time form.
    f.sleepTime = f.waitTime = time;
    f.endChar = endChar;
    f.sweepThreshold = sweep;
    f.sysId = sysId;
    return f;
}

/// A QM6430 image every list can show.
EepromImage pageAImage(std::initializer_list<std::pair<int, int>> more)
{
    // These bytes keep each page-A list within what it can show. Entries in more are applied
    // afterwards, so they override these.
    EepromImage image = imageWith({{0x4A, 0x01}, {0x31, 0x01}, {0x33, 0x01}, {0x43, 0x00}, {0x44, 0x10}, {0x32, 1},
                                   {0x2F, 1}, {0x4E, 1}, {0x79, 0x15}});
    for (const auto &[a, v] : more)
        image.setByte(a, quint8(v));
    return image;
}

QString textOf(const codec::DecodeResult &d, const char *control)
{
    // value(0) yields a default Step when the control has no step, so the text is then empty.
    return stepsFor(d, QString::fromLatin1(control)).value(0).text;
}

// Each time is three bytes, high to low, with sleep at 7Ah and wait at 7Dh, counted in fifths of a
// second. So 12Ch is 300 steps, one minute; 7 is 1.4 s; and FFFFFFh is 3355443 s, or 38 days
// 20:04:03.
TEST(CodecPageA, TimeTextsInEveryForm)
{
    const ParamTable table = rowTableFor(QM6430);
    struct Case
    {
        int high, mid, low;
        TimeForm form;
        const char *text;
    } const cases[] = {
        {0x00, 0x01, 0x2C, TimeForm::Decimal, "300"},
        {0x00, 0x01, 0x2C, TimeForm::Hexadecimal, "12C"},
        {0x00, 0x01, 0x2C, TimeForm::Time, "00 Days,  00:01:00.0"},
        {0x00, 0x00, 0x07, TimeForm::Time, "00 Days,  00:00:01.4"},
        {0xFF, 0xFF, 0xFF, TimeForm::Time, "38 Days,  20:04:03.0"},
        {0x00, 0x00, 0x00, TimeForm::Time, "00 Days,  00:00:00.0"},
    };
    for (const Case &c : cases) {
        const codec::Formats f = formsOf(c.form, EndCharForm::Hexadecimal, SweepThresholdForm::Hexadecimal,
                                         SysIdForm::Hexadecimal);
        const EepromImage image = pageAImage({{0x7A, c.high}, {0x7B, c.mid}, {0x7C, c.low},
                                              {0x7D, c.high}, {0x7E, c.mid}, {0x7F, c.low}});
        const codec::DecodeResult d = codec::decodeGuiView(QM6430, image, table, f);
        EXPECT_EQ(textOf(d, "Sleep_Time_Box"), QString::fromLatin1(c.text));
        EXPECT_EQ(textOf(d, "Wait_Time_Box"), QString::fromLatin1(c.text));
        // ... and back to the same three bytes from a zeroed image.
        EepromImage zeroed = image;
        // Zeroing all six bytes means the bytes compared below can only come from the encode.
        zeroed.setBytes(0x7A, QByteArray(6, '\0'));
        const codec::EncodeResult out = codec::encodeGuiView(QM6430, viewAfter(d), table, f, zeroed);
        ASSERT_TRUE(out.ok) << out.field.toStdString();
        EXPECT_EQ(out.image.bytes(0x7A, 6), image.bytes(0x7A, 6)) << c.text;
    }
}

TEST(CodecPageA, SweepThresholdAndAtCommandShareByte79)
{
    const ParamTable table = rowTableFor(QM6430);
    // Default Formats show the threshold in hexadecimal, as the "15" below shows.
    const codec::Formats hex{};
    // 95h has bit 7 set and low seven bits 15h. The set bit leaves AT_Command_Check at 0.
    codec::DecodeResult d = codec::decodeGuiView(QM6430, pageAImage({{0x79, 0x95}}), table, hex);
    EXPECT_EQ(textOf(d, "Sweep_Threshold_Box"), QStringLiteral("15"));
    codec::ViewState view = viewAfter(d);
    EXPECT_EQ(view.number(QStringLiteral("AT_Command_Check")), 0);
    // The base holds 15h, so the 95h written back comes from the unticked check setting bit 7
    // again.
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, hex, pageAImage({})).image.byte(0x79), 0x95);

    codec::Formats dec;
    dec.sweepThreshold = SweepThresholdForm::Decimal;
    // 15h has bit 7 clear, which ticks the check, and the threshold reads 21 in decimal.
    d = codec::decodeGuiView(QM6430, pageAImage({{0x79, 0x15}}), table, dec);
    EXPECT_EQ(textOf(d, "Sweep_Threshold_Box"), QStringLiteral("21"));
    view = viewAfter(d);
    EXPECT_EQ(view.number(QStringLiteral("AT_Command_Check")), 1);
    // A typed 200 keeps its low seven bits: 72.
    view.texts.insert(QStringLiteral("Sweep_Threshold_Box"), QStringLiteral("200"));
    // 200 is C8h. With the check ticked bit 7 stays clear, leaving 48h.
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, dec, pageAImage({})).image.byte(0x79), 72);
}

TEST(CodecPageA, OneBitForBothPolarityBoxesAndThe485OneWins)
{
    const ParamTable table = rowTableFor(QM6430);
    // 4Ah = 11h sets bit 4, which both polarity checks show.
    const EepromImage image = pageAImage({{0x4A, 0x11}});
    codec::ViewState view = viewAfter(codec::decodeGuiView(QM6430, image, table, {}));
    EXPECT_EQ(view.number(QStringLiteral("Nine_Polar_Check")), 1);
    EXPECT_EQ(view.number(QStringLiteral("Polarity485_Check")), 1);
    view.numbers.insert(QStringLiteral("Nine_Polar_Check"), 0);
    // With only the nine-bit box cleared, the 485 box keeps bit 4 set.
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, {}, image).image.byte(0x4A) & 0x10, 0x10);
    view.numbers.insert(QStringLiteral("Polarity485_Check"), 0);
    // Once both are cleared, bit 4 goes to 0.
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, {}, image).image.byte(0x4A) & 0x10, 0);
}

TEST(CodecPageA, ListsThatCannotShowTheirByte)
{
    const ParamTable table = rowTableFor(QM6430);
    // Interface mode 0: no selection and a message; written back as 0.
    codec::DecodeResult d = codec::decodeGuiView(QM6430, pageAImage({{0x4A, 0xA8}}), table, {});
    EXPECT_TRUE(d.complete);
    // -1 is the no-selection step, and the decode still completes.
    EXPECT_EQ(stepsFor(d, QStringLiteral("Int_Mode_Box")).value(0).number, -1);
    EXPECT_EQ(messagesOf(d), QStringList{QStringLiteral("Invalid value set for Int Mode at address 4Ah.")});
    // The base holds 01h at 4Ah, yet the encode writes A8h, the decoded byte.
    EXPECT_EQ(codec::encodeGuiView(QM6430, viewAfter(d), table, {}, pageAImage({})).image.byte(0x4A), 0xA8);

    // Receive mode at 31h = FCh likewise gives no selection and its own message.
    d = codec::decodeGuiView(QM6430, pageAImage({{0x31, 0xFC}}), table, {});
    EXPECT_EQ(messagesOf(d), QStringList{QStringLiteral("Invalid value set for Receive Mode at address 31h.")});
    EXPECT_EQ(stepsFor(d, QStringLiteral("Receive_Mode_Box")).value(0).number, -1);

    // Server/client 0: the message, and the list keeps what it showed.
    d = codec::decodeGuiView(QM6430, pageAImage({{0x33, 0}}), table, {});
    EXPECT_EQ(messagesOf(d), QStringList{QStringLiteral("Invalid value set at address 33h.")});
    EXPECT_TRUE(stepsFor(d, QStringLiteral("Function_Box")).isEmpty());
    // before holds the list's earlier item 1, which the decode leaves in place. That item is
    // encoded as 2.
    codec::ViewState before;
    before.numbers.insert(QStringLiteral("Function_Box"), 1);
    EXPECT_EQ(codec::encodeGuiView(QM6430, viewAfter(d, before), table, {}, pageAImage({})).image.byte(0x33), 2);

    // Modes 5 to 7 are beyond the list: the decode stops before anything.
    for (int mode : {5, 6, 7}) {
        d = codec::decodeGuiView(QM6430, pageAImage({{0x4A, mode}}), table, {});
        EXPECT_FALSE(d.complete);
        // The message is the only step, and it carries no control.
        EXPECT_EQ(d.steps, QList<Step>{(Step{Step::Message, QString(), 0, kInvalidValues})});
    }
}

TEST(CodecPageA, EndCharRoundTripsEveryByteInEveryForm)
{
    const ParamTable table = rowTableFor(QM6430);
    // In each form all 256 bytes survive decode then encode. The base holds 55h, so a lost value
    // would show.
    for (EndCharForm form : {EndCharForm::Decimal, EndCharForm::Hexadecimal, EndCharForm::Character}) {
        codec::Formats f;
        f.endChar = form;
        for (int v = 0; v < 256; ++v) {
            const EepromImage image = pageAImage({{0x3E, v}});
            const codec::DecodeResult d = codec::decodeGuiView(QM6430, image, table, f);
            const codec::EncodeResult out = codec::encodeGuiView(QM6430, viewAfter(d), table, f, pageAImage({{0x3E, 0x55}}));
            ASSERT_TRUE(out.ok);
            EXPECT_EQ(out.image.byte(0x3E), v) << int(form);
        }
    }
    codec::Formats f;
    // 0Dh reads "D" in hexadecimal, the carriage return itself in character form, and 13 in
    // decimal.
    const std::pair<EndCharForm, QString> shown[] = {{EndCharForm::Hexadecimal, QStringLiteral("D")},
                                                     {EndCharForm::Character, QStringLiteral("\r")},
                                                     {EndCharForm::Decimal, QStringLiteral("13")}};
    for (const auto &[form, text] : shown) {
        f.endChar = form;
        EXPECT_EQ(textOf(codec::decodeGuiView(QM6430, pageAImage({{0x3E, 0x0D}}), table, f), "End_Char_Box"), text);
    }
    // An empty box in character form stores 0.
    f.endChar = EndCharForm::Character;
    codec::ViewState view = viewAfter(codec::decodeGuiView(QM6430, pageAImage({{0x3E, 0x41}}), table, f));
    view.texts.insert(QStringLiteral("End_Char_Box"), QString());
    // The base holds 41h, so the 0 comes from the encode rather than the base.
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, f, pageAImage({{0x3E, 0x41}})).image.byte(0x3E), 0);
}

TEST(CodecPageA, SystemIdTexts)
{
    const ParamTable table = rowTableFor(QM6430);
    codec::Formats chars;
    chars.sysId = SysIdForm::Characters;
    // Sys ID is the eight bytes 34h to 3Bh; the destination address is the six bytes 50h to 55h.
    const EepromImage image = pageAImage({{0x34, 0x41}, {0x35, 0x42}, {0x3B, 0xFF}, {0x50, 0x12}, {0x55, 0xEF}});

    const codec::DecodeResult hex = codec::decodeGuiView(QM6430, image, table, {});
    // Hex Sys ID text ends every byte with a space, the last one included. The destination address
    // has no trailing space.
    EXPECT_EQ(textOf(hex, "Sys_ID_Box"), QStringLiteral("41 42 00 00 00 00 00 FF ")); // 24 characters
    EXPECT_EQ(textOf(hex, "Dest_Addr_Box"), QStringLiteral("12 00 00 00 00 EF"));  // 17 characters

    // Typed "AB" in character form: the codes and six zero bytes.
    codec::ViewState view = viewAfter(codec::decodeGuiView(QM6430, pageAImage({}), table, chars));
    // The base is image, whose 3Bh is FFh, so the zeros show all eight bytes are written.
    view.texts.insert(QStringLiteral("Sys_ID_Box"), QStringLiteral("AB"));
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, chars, image).image.bytes(0x34, 8),
              QByteArray("AB\0\0\0\0\0\0", 8));
    // A character beyond one byte cannot be stored: the encode names the field.
    view.texts.insert(QStringLiteral("Sys_ID_Box"), QStringLiteral("A") + QChar(0x20AC));
    const codec::EncodeResult refused = codec::encodeGuiView(QM6430, view, table, chars, image);
    EXPECT_FALSE(refused.ok);
    // The refusal reports the field label, not the control name.
    EXPECT_EQ(refused.field, QStringLiteral("Sys ID"));
}

TEST(CodecPageA, SystemIdWithAZeroInsideIsShownInHexSoEveryByteComesBack)
{
    const ParamTable table = rowTableFor(QM6430);
    codec::Formats chars;
    chars.sysId = SysIdForm::Characters;
    // The zero at 35h sits between 41h and 42h, where character form cannot show it.
    const EepromImage image = pageAImage({{0x34, 0x41}, {0x35, 0x00}, {0x36, 0x42}, {0x3B, 0x0D}});
    const codec::DecodeResult d = codec::decodeGuiView(QM6430, image, table, chars);
    const QList<Step> steps = stepsFor(d, QStringLiteral("Sys_ID_Box"));
    // A SysIdHex step comes first, then the text step, and d.formats reports hexadecimal.
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0].kind, Step::SysIdHex);
    EXPECT_EQ(steps[1].text, QStringLiteral("41 00 42 00 00 00 00 0D "));
    EXPECT_EQ(d.formats.sysId, SysIdForm::Hexadecimal);
    // Encoding with d.formats rather than chars reads the text as hex, which brings every byte
    // back.
    const codec::EncodeResult out = codec::encodeGuiView(QM6430, viewAfter(d), table, d.formats, pageAImage({}));
    EXPECT_EQ(out.image.bytes(0x34, 8), image.bytes(0x34, 8));

    // Zeros only after the characters: shown as characters, all back too.
    const EepromImage tail = pageAImage({{0x34, 0x41}, {0x35, 0xE9}});
    const codec::DecodeResult t = codec::decodeGuiView(QM6430, tail, table, chars);
    // E9h shows as the character of that code, and the six zero bytes after it are not shown.
    EXPECT_EQ(textOf(t, "Sys_ID_Box"), QStringLiteral("A") + QChar(0xE9));
    EXPECT_EQ(codec::encodeGuiView(QM6430, viewAfter(t), table, chars, pageAImage({})).image.bytes(0x34, 8),
              tail.bytes(0x34, 8));
}

TEST(CodecPageA, BaudCheckIsSetWithTheBaudHandlersHeldOffThenTheRegister)
{
    // 4Fh = 10h ticks Baud_Check, and 40h and 41h hold the baud high and low, FFE2h.
    const codec::DecodeResult d = codec::decodeGuiView(QM6430, pageAImage({{0x4F, 0x10}, {0x40, 0xFF}, {0x41, 0xE2}}),
                                                       rowTableFor(QM6430), {});
    // indexOf returns -1 when the step is missing. The assert also keeps check - 1 in range.
    const int check = d.steps.indexOf(Step{Step::Check, QStringLiteral("Baud_Check"), 1, {}});
    ASSERT_GT(check, 0);
    EXPECT_EQ(d.steps[check - 1], (Step{Step::UpdatingBaud, QString(), 1, {}}));
    EXPECT_EQ(d.steps[check + 1], (Step{Step::UpdatingBaud, QString(), 0, {}}));
    EXPECT_EQ(d.steps[check + 2], (Step{Step::UpDown, QStringLiteral("Baud_UD"), 0xFFE2, QStringLiteral("Baud_Box")}));
}

// ---- failures --------------------------------------------------------------------

TEST(CodecEncode, AFieldThatCannotBeStoredFailsTheWholeEncodeNamingIt)
{
    const ParamTable table = rowTableFor(QM6430);
    const EepromImage image = pageAImage({{0x7A, 0x01}});
    const codec::ViewState good = viewAfter(codec::decodeGuiView(QM6430, image, table, {}));
    // The unedited view encodes, so each failure below comes from its one edited box.
    ASSERT_TRUE(codec::encodeGuiView(QM6430, good, table, {}, image).ok);
    struct Case
    {
        const char *control, *text, *field;
        // Times default to hexadecimal. 1000000h and decimal 16777216 are both 2 to the 24th, one
        // past three bytes, and 99 days passes the 38-day maximum. End char 100h is 256, channel
        // 4Dh is 77, and 65536 does not fit the two baud bytes.
        TimeForm form = TimeForm::Hexadecimal;
    } const cases[] = {
        {"Sleep_Time_Box", "", "Sleep Time"},
        {"Sleep_Time_Box", "XYZ", "Sleep Time"},
        {"Wait_Time_Box", "1000000", "Wait Time"},                     // beyond 24 bits
        {"Wait_Time_Box", "16777216", "Wait Time", TimeForm::Decimal}, // the same in decimal
        {"Sleep_Time_Box", "99 Days,  00:00:00.0", "Sleep Time", TimeForm::Time},
        {"End_Char_Box", "100", "End Char"},
        {"Sweep_Threshold_Box", "G", "Sweep Threshold"},
        {"Generic_TextBox_558", "4D", "Channel Number"}, // RF Channel (2Eh): beyond 76
        {"Generic_TextBox_579", "", "Packet Length"},
        {"Baud_Box", "65536", "Baud"},
    };
    for (const Case &c : cases) {
        codec::Formats f;
        f.sleepTime = f.waitTime = c.form;
        codec::ViewState view = viewAfter(codec::decodeGuiView(QM6430, image, table, f));
        view.texts.insert(QString::fromLatin1(c.control), QString::fromLatin1(c.text));
        const codec::EncodeResult out = codec::encodeGuiView(QM6430, view, table, f, image);
        EXPECT_FALSE(out.ok) << c.control << " " << c.text;
        EXPECT_EQ(out.field, QString::fromLatin1(c.field)) << c.control;
        EXPECT_TRUE(out.image.sameBytes(image)) << c.control; // nothing half written
    }
}

// ---- early stop --------------------------------------------------------------------

TEST(CodecEarlyStop, ADecodeThatStopsLeavesWhatItDidNotReachOutOfTheEncode)
{
    const ParamTable table = rowTableFor(QM6430);
    // The module shown before.
    const EepromImage before = pageAImage({{0x40, 0xFF}, {0x41, 0x10}, {0x4F, 0x10}, {0x50, 0xAA}, {0x34, 0x31}});
    codec::ViewState view = viewAfter(codec::decodeGuiView(QM6430, before, table, {}));
    // The new one has a date of birth that is not BCD.
    const EepromImage next = pageAImage({{0x40, 0xFF}, {0x41, 0xE2}, {0xF4, 0x1A}, {0x50, 0x01}, {0x34, 0x32}, {0x2E, 5}});
    const codec::DecodeResult d = codec::decodeGuiView(QM6430, next, table, {});
    EXPECT_FALSE(d.complete);
    EXPECT_EQ(messagesOf(d).last(), kInvalidValues);
    // The view keeps the old values wherever the stopped decode set nothing.
    view = viewAfter(d, view);
    const QSet<QString> unreached{QStringLiteral("Baud_Check"), QStringLiteral("Baud_UD"),
                                  QStringLiteral("Dest_Addr_Box"), QStringLiteral("Sys_ID_Box")};
    for (const QString &field : unreached)
        EXPECT_FALSE(d.reached.contains(field)) << field.toStdString();
    EXPECT_TRUE(d.reached.contains(QStringLiteral("Generic_TextBox_558")));

    codec::StaleFields stale;
    // record keeps the controls the decode did not reach. leaveOut then returns those the view has
    // not changed since.
    stale.record(QM6430, d, view, table, {});
    const QStringList remembered = stale.fields();
    EXPECT_EQ(QSet<QString>(remembered.begin(), remembered.end()), unreached);
    QSet<QString> leaveOut = stale.leaveOut(QM6430, view, table, {});
    EXPECT_EQ(leaveOut, unreached);
    codec::EncodeResult out = codec::encodeGuiView(QM6430, view, table, {}, next, leaveOut);
    ASSERT_TRUE(out.ok);
    EXPECT_TRUE(out.image.sameBytes(next)) << firstDifference(out.image, next);
    // Without the mend the values of the module before would be written.
    EXPECT_FALSE(codec::encodeGuiView(QM6430, view, table, {}, next).image.sameBytes(next));

    // A control the user changes afterwards is written again.
    view.texts.insert(QStringLiteral("Dest_Addr_Box"), QStringLiteral("01 02 03 04 05 06"));
    leaveOut = stale.leaveOut(QM6430, view, table, {});
    EXPECT_FALSE(leaveOut.contains(QStringLiteral("Dest_Addr_Box")));
    out = codec::encodeGuiView(QM6430, view, table, {}, next, leaveOut);
    EXPECT_EQ(out.image.bytes(0x50, 6), QByteArray("\1\2\3\4\5\6"));
    // The baud bytes 40h and 41h keep next's values, since those controls are still left out.
    EXPECT_EQ(out.image.bytes(0x40, 2), next.bytes(0x40, 2));

    // A complete decode forgets them.
    stale.record(QM6430, codec::decodeGuiView(QM6430, before, table, {}), view, table, {});
    EXPECT_TRUE(stale.fields().isEmpty());
}

TEST(CodecEarlyStop, ShownInAnotherFormAStaleValueIsStillStale)
{
    const ParamTable table = rowTableFor(QM6430);
    codec::ViewState view;
    // Hex text for 41h, 42h and six zeros is the value the stale record holds.
    view.texts.insert(QStringLiteral("Sys_ID_Box"), QStringLiteral("41 42 00 00 00 00 00 00 "));
    const codec::DecodeResult d = codec::decodeGuiView(QM6430, pageAImage({{0xF4, 0xAA}}), table, {});
    view = viewAfter(d, view);
    codec::StaleFields stale;
    stale.record(QM6430, d, view, table, {});
    codec::Formats chars;
    chars.sysId = SysIdForm::Characters;
    view.texts.insert(QStringLiteral("Sys_ID_Box"), QStringLiteral("AB"));
    // "AB" in character form stands for the same bytes, so the control still counts as unchanged.
    EXPECT_TRUE(stale.leaveOut(QM6430, view, table, chars).contains(QStringLiteral("Sys_ID_Box")));
}

TEST(CodecEarlyStop, PageBStopsAtTheDivisorAndPutsThePageBaseBack)
{
    const ParamTable table = rowTableFor(QM7380);
    // 42h = 0 stops page B at the divisor. 5Dh = 7 must come back untouched.
    const EepromImage image = imageWith({{0x42, 0}, {0x5D, 7}});
    const codec::DecodeResult d = codec::decodeGuiView(QM7380, image, table, {});
    EXPECT_FALSE(d.complete);
    QList<int> bases;
    for (const Step &s : d.steps) {
        if (s.kind == Step::PageBase)
            bases.append(s.number);
    }
    // The base is set to 1536 and then back to 256 before the decode stops.
    EXPECT_EQ(bases, (QList<int>{1536, 256}));
    for (const char *field : {"VQ_Baud_UD_0", "Generic_TextBox_349", "QM6410_Dest_Addr_Box"})
        EXPECT_FALSE(d.reached.contains(QString::fromLatin1(field))) << field;
    // The extra rows were shown through their own controls.
    EXPECT_FALSE(stepsFor(d, QStringLiteral("Generic_TextBox_1615")).isEmpty());

    // With the divisor stale the timing rows are stored as shown, not fitted
    // to the rate of the module before.
    codec::ViewState view;
    view.texts.insert(QStringLiteral("VQ_Baud_Comb_Box_2"), QStringLiteral("9600"));
    view.texts.insert(QStringLiteral("VQ_BaudBox0"), QStringLiteral("250"));
    view = viewAfter(d, view);
    for (const RowSpec &rs : productRows(QM7380))
        view.texts.insert(QStringLiteral("Generic_TextBox_%1").arg(rs.controlIndex()), QStringLiteral("1"));
    codec::StaleFields stale;
    stale.record(QM7380, d, view, table, {});
    const codec::EncodeResult out
        = codec::encodeGuiView(QM7380, view, table, {}, image, stale.leaveOut(QM7380, view, table, {}));
    ASSERT_TRUE(out.ok) << out.field.toStdString();
    // Both timing rows keep their typed 1 rather than a fitted value.
    EXPECT_EQ(out.image.byte(0x58), 1);
    EXPECT_EQ(out.image.byte(0x3F), 1);
    EXPECT_EQ(out.image.byte(0x42), 0);
    EXPECT_EQ(out.image.byte(0x5D), 7);
}

TEST(CodecDecode, AnEmptyImageStopsAtOnceAndAnUnknownProductDoesNothing)
{
    EepromImage empty;
    const codec::DecodeResult d = codec::decodeGuiView(QM7310, empty, rowTableFor(QM7310), {});
    EXPECT_FALSE(d.complete);
    EXPECT_EQ(messagesOf(d), QStringList{kInvalidValues});
    // Product 0 has no rules: the decode makes no steps and the rule list is empty.
    const codec::DecodeResult none = codec::decodeGuiView(0, imageWith({}), ParamTable{}, {});
    EXPECT_TRUE(none.steps.isEmpty());
    EXPECT_TRUE(codec::encodeRules(0).isEmpty());
}

TEST(CodecRules, FeatureCheckBoxLists)
{
    EXPECT_EQ(codec::featureCheckBoxes(QM8110).size(), 9);
    EXPECT_EQ(codec::featureCheckBoxes(QM6430).size(), 19);
    // QM5910 returns exactly these five names, in this order.
    EXPECT_EQ(codec::featureCheckBoxes(QM5910),
              (QStringList{QStringLiteral("BeaconAlways_Check"), QStringLiteral("PacketFrame2_Check"),
                           QStringLiteral("REEnable_Check"), QStringLiteral("XonXoff_Check"),
                           QStringLiteral("SyncChannel2_Check")}));
    EXPECT_TRUE(codec::featureCheckBoxes(0).isEmpty());
}

} // namespace
