#pragma once

#include "configure/colourrules.h"

namespace veltrio {

/// The page B controls its colour rules read, as they stand when a handler
/// runs. List positions are -1 without a selection; check boxes hold 0, 1
/// or 2 (see isTicked).
struct PageBColourInputs
{
    int product = 0;
    int rfMode = -1;      ///< VQRFMode_Box: 0 Stream, 1 Acknowledge
    int function = -1;    ///< Box_VQ_Function: 0 Server, 1 Client
    int autoDest = 0;     ///< AutoDest7310_Check
    int broadcast = 0;    ///< VQBroadcast_Check
    QString destination;  ///< QM6410_Dest_Addr_Box text
    int sync = 0;         ///< SyncChannel_Check
    int fullDuplex = 0;   ///< FullDuplex_Check
    int autoConfig = 0;   ///< AutoConfig_Check
    int des = 0;          ///< DES_Check
    int modem = 0;        ///< ModemMode_Check
    int rs485 = 0;        ///< RS485Enable_Check
    int rts = 0;          ///< RTSEnabled_Check
    RowReading subHopAdjust;  ///< row 36h
    RowReading rfChannel;     ///< row 40h
    RowReading syncToChannel; ///< row 5Ah
};

/// The handlers of page B that recolour.
enum class PageBRule {
    Destination, ///< QM6410_Dest_Addr_Box text
    AutoDest,    ///< AutoDest7310_Check
    Broadcast,   ///< VQBroadcast_Check
    Function,    ///< Box_VQ_Function
    RfMode,      ///< VQRFMode_Box
    AutoConfig,  ///< AutoConfig_Check
    Des,         ///< DES_Check
    Modem,       ///< ModemMode_Check
    Rs485,       ///< RS485Enable_Check
    Rts,         ///< RTSEnabled_Check
    FullDuplex,  ///< FullDuplex_Check
    Peer2Peer,   ///< Peer2Peer_Check
    SyncChannel, ///< SyncChannel_Check
};

/// The colours the handler \a rule writes for \a in; nothing unless the
/// product is a QM7310, QM6410, QM8150 or QM8110.
ColourWrites pageBColours(PageBRule rule, const PageBColourInputs &in);

/// Which of Auto Destination and Broadcast is looked at first when both are
/// ticked.
enum class AddressingOrder { AutoFirst, BroadcastFirst };

/// The addressing rules themselves, without the product check.
/// Stream: neither retry row is in effect.
ColourWrites streamAddressingColours(const PageBColourInputs &in, AddressingOrder order);
/// Acknowledge. \a qm6410Variant: Auto Destination is taken as cleared and
/// written only when the destination is the broadcast address.
ColourWrites acknowledgeAddressingColours(const PageBColourInputs &in, AddressingOrder order,
                                          bool qm6410Variant = false);

/// Synchronize to Channel against RF Channel, as the function list runs it
/// (which also colours the Sync Channel box) or as the Sync Channel box does.
enum class SyncRuleForm { FunctionList, SyncCheck };
ColourWrites syncToChannelColours(const PageBColourInputs &in, SyncRuleForm form);

/// Page B row indexes (256 plus the address) the rules colour.
inline constexpr int kPageBSubHopAdjustRow = 256 + 0x36;     // 310
inline constexpr int kPageBRfChannelRow = 256 + 0x40;        // 320
inline constexpr int kPageBTransmitRetriesRow = 256 + 0x4C;  // 332
inline constexpr int kPageBBroadcastAttemptsRow = 256 + 0x4D; // 333
inline constexpr int kPageBSyncToChannelRow = 256 + 0x5A;    // 346
inline constexpr int kPageBPacketSizeRow = 256 + 0x5B;       // 347
inline constexpr int kPageBCtsOnRow = 256 + 0x5C;            // 348
inline constexpr int kPageBCtsOffRow = 256 + 0x5D;           // 349

} // namespace veltrio
