/*
 * Holds the generic row definitions of each product as static tables and turns them into FieldDef
 * values. Each RowSpec gives an address, byte size, minimum, maximum, caption, long name and page
 * base; its control index is the page base plus the address. productRows joins the tables for a
 * product, putting the rows shared by the page B products first. pageBaseOf reads the page base
 * from the product information.
 */
#include "params/paramtable.h"

#include "base/products.h"

namespace veltrio {

// Converts the Latin-1 caption and long name to QString and narrows size to qint16. The display
// format is the caller's choice and defaults to hex.
FieldDef RowSpec::fieldDef(qint32 format) const
{
    FieldDef f;
    f.min = min;
    f.max = max;
    f.caption = QString::fromLatin1(caption);
    f.longName = QString::fromLatin1(longName);
    f.size = qint16(size);
    f.format = format;
    return f;
}

namespace {

// Short names that keep the table rows on one line. X places the three extra QM7380 rows apart
// from page B: Stale Count Reload sits at 1536 + 4Fh = 1615.
constexpr int A = kPageBaseA;
constexpr int B = kPageBaseB;
constexpr int C = kPageBaseC;
constexpr int X = kPageBaseQM7380Extra;

// Fields in order: address, size, min, max, caption, long name, page base. Interface Timeout here
// has control index 512 + 4Dh = 589. Pkt Length is the only two-byte row in any table, with a
// range of 1 to 2047.
const RowSpec kQM6430[] = {
    {0x4D, 1, 0, 255, "Int &Timeout:", "Interface Timeout", A},
    {0x43, 2, 1, 2047, "&Pkt Length:", "Packet Length", A},
    {0x32, 1, 1, 255, "&Range Rfrsh:", "Range Refresh", A},
    {0x2F, 1, 1, 255, "&Transmit Retries:", "Transmit Retries", A},
    {0x2E, 1, 0, 76, "RF &Channel:", "Channel Number", A},
    {0x4E, 1, 1, 255, "&Broadcast Attmpts:", "Broadcast Attempts", A},
};

const RowSpec kQM6490[] = {
    {0x40, 1, 0, 31, "RF &Channel:", "RF Channel", C},
    {0x4C, 1, 1, 255, "T&x Retries:", "Transmit Retries", C},
    {0x53, 1, 1, 255, "Byte &Timeout:", "Byte Time", C},
    {0x5A, 1, 0, 31, "S&ync Chan:", "Synchronize to Channel", C},
    {0x59, 1, 0, 255, "Searc&h Time:", "Sub Packet Search Time", C},
    {0x46, 1, 252, 255, "RF B&aud:", "RF Baud Rate", C},
    {0x47, 1, 1, 255, "Hop Ad&just:", "Hop Adjust", C},
};

// Rows that every page B product shows ahead of its own; productRows appends them before the
// QM6410, QM7310 or QM7380 table.
const RowSpec kPageBCommon[] = {
    {0x5C, 1, 1, 255, "&CTS On:", "CTS On", B},
    {0x58, 1, 1, 255, "&Interface Timeout:", "Interface Timeout", B},
    {0x4C, 1, 1, 255, "T&ransmit Retries:", "Transmit Retries", B},
    {0x4D, 1, 1, 255, "Br&oadcast Attempts:", "Broadcast Attempts", B},
    {0x5D, 1, 0, 254, "CTS O&ff:", "CTS Off", B},
    {0x76, 1, 0, 255, "System ID:", "System ID", B},
    {0x3D, 1, 1, 255, "Range Refresh:", "Range Refresh", B},
};

const RowSpec kQM6410[] = {
    {0x40, 1, 0, 63, "RF Cha&nnel:", "RF Channel", B},
    {0x5B, 1, 1, 64, "RF Pac&ket Size:", "Packet Size", B},
    {0x5A, 1, 0, 63, "S&ync to Channel:", "Synchronize to Channel", B},
    {0x46, 1, 0, 255, "Fre&quency Offset:", "Frequency Offset", B},
    {0x36, 1, 0, 255, "Sub Hop Ad&just:", "Sub Hop Adjust", B},
    {0x3F, 1, 0, 255, "Stop Bit Delay:", "Stop Bit Delay", B},
};

const RowSpec kQM7310[] = {
    {0x40, 1, 0, 57, "RF Cha&nnel:", "RF Channel", B},
    {0x5A, 1, 0, 57, "S&ync to Channel:", "Synchronize to Channel", B},
    {0x46, 1, 0, 21, "Fre&quency Offset:", "Frequency Offset", B},
    {0x63, 1, 0, 255, "Max Po&wer:", "Maximum Transmit Power", B},
    {0x3F, 1, 0, 255, "Stop Bit Delay:", "Stop Bit Delay", B},
    {0x5B, 1, 1, 70, "RF Pac&ket Size:", "Packet Size", B},
    {0x36, 1, 0, 255, "Sub Hop Ad&just:", "Sub Hop Adjust", B},
};

// The last three rows use base X, so their control indexes lie outside page B's range of 256 to
// 511.
const RowSpec kQM7380[] = {
    {0x40, 1, 0, 47, "RF Cha&nnel:", "RF Channel", B},
    {0x63, 1, 0, 255, "Max Po&wer:", "Maximum Transmit Power", B},
    {0x3F, 1, 0, 255, "Stop Bit Delay:", "Stop Bit Delay", B},
    {0x5B, 1, 1, 128, "RF Pac&ket Size:", "Packet Size", B},
    {0x4F, 1, 0, 255, "&Stale Count Reload:", "Stale Count Reload", X},
    {0xC8, 1, 0, 255, "&Sense Adjust:", "Sense Adjust", X},
    {0xC4, 1, 0, 255, "&Session Count Refresh:", "Session Count Refresh", X},
};

// Copies a fixed array into the list in its order; N comes from the array type.
template<size_t N>
void append(QList<RowSpec> &out, const RowSpec (&rows)[N])
{
    for (const RowSpec &r : rows)
        out.append(r);
}

} // namespace

// QM5910 shares the QM6490 table, and QM8150 and QM8110 share the QM7310 one. Any other number
// falls to default and yields an empty list.
QList<RowSpec> productRows(int product)
{
    QList<RowSpec> rows;
    switch (product) {
    case QM6430: append(rows, kQM6430); break;
    case QM6490: case QM5910: append(rows, kQM6490); break;
    case QM6410: append(rows, kPageBCommon); append(rows, kQM6410); break;
    case QM7310: case QM8150: case QM8110: append(rows, kPageBCommon); append(rows, kQM7310); break;
    case QM7380: append(rows, kPageBCommon); append(rows, kQM7380); break;
    default: break;
    }
    return rows;
}

// -1 when productInfo finds no entry for the number.
int pageBaseOf(int product)
{
    const ProductInfo *p = productInfo(product);
    return p ? p->pageBase : -1;
}

} // namespace veltrio
