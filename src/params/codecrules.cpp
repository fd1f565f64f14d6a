/*
 * Ordered tables of rules tie each control of a product's page to bytes of the image, with
 * separate tables for decode and encode. decodeRules and encodeRules join a product table with the
 * common page B table, or take the page C or page A table alone. encodeRules also points each
 * timing row at the baud list its product shows. The two directions list rules in different
 * orders: a decode's steps run control handlers in list order, while an encode applies rules one
 * after another to a shared image. The remaining functions derive names from the encode tables:
 * the unique encoded controls, the settings that changed controls reach, a family's feature check
 * boxes and user-facing titles.
 */
#include "params/codecrules.h"

#include "base/products.h"
#include "params/paramtable.h"

#include <QHash>

namespace veltrio::codec {

namespace {

// Short names for the page bases. For row kinds, a page base is carried in the param field. X
// serves only the QM7380 rows at 0xC4, 0x4F and 0xC8.
constexpr int B = kPageBaseB;
constexpr int C = kPageBaseC;
constexpr int A = kPageBaseA;
constexpr int X = kPageBaseQM7380Extra;

using R = Rule;

// A plain table row. The table initialisers list rule, control, address, param and an optional
// aux. A row has an empty control and takes its name from controlName(). In the other kinds, param
// is a bit mask, a byte count or, for Divisor, the wide flag.
RuleRow row(int address, int base)
{
    return {R::Row, "", address, base};
}

// Page B, decode: the product's steps, then the common ones.
const RuleRow kDecodeQM6410[] = {
    row(0x3F, B),
    {R::Backoff, "RandBack6410_Combo", 0xC3},
    {R::Bit, "Peer2Peer_Check", 0x56, 0x40},
    {R::Bit, "HopNohop_Check", 0x45, 0x80},
    {R::Bit, "VQFEC_Check", 0x45, 0x01},
    {R::Marker, "TempHardware_Check", 0xC2},
    {R::Bit, "TempComp_Check", 0x56, 0x80},
    {R::Bit, "PacketFrame_Check", 0x45, 0x08},
    row(0x5A, B),
    {R::ServerClientB, "Box_VQ_Function", 0x41},
    row(0x3D, B),
    {R::Bit, "SyncChannel_Check", 0x45, 0x20},
    row(0x36, B),
    row(0x46, B),
    {R::RfMode, "VQRFMode_Box", 0x45, 0x04},
    {R::Bit, "VQBroadcast_Check", 0x45, 0x02},
    {R::Bit, "Check_AutoChannel", 0x56, 0x20},
};

// Shared by the QM7310, QM8150 and QM8110. Some masks differ from the QM6410's: Peer2Peer uses
// 0x20 of 0x56 instead of 0x40, and Check_AutoChannel uses 0x08 instead of 0x20.
const RuleRow kDecodeQM7310[] = {
    {R::Bit, "Peer2Peer_Check", 0x56, 0x20},
    {R::Bit, "DES_Check", 0x45, 0x40},
    {R::Bit, "OneBeacon_Check", 0x45, 0x80},
    {R::Marker, "ModemMode_Check", 0x6E},
    {R::Bit, "Check_AutoChannel", 0x56, 0x08},
    row(0x5A, B),
    {R::ServerClientB, "Box_VQ_Function", 0x41},
    row(0x3D, B),
    {R::Bit, "SyncChannel_Check", 0x45, 0x20},
    row(0x36, B),
    row(0x46, B),
    {R::RfMode, "VQRFMode_Box", 0x45, 0x04},
    {R::Marker, "VQFEC_Check", 0x6F},
    {R::Marker, "RS485Enable_Check", 0x7F},
    row(0x63, B),
    row(0x3F, B),
    {R::HexString, "DESKey_Box", 0xD0, 7},
    {R::Marker, "ReceiveAPI_Check", 0xC1},
    {R::Marker, "PacketFrame_Check", 0xC0},
    {R::Bit, "VQBroadcast_Check", 0x45, 0x02},
};

// The QM7380 keeps most flags in byte 0xC1, one bit each. Before the three X rows, the decode sets
// the page base to X as a step, and afterwards it puts B back. PageBase steps encode nothing.
const RuleRow kDecodeQM7380[] = {
    {R::Bit, "VQBroadcast_Check", 0xC1, 0x80},
    {R::Bit, "Peer2Peer_Check", 0xC1, 0x08},
    {R::Bit, "DES_Check", 0x45, 0x40},
    {R::Marker, "VQFEC_Check", 0x6F},
    {R::Marker, "RS485Enable_Check", 0x7F},
    {R::Marker, "ReceiveProbe_Check", 0xC9},
    row(0x63, B),
    {R::HexString, "DESKey_Box", 0xD0, 7},
    {R::Bit, "SyncChannel_Check", 0xC1, 0x40},
    {R::Bit, "ModemMode_Check", 0xC1, 0x20},
    {R::Bit, "Check_AutoChannel", 0xC1, 0x10},
    {R::Bit, "SendDataComplete_Check", 0xC1, 0x04},
    {R::Bit, "OneBeacon_Check", 0xC1, 0x02},
    {R::Bit, "ReceiveAPI_Check", 0xC1, 0x01},
    {R::Marker, "PacketFrame_Check", 0xC2},
    row(0x3F, B),
    {R::Backoff, "Combo2", 0xC3},
    {R::PageBase, "", 0, X},
    row(0xC4, X),
    row(0x4F, X),
    row(0xC8, X),
    {R::PageBase, "", 0, B},
};

// Appended after the product table of every page B product. The Divisor reads VQ_BaudBox0 and,
// with param 0, writes a high byte only for the QM6410. The three label rules are read only and
// take no part in an encode.
const RuleRow kDecodeCommonB[] = {
    {R::Bit, "AutoDest7310_Check", 0x56, 0x10},
    {R::Bit, "RTSEnabled_Check", 0x56, 0x04},
    {R::Bit, "FullDuplex_Check", 0x56, 0x02},
    {R::Bit, "AutoConfig_Check", 0x56, 0x01},
    row(0x40, B),
    row(0x5B, B),
    row(0x5C, B),
    row(0x58, B),
    row(0x76, B),
    row(0x4C, B),
    row(0x4D, B),
    {R::Divisor, "VQ_Baud_UD_0", 0x42, 0, "VQ_BaudBox0"},
    row(0x5D, B),
    {R::HexString, "QM6410_Dest_Addr_Box", 0x70, 6},
    {R::DateOfBirth, "Label_VQ_MAC_3", 0xE0},
    {R::Firmware, "Label_VQ_Firmware", 0x1D},
    {R::Mac, "Label_VQ_MAC_0", 0x80},
};

// Page B, encode.
const RuleRow kEncodeQM6410[] = {
    row(0x3F, B),
    {R::Backoff, "RandBack6410_Combo", 0xC3},
    {R::Marker, "TempHardware_Check", 0xC2},
    {R::Bit, "TempComp_Check", 0x56, 0x80},
    {R::Bit, "PacketFrame_Check", 0x45, 0x08},
    {R::Bit, "Peer2Peer_Check", 0x56, 0x40},
    {R::Bit, "HopNohop_Check", 0x45, 0x80},
    {R::Bit, "VQFEC_Check", 0x45, 0x01},
    row(0x3D, B),
    {R::RfMode, "VQRFMode_Box", 0x45, 0x04},
    row(0x46, B),
    row(0x36, B),
    row(0x5A, B),
    {R::ServerClientB, "Box_VQ_Function", 0x41},
    {R::Bit, "SyncChannel_Check", 0x45, 0x20},
    {R::Bit, "VQBroadcast_Check", 0x45, 0x02},
    {R::Bit, "Check_AutoChannel", 0x56, 0x20},
};

// Encode order for the QM7310 group. Bytes 0x6E, 0x6F, 0x7F, 0xC0 and 0xC1 each hold a whole-byte
// marker rather than a bit.
const RuleRow kEncodeQM7310[] = {
    {R::Bit, "Peer2Peer_Check", 0x56, 0x20},
    {R::Bit, "DES_Check", 0x45, 0x40},
    {R::Bit, "OneBeacon_Check", 0x45, 0x80},
    {R::Marker, "ModemMode_Check", 0x6E},
    {R::Marker, "VQFEC_Check", 0x6F},
    {R::Marker, "RS485Enable_Check", 0x7F},
    {R::Marker, "PacketFrame_Check", 0xC0},
    {R::Marker, "ReceiveAPI_Check", 0xC1},
    {R::Bit, "Check_AutoChannel", 0x56, 0x08},
    row(0x63, B),
    row(0x3F, B),
    row(0x3D, B),
    {R::RfMode, "VQRFMode_Box", 0x45, 0x04},
    row(0x46, B),
    row(0x36, B),
    row(0x5A, B),
    {R::ServerClientB, "Box_VQ_Function", 0x41},
    {R::Bit, "SyncChannel_Check", 0x45, 0x20},
    {R::HexString, "DESKey_Box", 0xD0, 7},
    {R::Bit, "VQBroadcast_Check", 0x45, 0x02},
};

// The X rows carry their page base directly, so the encode needs no PageBase step.
const RuleRow kEncodeQM7380[] = {
    {R::Bit, "DES_Check", 0x45, 0x40},
    {R::Marker, "VQFEC_Check", 0x6F},
    {R::Marker, "RS485Enable_Check", 0x7F},
    row(0x63, B),
    row(0x3F, B),
    {R::HexString, "DESKey_Box", 0xD0, 7},
    row(0xC8, X),
    row(0xC4, X),
    row(0x4F, X),
    {R::Backoff, "Combo2", 0xC3},
    {R::Bit, "VQBroadcast_Check", 0xC1, 0x80},
    {R::Bit, "SyncChannel_Check", 0xC1, 0x40},
    {R::Bit, "ModemMode_Check", 0xC1, 0x20},
    {R::Bit, "Check_AutoChannel", 0xC1, 0x10},
    {R::Bit, "Peer2Peer_Check", 0xC1, 0x08},
    {R::Bit, "SendDataComplete_Check", 0xC1, 0x04},
    {R::Bit, "OneBeacon_Check", 0xC1, 0x02},
    {R::Bit, "ReceiveAPI_Check", 0xC1, 0x01},
    {R::Marker, "PacketFrame_Check", 0xC2},
    {R::Marker, "ReceiveProbe_Check", 0xC9},
};

// The visible interface baud list: element 0 for the QM6410, 2 for the others.
const RuleRow kEncodeCommonB[] = {
    {R::Bit, "AutoDest7310_Check", 0x56, 0x10},
    {R::Bit, "RTSEnabled_Check", 0x56, 0x04},
    {R::Bit, "FullDuplex_Check", 0x56, 0x02},
    {R::Bit, "AutoConfig_Check", 0x56, 0x01},
    row(0x5C, B),
    row(0x5B, B),
    {R::InterfaceTimeout, "", 0x58, B},
    {R::StopBitDelay, "", 0x3F, B},
    row(0x40, B),
    row(0x76, B),
    row(0x4C, B),
    row(0x4D, B),
    row(0x5D, B),
    {R::Divisor, "VQ_Baud_UD_0", 0x42, 0, "VQ_BaudBox0"},
    {R::HexString, "QM6410_Dest_Addr_Box", 0x70, 6},
};

// Page C.
const RuleRow kDecodeC[] = {
    {R::Bit, "SyncChannel2_Check", 0x45, 0x20},
    row(0x47, C),
    {R::Bit, "XonXoff_Check", 0x45, 0x01},
    {R::Bit, "CloseSwitch_Check", 0x56, 0x40},
    {R::Bit, "REEnable_Check", 0x45, 0x02},
    {R::Bit, "PacketFrame2_Check", 0x45, 0x08},
    {R::Bit, "HopNohop2_Check", 0x45, 0x80},
    {R::Bit, "BeaconAlways_Check", 0x45, 0x40},
    {R::Bit, "TempComp2_Check", 0x56, 0x80},
    {R::Marker, "TempHardware2_Check", 0xC2},
    row(0x46, C),
    row(0x40, C),
    row(0x5A, C),
    row(0x4C, C),
    row(0x59, C),
    {R::ServerClientC, "Box_VQ_Function2", 0x41, 0, "Quorvel_Check"},
    {R::Divisor, "VQ_Baud_UD_1", 0x42, 1, "VQ_BaudBox1"},
    row(0x53, C),
    {R::DateOfBirth, "Label_VQ_MAC_2", 0xE0},
    {R::Firmware, "Label_VQ_Firmware2", 0x1D},
    {R::Mac, "Label_VQ_MAC_1", 0x80},
};

// Page C for the QM6490 and QM5910. The Divisor has param 1, so both of its bytes are written.
// ServerClientC adds 4 to byte 0x41 when Quorvel_Check is checked.
const RuleRow kEncodeC[] = {
    {R::Bit, "SyncChannel2_Check", 0x45, 0x20},
    {R::Bit, "TempComp2_Check", 0x56, 0x80},
    {R::Bit, "CloseSwitch_Check", 0x56, 0x40},
    {R::Bit, "XonXoff_Check", 0x45, 0x01},
    {R::Bit, "REEnable_Check", 0x45, 0x02},
    {R::Bit, "PacketFrame2_Check", 0x45, 0x08},
    {R::Bit, "HopNohop2_Check", 0x45, 0x80},
    {R::Bit, "BeaconAlways_Check", 0x45, 0x40},
    row(0x53, C),
    row(0x47, C),
    row(0x46, C),
    row(0x40, C),
    row(0x5A, C),
    row(0x4C, C),
    row(0x59, C),
    {R::ServerClientC, "Box_VQ_Function2", 0x41, 0, "Quorvel_Check"},
    {R::Divisor, "VQ_Baud_UD_1", 0x42, 1, "VQ_BaudBox1"},
    {R::Marker, "TempHardware2_Check", 0xC2},
};

// Page A (QM6430).
const RuleRow kDecodeA[] = {
    {R::IntMode, "Int_Mode_Box", 0x4A},
    row(0x4D, A),
    {R::WordRow, "", 0x43, A},
    row(0x32, A),
    {R::SleepTime, "Sleep_Time_Box", 0x7A},
    {R::WaitTime, "Wait_Time_Box", 0x7D},
    {R::EndChar, "End_Char_Box", 0x3E},
    {R::ReceiveMode, "Receive_Mode_Box", 0x31},
    {R::FunctionA, "Function_Box", 0x33},
    {R::Backoff, "Rand_Bkoff_Box", 0x45},
    row(0x2F, A),
    row(0x2E, A),
    row(0x4E, A),
    {R::Bit, "Broad_Check", 0x4B, 0x01},
    {R::Bit, "Modem_Check", 0x4A, 0x40},
    {R::Bit, "Ping_Mode_Check", 0x4C, 0x01},
    {R::Bit, "RdSw_Check", 0x4C, 0x02},
    {R::Bit, "EndTp_Check", 0x4C, 0x04},
    {R::Bit, "Watch_Check", 0x4C, 0x08},
    {R::Bit, "RFBuf_Check", 0x4C, 0x10},
    {R::Bit, "RFPrior_Check", 0x4C, 0x20},
    {R::Bit, "API_Timeout_Check", 0x4C, 0x40},
    {R::SweepThreshold, "Sweep_Threshold_Box", 0x79},
    {R::InverseBit, "AT_Command_Check", 0x79, 0x80},
    {R::Bit, "Mixed_Mode_Check", 0x4C, 0x80},
    {R::Bit, "Nine_Bit_Check", 0x4A, 0x20},
    {R::Bit, "Nine_Polar_Check", 0x4A, 0x10},
    {R::Bit, "RTS_Check", 0x4A, 0x08},
    {R::Bit, "Super_Check", 0x4F, 0x02},
    {R::Bit, "ShtSrch_Check", 0x4F, 0x08},
    {R::Bit, "RTS485_Check", 0x4F, 0x20},
    {R::Bit, "Polarity485_Check", 0x4A, 0x10},
    {R::Bit, "InRnge_Check", 0x4F, 0x40},
    {R::Bit, "AutoDest_Check", 0x4F, 0x80},
    {R::Bit, "Walk_Check", 0x4A, 0x80},
    {R::DateOfBirth, "Label_VQ_MAC_4", 0xF4},
    {R::Firmware, "Firmware_Label", 0x1D},
    {R::Mac, "MAC_Label", 0x28},
    {R::BaudCheck, "Baud_Check", 0x4F, 0x10},
    {R::BaudRegister, "Baud_UD", 0x40, 0, "Baud_Box"},
    {R::HexString, "Dest_Addr_Box", 0x50, 6},
    {R::SysId, "Sys_ID_Box", 0x34, 8},
};

// Page A for the QM6430. Nine_Polar_Check and Polarity485_Check both map to bit 0x10 of 0x4A, so
// in this order the later Polarity485_Check decides that bit. Baud_Check is encoded like a plain
// bit, and the baud register is a 16-bit word at 0x40 read from Baud_Box.
const RuleRow kEncodeA[] = {
    {R::IntMode, "Int_Mode_Box", 0x4A},
    row(0x4D, A),
    {R::WordRow, "", 0x43, A},
    row(0x32, A),
    {R::SleepTime, "Sleep_Time_Box", 0x7A},
    {R::WaitTime, "Wait_Time_Box", 0x7D},
    {R::EndChar, "End_Char_Box", 0x3E},
    {R::ReceiveMode, "Receive_Mode_Box", 0x31},
    {R::FunctionA, "Function_Box", 0x33},
    {R::Backoff, "Rand_Bkoff_Box", 0x45},
    row(0x2F, A),
    row(0x2E, A),
    row(0x4E, A),
    {R::Bit, "Broad_Check", 0x4B, 0x01},
    {R::Bit, "Modem_Check", 0x4A, 0x40},
    {R::Bit, "Nine_Bit_Check", 0x4A, 0x20},
    {R::Bit, "Nine_Polar_Check", 0x4A, 0x10},
    {R::Bit, "RTS_Check", 0x4A, 0x08},
    {R::Bit, "Super_Check", 0x4F, 0x02},
    {R::Bit, "ShtSrch_Check", 0x4F, 0x08},
    {R::BaudCheck, "Baud_Check", 0x4F, 0x10},
    {R::Bit, "RTS485_Check", 0x4F, 0x20},
    {R::Bit, "Polarity485_Check", 0x4A, 0x10},
    {R::Bit, "InRnge_Check", 0x4F, 0x40},
    {R::Bit, "AutoDest_Check", 0x4F, 0x80},
    {R::Bit, "Walk_Check", 0x4A, 0x80},
    {R::Bit, "Ping_Mode_Check", 0x4C, 0x01},
    {R::Bit, "RdSw_Check", 0x4C, 0x02},
    {R::Bit, "EndTp_Check", 0x4C, 0x04},
    {R::Bit, "Watch_Check", 0x4C, 0x08},
    {R::Bit, "RFBuf_Check", 0x4C, 0x10},
    {R::Bit, "RFPrior_Check", 0x4C, 0x20},
    {R::Bit, "API_Timeout_Check", 0x4C, 0x40},
    {R::SweepThreshold, "Sweep_Threshold_Box", 0x79},
    {R::InverseBit, "AT_Command_Check", 0x79, 0x80},
    {R::Bit, "Mixed_Mode_Check", 0x4C, 0x80},
    {R::BaudRegister, "Baud_UD", 0x40, 0, "Baud_Box"},
    {R::HexString, "Dest_Addr_Box", 0x50, 6},
    {R::SysId, "Sys_ID_Box", 0x34, 8},
};

// Copies a fixed table into the list in its written order, which the encode and decode rely on.
template<size_t N>
void append(QList<RuleRow> &out, const RuleRow (&rows)[N])
{
    for (const RuleRow &r : rows)
        out.append(r);
}

// The visible baud list of page B: element 0 for the QM6410, else element 2.
QList<RuleRow> withBaudList(QList<RuleRow> rules, int product)
{
    // Only InterfaceTimeout and StopBitDelay rows get an aux here. It names the list storeTiming
    // reads its rate from, and fieldsActedOn does not treat that list as the row's own control.
    for (RuleRow &r : rules) {
        if (r.rule == Rule::InterfaceTimeout || r.rule == Rule::StopBitDelay)
            r.aux = product == QM6410 ? "VQ_Baud_Comb_Box_0" : "VQ_Baud_Comb_Box_2";
    }
    return rules;
}

} // namespace

// Row kinds get a generated name built from rowIndex(); every other rule uses its control string
// as it stands.
QString RuleRow::controlName() const
{
    if (isRow())
        return QStringLiteral("Generic_TextBox_%1").arg(rowIndex());
    return QString::fromLatin1(control);
}

// Timing rows count as rows, so they are named like table rows and fall back to the plain row
// store.
bool RuleRow::isRow() const
{
    return rule == Rule::Row || rule == Rule::WordRow || rule == Rule::InterfaceTimeout
        || rule == Rule::StopBitDelay;
}

// Read-only labels and PageBase steps have no bytes to write.
bool RuleRow::encodes() const
{
    switch (rule) {
    case Rule::DateOfBirth:
    case Rule::Firmware:
    case Rule::Mac:
    case Rule::PageBase:
        return false;
    default:
        return true;
    }
}

// A product outside these cases gets an empty list, so nothing is decoded for it.
QList<RuleRow> decodeRules(int product)
{
    QList<RuleRow> out;
    switch (product) {
    case QM6410: append(out, kDecodeQM6410); append(out, kDecodeCommonB); break;
    case QM7310: case QM8150: case QM8110: append(out, kDecodeQM7310); append(out, kDecodeCommonB); break;
    case QM7380: append(out, kDecodeQM7380); append(out, kDecodeCommonB); break;
    case QM6490: case QM5910: append(out, kDecodeC); break;
    case QM6430: append(out, kDecodeA); break;
    default: break;
    }
    return out;
}

// Same grouping as decodeRules. Timing rows come only from kEncodeCommonB, so withBaudList changes
// nothing on pages A and C.
QList<RuleRow> encodeRules(int product)
{
    QList<RuleRow> out;
    switch (product) {
    case QM6410: append(out, kEncodeQM6410); append(out, kEncodeCommonB); break;
    case QM7310: case QM8150: case QM8110: append(out, kEncodeQM7310); append(out, kEncodeCommonB); break;
    case QM7380: append(out, kEncodeQM7380); append(out, kEncodeCommonB); break;
    case QM6490: case QM5910: append(out, kEncodeC); break;
    case QM6430: append(out, kEncodeA); break;
    default: break;
    }
    return withBaudList(out, product);
}

// Each encoded control appears once, in encode order, at its first rule. These are the names that
// leaveOut and the decode's reached set use.
QStringList encodeFields(int product)
{
    QStringList out;
    for (const RuleRow &r : encodeRules(product)) {
        const QString name = r.controlName();
        if (!out.contains(name))
            out.append(name);
    }
    return out;
}

// Turns the controls a user touched into the settings they reach for this product. For example,
// {"VQ_Baud_Comb_Box_2"} becomes VQ_Baud_UD_0, which the page B Divisor rule names, so
// VQ_Baud_UD_0 is returned. Only names of the product's encode rules come out, so unrelated
// controls drop away.
QSet<QString> fieldsActedOn(int product, const QSet<QString> &controls)
{
    // A pick in a rate list sets the register of the baud up-down it serves.
    static const QHash<QString, QString> kListSets{
        {QStringLiteral("Baud_Comb_Box"), QStringLiteral("Baud_UD")},
        {QStringLiteral("VQ_Baud_Comb_Box_0"), QStringLiteral("VQ_Baud_UD_0")},
        {QStringLiteral("VQ_Baud_Comb_Box_2"), QStringLiteral("VQ_Baud_UD_0")},
        {QStringLiteral("VQ_Baud_Comb_Box_1"), QStringLiteral("VQ_Baud_UD_1")},
    };
    QSet<QString> acted;
    for (const QString &c : controls)
        acted.insert(kListSets.value(c, c));
    QSet<QString> out;
    for (const RuleRow &r : encodeRules(product)) {
        const QString field = r.controlName();
        // The rate list a timing row is checked against is no control of its own.
        const bool ownAux = r.aux && r.rule != Rule::InterfaceTimeout && r.rule != Rule::StopBitDelay;
        // A rule is reached through its own control, through a rate list mapped onto it, or
        // through its aux control. Editing Baud_Box reaches Baud_UD on page A, and Quorvel_Check
        // reaches Box_VQ_Function2 on page C.
        if (controls.contains(field) || acted.contains(field)
            || (ownAux && controls.contains(QString::fromLatin1(r.aux))))
            out.insert(field);
    }
    return out;
}

// Feature check boxes of the product's page family, read from a list that ends in nullptr; an
// unknown product or the None family gives an empty list.
QStringList featureCheckBoxes(int product)
{
    const ProductInfo *p = productInfo(product);
    if (!p)
        return {};
    const char *const *names = nullptr;
    static const char *const kB[] = {"AutoConfig_Check", "PacketFrame_Check", "VQBroadcast_Check",
                                     "SyncChannel_Check", "Peer2Peer_Check", "ReceiveAPI_Check",
                                     "RTSEnabled_Check", "FullDuplex_Check", "DES_Check", nullptr};
    static const char *const kA[] = {"AutoDest_Check", "Broad_Check", "Super_Check", "Modem_Check",
                                     "RTS_Check", "Walk_Check", "InRnge_Check", "ShtSrch_Check",
                                     "EndTp_Check", "RdSw_Check", "RTS485_Check", "Polarity485_Check",
                                     "RFBuf_Check", "RFPrior_Check", "Mixed_Mode_Check", "AT_Command_Check",
                                     "API_Timeout_Check", "Nine_Bit_Check", "Watch_Check", nullptr};
    static const char *const kC[] = {"BeaconAlways_Check", "PacketFrame2_Check", "REEnable_Check",
                                     "XonXoff_Check", "SyncChannel2_Check", nullptr};
    switch (p->family) {
    case PageFamily::A: names = kA; break;
    case PageFamily::B: names = kB; break;
    case PageFamily::C: names = kC; break;
    case PageFamily::None: return {};
    }
    QStringList out;
    // The nullptr entry ends each list.
    for (; *names; ++names)
        out.append(QString::fromLatin1(*names));
    return out;
}

// Caption for the controls an encode failure reports without a table long name; several baud and
// mode controls share one caption, and any control not listed is its own title.
QString fieldTitle(const QString &control)
{
    static const QHash<QString, QString> kTitles = {
        {QStringLiteral("Sleep_Time_Box"), QStringLiteral("Sleep Time")},
        {QStringLiteral("Wait_Time_Box"), QStringLiteral("Wait Time")},
        {QStringLiteral("End_Char_Box"), QStringLiteral("End Char")},
        {QStringLiteral("Sweep_Threshold_Box"), QStringLiteral("Sweep Threshold")},
        {QStringLiteral("Sys_ID_Box"), QStringLiteral("Sys ID")},
        {QStringLiteral("Dest_Addr_Box"), QStringLiteral("Dest Addr")},
        {QStringLiteral("QM6410_Dest_Addr_Box"), QStringLiteral("Dest Addr")},
        {QStringLiteral("DESKey_Box"), QStringLiteral("DES Key")},
        {QStringLiteral("Baud_UD"), QStringLiteral("Baud")},
        {QStringLiteral("VQ_Baud_UD_0"), QStringLiteral("Baud")},
        {QStringLiteral("VQ_Baud_UD_1"), QStringLiteral("Baud")},
        {QStringLiteral("VQ_Baud_Comb_Box_0"), QStringLiteral("Baud")},
        {QStringLiteral("VQ_Baud_Comb_Box_2"), QStringLiteral("Baud")},
        {QStringLiteral("Int_Mode_Box"), QStringLiteral("Int Mode")},
        {QStringLiteral("Receive_Mode_Box"), QStringLiteral("Receive Mode")},
        {QStringLiteral("Function_Box"), QStringLiteral("Mode")},
        {QStringLiteral("Box_VQ_Function"), QStringLiteral("Mode")},
        {QStringLiteral("Box_VQ_Function2"), QStringLiteral("Mode")},
    };
    return kTitles.value(control, control);
}

} // namespace veltrio::codec
