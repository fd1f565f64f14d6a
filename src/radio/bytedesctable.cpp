/*
 * Builds the per-address description and protection table of the EEPROM editor from constant
 * per-family data. Each family bundles the inclusive address ranges to protect, the entries named
 * in every build and the lab-only entries. familyOf maps a product index to its family.
 * ByteDescTable::build starts with all 256 addresses marked reserved, then applies the protection,
 * the common names and, for lab builds, the lab names, in that order. apply expands one entry over
 * its range, numbering runs and naming temperature rows through temperatureDescription.
 */
#include "radio/bytedesctable.h"

#include "base/products.h"

#include <span>

namespace veltrio {

namespace {

enum class Kind {
    Plain,       ///< one address, the text as it stands
    Indexed,     ///< a run counting down: "Name [n]" ... "Name [0]"
    Temperatures ///< sixteen rows from -40 to 80 °C in steps of 8
};

// One description spread over the inclusive addresses first..last; name points at a string literal
// and is read as Latin-1 when applied.
struct Entry
{
    int first;
    int last;
    const char *name;
    Kind kind = Kind::Plain;
};

// An inclusive span of addresses to protect; {0x00, 0x24} covers 37 bytes.
struct Range
{
    int first;
    int last;
};

// The three tables of one product family. The spans view the constant arrays below, which have
// static storage duration, so a Family never owns its data.
struct Family
{
    std::span<const Range> protectedRanges;
    std::span<const Entry> named;
    std::span<const Entry> lab;
};

// These helpers keep the tables short. one() gives a single Plain address, run() an Indexed span,
// and temps() a 16-address Temperatures span from first (0xA0 gives 0xA0..0xAF).
constexpr Entry one(int address, const char *name)
{
    return {address, address, name, Kind::Plain};
}
constexpr Entry run(int first, int last, const char *name)
{
    return {first, last, name, Kind::Indexed};
}
constexpr Entry temps(int first, const char *base)
{
    return {first, first + 15, base, Kind::Temperatures};
}

// QM7310, QM8150, QM8110 and QM7380 protect the same bytes.
const Range kProtected7310[] = {
    {0x00, 0x24}, {0x30, 0x31}, {0x4A, 0x4B}, {0x63, 0x63}, {0x7A, 0x7C}, {0x80, 0x85},
    {0x90, 0x93}, {0xA0, 0xBF}, {0xC4, 0xC5}, {0xD7, 0xE3},
};
// QM6410, QM6490 and QM5910.
const Range kProtected6410[] = {
    {0x00, 0x24}, {0x30, 0x31}, {0x4A, 0x4B}, {0x80, 0x85}, {0x90, 0x93}, {0xA0, 0xBF},
    {0xC4, 0xC5}, {0xD0, 0xE3},
};

const Entry kNamed7310[] = {
    run(0x00, 0x1C, "Copyright"), run(0x1D, 0x24, "Firmware Version"), one(0x36, "Sub Hop Adjust"),
    one(0x3D, "Range Refresh"), one(0x3F, "Stop Bit Delay"), one(0x40, "Channel Number"), one(0x41, "Type"),
    one(0x42, "Interface Baud Rate Low"), one(0x43, "Interface Baud Rate High"), one(0x45, "Control 0"),
    one(0x46, "Frequency Offset"), one(0x4C, "Transmit Retries"), one(0x4D, "Broadcast Attempts"),
    one(0x56, "Control 1"), one(0x58, "Interface Timeout"), one(0x5A, "Synchronize to Channel Number"),
    one(0x5B, "RF Packet Size"), one(0x5C, "CTS On"), one(0x5D, "CTS Off"),
    one(0x63, "Maximum Transmit Power"), one(0x6E, "Modem Mode"), one(0x6F, "Parity Enable"),
    run(0x70, 0x75, "Destination ID"), one(0x76, "System ID"), one(0x7F, "RS485 DE/RE Pin"),
    run(0x80, 0x85, "IEEE MAC Address"), one(0xC0, "Protocol Status"), one(0xC1, "Receive API"),
    run(0xD0, 0xD6, "DES Key"), run(0xE0, 0xE3, "D.O.B."),
};
// Lab-only names for the same products. build applies them after the named table, so an address
// listed in both would take the lab text.
const Entry kLab7310[] = {
    one(0x30, "RF Tune Base Mid"), one(0x31, "RF Tune Base High"), one(0x32, "PLL Reference Divider Low"),
    one(0x33, "PLL Reference Divider High"), one(0x34, "RF Tune Base Low"),
    one(0x37, "Hop Multiplier Value"), one(0x38, "IF Offset Low"), one(0x39, "IF Offset High"),
    one(0x3A, "FSEP Low"), one(0x3B, "FSEP High"), one(0x3C, "Fast Hop Reload"), one(0x3E, "Table Delete"),
    one(0x44, "Country Code"), one(0x47, "Hop Adjust High"), one(0x48, "Hop Adjust Low"),
    one(0x4E, "Ack Delay"), one(0x4F, "Stale Limit"), one(0x50, "Post Tune Delay"),
    one(0x51, "Post Transmit Delay High"), one(0x52, "Post Transmit Delay Low"),
    one(0x53, "Serial Byte Gap Timeout"), one(0x54, "Beacon Wait High"), one(0x55, "Beacon Wait Low"),
    one(0x57, "RF Transmit Delay"), one(0x59, "RF Transmit Delay 1"), one(0x5E, "EOH Delay High"),
    one(0x5F, "EOH Delay Low"), one(0x60, "Tick Offset Low"), one(0x61, "Tick Offset Mid"),
    one(0x62, "Tick Offset High"), one(0x64, "Modem 0"), one(0x65, "Cap Match"), one(0x66, "Modem 2"),
    run(0x90, 0x93, "Serial Number Prefix"), run(0xA0, 0xB8, "Power Ramp"),
};
const Family kFamily7310 = { kProtected7310, kNamed7310, kLab7310 };

const Entry kNamed7380[] = {
    run(0x00, 0x1C, "Copyright"), run(0x1D, 0x24, "Firmware Version"), one(0x3F, "Stop Bit Delay"),
    one(0x40, "Channel Number"), one(0x42, "Interface Baud Rate Low"),
    one(0x43, "Interface Baud Rate High"), one(0x45, "Control 0"), one(0x4C, "Transmit Retries"),
    one(0x4D, "Broadcast Attempts"), one(0x56, "Control 1"), one(0x58, "Interface Timeout"),
    one(0x5B, "RF Packet Size"), one(0x5C, "CTS On"), one(0x5D, "CTS Off"),
    one(0x63, "Maximum Transmit Power"), one(0x6F, "Parity Enable"), run(0x70, 0x75, "Destination ID"),
    one(0x76, "System ID"), one(0x7F, "RS485 DE/RE Pin"), run(0x80, 0x85, "IEEE MAC Address"),
    one(0xC1, "API Control"), one(0xC2, "Protocol Status"), one(0xC3, "Random BackOff"),
    one(0xC4, "Session Count Reload"), one(0xC8, "RSSI Threshold"), one(0xC9, "Receive Probe Enable"),
    run(0xD0, 0xD6, "DES Key"), run(0xE0, 0xE3, "D.O.B."),
};
const Entry kLab7380[] = {
    one(0x30, "RF Tune Base Mid"), one(0x31, "RF Tune Base High"), one(0x32, "PLL Reference Divider Low"),
    one(0x33, "PLL Reference Divider High"), one(0x34, "RF Tune Base Low"), one(0x36, "Sub Hop Adjust"),
    one(0x37, "Hop Multiplier Value"), one(0x38, "IF Offset Low"), one(0x39, "IF Offset High"),
    one(0x3A, "FSEP Low"), one(0x3B, "FSEP High"), one(0x3C, "Fast Hop Reload"), one(0x3E, "Table Delete"),
    one(0x44, "Country Code"), one(0x46, "Frequency Offset"), one(0x47, "Hop Adjust High"),
    one(0x48, "Hop Adjust Low"), one(0x4E, "Ack Delay"), one(0x4F, "Stale Limit"),
    one(0x50, "Post Tune Delay"), one(0x51, "Post Transmit Delay High"),
    one(0x52, "Post Transmit Delay Low"), one(0x53, "Serial Byte Gap Timeout"),
    one(0x54, "Beacon Wait High"), one(0x55, "Beacon Wait Low"), one(0x57, "RF Transmit Delay"),
    one(0x59, "RF Transmit Delay 1"), one(0x5E, "EOH Delay High"), one(0x5F, "EOH Delay Low"),
    one(0x60, "Tick Offset Low"), one(0x61, "Tick Offset Mid"), one(0x62, "Tick Offset High"),
    one(0x64, "Modem 0"), one(0x65, "Cap Match"), one(0x66, "Modem 2"),
    run(0x90, 0x9F, "Serial Number Prefix"), run(0xA0, 0xB6, "Power Ramp"),
    one(0xC0, "Use API Control Word"),
};
// Shares kProtected7310 with kFamily7310: QM7380 has its own names but the same protected bytes,
// so editing that array changes both families.
const Family kFamily7380 = { kProtected7310, kNamed7380, kLab7380 };

const Entry kNamed6410[] = {
    run(0x00, 0x1C, "Copyright"), run(0x1D, 0x24, "Firmware Version"), one(0x36, "Sub Hop Adjust"),
    one(0x3D, "Range Refresh"), one(0x3F, "Stop Bit Delay"), one(0x40, "Channel Number"), one(0x41, "Type"),
    one(0x42, "Interface Baud Rate Low"), one(0x43, "Interface Baud Rate High"), one(0x45, "Control 0"),
    one(0x46, "Frequency Offset"), one(0x4C, "Transmit Retries"), one(0x4D, "Broadcast Attempts"),
    one(0x56, "API Control"), one(0x58, "Interface Timeout"), one(0x5A, "Synchronize to Channel Number"),
    one(0x5B, "RF Packet Size"), one(0x5C, "CTS On"), one(0x5D, "CTS Off"),
    run(0x70, 0x75, "Destination ID"), one(0x76, "System ID"), run(0x80, 0x85, "IEEE MAC Address"),
    one(0xC3, "Random Backoff"), run(0xE0, 0xE3, "D.O.B."),
};
// The temps() rows fill 0xA0..0xAF, 0xB0..0xBF and 0xD0..0xDF with readings from -40 to 80 °C.
// 0xA0..0xBF and 0xD0..0xDF lie inside kProtected6410.
const Entry kLab6410[] = {
    one(0x30, "RF Tune Base Low"), one(0x31, "RF Tune Base High"), one(0x32, "PLL Reference Divider Low"),
    one(0x33, "PLL Reference Divider High"), one(0x37, "Hop Multiplier Value"), one(0x38, "IF Offset Low"),
    one(0x39, "IF Offset High"), one(0x3C, "Fast Hop Reload"), one(0x3E, "Table Delete"),
    one(0x44, "Country Code"), one(0x47, "Hop Adjust High"), one(0x48, "Hop Adjust Low"),
    one(0x4A, "IF Tune"), one(0x4B, "Crystal Tune"), one(0x4E, "Ack Delay"), one(0x4F, "Stale Limit"),
    one(0x50, "Post Tune Delay"), one(0x51, "Post Transmit Delay High"),
    one(0x52, "Post Transmit Delay Low"), one(0x53, "Serial Byte Gap Timeout"),
    one(0x54, "Beacon Wait High"), one(0x55, "Beacon Wait Low"), one(0x57, "RF Transmit Delay"),
    one(0x59, "RF Transmit Delay 1"), one(0x5E, "EOH Delay High"), one(0x5F, "EOH Delay Low"),
    run(0x90, 0x93, "Serial Number Prefix"), temps(0xA0, "Crystal Pull at "),
    temps(0xB0, "Discriminator at "), one(0xC2, "Use Hardware Temperature Sensor"),
    one(0xC4, "Xtal DAC Table Split Temp"), one(0xC5, "Xtal2 DAC Table TBOffset"),
    temps(0xD0, "Crystal Pull Table 2 at "),
};
const Family kFamily6410 = { kProtected6410, kNamed6410, kLab6410 };

// Only QM6430 uses these three tables. Its addresses differ from the other families; for example,
// its D.O.B. sits at 0xF4..0xF7 rather than 0xE0..0xE3.
const Range kProtected6430[] = {
    {0x1D, 0x24}, {0x28, 0x2D}, {0x3C, 0x3D}, {0x80, 0x81}, {0xC0, 0xE4}, {0xF0, 0xFC},
    {0xFE, 0xFF},
};
const Entry kNamed6430[] = {
    run(0x1D, 0x24, "Version Number"), run(0x28, 0x2D, "IEEE Address"), one(0x2E, "RF Channel Number"),
    one(0x2F, "Transmit Attempts"), one(0x31, "Receive Mode"), one(0x32, "Range Refresh"),
    one(0x33, "Client/Server"), run(0x34, 0x3B, "System Identification"), one(0x3E, "End Character"),
    one(0x40, "Interface Baud Rate High"), one(0x41, "Interface Baud Rate Low"),
    one(0x43, "Fixed Length High"), one(0x44, "Fixed Length Low"), one(0x45, "Random Backoff"),
    one(0x4A, "Interface Mode"), one(0x4B, "Broadcast Mode"), one(0x4C, "RF Mode 2"),
    one(0x4D, "Interface Timeout"), one(0x4E, "Broadcast Attempts"), one(0x4F, "RF Mode 1"),
    run(0x50, 0x55, "Destination Address"), one(0x79, "AT Command"), run(0x7A, 0x7C, "Sleep Time"),
    run(0x7D, 0x7F, "Wait Time"), run(0xF4, 0xF7, "D.O.B."),
};
const Entry kLab6430[] = {
    one(0x30, "Login Attempts"), one(0x3C, "Discriminator"), one(0x3D, "Crystal Pull"),
    one(0x47, "High Power"), one(0x48, "Server Delete Table"), run(0xF0, 0xF3, "Serial Number Prefix"),
    run(0xF8, 0xFB, "Serial Number Hex"),
};
const Family kFamily6430 = { kProtected6430, kNamed6430, kLab6430 };

const Entry kNamed6490[] = {
    run(0x00, 0x1C, "Copyright"), run(0x1D, 0x24, "Firmware Version"), one(0x40, "Channel Number"),
    one(0x41, "Type"), one(0x42, "Interface Baud Rate Low"), one(0x43, "Interface Baud Rate High"),
    one(0x45, "Control 0"), one(0x48, "Server Channel"), one(0x49, "Client Channel"),
    one(0x4C, "Transmit Retries"), one(0x53, "Serial Byte Gap Timeout"), one(0x56, "API Control"),
    one(0x59, "Sub Packet Search"), one(0x5A, "Sync Channel"), run(0x80, 0x85, "IEEE MAC Address"),
    run(0xE0, 0xE3, "D.O.B."),
};
const Entry kLab6490[] = {
    one(0x30, "RF Tune Base Low"), one(0x31, "RF Tune Base High"), one(0x32, "PLL Reference Divider Low"),
    one(0x33, "PLL Reference Divider High"), one(0x34, "Number of Bins"), one(0x35, "Dwell Time"),
    one(0x36, "Sub Hop Adjust"), one(0x37, "Hop Multiply Value"), one(0x38, "IF Offset Low"),
    one(0x39, "IF Offset High"), one(0x3C, "Fast Hop Reload"), one(0x3D, "No Response Count"),
    one(0x44, "Country Code"), one(0x46, "RF Baud Rate"), one(0x47, "Hop Adjust"), one(0x4A, "IF Tune"),
    one(0x4B, "Crystal Tune"), one(0x50, "Post Tune Delay"), one(0x51, "Post Transmit Delay"),
    one(0x52, "Post Receive Delay"), one(0x54, "TD Wait"), one(0x55, "RF Mode"),
    one(0x57, "Close Switch Time High"), one(0x58, "Close Switch Time Low"), one(0x5B, "Sync Delay"),
    one(0x5C, "Data Delay"), one(0x5D, "Ack Delay"), run(0x90, 0x93, "Serial Number Prefix"),
    temps(0xA0, "Crystal Pull at "), temps(0xB0, "Discriminator at "),
    one(0xC0, "Temperature Offset Server"), one(0xC1, "Temperature Offset Client"),
    one(0xC2, "Use Hardware Temperature Sensor"), one(0xC3, "EE Default Temp"),
    one(0xC4, "Xtal DAC Table Split Temp"), one(0xC5, "Xtal2 DAC Table TBOffset"),
    temps(0xD0, "Crystal Pull Table 2 at "),
};
// QM6490 and QM5910 take the QM6410 protected ranges but use their own names.
const Family kFamily6490 = { kProtected6410, kNamed6490, kLab6490 };

// Returns the family tables for a product index, or nullptr for any index not listed here, such as
// no product chosen. build leaves such a table fully reserved and unprotected.
const Family *familyOf(int productIndex)
{
    switch (productIndex) {
    case QM7310:
    case QM8150:
    case QM8110:
        return &kFamily7310;
    case QM7380:
        return &kFamily7380;
    case QM6410:
        return &kFamily6410;
    case QM6430:
        return &kFamily6430;
    case QM6490:
    case QM5910:
        return &kFamily6490;
    default: return nullptr;
    }
}

// Writes every address of e's inclusive range. Indexed counts down from the range start: run(0x70,
// 0x75, "Destination ID") gives "Destination ID [5]" at 0x70 and "Destination ID [0]" at 0x75.
// Temperatures steps 8 °C per address from -40, so 0xA0 is -40 and the sixteenth address is 80.
void apply(ByteDescTable &table, const Entry &e)
{
    const QString name = QString::fromLatin1(e.name);
    for (int a = e.first; a <= e.last; ++a) {
        switch (e.kind) {
        case Kind::Plain: table.setDescription(a, name); break;
        case Kind::Indexed:
            table.setDescription(a, name + QStringLiteral(" [%1]").arg(e.last - a));
            break;
        case Kind::Temperatures:
            table.setDescription(a, temperatureDescription(name, -40 + 8 * (a - e.first)));
            break;
        }
    }
}

} // namespace

QString temperatureDescription(const QString &base, int celsius)
{
    // Tenths of a degree Fahrenheit, exact: F = C x 9 / 5 + 32.
    const int tenths = (celsius * 9 + 160) * 2;
    // Integer division truncates toward zero. For -32 °C, tenths is -256, which gives the whole
    // part -25 and the fraction digit qAbs(-256 % 10) = 6, written "-25.6".
    QString fahrenheit = QString::number(tenths / 10);
    if (tenths % 10 != 0) {
        // Between -1 and -9 tenths the whole part is 0 and would lose its sign: -18 °C gives
        // tenths -4, written "-0.4". Whole values such as -40 °C (tenths -400) get no fraction.
        if (tenths < 0 && tenths / 10 == 0)
            fahrenheit = QStringLiteral("-0");
        fahrenheit += QLatin1Char('.') + QString::number(qAbs(tenths % 10));
    }
    // U+00B0 is the degree sign. For a base ending in a blank, the result reads like "Crystal Pull
    // at -40 °C (-40°F)".
    const QChar degree(0xB0);
    return base + QString::number(celsius) + QLatin1Char(' ') + degree + QStringLiteral("C (") + fahrenheit
        + degree + QStringLiteral("F)");
}

// Order matters. Reserved text goes first so unnamed addresses keep it. Named entries come before
// lab entries so lab names win. protectionOff comes last so it clears the flags the family set.
ByteDescTable ByteDescTable::build(int productIndex, bool labBuild, bool protectionOff)
{
    ByteDescTable table;
    // Covers all 256 addresses, the full range that record() masks to with & 0xFF.
    for (int a = 0; a < 256; ++a)
        table.setDescription(a, QString::fromLatin1(kReserved));
    if (const Family *family = familyOf(productIndex)) {
        for (const Range &r : family->protectedRanges) {
            for (int a = r.first; a <= r.last; ++a)
                table.setProtected(a, true);
        }
        for (const Entry &e : family->named)
            apply(table, e);
        if (labBuild) {
            for (const Entry &e : family->lab)
                apply(table, e);
        }
    }
    // Only the protection is cleared; the descriptions, including lab names, are kept.
    if (protectionOff) {
        for (int a = 0; a < 256; ++a)
            table.setProtected(a, false);
    }
    return table;
}

} // namespace veltrio
