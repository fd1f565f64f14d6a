// The production tools' rules without a module: scanned addresses, the date
// bytes, the products each tool takes, and each tool's edits to an image.
#include "base/eepromimage.h"
#include "base/products.h"
#include "radio/productiontools.h"

#include <QPair>
#include <QRandomGenerator>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

using namespace veltrio;
using namespace veltrio::production;

namespace {

// The address prefix the cases scan with, and the one prefixFromSetting falls back to.
const QString kPrefix = QStringLiteral("00A83C");

// Turns hex text into the raw bytes the tools take and return.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text));
}

/// An image that holds a different value at nearly every address.
EepromImage patterned()
{
    // Because 11 is odd, a * 11 + 5 taken modulo 256 gives each of the 256 addresses its own
    // value, so a byte copied to the wrong place cannot match by chance.
    EepromImage image;
    for (int a = 0; a < 256; ++a)
        image.setByte(a, quint8(a * 11 + 5));
    image.setHasImage(true);
    return image;
}

} // namespace

// Twelve hex digits with no spaces or line ends. The prefix must match the set one exactly, case
// included, while the other six digits may be in either case. The result is the six bytes, so case
// no longer matters after parsing.
TEST(ScannedAddress, TwelveHexDigitsWithThePrefix)
{
    const struct
    {
        const char *text;
        const char *bytes; // nullptr: refused
    } cases[] = {
        {"00A83C000010", "00A83C000010"},
        {"00A83C0f0aB1", "00A83C0F0AB1"}, // the module's own digits in either case
        {"00a83c000010", nullptr},        // the prefix as written
        {"00A83C00001", nullptr},         // 11 characters
        {"00A83C0000100", nullptr},       // 13
        {"00A83C00001G", nullptr},        // not hexadecimal
        {"00A83C 00010", nullptr},
        {" 00A83C00001", nullptr},
        {"00A83D000010", nullptr}, // another maker's prefix
        {"00A83C000010\n", nullptr},     // a scanner's line end is a 13th character
        {"00A83C000010\r\n", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        // Returns an empty optional for a refused text and the six address bytes otherwise.
        const auto parsed = parseScannedAddress(QString::fromLatin1(c.text), kPrefix);
        if (c.bytes) {
            ASSERT_TRUE(parsed.has_value()) << c.text;
            EXPECT_EQ(*parsed, hex(c.bytes)) << c.text;
        } else {
            EXPECT_FALSE(parsed.has_value()) << c.text;
        }
    }
    // Another prefix from the settings.
    EXPECT_TRUE(parseScannedAddress(QStringLiteral("112233445566"), QStringLiteral("112233")).has_value());
    EXPECT_FALSE(parseScannedAddress(QStringLiteral("00A83C000010"), QStringLiteral("112233")).has_value());
}

TEST(ScannedAddress, PrefixSettingFallsBackToTheMakersPrefix)
{
    // Only exactly six upper-case hex digits are taken from the setting. An empty, short, long,
    // non-hex or lower-case setting, or one with a line end, falls back to "00A83C".
    const struct
    {
        const char *stored;
        const char *used;
    } cases[] = {{"112233", "112233"},  {"00A83C", "00A83C"}, {"", "00A83C"},      {"11223", "00A83C"},
                 {"1122334", "00A83C"}, {"11223g", "00A83C"}, {"00a83c", "00A83C"},
                 {"112233\n", "00A83C"}};
    for (const auto &c : cases)
        EXPECT_EQ(prefixFromSetting(QString::fromLatin1(c.stored)), QString::fromLatin1(c.used)) << c.stored;
}

// Four BCD bytes: month, day, then the year's two halves, so 5 January 2008 gives 01 05 20 08.
TEST(PairingDate, CalendarFieldsAsBcd)
{
    const struct
    {
        QDate date;
        const char *bytes;
    } cases[] = {
        {QDate(2007, 12, 25), "12252007"}, {QDate(2008, 1, 5), "01052008"},  {QDate(2000, 10, 1), "10012000"},
        {QDate(2099, 9, 30), "09302099"},  {QDate(2031, 2, 28), "02282031"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(bcdDate(c.date).toHex(), QByteArray(c.bytes)) << c.date.toString().toStdString();
}

// Returns 1 when the partner's last three bytes form a greater number than the module's and 2
// otherwise, equal included: 000010h against 000020h gives 1.
TEST(Pairing, ServerWhenThePartnersNumberIsGreater)
{
    const QByteArray a = hex("00A83C000010");
    const QByteArray b = hex("00A83C000020");
    EXPECT_EQ(serverClientByte(a, b), 1);
    EXPECT_EQ(serverClientByte(b, a), 2);
    EXPECT_EQ(serverClientByte(a, a), 2);
    // Only the last three bytes count, as unsigned numbers.
    EXPECT_EQ(serverClientByte(hex("FFFFFF000010"), hex("00A83C800000")), 1);
    // The comparison is unsigned: FF0000h is greater than 00FFFFh, so the result is 2.
    EXPECT_EQ(serverClientByte(hex("00A83CFF0000"), hex("00A83C00FFFF")), 2);
}

TEST(ToolEdits, EachToolChangesItsBytesAndNothingElse)
{
    const QByteArray module = hex("00A83C000010");
    const QByteArray partner = hex("00A83C000020");
    const QDate date(2008, 1, 5);
    const RandomPairing pairing{76, 0xBEEF};
    const EepromImage base = patterned();
    // Expected bytes are computed from the base image: the client address at 28h..2Dh, bit 7 of
    // 4Fh set or cleared, and 16 copies of the tune bytes at 4Bh and 4Ah.
    const QByteArray client = base.bytes(0x28, 6).toHex();
    const QByteArray autoDestOn = QByteArray(1, char(base.byte(0x4F) | 0x80)).toHex();
    const QByteArray autoDestOff = QByteArray(1, char(base.byte(0x4F) & 0x7F)).toHex();
    const QByteArray crystal = QByteArray(16, char(base.byte(0x4B))).toHex();
    const QByteArray discriminator = QByteArray(16, char(base.byte(0x4A))).toHex();

    using Runs = QList<QPair<int, QByteArray>>; // first address, bytes in hex
    // Each case applies one edit to the patterned image and lists the runs it must write; every
    // address outside these runs must keep its base value.
    const struct
    {
        const char *name;
        std::function<EepromImage(const EepromImage &)> edit;
        Runs changes; // every other byte stays as it was
    } cases[] = {
        {"pairing with a partner",
         [&](const EepromImage &i) { return pairingEdits(i, module, partner, date); },
         {{0x80, "00A83C000010"}, {0x90, "37333130"}, {0xE0, "01052008"}, {0x70, "00A83C000020"}, {0x41, "01"}}},
        {"pairing as the client",
         [&](const EepromImage &i) { return pairingEdits(i, partner, module, date); },
         {{0x80, "00A83C000020"}, {0x90, "37333130"}, {0xE0, "01052008"}, {0x70, "00A83C000010"}, {0x41, "02"}}},
        {"pairing without a partner",
         [&](const EepromImage &i) { return pairingEdits(i, module, module, date); },
         {{0x80, "00A83C000010"}, {0x90, "37333130"}, {0xE0, "01052008"}}},
        {"prog MAC",
         [&](const EepromImage &i) { return progMacEdits(i, module); },
         {{0x80, "00A83C000010"}, {0x70, "FFFFFFFFFFFF"}, {0x41, "02"}}},
        {"random pairing, client",
         [&](const EepromImage &i) { return randomClientEdits(i, pairing); },
         {{0x4F, autoDestOn}, {0x33, "02"}, {0x2E, "4C"}, {0x34, client + "BEEF"}}},
        {"random pairing, server",
         [&](const EepromImage &i) { return randomServerEdits(i, module, pairing); },
         {{0x4F, autoDestOff}, {0x50, "00A83C000010"}, {0x33, "01"}, {0x2E, "4C"}, {0x34, "00A83C000010BEEF"}}},
        {"temperature tables",
         [](const EepromImage &i) { return temperatureTableEdits(i); },
         {{0xA0, crystal}, {0xB0, discriminator}}},
    };
    // Builds the expected image by writing the listed runs over a copy of the base.
    for (const auto &c : cases) {
        EepromImage expected = base;
        for (const auto &run : c.changes)
            expected.setBytes(run.first, QByteArray::fromHex(run.second));
        const EepromImage edited = c.edit(base);
        // Whole images are compared as space-separated hex, so a failure shows exactly which bytes
        // differ.
        EXPECT_EQ(edited.bytes().toHex(' '), expected.bytes().toHex(' ')) << c.name;
        EXPECT_TRUE(edited.hasImage()) << c.name;
        // The edits change bytes only; the present flag and the area are carried over from the
        // input.
        EXPECT_EQ(edited.area(), base.area()) << c.name;
    }
}

TEST(ToolEdits, AutoDestinationBitFollowsTheRoleWhateverItWas)
{
    // Covers bit 7 clear and set, with other bits both empty and full: the client edit ORs in 80h,
    // the server edit masks with 7Fh, and the other seven bits stay as they were.
    for (quint8 before : {quint8(0x00), quint8(0x7F), quint8(0x80), quint8(0xFF), quint8(0x35)}) {
        EepromImage image = patterned();
        image.setByte(0x4F, before);
        EXPECT_EQ(randomClientEdits(image, {}).byte(0x4F), quint8(before | 0x80)) << int(before);
        EXPECT_EQ(randomServerEdits(image, QByteArray(6, '\0'), {}).byte(0x4F), quint8(before & 0x7F)) << int(before);
    }
}

TEST(ToolEdits, TemperatureTablesTakeTheTuneBytes)
{
    // Distinct tune values make it visible that 0xA0 takes 4Bh and 0xB0 takes 4Ah, not the other
    // way round.
    EepromImage image = patterned();
    image.setByte(0x4B, 0x3C);
    image.setByte(0x4A, 0x05);
    const EepromImage edited = temperatureTableEdits(image);
    EXPECT_EQ(edited.bytes(0xA0, 16), QByteArray(16, char(0x3C)));
    EXPECT_EQ(edited.bytes(0xB0, 16), QByteArray(16, char(0x05)));
}

TEST(RandomPairingDraw, ChannelAndSystemIdStayInTheirRanges)
{
    // A fixed seed makes the 5000 draws, and so the test, the same on every run.
    QRandomGenerator random(4711);
    QSet<int> channels;
    QSet<int> highBytes;
    for (int i = 0; i < 5000; ++i) {
        const RandomPairing p = drawRandomPairing(random);
        ASSERT_GE(p.channel, 0);
        ASSERT_LE(p.channel, 76);
        channels.insert(p.channel);
        highBytes.insert(p.systemId >> 8);
    }
    // Every channel and (nearly) every high byte occurs: the whole range is used.
    EXPECT_EQ(channels.size(), 77);
    EXPECT_GT(highBytes.size(), 250);

    // The same seed gives the same pairing.
    QRandomGenerator a(99);
    QRandomGenerator b(99);
    // Equal draws from equally seeded generators show that drawRandomPairing takes its randomness
    // only from the generator passed in.
    const RandomPairing pa = drawRandomPairing(a);
    const RandomPairing pb = drawRandomPairing(b);
    EXPECT_EQ(pa.channel, pb.channel);
    EXPECT_EQ(pa.systemId, pb.systemId);
}

TEST(ToolProducts, EachToolTakesOnlyTheProductsItIsMadeFor)
{
    const struct
    {
        ProductionTool tool;
        QList<int> accepted;
    } cases[] = {
        {ProductionTool::Pairing, {QM7310, QM7380, QM6410, QM8150, QM8110}},
        {ProductionTool::ProgMac, {QM7310, QM7380, QM6410, QM8150, QM8110}},
        {ProductionTool::VersionByte, {QM7310, QM7380, QM6410, QM8150, QM8110}},
        {ProductionTool::RandomPairing, {QM6430}},
        {ProductionTool::TempTables, {QM6410, QM6490, QM5910}},
    };
    for (const auto &c : cases) {
        // Steps through the product indexes from NoProduct to QM5910. Any product not listed for a
        // tool, NoProduct included, must be refused.
        for (int product = NoProduct; product <= QM5910; ++product)
            EXPECT_EQ(toolAccepts(c.tool, product), c.accepted.contains(product)) << int(c.tool) << " " << product;
    }
    // The refusal names the products the tool accepts and the one chosen. When no product is
    // chosen, it says so instead of naming one.
    EXPECT_EQ(refusalText(ProductionTool::Pairing, QM6430),
              QStringLiteral("\"Pairing\" is made for the QM7310, QM7380, QM6410, QM8150-5 and QM8110-250, not for the "
                             "QM6430 chosen.  Nothing was read or written."));
    EXPECT_EQ(refusalText(ProductionTool::RandomPairing, NoProduct),
              QStringLiteral("\"Rdm ChnSys\" is made for the QM6430, and no product is chosen.  Nothing was read "
                             "or written."));
    // The temperature tables refusal uses its own text rather than the list of products.
    EXPECT_EQ(refusalText(ProductionTool::TempTables, QM7310),
              QStringLiteral("Changes not updated.  Failed to calculate changes.  Use a different radio."));
}
