// The generic rows every product defines, written out in full: a change to
// any caption, name, limit, size, address or order shows up here.
#include "base/products.h"
#include "params/paramtable.h"

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

// One expected row, written as the product table should hold it. The first test compares each
// field with the RowSpec at the same position.
struct Golden
{
    int address, size, min, max;
    const char *caption, *longName;
    int index; // control index of the row
};

// Page A rows of the QM6430. Each index is 512 plus the address: 0x4D = 77 gives 589, so index &
// 0xFF gives the address back.
const std::vector<Golden> kQM6430 = {
    {0x4D, 1, 0, 255, "Int &Timeout:", "Interface Timeout", 589},
    {0x43, 2, 1, 2047, "&Pkt Length:", "Packet Length", 579},
    {0x32, 1, 1, 255, "&Range Rfrsh:", "Range Refresh", 562},
    {0x2F, 1, 1, 255, "&Transmit Retries:", "Transmit Retries", 559},
    {0x2E, 1, 0, 76, "RF &Channel:", "Channel Number", 558},
    {0x4E, 1, 1, 255, "&Broadcast Attmpts:", "Broadcast Attempts", 590},
};

// Page C rows, shared by the QM6490 and the QM5910 in golden(). The indexes use base 768, e.g. 768
// + 0x40 = 832.
const std::vector<Golden> kPageC = {
    {0x40, 1, 0, 31, "RF &Channel:", "RF Channel", 832},
    {0x4C, 1, 1, 255, "T&x Retries:", "Transmit Retries", 844},
    {0x53, 1, 1, 255, "Byte &Timeout:", "Byte Time", 851},
    {0x5A, 1, 0, 31, "S&ync Chan:", "Synchronize to Channel", 858},
    {0x59, 1, 0, 255, "Searc&h Time:", "Sub Packet Search Time", 857},
    {0x46, 1, 252, 255, "RF B&aud:", "RF Baud Rate", 838},
    {0x47, 1, 1, 255, "Hop Ad&just:", "Hop Adjust", 839},
};

// Rows that every page B product lists first, with base 256, e.g. 256 + 0x5C = 348. pageB() puts
// each product's own rows after them.
const std::vector<Golden> kPageBCommon = {
    {0x5C, 1, 1, 255, "&CTS On:", "CTS On", 348},
    {0x58, 1, 1, 255, "&Interface Timeout:", "Interface Timeout", 344},
    {0x4C, 1, 1, 255, "T&ransmit Retries:", "Transmit Retries", 332},
    {0x4D, 1, 1, 255, "Br&oadcast Attempts:", "Broadcast Attempts", 333},
    {0x5D, 1, 0, 254, "CTS O&ff:", "CTS Off", 349},
    {0x76, 1, 0, 255, "System ID:", "System ID", 374},
    {0x3D, 1, 1, 255, "Range Refresh:", "Range Refresh", 317},
};

// Returns the common page B rows followed by own, so the expected order puts the common rows
// first.
std::vector<Golden> pageB(std::vector<Golden> own)
{
    std::vector<Golden> all = kPageBCommon;
    all.insert(all.end(), own.begin(), own.end());
    return all;
}

const std::vector<Golden> kQM6410 = pageB({
    {0x40, 1, 0, 63, "RF Cha&nnel:", "RF Channel", 320},
    {0x5B, 1, 1, 64, "RF Pac&ket Size:", "Packet Size", 347},
    {0x5A, 1, 0, 63, "S&ync to Channel:", "Synchronize to Channel", 346},
    {0x46, 1, 0, 255, "Fre&quency Offset:", "Frequency Offset", 326},
    {0x36, 1, 0, 255, "Sub Hop Ad&just:", "Sub Hop Adjust", 310},
    {0x3F, 1, 0, 255, "Stop Bit Delay:", "Stop Bit Delay", 319},
});

const std::vector<Golden> kQM7310 = pageB({
    {0x40, 1, 0, 57, "RF Cha&nnel:", "RF Channel", 320},
    {0x5A, 1, 0, 57, "S&ync to Channel:", "Synchronize to Channel", 346},
    {0x46, 1, 0, 21, "Fre&quency Offset:", "Frequency Offset", 326},
    {0x63, 1, 0, 255, "Max Po&wer:", "Maximum Transmit Power", 355},
    {0x3F, 1, 0, 255, "Stop Bit Delay:", "Stop Bit Delay", 319},
    {0x5B, 1, 1, 70, "RF Pac&ket Size:", "Packet Size", 347},
    {0x36, 1, 0, 255, "Sub Hop Ad&just:", "Sub Hop Adjust", 310},
});

// The last three QM7380 rows lie outside the 256 page: 1615 = 6·256 + 0x4F. Their low byte still
// equals the address the row handlers look up.
const std::vector<Golden> kQM7380 = pageB({
    {0x40, 1, 0, 47, "RF Cha&nnel:", "RF Channel", 320},
    {0x63, 1, 0, 255, "Max Po&wer:", "Maximum Transmit Power", 355},
    {0x3F, 1, 0, 255, "Stop Bit Delay:", "Stop Bit Delay", 319},
    {0x5B, 1, 1, 128, "RF Pac&ket Size:", "Packet Size", 347},
    {0x4F, 1, 0, 255, "&Stale Count Reload:", "Stale Count Reload", 1615},
    {0xC8, 1, 0, 255, "&Sense Adjust:", "Sense Adjust", 1736},
    {0xC4, 1, 0, 255, "&Session Count Refresh:", "Session Count Refresh", 1732},
});

// Several products share one list. Any other value, 0 and 9 included, gets the static empty list,
// so the test demands that productRows returns no rows for them.
const std::vector<Golden> &golden(int product)
{
    static const std::vector<Golden> none;
    switch (product) {
    case QM6430: return kQM6430;
    case QM6490: case QM5910: return kPageC;
    case QM6410: return kQM6410;
    case QM7310: case QM8150: case QM8110: return kQM7310;
    case QM7380: return kQM7380;
    default: return none;
    }
}

} // namespace

TEST(ParamRows, EveryProductDefinesExactlyItsGoldenRowsInOrder)
{
    // Runs 0 through 9 so that product numbers without rows are checked too. ASSERT_EQ on the size
    // ends the test before rows[i] could be read past its end.
    for (int product = 0; product <= 9; ++product) {
        // The product and then the long name are traced, so a failure names both the product and
        // the row.
        SCOPED_TRACE(product);
        const QList<RowSpec> rows = productRows(product);
        const std::vector<Golden> &want = golden(product);
        ASSERT_EQ(size_t(rows.size()), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            const RowSpec &r = rows[int(i)];
            const Golden &g = want[i];
            SCOPED_TRACE(g.longName);
            EXPECT_EQ(r.address, g.address);
            EXPECT_EQ(r.size, g.size);
            EXPECT_EQ(r.min, g.min);
            EXPECT_EQ(r.max, g.max);
            EXPECT_STREQ(r.caption, g.caption);
            EXPECT_STREQ(r.longName, g.longName);
            EXPECT_EQ(r.controlIndex(), g.index);
            EXPECT_EQ(r.controlIndex() & 0xFF, g.address) << "the row handlers find a row by index And 255";
        }
    }
}

TEST(ParamRows, PageBaseFollowsTheFamily)
{
    // QM8150 and QM8110 share page B with base 256. 0 and 9 expect -1, given where no family
    // applies.
    const std::pair<int, int> bases[] = {{QM7310, 256}, {QM7380, 256}, {QM6410, 256}, {QM8150, 256},
                                         {QM8110, 256}, {QM6430, 512}, {QM6490, 768}, {QM5910, 768},
                                         {0, -1}, {9, -1}};
    for (const auto &[product, base] : bases)
        EXPECT_EQ(pageBaseOf(product), base) << product;
}

TEST(ParamRows, FieldDefIsBuiltInTheRequestedFormat)
{
    // Row 1 of the QM6430 is Packet Length, the only two-byte row in its list. Without an argument
    // fieldDef uses hexadecimal, and an explicit format replaces it.
    const FieldDef f = productRows(QM6430).at(1).fieldDef();
    EXPECT_EQ(f.format, RowHex);
    EXPECT_EQ(f.size, 2);
    EXPECT_EQ(f.longName, QStringLiteral("Packet Length"));
    EXPECT_EQ(productRows(QM6430).at(1).fieldDef(RowDec).format, RowDec);
}
