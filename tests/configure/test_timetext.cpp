/*
 * Checks for timetext, which turns a count of 0.2 s steps into decimal, hexadecimal or "DD Days,
 * HH:MM:SS.T" text and back, and for TimeFieldEdit, the per-field key editor of that time text.
 * Worked values and a sweep of the count range check that text read back gives the same count in
 * each form, and malformed texts give no count. The editor table feeds key scripts, turning hex
 * letters into other keys, and counts digits refused as over the maximum. The last tests cover
 * click, focus out and text that is no time text.
 */
#include "configure/timefieldedit.h"
#include "keyscript.h"
#include "params/timetext.h"

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

TEST(TimeText, WorkedValues)
{
    struct Case
    {
        quint32 count;
        const char *time;
        const char *dec;
        const char *hex;
    };
    // Five counts make a second, 300 a minute, 18000 an hour and 432000 a day; the last case adds
    // 2 hours, 3 minutes, 4 seconds and 3 steps to a day, giving 02:03:04.6.
    const Case cases[] = {
        {16777215, "38 Days,  20:04:03.0", "16777215", "FFFFFF"},
        {1, "00 Days,  00:00:00.2", "1", "1"},
        {4, "00 Days,  00:00:00.8", "4", "4"},
        {5, "00 Days,  00:00:01.0", "5", "5"},
        {432000, "01 Days,  00:00:00.0", "432000", "69780"},
        {432000 + 18000 * 2 + 300 * 3 + 5 * 4 + 3, "01 Days,  02:03:04.6", "468923", "727BB"},
    };
    // Decimal text is only checked one way here; expectRoundTrip reads it back.
    for (const Case &c : cases) {
        EXPECT_EQ(timetext::text(c.count, TimeForm::Time), QString::fromLatin1(c.time));
        EXPECT_EQ(timetext::text(c.count, TimeForm::Decimal), QString::fromLatin1(c.dec));
        EXPECT_EQ(timetext::text(c.count, TimeForm::Hexadecimal), QString::fromLatin1(c.hex));
        EXPECT_EQ(timetext::count(QString::fromLatin1(c.time), TimeForm::Time), c.count);
        EXPECT_EQ(timetext::count(QString::fromLatin1(c.hex), TimeForm::Hexadecimal), c.count);
    }
}

// A failing ASSERT returns from this helper, so a count stops at its first failing form.
void expectRoundTrip(quint32 count)
{
    for (TimeForm form : {TimeForm::Decimal, TimeForm::Hexadecimal, TimeForm::Time}) {
        const QString text = timetext::text(count, form);
        const auto back = timetext::count(text, form);
        ASSERT_TRUE(back) << count << " " << text.toStdString();
        ASSERT_EQ(*back, count) << text.toStdString();
    }
}

TEST(TimeText, RoundTripsOverTheWholeCountRange)
{
    // Every count of the first hour and a bit (every tenth, second and
    // minute), the counts around every hour and day boundary up to the top,
    // a prime stride over the rest, and the top of the range.
    constexpr quint32 kHour = 18000;
    constexpr quint32 kDay = 24 * kHour;
    // Every count up to one hour and one minute.
    for (quint32 c = 0; c <= kHour + 300; ++c)
        expectRoundTrip(c);
    for (quint32 day = 0; day * kDay <= timetext::kMaxCount; ++day) {
        for (quint32 hour = 0; hour < 24; ++hour) {
            const quint32 boundary = day * kDay + hour * kHour;
            // The guard keeps boundary - 5 from wrapping below zero at the first boundary, and the
            // upper test keeps the window inside the range.
            for (quint32 c = boundary > 5 ? boundary - 5 : 0; c <= boundary + 5 && c <= timetext::kMaxCount; ++c)
                expectRoundTrip(c);
        }
    }
    // 997 is prime, so the stride does not line up with the second, minute or hour steps.
    for (quint32 c = kHour; c <= timetext::kMaxCount; c += 997)
        expectRoundTrip(c);
    // The last 5001 counts up to the top.
    for (quint32 c = timetext::kMaxCount - 5000; c <= timetext::kMaxCount; ++c)
        expectRoundTrip(c);
}

TEST(TimeText, TextsThatAreNoCount)
{
    // Time text must match exactly: two-digit days, two spaces after the comma, a tenths digit, no
    // trailing space and digits in every field.
    for (const char *t : {"", "38 Days,  20:04:03", "38 Days, 20:04:03.0", "3  Days,  20:04:03.0",
                          "38 Days,  20:04:03.0 ", "xx Days,  20:04:03.0"})
        EXPECT_FALSE(timetext::count(QString::fromLatin1(t), TimeForm::Time)) << t;
    EXPECT_FALSE(timetext::count(QString(), TimeForm::Decimal));
    EXPECT_FALSE(timetext::count(QStringLiteral("12A"), TimeForm::Decimal));
    EXPECT_FALSE(timetext::count(QStringLiteral("G"), TimeForm::Hexadecimal));
    // Hex text is read in lower case too.
    EXPECT_EQ(timetext::count(QStringLiteral("ff"), TimeForm::Hexadecimal), 255u);
    // Fields are not limited one by one: 99 minutes are taken as they stand.
    EXPECT_EQ(timetext::count(QStringLiteral("00 Days,  00:99:00.0"), TimeForm::Time), 99u * 300);
    // An odd tenth takes the 0.2 s step below.
    EXPECT_EQ(timetext::count(QStringLiteral("00 Days,  00:00:00.5"), TimeForm::Time), 2u);
}

// --- time form editor ------------------------------------------------------

struct TimeCase
{
    const char *name;
    const char *start;
    const char *keys;
    const char *text;
    int selStart;
    int selLength;
    int field;
    bool pending;
    int overMaximum; // how many digits were refused
};

// Fields start at 0 days, 10 hours, 13 minutes, 16 seconds and 19 tenths, the last one digit wide.
// Typing 39 over day 01 exceeds 38 days: it is refused, 01 returns and the selection still moves
// to hours. At the top, 38 days 20:04:03.0, minutes 05 or tenth 2 are refused the same way.
const TimeCase kTimeCases[] = {
    {"39 days refused, hours selected", "01 Days,  00:00:00.0", "39", "01 Days,  00:00:00.0", 10, 2, 10, false, 1},
    {"38 days accepted", "00 Days,  00:00:00.0", "38", "38 Days,  00:00:00.0", 10, 2, 10, false, 0},
    {"End then 5 keeps field 19", "00 Days,  00:00:01.0", "<End>4", "00 Days,  00:00:01.4", 19, 1, 19, true, 0},
    {"odd tenth takes the step below", "00 Days,  00:00:01.0", "<End>5", "00 Days,  00:00:01.4", 19, 1, 19, true, 0},
    {"Left from 19 to seconds", "00 Days,  00:00:01.0", "<End>4<Left>", "00 Days,  00:00:01.4", 16, 2, 16, false, 0},
    {"first digit shows with a space", "00 Days,  12:00:00.0", "<Right>3", "00 Days,  3 :00:00.0", 11, 1, 10, true, 0},
    {"Esc puts the field back", "00 Days,  12:00:00.0", "<Right>3<Esc>", "00 Days,  12:00:00.0", 10, 2, 10, false, 0},
    {"other keys change nothing", "00 Days,  12:00:00.0", "<Other><Right><Other>", "00 Days,  12:00:00.0", 10, 2, 10,
     false, 0},
    {"whole time typed", "00 Days,  00:00:00.2", "0102030406", "01 Days,  02:03:04.6", 19, 1, 19, true, 0},
    {"Right runs to 19 and stays", "00 Days,  00:00:00.2", "<Right><Right><Right><Right><Right>",
     "00 Days,  00:00:00.2", 19, 1, 19, true, 0},
    {"Left on days stays", "00 Days,  00:00:00.2", "<Left>", "00 Days,  00:00:00.2", 0, 2, 0, false, 0},
    {"Home from a half field", "00 Days,  00:00:00.2", "<Right><Right>5<Home>", "00 Days,  00:00:00.2", 0, 2, 0,
     false, 0},
    {"over maximum on minutes", "38 Days,  20:00:03.0", "<Right><Right>05", "38 Days,  20:00:03.0", 16, 2, 16,
     false, 1},
    {"over maximum on tenths", "38 Days,  20:04:03.0", "<End>2", "38 Days,  20:04:03.0", 19, 1, 19, true, 1},
    {"hex letters are other keys", "00 Days,  00:00:00.2", "AB", "00 Days,  00:00:00.2", 0, 2, 0, false, 0},
};

class TimeEditTable : public ::testing::TestWithParam<TimeCase>
{
};

TEST_P(TimeEditTable, KeySequence)
{
    const TimeCase &c = GetParam();
    TimeFieldEdit edit;
    edit.focusIn(QString::fromLatin1(c.start));
    int refused = 0;
    // Hex letters reach the time editor as other keys.
    for (EditKey k : test::keyScript(QString::fromLatin1(c.keys))) {
        // A hex letter arrives as a digit over 9; a default-constructed EditKey changes nothing,
        // as the hex-letters case expects.
        if (k.kind == EditKey::Digit && k.digit > 9)
            k = EditKey{};
        // key returns a step whose refusal says why a digit was not taken; only OverMaximum
        // refusals are counted.
        if (edit.key(k, edit.text()).refusal == TimeFieldEdit::Refusal::OverMaximum)
            ++refused;
    }
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.text));
    EXPECT_EQ(edit.selectionStart(), c.selStart);
    EXPECT_EQ(edit.selectionLength(), c.selLength);
    EXPECT_EQ(edit.field(), c.field);
    EXPECT_EQ(edit.digitPending(), c.pending);
    EXPECT_EQ(refused, c.overMaximum);
}

INSTANTIATE_TEST_SUITE_P(Keys, TimeEditTable, ::testing::ValuesIn(kTimeCases),
                         [](const auto &info) {
                             // gtest test names take only letters, digits and underscores, so
                             // every other character becomes '_'; the cast keeps isalnum defined
                             // for bytes above 127.
                             std::string n = info.param.name;
                             for (char &ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(TimeEdit, ClickSelectsTheHalfTypedFieldAndLeavingPutsItBack)
{
    TimeFieldEdit edit;
    edit.focusIn(QStringLiteral("00 Days,  12:00:00.0"));
    edit.key(EditKey::action(EditKey::Right), edit.text());
    edit.key(EditKey::digitKey(3), edit.text());
    // click selects the whole half-typed hours field (10, length 2) but leaves the pending 3 in
    // the text.
    edit.click();
    EXPECT_EQ(edit.selectionStart(), 10);
    EXPECT_EQ(edit.selectionLength(), 2);
    EXPECT_EQ(edit.text(), QStringLiteral("00 Days,  3 :00:00.0"));
    // focusOut puts 12 back and reports that the text changed.
    const auto step = edit.focusOut(edit.text());
    EXPECT_TRUE(step.textChanged);
    EXPECT_EQ(edit.text(), QStringLiteral("00 Days,  12:00:00.0"));
}

TEST(TimeEdit, LeavingWithACountOfZeroPutsTheTextBack)
{
    TimeFieldEdit edit;
    edit.focusIn(QStringLiteral("00 Days,  00:00:00.2"));
    edit.key(EditKey::action(EditKey::End), edit.text());
    // A tenth of 0 makes the count zero; focusOut refuses it as BelowMinimum and restores the
    // focusIn text.
    edit.key(EditKey::digitKey(0), edit.text());
    EXPECT_EQ(edit.text(), QStringLiteral("00 Days,  00:00:00.0"));
    const auto step = edit.focusOut(edit.text());
    EXPECT_EQ(step.refusal, TimeFieldEdit::Refusal::BelowMinimum);
    EXPECT_EQ(edit.text(), QStringLiteral("00 Days,  00:00:00.2"));
}

TEST(TimeEdit, TextThatIsNoTimeTextIsLeftAlone)
{
    TimeFieldEdit edit;
    edit.focusIn(QStringLiteral("12AB"));
    // Text that does not read as time is not rewritten, and the key reports no change.
    const auto step = edit.key(EditKey::digitKey(4), edit.text());
    EXPECT_FALSE(step.textChanged);
    EXPECT_EQ(edit.text(), QStringLiteral("12AB"));
}

} // namespace
