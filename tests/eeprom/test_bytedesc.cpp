// Byte descriptions and protected flags of every product family.
#include "base/products.h"
#include "radio/bytedesctable.h"

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

// Counts the addresses from 0 to 255 whose description is not the reserved text; each comparison
// adds 1 when it is true.
int namedCount(const ByteDescTable &t)
{
    int n = 0;
    for (int a = 0; a < 256; ++a)
        n += t.description(a) != QLatin1String(ByteDescTable::kReserved);
    return n;
}

// Counts the addresses from 0 to 255 whose protected flag is set.
int protectedCount(const ByteDescTable &t)
{
    int n = 0;
    for (int a = 0; a < 256; ++a)
        n += t.isProtected(a);
    return n;
}

// Compares all 256 descriptions and protected flags, and returns false at the first address where
// either one differs.
bool sameTable(const ByteDescTable &x, const ByteDescTable &y)
{
    for (int a = 0; a < 256; ++a) {
        if (x.description(a) != y.description(a) || x.isProtected(a) != y.isProtected(a))
            return false;
    }
    return true;
}

// named counts the non-reserved addresses of the plain build, lab counts the extra addresses the
// lab build names, and protectedBytes is the protected count of either build.
struct CountCase
{
    int product;
    int named;
    int lab;
    int protectedBytes;
};

} // namespace

class ByteDescCounts : public ::testing::TestWithParam<CountCase> {};

TEST_P(ByteDescCounts, NamedLabAndProtectedAddressesPerFamily)
{
    const CountCase c = GetParam();
    // The arguments are the product, the lab flag and the flag that disables protection; both
    // builds here keep protection on.
    const ByteDescTable plain = ByteDescTable::build(c.product, false, false);
    const ByteDescTable lab = ByteDescTable::build(c.product, true, false);
    EXPECT_EQ(namedCount(plain), c.named);
    // For example, a QM7310 names 84 addresses, and the lab build names 84 + 62 = 146.
    EXPECT_EQ(namedCount(lab), c.named + c.lab);
    EXPECT_EQ(protectedCount(plain), c.protectedBytes);
    // Protection must not depend on the lab flag, so both builds are held to the same count.
    EXPECT_EQ(protectedCount(lab), c.protectedBytes);
    // Lab names only fill addresses that would otherwise be reserved.
    for (int a = 0; a < 256; ++a) {
        if (plain.description(a) != QLatin1String(ByteDescTable::kReserved)) {
            EXPECT_EQ(lab.description(a), plain.description(a)) << a;
        }
    }
}

// NoProduct gives an all-reserved table with nothing protected. QM8150 and QM8110 repeat QM7310's
// counts and QM5910 repeats QM6490's, which the sibling test checks table by table.
INSTANTIATE_TEST_SUITE_P(Families, ByteDescCounts, ::testing::Values(
    CountCase{NoProduct, 0, 0, 0},
    CountCase{QM7310, 84, 62, 102},
    CountCase{QM8150, 84, 62, 102},
    CountCase{QM8110, 84, 62, 102},
    CountCase{QM7380, 82, 75, 102},
    CountCase{QM6410, 72, 81, 105},
    CountCase{QM6430, 56, 13, 70},
    CountCase{QM6490, 59, 85, 105},
    CountCase{QM5910, 59, 85, 105}));

TEST(ByteDesc, SiblingProductsShareTheirTables)
{
    for (bool lab : {false, true}) {
        EXPECT_TRUE(sameTable(ByteDescTable::build(QM8150, lab, false), ByteDescTable::build(QM7310, lab, false)));
        EXPECT_TRUE(sameTable(ByteDescTable::build(QM8110, lab, false), ByteDescTable::build(QM7310, lab, false)));
        EXPECT_TRUE(sameTable(ByteDescTable::build(QM5910, lab, false), ByteDescTable::build(QM6490, lab, false)));
    }
}

TEST(ByteDesc, IndexedRunsCountDownAsTheAddressRises)
{
    const ByteDescTable t = ByteDescTable::build(QM7310, false, false);
    EXPECT_EQ(t.description(0x1D), QStringLiteral("Firmware Version [7]"));
    EXPECT_EQ(t.description(0x24), QStringLiteral("Firmware Version [0]"));
    EXPECT_EQ(t.description(0x00), QStringLiteral("Copyright [28]"));
    EXPECT_EQ(t.description(0x85), QStringLiteral("IEEE MAC Address [0]"));
    EXPECT_EQ(t.description(0x25), QStringLiteral("Veltrio Reserved"));
}

TEST(ByteDesc, TemperatureRowsGiveCelsiusAndFahrenheit)
{
    // This is the lab build. The steps are 8 °C, and Fahrenheit is C × 1.8 + 32; for example, A5h
    // is -40 + 5 × 8 = 0 °C (32 °F), and -32 °C gives -25.6 °F.
    const ByteDescTable t = ByteDescTable::build(QM6410, true, false);
    const QChar deg(0xB0);
    EXPECT_EQ(t.description(0xA0), QStringLiteral("Crystal Pull at -40 ") + deg + QStringLiteral("C (-40") + deg + QStringLiteral("F)"));
    EXPECT_EQ(t.description(0xA1), QStringLiteral("Crystal Pull at -32 ") + deg + QStringLiteral("C (-25.6") + deg + QStringLiteral("F)"));
    EXPECT_EQ(t.description(0xA5), QStringLiteral("Crystal Pull at 0 ") + deg + QStringLiteral("C (32") + deg + QStringLiteral("F)"));
    EXPECT_EQ(t.description(0xAF), QStringLiteral("Crystal Pull at 80 ") + deg + QStringLiteral("C (176") + deg + QStringLiteral("F)"));
    EXPECT_EQ(t.description(0xB2), QStringLiteral("Discriminator at -24 ") + deg + QStringLiteral("C (-11.2") + deg + QStringLiteral("F)"));
    EXPECT_EQ(t.description(0xDE), QStringLiteral("Crystal Pull Table 2 at 72 ") + deg + QStringLiteral("C (161.6") + deg + QStringLiteral("F)"));
}

TEST(ByteDesc, QM6430CalibrationBytesAreProtectedButNamedOnlyInTheLabBuild)
{
    // On a QM6430, 3Ch and 3Dh are protected in both builds but only the lab build gives them
    // names; of F0h–FFh, every byte except FDh is protected.
    const ByteDescTable plain = ByteDescTable::build(QM6430, false, false);
    const ByteDescTable lab = ByteDescTable::build(QM6430, true, false);
    EXPECT_TRUE(plain.isProtected(0x3C));
    EXPECT_TRUE(plain.isProtected(0x3D));
    EXPECT_EQ(plain.description(0x3C), QStringLiteral("Veltrio Reserved"));
    EXPECT_EQ(lab.description(0x3C), QStringLiteral("Discriminator"));
    EXPECT_EQ(lab.description(0x3D), QStringLiteral("Crystal Pull"));
    for (int a = 0xF0; a <= 0xFF; ++a)
        EXPECT_EQ(plain.isProtected(a), a != 0xFD) << a;
}

TEST(ByteDesc, QM7380SerialPrefixIsProtectedOnlyInItsFirstFourBytes)
{
    // The sixteen prefix bytes count from [15] at 90h down to [0] at 9Fh, and only 90h–93h are
    // protected.
    const ByteDescTable t = ByteDescTable::build(QM7380, true, false);
    EXPECT_EQ(t.description(0x90), QStringLiteral("Serial Number Prefix [15]"));
    EXPECT_EQ(t.description(0x93), QStringLiteral("Serial Number Prefix [12]"));
    EXPECT_EQ(t.description(0x9F), QStringLiteral("Serial Number Prefix [0]"));
    for (int a = 0x90; a <= 0x9F; ++a)
        EXPECT_EQ(t.isProtected(a), a <= 0x93) << a;
}

TEST(ByteDesc, DisablingProtectionKeepsTheTexts)
{
    const ByteDescTable on = ByteDescTable::build(QM6490, true, false);
    // Setting the third argument clears every protected flag and leaves all 256 texts unchanged.
    const ByteDescTable off = ByteDescTable::build(QM6490, true, true);
    EXPECT_EQ(protectedCount(off), 0);
    for (int a = 0; a < 256; ++a)
        EXPECT_EQ(off.description(a), on.description(a));
}

TEST(ByteDesc, ModuleAddressProtectionFollowsTheProduct)
{
    // Address 28h is protected on a QM6430 but not on a QM7310.
    EXPECT_TRUE(ByteDescTable::build(QM6430, false, false).isProtected(0x28));
    EXPECT_FALSE(ByteDescTable::build(QM7310, false, false).isProtected(0x28));
}

TEST(ByteDesc, SpellingsDifferBetweenFamilies)
{
    // These exact spellings differ between families, and the same name can sit at different
    // addresses, such as Protocol Status at C0h and C2h.
    EXPECT_EQ(ByteDescTable::build(QM7380, false, false).description(0xC3), QStringLiteral("Random BackOff"));
    EXPECT_EQ(ByteDescTable::build(QM6410, false, false).description(0xC3), QStringLiteral("Random Backoff"));
    EXPECT_EQ(ByteDescTable::build(QM7310, false, false).description(0xC0), QStringLiteral("Protocol Status"));
    EXPECT_EQ(ByteDescTable::build(QM7380, false, false).description(0xC2), QStringLiteral("Protocol Status"));
    EXPECT_EQ(ByteDescTable::build(QM6490, true, false).description(0x37), QStringLiteral("Hop Multiply Value"));
}
