#pragma once

#include "configure/colourrules.h"

namespace veltrio {

/// The QM6430 page's controls its colour rules read, as they stand when a
/// handler runs. List positions are -1 without a selection; check boxes hold
/// 0, 1 or 2 (see isTicked).
struct PageAColourInputs
{
    int product = 0;
    int intMode = -1;     ///< Int_Mode_Box: 0 fixed length w/ timeout, 1 end char, 2 API, 3 fixed length
    int function = -1;    ///< Function_Box: 0 Server, 1 Client
    int receiveMode = -1; ///< Receive_Mode_Box: 0 unicast/broadcast, 1 unicast only, 2 promiscuous
    int autoDest = 0;     ///< AutoDest_Check
    int broadcast = 0;    ///< Broad_Check
    int apiTimeout = 0;   ///< API_Timeout_Check
    int atCommand = 0;    ///< AT_Command_Check
    int mixedMode = 0;    ///< Mixed_Mode_Check
    int sleepWalk = 0;    ///< Walk_Check
    int turbo = 0;        ///< Super_Check
    int modemControl = 0; ///< Modem_Check
    int readSwitches = 0; ///< RdSw_Check
    int inRange = 0;      ///< InRnge_Check
    int rts = 0;          ///< RTS_Check
    int rts485 = 0;       ///< RTS485_Check
    QString destination;  ///< Dest_Addr_Box text
};

/// The handlers of the QM6430 page that recolour: one per control whose
/// change runs a rule.
enum class PageARule {
    IntMode,      ///< Int_Mode_Box
    Function,     ///< Function_Box
    ReceiveMode,  ///< Receive_Mode_Box
    AutoDest,     ///< AutoDest_Check
    Broadcast,    ///< Broad_Check
    Destination,  ///< Dest_Addr_Box text
    ApiTimeout,   ///< API_Timeout_Check
    AtCommand,    ///< AT_Command_Check
    MixedMode,    ///< Mixed_Mode_Check
    SleepWalk,    ///< Walk_Check
    Turbo,        ///< Super_Check
    ModemControl, ///< Modem_Check
    ReadSwitches, ///< RdSw_Check
    InRange,      ///< InRnge_Check
    Rts,          ///< RTS_Check
    Rts485,       ///< RTS485_Check
};

/// The colours the handler \a rule writes for \a in.
ColourWrites pageAColours(PageARule rule, const PageAColourInputs &in);

/// Which addressing settings of the QM6430 are in effect and which
/// conflict: Auto Destination, Broadcast, API Timeout, the destination, and
/// the Transmit Retries, Broadcast Attempts and Interface Timeout rows.
/// Nothing for another product.
ColourWrites qm6430AddressingColours(const PageAColourInputs &in);

/// QM6430 row indexes (512 plus the address) the rules colour.
inline constexpr int kQM6430TransmitRetriesRow = 512 + 0x2F;   // 559
inline constexpr int kQM6430PacketLengthRow = 512 + 0x43;      // 579
inline constexpr int kQM6430InterfaceTimeoutRow = 512 + 0x4D;  // 589
inline constexpr int kQM6430BroadcastAttemptsRow = 512 + 0x4E; // 590

} // namespace veltrio
