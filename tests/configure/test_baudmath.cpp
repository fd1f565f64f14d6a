/*
 * Tests the baud arithmetic in baud without widgets. It covers registers for list and calculator
 * rates, the rate a register produces, the strict 3% window against a group's standard items, the
 * text of the extra item, and the timeout and Byte Time limits. Each product index maps to a
 * Group, and group and crystal fix the formula. The expected numbers fit crystal / (32 × (65536 −
 * R)) for Qm6430, doubled with the flag; crystal / (32 × R) for Qm6410 and Qm6490; and crystal /
 * (64 × (256 − R)) for OneByte. Bad input comes back as an empty result or a non-Ok Outcome.
 */
#include "params/baudmath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace veltrio;
using baud::Group;
using baud::Outcome;

namespace {

// Crystal frequencies in hertz. 28224000 / 32 = 882000, the Qm6430 rate at register 65535.
constexpr qint64 kQm6430Crystal = 28224000;
constexpr qint64 k18432 = 18432000;
constexpr qint64 k14745 = 14745600;

// Ties go to the even integer on both signs, and only an exact half counts as a tie, so 2.5 gives
// 2 but 2.5000001 gives 3. 65444.125 is the unrounded Qm6430 register for 9600 baud.
TEST(Baud, RoundHalfEven)
{
    EXPECT_EQ(baud::roundHalfEven(0.5), 0);
    EXPECT_EQ(baud::roundHalfEven(1.5), 2);
    EXPECT_EQ(baud::roundHalfEven(2.5), 2);
    EXPECT_EQ(baud::roundHalfEven(2.5000001), 3);
    EXPECT_EQ(baud::roundHalfEven(-0.5), 0);
    EXPECT_EQ(baud::roundHalfEven(-1.5), -2);
    EXPECT_EQ(baud::roundHalfEven(65444.125), 65444);
}

// One list pick: the group, its crystal, the rate picked and the outcome expected. reg and doubled
// are checked only when the outcome is Ok.
struct ListCase
{
    Group group;
    qint64 crystal;
    qint64 rate;
    Outcome outcome;
    int reg;
    bool doubled;
};

TEST(Baud, ListPicksOfEveryGroup)
{
    // Worked example: 9600 on Qm6430 gives 65536 − 28224000 / (32 × 9600) = 65536 − 91.875, which
    // rounds to 65444. The Qm6430 limits come from register 0 (about 13.46 baud) and 1.03 × 882000
    // = 908460. For Qm6410, 296640 is 1.03 × 288000 (register 2), so 296000 matches and 296640
    // does not. For OneByte, 904 is the first whole rate above register 1's 903.53.
    const ListCase cases[] = {
        {Group::Qm6430, kQm6430Crystal, 9600, Outcome::Ok, 65444, false},
        {Group::Qm6430, kQm6430Crystal, 110, Outcome::Ok, 57518, false},
        {Group::Qm6430, kQm6430Crystal, 57600, Outcome::Ok, 65521, false},
        {Group::Qm6430, kQm6430Crystal, 115200, Outcome::Ok, 65521, true},
        {Group::Qm6430, kQm6430Crystal, 24500, Outcome::Ok, 65500, false},
        // The limits are accepted, but the strict 3% window still refuses them.
        {Group::Qm6430, kQm6430Crystal, 908460, Outcome::NoMatch, 0, false},
        {Group::Qm6430, kQm6430Crystal, 908461, Outcome::OutOfRange, 0, false},
        {Group::Qm6430, kQm6430Crystal, 13, Outcome::OutOfRange, 0, false}, // below about 13.46
        {Group::Qm6410, k18432, 9600, Outcome::Ok, 60, false},
        {Group::Qm6410, k18432, 115200, Outcome::Ok, 5, false},
        {Group::Qm6410, k18432, 110, Outcome::Ok, 5236, false},
        {Group::Qm6410, k18432, 109, Outcome::OutOfRange, 0, false},
        {Group::Qm6410, k18432, 296640, Outcome::NoMatch, 0, false},
        {Group::Qm6410, k18432, 296000, Outcome::Ok, 2, false},
        {Group::Qm6410, k18432, 296641, Outcome::OutOfRange, 0, false},
        {Group::OneByte, k14745, 1200, Outcome::Ok, 64, false},
        {Group::OneByte, k14745, 9600, Outcome::Ok, 232, false},
        {Group::OneByte, k14745, 115200, Outcome::Ok, 254, false},
        {Group::OneByte, k14745, 903, Outcome::OutOfRange, 0, false},
        {Group::OneByte, k14745, 904, Outcome::Ok, 1, false},
        {Group::Qm6490, k18432, 9600, Outcome::Ok, 60, false},
        {Group::Qm6490, k18432, 57600, Outcome::Ok, 10, false},
        {Group::Qm6490, k18432, 115200, Outcome::Ok, 5, false},
        {Group::Qm6490, k18432, 9599, Outcome::OutOfRange, 0, false},
        {Group::Qm6490, k18432, 110, Outcome::OutOfRange, 0, false},
    };
    // On an outcome mismatch the group is printed as its integer value next to the rate, so the
    // failing row can be found.
    for (const ListCase &c : cases) {
        const auto r = baud::fromListRate(c.group, c.crystal, c.rate);
        EXPECT_EQ(r.outcome, c.outcome) << int(c.group) << " " << c.rate;
        if (c.outcome == Outcome::Ok) {
            EXPECT_EQ(r.reg, c.reg) << c.rate;
            EXPECT_EQ(r.doubled, c.doubled) << c.rate;
        }
    }
}

TEST(Baud, ProducedRates)
{
    // Register 65444 leaves 92 counts: 28224000 / (32 × 92) ≈ 9586.956.
    EXPECT_NEAR(*baud::producedRate(Group::Qm6430, kQm6430Crystal, 65444), 9586.956, 0.001);
    EXPECT_FLOAT_EQ(*baud::producedRate(Group::Qm6430, kQm6430Crystal, 65528), 110250.f);
    EXPECT_FLOAT_EQ(*baud::producedRate(Group::Qm6430, kQm6430Crystal, 65521, true), 117600.f);
    EXPECT_FLOAT_EQ(*baud::producedRate(Group::Qm6430, kQm6430Crystal, 65535), 882000.f);
    EXPECT_NEAR(*baud::producedRate(Group::Qm6410, k18432, 5236), 110.008, 0.001);
    EXPECT_NEAR(*baud::producedRate(Group::OneByte, k14745, 1), 903.53, 0.01);
}

TEST(Baud, GuardedDivisions)
{
    // Each case here would divide by zero, divide by a negative count, have no crystal or have no
    // formula for the group. producedRate and byteTimeMaximum must come back empty, and
    // fromListRate and fromCalculatorRate must report OutOfRange.
    EXPECT_FALSE(baud::producedRate(Group::Qm6410, k18432, 0));      // divisor 0
    EXPECT_FALSE(baud::producedRate(Group::Qm6490, k18432, 0));
    EXPECT_FALSE(baud::producedRate(Group::OneByte, k14745, 256));   // 256 - R = 0
    EXPECT_FALSE(baud::producedRate(Group::OneByte, k14745, 300));   // would be negative
    EXPECT_TRUE(baud::producedRate(Group::OneByte, k14745, 255));
    EXPECT_FALSE(baud::producedRate(Group::Qm6430, 0, 65444));       // no crystal
    EXPECT_FALSE(baud::producedRate(Group::Qm6430, -5, 65444));
    EXPECT_FALSE(baud::producedRate(Group::None, k18432, 5));
    EXPECT_EQ(baud::fromListRate(Group::Qm6410, 0, 9600).outcome, Outcome::OutOfRange);
    EXPECT_EQ(baud::fromListRate(Group::Qm6430, 0, 9600).outcome, Outcome::OutOfRange);
    EXPECT_EQ(baud::fromListRate(Group::Qm6490, k18432, 0).outcome, Outcome::OutOfRange);
    EXPECT_EQ(baud::fromCalculatorRate(Group::OneByte, k14745, -1).outcome, Outcome::OutOfRange);
    EXPECT_FALSE(baud::byteTimeMaximum(k18432, 0.f));
    EXPECT_FALSE(baud::byteTimeMaximum(0, 9600.f));
    EXPECT_FALSE(baud::interfaceTimeoutConflict(Group::OneByte, 5, 0));
}

TEST(Baud, CalculatorExamples)
{
    // Unlike a list pick, the calculator result carries the produced rate, and rateText prints it:
    // 9586.956 for register 0xFFA4, and 117600 for 0xFFF1 with doubling.
    auto r = baud::fromCalculatorRate(Group::Qm6430, kQm6430Crystal, 9600);
    EXPECT_EQ(r.outcome, Outcome::Ok);
    EXPECT_EQ(r.reg, 0xFFA4);
    EXPECT_FALSE(r.doubled);
    EXPECT_EQ(baud::rateText(*r.produced), QStringLiteral("9586.956"));
    r = baud::fromCalculatorRate(Group::Qm6430, kQm6430Crystal, 115200);
    EXPECT_EQ(r.reg, 0xFFF1);
    EXPECT_TRUE(r.doubled);
    EXPECT_EQ(baud::rateText(*r.produced), QStringLiteral("117600"));
    // 144000 is not a Qm6490 list item but is accepted here (register 4). 153600 falls between
    // register 4 (144000) and register 3 (192000) and is within 3% of neither.
    r = baud::fromCalculatorRate(Group::Qm6490, k18432, 144000);
    EXPECT_EQ(r.outcome, Outcome::Ok);
    EXPECT_EQ(r.reg, 4);
    EXPECT_EQ(baud::fromCalculatorRate(Group::Qm6490, k18432, 153600).outcome, Outcome::NoMatch);
    r = baud::fromCalculatorRate(Group::OneByte, k14745, 1200);
    EXPECT_EQ(r.reg, 0x40);
    // 256 − 14745600 / (64 × 880) is below 1, so the register becomes 1 (903.53 baud). 880 is
    // under 3% below that rate; 870 is more than 3% below and is refused.
    r = baud::fromCalculatorRate(Group::OneByte, k14745, 880); // raised to 1
    EXPECT_EQ(r.outcome, Outcome::Ok);
    EXPECT_EQ(r.reg, 1);
    EXPECT_EQ(baud::fromCalculatorRate(Group::OneByte, k14745, 870).outcome, Outcome::OutOfRange);
}

TEST(Baud, ListMatchingAndExtraItem)
{
    // 58800 is about 2.1% above 57600, so it matches index 10. 24500 matches nothing, which is why
    // the list gets an extra item whose text begins with a space. itemRate reads such text back
    // and rounds half to even, and fails on text that is not a number.
    const QStringList items = baud::standardItems(Group::Qm6430);
    ASSERT_EQ(items.size(), 12);
    EXPECT_EQ(baud::standardItems(Group::OneByte).size(), 10);
    EXPECT_EQ(baud::standardItems(Group::Qm6490).first(), QStringLiteral("9600"));
    EXPECT_EQ(baud::matchingItem(items, 58800.f), 10);  // 57600
    EXPECT_EQ(baud::matchingItem(items, 117600.f), 11); // 115200
    EXPECT_EQ(baud::matchingItem(items, 24500.f), -1);
    EXPECT_EQ(baud::extraItemText(24500.f), QStringLiteral(" 24500"));
    EXPECT_EQ(baud::extraItemText(882000.f), QStringLiteral(" 882000"));
    EXPECT_EQ(baud::extraItemText(*baud::producedRate(Group::Qm6410, k18432, 5236)), QStringLiteral(" 110.0076"));
    EXPECT_EQ(baud::extraItemText(31250000.f), QStringLiteral(" 31250000"));
    EXPECT_EQ(baud::itemRate(QStringLiteral(" 24500")), 24500);
    EXPECT_EQ(baud::itemRate(QStringLiteral(" 110.5")), 110); // half to even
    EXPECT_FALSE(baud::itemRate(QStringLiteral("fast")));
    // The window is strict on both sides.
    EXPECT_FALSE(baud::matches(97, 100.f));
    EXPECT_TRUE(baud::matches(98, 100.f));
    EXPECT_FALSE(baud::matches(103, 100.f));
}

TEST(Baud, InterfaceTimeout)
{
    // 20 bit times at 9600 baud: about 2.083 ms.
    EXPECT_EQ(baud::interfaceTimeoutConflict(Group::OneByte, 4, 9600), true);
    EXPECT_EQ(baud::interfaceTimeoutConflict(Group::OneByte, 5, 9600), false);
    EXPECT_EQ(baud::interfaceTimeoutConflict(Group::Qm6410, 0xF3, 9600), true);
    EXPECT_EQ(baud::interfaceTimeoutConflict(Group::Qm6410, 0xF2, 9600), false);
    EXPECT_FALSE(baud::interfaceTimeoutConflict(Group::Qm6490, 5, 9600));
}

TEST(Baud, ByteTimeMaximum)
{
    // With the 18432000 Hz crystal, a faster rate gives a higher limit.
    EXPECT_EQ(baud::byteTimeMaximum(k18432, 9600.f), 0xF3);
    EXPECT_EQ(baud::byteTimeMaximum(k18432, 57600.f), 0xFD);
    EXPECT_EQ(baud::byteTimeMaximum(k18432, 115200.f), 0xFE);
    // A crystal whose 5 x X is beyond 32 bits still gives a limit.
    EXPECT_EQ(baud::byteTimeMaximum(1000000000, 9600.f).value_or(-1), 1);
    EXPECT_EQ(baud::byteTimeMaximum(k18432, 1.f), 1); // kept at the row's minimum
}

TEST(Baud, Groups)
{
    // Products 1, 2, 4 and 5 share the OneByte group, 3 alone is Qm6410, 6 is Qm6430, and 7 and 8
    // are Qm6490. The tests check that 0 and 9 give None.
    EXPECT_EQ(baud::groupOf(1), Group::OneByte);
    EXPECT_EQ(baud::groupOf(2), Group::OneByte);
    EXPECT_EQ(baud::groupOf(3), Group::Qm6410);
    EXPECT_EQ(baud::groupOf(4), Group::OneByte);
    EXPECT_EQ(baud::groupOf(5), Group::OneByte);
    EXPECT_EQ(baud::groupOf(6), Group::Qm6430);
    EXPECT_EQ(baud::groupOf(7), Group::Qm6490);
    EXPECT_EQ(baud::groupOf(8), Group::Qm6490);
    EXPECT_EQ(baud::groupOf(0), Group::None);
    EXPECT_EQ(baud::groupOf(9), Group::None);
}

} // namespace
