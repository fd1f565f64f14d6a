// The page B row colour rules at their boundary values.
#include "base/products.h"
#include "configure/genericrowrules.h"

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

// Decimal text is tagged with format 1 and hex text with format 0, and the rules read each row in
// its own format.
RowText dec(const char *t)
{
    return {QString::fromLatin1(t), 1};
}
RowText hex(const char *t)
{
    return {QString::fromLatin1(t), 0};
}

// Builds the expected result when exactly one row gets a colour.
QList<RowColour> one(int row, TextColour c)
{
    return {{row, c}};
}

} // namespace

// In RF mode 0 (Stream) QM6410 wants 128, hex 80; in mode 1, and with no mode chosen (-1), it
// wants 208, hex D0. Text is compared as text, so "0128" is red. The wanted value depends on the
// product, and QM7380, QM6430 and QM6490 get no colour at all.
TEST(RowRules, SubHopAdjustWantsTheRecommendedTextOfTheRowFormat)
{
    struct Case
    {
        int product, rfMode;
        RowText text;
        QList<RowColour> want;
    };
    const auto normal = one(kSubHopAdjustRow, TextColour::Normal);
    const auto red = one(kSubHopAdjustRow, TextColour::Red);
    const Case cases[] = {
        {QM6410, 0, dec("128"), normal},
        {QM6410, 0, dec("127"), red},
        {QM6410, 0, dec(""), red},
        {QM6410, 0, hex("80"), normal},
        {QM6410, 0, dec("0128"), red}, // compared as text
        {QM6410, 1, dec("208"), normal},
        {QM6410, 1, hex("D0"), normal},
        {QM6410, -1, dec("208"), normal}, // no RF mode chosen: not Stream
        {QM6410, 1, dec("128"), red},
        {QM7310, 0, dec("160"), normal},
        {QM8150, 1, hex("A0"), normal},
        {QM8110, 0, hex("A1"), red},
        {QM7380, 0, dec("1"), {}},
        {QM6430, 0, dec("1"), {}},
        {QM6490, 0, dec("1"), {}},
    };
    for (const Case &c : cases) {
        PageBRowValues v;
        v.product = c.product;
        v.rfModeIndex = c.rfMode;
        v.subHopAdjust = c.text;
        EXPECT_EQ(pageBRowColours(kSubHopAdjustRow, v), c.want)
            << c.product << " " << c.text.text.toStdString();
    }
}

TEST(RowRules, FrequencyOffsetByRfChannel)
{
    struct Case
    {
        int product;
        const char *rf, *fo;
        std::optional<TextColour> want; // nothing: the rule writes nothing
    };
    // On QM6410 an RF channel below 16 greys the offset, while on QM7310 16 greys it and 15 does
    // not. An empty or unreadable value on either side makes the rule write nothing.
    const Case cases[] = {
        {QM6410, "0", "5", TextColour::Grey},
        {QM6410, "15", "0", TextColour::Grey},
        {QM6410, "16", "0", TextColour::Normal},
        {QM6410, "16", "1", TextColour::Red},
        {QM6410, "20", "0", TextColour::Normal},
        {QM6410, "47", "46", TextColour::Red},
        {QM6410, "48", "46", TextColour::Normal},
        {QM6410, "50", "46", TextColour::Normal},
        {QM6410, "50", "45", TextColour::Red},
        {QM6410, "10", "99", TextColour::Grey},
        {QM7310, "15", "3", TextColour::Normal},
        {QM7310, "16", "3", TextColour::Grey},
        {QM8110, "60", "0", TextColour::Grey},
        {QM6410, "", "0", std::nullopt},
        {QM6410, "20", "", std::nullopt},
        {QM6410, "2X", "0", std::nullopt},
        {QM7380, "5", "0", std::nullopt},
    };
    for (const Case &c : cases) {
        for (int changed : {kRfChannelRow, kFreqOffsetRow}) {
            PageBRowValues v;
            v.product = c.product;
            v.rfChannel = dec(c.rf);
            v.freqOffset = dec(c.fo);
            const QList<RowColour> got = pageBRowColours(changed, v);
            const QList<RowColour> want = c.want ? one(kFreqOffsetRow, *c.want) : QList<RowColour>{};
            EXPECT_EQ(got, want) << c.product << " rf " << c.rf << " fo " << c.fo;
        }
    }
    // Each row is read in its own format: RF Channel 30h is 48.
    PageBRowValues v;
    v.product = QM6410;
    v.rfChannel = hex("30");
    v.freqOffset = dec("46");
    EXPECT_EQ(pageBRowColours(kRfChannelRow, v), one(kFreqOffsetRow, TextColour::Normal));
}

// While sync is ticked, the sync channel must be below the RF channel, so 9 against 10 is normal
// and 10 or 11 is red. Unticked sync or an empty value on either side writes nothing.
TEST(RowRules, SyncToChannelMustStayBelowRfChannelWhileSyncIsTicked)
{
    struct Case
    {
        const char *rf, *sync;
        bool ticked;
        std::optional<TextColour> want;
    };
    const Case cases[] = {
        {"10", "9", true, TextColour::Normal},
        {"10", "10", true, TextColour::Red},
        {"10", "11", true, TextColour::Red},
        {"10", "11", false, std::nullopt},
        {"10", "", true, std::nullopt},
        {"", "3", true, std::nullopt},
    };
    for (const Case &c : cases) {
        PageBRowValues v;
        v.product = QM7310;
        v.rfChannel = dec(c.rf);
        v.syncToChannel = dec(c.sync);
        v.syncTicked = c.ticked;
        const QList<RowColour> want = c.want ? one(kSyncToChannelRow, *c.want) : QList<RowColour>{};
        EXPECT_EQ(pageBRowColours(kSyncToChannelRow, v), want) << c.rf << "/" << c.sync;
    }
    // After the Frequency Offset rule, with the same RF Channel.
    PageBRowValues v;
    v.product = QM7310;
    v.rfChannel = dec("10");
    v.freqOffset = dec("0");
    v.syncToChannel = dec("10");
    v.syncTicked = true;
    // A changed RF channel runs both rules, the offset colour first and the sync colour second.
    const QList<RowColour> both = {{kFreqOffsetRow, TextColour::Normal}, {kSyncToChannelRow, TextColour::Red}};
    EXPECT_EQ(pageBRowColours(kRfChannelRow, v), both);
    // QM7380 has no sync rule.
    v.product = QM7380;
    EXPECT_TRUE(pageBRowColours(kSyncToChannelRow, v).isEmpty());
}

// The timeout must reach two character times, which is 2.083 ms at 9600 baud per the case
// comments. On QM7310 4 means 2 ms (red) and 5 means 2.5 ms (normal); on QM6410 243 is red and 242
// is normal. Baud text that is empty, non-numeric, zero, negative or inf writes nothing.
TEST(RowRules, InterfaceTimeoutAgainstTwoCharacterTimes)
{
    struct Case
    {
        int product;
        RowText timeout;
        const char *baud;
        std::optional<TextColour> want;
    };
    const Case cases[] = {
        {QM7310, dec("4"), "9600", TextColour::Red},    // 2 ms < 2.083 ms
        {QM7310, dec("5"), "9600", TextColour::Normal}, // 2.5 ms
        {QM7380, dec("4"), "9600", TextColour::Red},
        {QM8150, hex("5"), "9600", TextColour::Normal},
        {QM6410, dec("243"), "9600", TextColour::Red},    // 2.08 ms
        {QM6410, dec("242"), "9600", TextColour::Normal}, // 2.24 ms
        {QM6410, hex("F3"), "9600", TextColour::Red},
        {QM7310, dec("1"), "115200", TextColour::Normal},
        {QM7310, dec("4"), "", std::nullopt},
        {QM7310, dec("4"), "fast", std::nullopt},
        {QM7310, dec("4"), "0", std::nullopt},
        {QM7310, dec("4"), "-9600", std::nullopt},
        {QM7310, dec("4"), "inf", std::nullopt},
        {QM7310, dec(""), "9600", std::nullopt},
        {QM6430, dec("4"), "9600", std::nullopt},
        {QM6490, dec("4"), "9600", std::nullopt},
    };
    for (const Case &c : cases) {
        PageBRowValues v;
        v.product = c.product;
        v.ifTimeout = c.timeout;
        v.baudText = QString::fromLatin1(c.baud);
        const QList<RowColour> want = c.want ? one(kIfTimeoutRow, *c.want) : QList<RowColour>{};
        EXPECT_EQ(pageBRowColours(kIfTimeoutRow, v), want)
            << c.product << " " << c.timeout.text.toStdString() << " @" << c.baud;
    }
}

// Rows outside the rules get no colour, even when the RF channel and offset values are filled in.
TEST(RowRules, OtherRowsAreNeverColoured)
{
    PageBRowValues v;
    v.product = QM7310;
    v.rfChannel = dec("20");
    v.freqOffset = dec("1");
    for (int row : {332, 333, 347, 348, 349, 374, 512 + 0x2E, 768 + 0x40})
        EXPECT_TRUE(pageBRowColours(row, v).isEmpty()) << row;
}
