#pragma once

#include <QByteArray>

namespace veltrio {

class RadioTransaction;

/// Command-mode and configuration-mode entry and exit, by product family.
///
/// QM7310, QM7380, QM6410, QM8150, QM8110: "AT+++" CR answered CC "COM";
/// CC "ATO" CR answered CC "DAT". QM6430: "AT+++" CR and "ATO" CR, each
/// answered "OK" CR. QM6490, QM5910 (and no product) have no command mode.
/// Configuration mode: "e" in and "V" out, each echoed.
namespace commandmode {

inline const QByteArray kEnterRequest("AT+++\r");
inline const QByteArray kEnterReplyCc("\xCC" "COM");
inline const QByteArray kExitRequestCc("\xCC" "ATO\r");
inline const QByteArray kExitReplyCc("\xCC" "DAT");
inline const QByteArray kExitRequestAt("ATO\r");
inline const QByteArray kOkReply("OK\r");
inline const QByteArray kConfigEnter("e");
inline const QByteArray kConfigExit("V");
inline const QByteArray kSoftReset("\xCC\xFF");

/// The RTS level of a product's exchanges: low for QM6490 and QM5910.
bool rtsLevelFor(int productIndex);

/// True for the products with a command mode (1 to 6).
bool hasCommandMode(int productIndex);

} // namespace commandmode

/// Enters command mode on \a link for the selected product. On failure sets
/// RadioStatus to 1 (replacing any earlier code).
bool enterCommandMode(RadioTransaction &t, int link);

/// Leaves command mode. On failure sets RadioStatus to 2, but only while it
/// is still 0: an exit failure never hides an earlier failure.
bool exitCommandMode(RadioTransaction &t, int link);

/// Enters configuration mode ("e", echoed). On failure sets RadioStatus to 1.
bool configEnter(RadioTransaction &t, int link);

/// Leaves configuration mode ("V", echoed); callers need not look at the result.
bool configExit(RadioTransaction &t, int link);

/// Sends the soft reset CC FF without waiting for anything.
void softReset(RadioTransaction &t, int link);

} // namespace veltrio
