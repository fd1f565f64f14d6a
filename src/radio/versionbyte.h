#pragma once

class QTimer;

namespace veltrio {

struct RadioJob;

/// What became of the version byte command.
enum class VersionByteResult {
    Taken,   ///< the module answered D0 0D
    Refused, ///< two bytes came, but not D0 0D (write protected, wrong mode)
    Silent,  ///< nothing (or less than two bytes) before the watchdog ran out
};

/// Sends the version byte command D0 on the job's link (the module must be
/// in command mode) and waits until two bytes have come. The wait's limit is
/// \a watchdog, the radio watchdog, whose tick reports a silent module and
/// sets WaitExpired; without one the exchange's own deadline holds. The reply
/// is judged by the last two bytes there when the wait ends. RTS is raised
/// for the exchange and lowered after it; the receive buffer is left empty.
VersionByteResult programVersionByte(RadioJob &job, QTimer *watchdog);

} // namespace veltrio
