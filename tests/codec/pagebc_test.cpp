// Pages B and C: the read-only texts, the lists and markers, the baud
// register, and what the decode does with images it cannot show.
#include "codecfixtures.h"

#include "params/codecrules.h"
#include "params/codecstale.h"
#include "params/codectexts.h"
#include "params/codectiming.h"

using namespace veltrio;
using namespace veltrio::test;
using codec::Step;

namespace {

// ---- read-only labels --------------------------------------------------------

TEST(CodecTexts, DateOfBirth)
{
    // The four bytes are BCD. A month outside 1–12 or a day outside 1–31 gives "Not available",
    // and a nibble above 9 gives no text at all.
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
        // The date is read from four consecutive bytes starting at E0h: month, day, century and
        // year.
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
    // Six bytes from 80h, each followed by a space, including the last.
    EXPECT_EQ(codec::macText(image, 0x80), QStringLiteral("&MAC Address:  00 A8 3C 0F 0F F0 "));
    // The explicit length of 8 makes the QByteArray take the byte 0xE9 and the bytes after it as
    // given.
    image.setBytes(0x1D, QByteArray("QM64\xE9V1.", 8));
    EXPECT_EQ(codec::firmwareText(image, 0x1D), QStringLiteral("&Firmware Version:  QM64") + QChar(0xE9)
                                                    + QStringLiteral("V1."));
}

// 42h is set to 1 so the baud register is not 0, which would stop the decode before these boxes.
TEST(CodecTexts, ByteStringsOfPageB)
{
    EepromImage image = imageWith({{0x70, 0x0A}, {0x75, 0xFF}, {0xD0, 0x01}, {0xD6, 0xBC}, {0x42, 1}});
    const codec::DecodeResult d = codec::decodeGuiView(QM7310, image, rowTableFor(QM7310), {});
    // Six bytes from 70h with no trailing space, and seven key bytes from D0h below.
    EXPECT_EQ(stepsFor(d, QStringLiteral("QM6410_Dest_Addr_Box")).value(0).text, QStringLiteral("0A 00 00 00 00 FF"));
    EXPECT_EQ(stepsFor(d, QStringLiteral("DESKey_Box")).value(0).text, QStringLiteral("01 00 00 00 00 00 BC"));
}

// ---- lists ---------------------------------------------------------------------

TEST(CodecLists, BackoffItemsAndTheirBytes)
{
    // The item is the bit length of the byte: 0 gives 0, 3 gives 2, 4 gives 3, 128 and above give
    // 8. backoffByte turns item k back into 2^k − 1, so the byte 5 comes back as 7.
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {5, 3}, {7, 3},
                                         {8, 4}, {127, 7}, {128, 8}, {200, 8}, {255, 8}};
    for (const auto &[byte, item] : cases)
        EXPECT_EQ(codec::backoffItem(quint8(byte)), item) << byte;
    for (int item = 0; item <= 8; ++item)
        EXPECT_EQ(codec::backoffByte(item), (1 << item) - 1);
}

// Page C byte 41h is read through v − 1. Its low two bits pick the list item and bit 2 ticks
// Quorvel_Check. 6 gives 5, which is item 1 with Quorvel ticked, and 9 gives 8, which is item 0
// with Quorvel cleared.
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
        const codec::DecodeResult d = codec::decodeGuiView(QM6490, imageWith({{0x41, byte}, {0x42, 1}}), table, {});
        EXPECT_FALSE(d.complete) << byte;
        EXPECT_EQ(messagesOf(d), QStringList{kInvalidValuesMessage}) << byte;
        EXPECT_TRUE(stepsFor(d, QStringLiteral("Box_VQ_Function2")).isEmpty());
        EXPECT_TRUE(stepsFor(d, QStringLiteral("VQ_Baud_UD_1")).isEmpty());
    }
}

TEST(CodecLists, PageBServerClientByteOutOfRangeBecomesClient)
{
    // Page B handles the same case differently: 41h of 0 is replaced with Client (item 1), and the
    // decode carries on.
    const codec::DecodeResult d = codec::decodeGuiView(QM7310, imageWith({{0x41, 0}, {0x42, 1}}), rowTableFor(QM7310), {});
    const QList<Step> steps = stepsFor(d, QStringLiteral("Box_VQ_Function"));
    ASSERT_EQ(steps.size(), 1);
    EXPECT_EQ(steps[0].number, 1);
    EXPECT_EQ(messagesOf(d), QStringList{QStringLiteral("Invalid value set at address 41h.  Setting to Client.")});
    // The message comes before the list is set.
    const int message = d.steps.indexOf(Step{Step::Message, QString(), 0, messagesOf(d)[0]});
    EXPECT_LT(message, d.steps.indexOf(steps[0]));
}

// A marker byte ticks its check only at E3h. When unticked it is written as FFh if it was E3h, and
// any other value is left as it was.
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
        view.numbers.insert(QStringLiteral("ModemMode_Check"), 0);
        // Every row box is set to "1" so that no row limit fails the encode, and the only byte
        // under test is the marker.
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
    // On QM6410 the register is two bytes, 43h high and 42h low: 0x01 × 256 + 0x80 = 384.
    const codec::DecodeResult d = codec::decodeGuiView(QM6410, imageWith({{0x43, 0x01}, {0x42, 0x80}}), t6410, {});
    EXPECT_EQ(stepsFor(d, QStringLiteral("VQ_Baud_UD_0")).value(0),
              (Step{Step::UpDown, QStringLiteral("VQ_Baud_UD_0"), 384, QStringLiteral("VQ_BaudBox0")}));
    const codec::DecodeResult d7310 = codec::decodeGuiView(QM7310, imageWith({{0x43, 0x01}, {0x42, 0x80}}),
                                                           rowTableFor(QM7310), {});
    // QM7310 reads only 42h, so the same image gives 0x80 and ignores 43h.
    EXPECT_EQ(stepsFor(d7310, QStringLiteral("VQ_Baud_UD_0")).value(0).number, 0x80);
    // A register of 0 is beyond the up-down's range: the decode stops.
    const codec::DecodeResult zero = codec::decodeGuiView(QM7310, imageWith({{0x43, 0x01}}), rowTableFor(QM7310), {});
    EXPECT_FALSE(zero.complete);
    EXPECT_TRUE(stepsFor(zero, QStringLiteral("VQ_Baud_UD_0")).isEmpty());
}

TEST(CodecDecode, AnEmptyImageStopsAtOnceAndAnUnknownProductDoesNothing)
{
    EepromImage empty;
    // An image never filled stops at once with the general invalid-values message.
    const codec::DecodeResult d = codec::decodeGuiView(QM7310, empty, rowTableFor(QM7310), {});
    EXPECT_FALSE(d.complete);
    EXPECT_EQ(messagesOf(d), QStringList{kInvalidValuesMessage});
    // Product 0 has no rules: no decode steps, no encode rules and no feature check boxes.
    const codec::DecodeResult none = codec::decodeGuiView(0, imageWith({}), ParamTable{}, {});
    EXPECT_TRUE(none.steps.isEmpty());
    EXPECT_TRUE(codec::encodeRules(0).isEmpty());
}

TEST(CodecRules, FeatureCheckBoxLists)
{
    EXPECT_EQ(codec::featureCheckBoxes(QM8110).size(), 9);
    // Only counts are checked for these two products. QM5910 below is checked name by name and in
    // order.
    EXPECT_EQ(codec::featureCheckBoxes(QM6430).size(), 19);
    EXPECT_EQ(codec::featureCheckBoxes(QM5910),
              (QStringList{QStringLiteral("BeaconAlways_Check"), QStringLiteral("PacketFrame2_Check"),
                           QStringLiteral("REEnable_Check"), QStringLiteral("XonXoff_Check"),
                           QStringLiteral("SyncChannel2_Check")}));
    EXPECT_TRUE(codec::featureCheckBoxes(0).isEmpty());
}

} // namespace
