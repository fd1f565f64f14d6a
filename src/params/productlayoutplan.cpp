/*
 * Plans the per-product differences of the Configure pages. The page B products map to three
 * variants. For each variant, the tables give which controls and rows are shown and which captions
 * and tool tips the check boxes take. They also pair certain rows with the Frequency Offset or
 * Stop Bit Delay row. labExtras lists, for each family, the controls that only lab builds show;
 * the sweep threshold controls are also shown in customer mode. Each entry names either a control
 * by object name or a row by control index, never both.
 */
#include "params/productlayoutplan.h"

#include "base/products.h"
#include "params/paramtable.h"

namespace veltrio {

namespace {

// Control index of a page B address: rowB(0x46) = 256 + 70 = 326.
constexpr int rowB(int address)
{
    return kPageBaseB + address;
}
constexpr int rowC(int address)
{
    return kPageBaseC + address;
}

// Visibility of one control or row in the three page B variants; row is -1 when a control name is
// given.
struct Visibility3
{
    const char *control;
    int row;
    bool qm6410, qm7380, qm7310;
};

// Check_AutoChannel is the only entry shown in all three variants. The entries with a row index
// cover generic rows and the three QM7380 extra rows, and only the QM7380 shows those three.
const Visibility3 kPageBShown[] = {
    {"RandBack6410_Combo", -1, true, false, false},
    {"RandBack6410_Label", -1, true, false, false},
    {"Combo2", -1, false, true, false},
    {"Label43_10", -1, false, true, false},
    {"Box_VQ_Function", -1, true, false, true},
    {"Label43_4", -1, true, false, true},
    {"VQRFMode_Box", -1, true, false, true},
    {"Label43_3", -1, true, false, true},
    {"VQ_Baud_Comb_Box_0", -1, true, false, false},
    {"VQ_Baud_Comb_Box_2", -1, false, true, true},
    {"DESKey_Box", -1, false, true, true},
    {"DESKey_Label", -1, false, true, true},
    {"Generic_TextBoxLabel_464", -1, false, true, true},
    {nullptr, rowB(0x36), true, false, true},
    {nullptr, rowB(0x3D), true, false, true},
    {nullptr, rowB(0x46), true, false, true},
    {nullptr, rowB(0x5A), true, false, true},
    {nullptr, rowB(0x3F), false, true, true},
    {nullptr, rowB(0x63), false, true, true},
    {nullptr, kQM7380StaleCountRow, false, true, false},
    {nullptr, kQM7380SessionRefreshRow, false, true, false},
    {nullptr, kQM7380SenseAdjustRow, false, true, false},
    {"ReceiveAPI_Check", -1, false, true, true},
    {"RS485Enable_Check", -1, false, true, true},
    {"DES_Check", -1, false, true, true},
    {"OneBeacon_Check", -1, false, true, true},
    {"ModemMode_Check", -1, false, true, true},
    {"Check_AutoChannel", -1, true, true, true},
    {"SendDataComplete_Check", -1, false, true, false},
    {"ReceiveProbe_Check", -1, false, true, false},
};

struct Captions3
{
    const char *control;
    CaptionTip qm6410, qm7380, qm7310;
};

// The control field is left null here; pageBCaptions fills it in from the table entry.
#define CT(c, t) CaptionTip{nullptr, c, t}
// Each entry holds, per variant, the caption with & before the access key and the tool tip.
// SyncChannel_Check, for example, reads Probe Mode only for the QM7380.
const Captions3 kPageBCaptions[] = {
    {"SyncChannel_Check", CT("&Sync Channel", "Sync-to-Channel Mode"), CT("&Probe Mode", "Probe Mode"),
     CT("&Sync Channel", "Sync-to-Channel Mode")},
    {"Peer2Peer_Check", CT("&Peer to Peer", "Peer-to-Peer Mode"), CT("&Unicast Only", "Unicast Only Mode"),
     CT("&Unicast Only", "Unicast Only Mode")},
    {"PacketFrame_Check", CT("&Pkt Frame", "Packet Frame"), CT("&Prtcl Status", "Protocol Status"),
     CT("&Prtcl Status", "Protocol Status")},
    {"VQFEC_Check", CT("&FEC", "FEC"), CT("&Parity", "Parity Mode"), CT("&Parity", "Parity Mode")},
    // Hidden for the QM6410: the QM7310 texts.
    {"ReceiveAPI_Check", CT("&Recv API", "Receive API"), CT("&Recv API", "Receive API"),
     CT("&Recv API", "Receive API")},
    {"OneBeacon_Check", CT("&One Beacon", "One Beacon"), CT("&Trans API", "Transmit API"),
     CT("&One Beacon", "One Beacon")},
    {"ModemMode_Check", CT("&Modem", "Modem Handshaking"), CT("&SLock1", "Session Lock 1"),
     CT("&Modem", "Modem Handshaking")},
    {"Check_AutoChannel", CT("A&uto Channel", "Auto Channel"), CT("&SLock0", "Session Lock 0"),
     CT("&Auto Channel", "Auto Channel")},
};
#undef CT

} // namespace

// QM8150 and QM8110 use the QM7310 variant, as they share its rows in productRows. Any product
// outside page B gives nullopt.
std::optional<PageBVariant> pageBVariant(int product)
{
    switch (product) {
    case QM6410: return PageBVariant::QM6410;
    case QM7380: return PageBVariant::QM7380;
    case QM7310: case QM8150: case QM8110: return PageBVariant::QM7310;
    default: return std::nullopt;
    }
}

// One ShownState per table entry in table order for every variant; only the shown flag depends on
// the variant.
QList<ShownState> pageBShown(PageBVariant variant)
{
    QList<ShownState> out;
    for (const Visibility3 &v : kPageBShown) {
        const bool shown = variant == PageBVariant::QM6410 ? v.qm6410
                         : variant == PageBVariant::QM7380 ? v.qm7380 : v.qm7310;
        out.append({v.control, v.row, shown});
    }
    return out;
}

QList<CaptionTip> pageBCaptions(PageBVariant variant)
{
    QList<CaptionTip> out;
    for (const Captions3 &c : kPageBCaptions) {
        CaptionTip t = variant == PageBVariant::QM6410 ? c.qm6410
                     : variant == PageBVariant::QM7380 ? c.qm7380 : c.qm7310;
        t.control = c.control;
        out.append(t);
    }
    return out;
}

// Each entry pairs a page B row with the Frequency Offset or Stop Bit Delay row and a small
// integer. The QM7310 variant has three entries and the other two have two each; the System ID row
// (76h) is paired with Frequency Offset in every variant.
QList<RowMove> pageBRowMoves(PageBVariant variant)
{
    const int freqOffset = rowB(0x46);
    const int stopBitDelay = rowB(0x3F);
    switch (variant) {
    case PageBVariant::QM6410:
        return {{rowB(0x76), freqOffset, 1}, {rowB(0x3D), stopBitDelay, 0}};
    case PageBVariant::QM7380:
        return {{rowB(0x63), freqOffset, 0}, {rowB(0x76), freqOffset, 1}};
    case PageBVariant::QM7310:
        return {{rowB(0x63), freqOffset, 1}, {rowB(0x76), freqOffset, 2}, {rowB(0x3D), stopBitDelay, 1}};
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

// Returns an empty list for an unknown product or PageFamily::None. The family A sweep threshold
// controls are shown when labBuild or customerMode is set. HopNohop_Check needs both a lab build
// and the QM6410, and every other entry follows labBuild alone.
QList<ShownState> labExtras(int product, bool labBuild, bool customerMode)
{
    const ProductInfo *p = productInfo(product);
    if (!p)
        return {};
    switch (p->family) {
    case PageFamily::A: {
        const bool sweep = labBuild || customerMode;
        return {{"Ping_Mode_Check", -1, labBuild}, {"Nine_Polar_Check", -1, labBuild},
                {"Baud_Check", -1, labBuild}, {"Label43_633", -1, sweep},
                {"Sweep_Threshold_Box", -1, sweep}, {"Generic_TextBoxLabel_633", -1, sweep},
                {"Sweep_Threshold_Butt", -1, sweep}};
    }
    case PageFamily::B:
        return {{"HopNohop_Check", -1, labBuild && product == QM6410}, {"TempComp_Check", -1, labBuild},
                {"TempHardware_Check", -1, labBuild}, {"Prgm_Version_1", -1, labBuild}};
    case PageFamily::C:
        return {{"TempHardware2_Check", -1, labBuild}, {"Quorvel_Check", -1, labBuild},
                {"CloseSwitch_Check", -1, labBuild}, {"HopNohop2_Check", -1, labBuild},
                {"TempComp2_Check", -1, labBuild}, {nullptr, rowC(0x4C), labBuild},
                {nullptr, rowC(0x46), labBuild}, {nullptr, rowC(0x47), labBuild},
                {"Prgm_Version_0", -1, labBuild}};
    case PageFamily::None:
        break;
    }
    return {};
}

} // namespace veltrio
