/*
 * Builds the lists of What's This help context ids that the Configure pages assign to their
 * controls and generic rows. Page B keeps two id sets in tables: one for the QM6410 and one for
 * the other page B products. pageBHelpSet takes one column per entry and falls back to the design
 * id when that column holds 0. designHelpIds gives each page family the ids it carries from
 * creation; for page B these include the design ids that pageBHelpSet can fall back to.
 */
#include "params/helpids.h"

#include "params/paramtable.h"

namespace veltrio {

namespace {

// An entry that targets one control by object name; rowIndex is -1 because no row is meant.
HelpIdEntry control(const char *name, int id)
{
    return {HelpIdEntry::Control, name, -1, id};
}
// An entry for every control of the generic row at index; the control name stays null.
HelpIdEntry row(int index, int id)
{
    return {HelpIdEntry::Row, nullptr, index, id};
}

// One generic row of page B with its id in the QM6410 set and in the other set. A 0 in the chosen
// column makes pageBHelpSet give the row its own index as id: {355, 0, 1123} yields 355 for the
// QM6410 and 1123 otherwise.
struct RowIds
{
    int index;
    int qm6410; ///< 0: this set leaves the row to its design id (its index)
    int other;
};
// The order here is the order of the row entries that pageBHelpSet returns.
const RowIds kPageBRows[] = {
    {344, 344, 1112}, {347, 347, 1115}, {348, 348, 1116}, {349, 349, 1117},
    {332, 332, 1100}, {333, 333, 1101}, {374, 374, 1142}, {320, 320, 1088},
    {346, 346, 1114}, {310, 3252, 1078}, {326, 320, 1088}, {355, 0, 1123},
    {317, 317, 1085}, {319, 0, 1087},
};

// A named page B control with its ids in the two sets and the id it had at design time, used when
// the chosen set's column is 0. Design 0 appears only where both set columns are non-zero, so no
// control here ends up with id 0.
struct ControlIds
{
    const char *name;
    int qm6410; ///< 0: the design id below stays
    int other;
    int design;
};
// VQ_Baud_Comb_Box_2 has no QM6410 id, so with qm6410 true it gets its design id 322 back, while
// the other set gives it 1090.
const ControlIds kPageBControls[] = {
    {"Label33", 322, 1090, 0},
    {"VQ_Baud_Comb_Box_0", 322, 0, 322},
    {"VQ_Baud_Comb_Box_2", 0, 1090, 322},
    {"Label18", 368, 1136, 0},
    {"Generic_TextBoxLabel_368", 368, 1136, 0},
    {"QM6410_Dest_Addr_Box", 368, 1136, 0},
    {"Label_VQ_MAC_3", 480, 1248, 0},
    {"Label_VQ_MAC_0", 384, 1152, 0},
    {"Label_VQ_Firmware", 285, 1053, 0},
    {"AutoConfig_Check", 3420, 11100, 0},
    {"PacketFrame_Check", 3253, 10933, 0},
    {"VQBroadcast_Check", 3251, 10931, 0},
    {"SyncChannel_Check", 3255, 10935, 0},
    {"Peer2Peer_Check", 3426, 11105, 0},
    {"ReceiveAPI_Check", 3250, 0, 1135},
    {"AutoDest7310_Check", 0, 11104, 3424},
    {"RTSEnabled_Check", 3422, 11102, 0},
    {"FullDuplex_Check", 3421, 11101, 0},
    {"DES_Check", 0, 10936, 3256},
    {"OneBeacon_Check", 0, 10937, 3257},
    {"Label43_4", 321, 1089, 0},
    {"Box_VQ_Function", 321, 1089, 0},
    {"Label43_3", 3252, 10932, 0},
    {"VQRFMode_Box", 3252, 10932, 0},
};

} // namespace

// Rows come first, then controls, each in table order. Any 0 in the chosen column is replaced by
// the row's index or the control's design id, so every entry carries a non-zero id.
QList<HelpIdEntry> pageBHelpSet(bool qm6410)
{
    QList<HelpIdEntry> out;
    for (const RowIds &r : kPageBRows) {
        const int id = qm6410 ? r.qm6410 : r.other;
        out.append(row(r.index, id ? id : r.index));
    }
    for (const ControlIds &c : kPageBControls) {
        const int id = qm6410 ? c.qm6410 : c.other;
        out.append(control(c.name, id ? id : c.design));
    }
    return out;
}

// Switches on the family and returns an empty list for PageFamily::None. A label, value box,
// button and text box label of one setting usually share one id.
QList<HelpIdEntry> designHelpIds(PageFamily family)
{
    QList<HelpIdEntry> out;
    switch (family) {
    case PageFamily::A:
        // Family A rows take their own index as id.
        for (int index : {558, 559, 562, 579, 589, 590})
            out.append(row(index, index));
        for (const char *n : {"Label43_634", "Sleep_Time_Box", "Sleep_Time_Butt", "Generic_TextBoxLabel_634"})
            out.append(control(n, 634));
        for (const char *n : {"Label43_637", "Wait_Time_Box", "Wait_Time_Butt", "Generic_TextBoxLabel_637"})
            out.append(control(n, 637));
        for (const char *n : {"Label43_574", "End_Char_Box", "End_Char_Butt", "Generic_TextBoxLabel_574"})
            out.append(control(n, 574));
        for (const char *n : {"Label43_633", "Sweep_Threshold_Box", "Sweep_Threshold_Butt",
                              "Generic_TextBoxLabel_633"})
            out.append(control(n, 633));
        out << control("Label43_586", 586) << control("Int_Mode_Box", 586)
            << control("Label43_581", 581) << control("Rand_Bkoff_Box", 581)
            << control("Label43_563", 563) << control("Function_Box", 563)
            << control("Label43_561", 561) << control("Receive_Mode_Box", 561)
            << control("Label43_564", 564) << control("Sys_ID_Box", 564) << control("Sys_ID_Butt", 564)
            << control("Label43_592", 592) << control("Dest_Addr_Box", 592)
            << control("Generic_TextBoxLabel_592", 592)
            << control("Label43_576", 576) << control("Baud_Comb_Box", 576)
            << control("Firmware_Label", 541) << control("MAC_Label", 552)
            << control("Label_VQ_MAC_4", 756)
            << control("AT_Command_Check", 3777) << control("AutoDest_Check", 5917)
            << control("InRnge_Check", 3356) << control("RTS485_Check", 3355)
            << control("ShtSrch_Check", 3353) << control("Super_Check", 3351)
            << control("Mixed_Mode_Check", 3327) << control("API_Timeout_Check", 3326)
            << control("RFPrior_Check", 3325) << control("RFBuf_Check", 3324)
            << control("Watch_Check", 3323) << control("Polarity485_Check", 3323)
            << control("EndTp_Check", 3322) << control("RdSw_Check", 3321)
            << control("Broad_Check", 3310) << control("Walk_Check", 3307)
            << control("Modem_Check", 3306) << control("Nine_Bit_Check", 3305)
            << control("RTS_Check", 3303);
        break;
    case PageFamily::B:
        // The page B entries cover the controls and the three QM7380 extra rows that the page B
        // set tables leave out. They also carry the design ids of the controls whose set column
        // can be 0, such as ReceiveAPI_Check with 1135.
        out << control("Check_AutoChannel", 3424) << control("RS485Enable_Check", 1151)
            << control("ModemMode_Check", 1134) << control("VQFEC_Check", 3250)
            << control("SendDataComplete_Check", 3256) << control("ReceiveProbe_Check", 3256)
            << control("DESKey_Box", 368) << control("DESKey_Label", 368)
            << control("Generic_TextBoxLabel_464", 368)
            << control("Combo3", 368) << control("Label14_0", 368) << control("Label14_1", 368)
            << control("Label14_2", 368)
            << control("RandBack6410_Combo", 581) << control("Combo2", 581)
            << control("RandBack6410_Label", 3252) << control("Label43_10", 3252)
            << row(kQM7380StaleCountRow, 310) << row(kQM7380SenseAdjustRow, 310)
            << row(kQM7380SessionRefreshRow, 346)
            << control("ReceiveAPI_Check", 1135) << control("AutoDest7310_Check", 3424)
            << control("DES_Check", 3256) << control("OneBeacon_Check", 3257)
            << control("VQ_Baud_Comb_Box_0", 322) << control("VQ_Baud_Comb_Box_2", 322);
        // Rows that only the page B sets number start with their index.
        for (const RowIds &r : kPageBRows)
            out.append(row(r.index, r.index));
        break;
    case PageFamily::C:
        // Each family C index gets two entries: the row without its unit box takes the index, and
        // the unit box alone takes 851. Index 832, for example, yields (832, 832) and (832, 851).
        for (int index : {832, 838, 839, 844, 851, 857, 858}) {
            out.append({HelpIdEntry::RowWithoutUnit, nullptr, index, index});
            out.append({HelpIdEntry::RowUnitOnly, nullptr, index, 851});
        }
        out << control("Label10", 834) << control("VQ_Baud_Comb_Box_1", 834)
            << control("Label43_0", 833) << control("Box_VQ_Function2", 833)
            << control("Label_VQ_MAC_1", 896) << control("Label_VQ_MAC_2", 992)
            << control("Label_VQ_Firmware2", 797)
            << control("TempComp2_Check", 8547) << control("PacketFrame2_Check", 8378)
            << control("BeaconAlways_Check", 8376) << control("SyncChannel2_Check", 8375)
            << control("REEnable_Check", 8371) << control("XonXoff_Check", 8370)
            << control("CloseSwitch_Check", 3426) << control("Quorvel_Check", 3250);
        break;
    case PageFamily::None:
        break;
    }
    return out;
}

} // namespace veltrio
