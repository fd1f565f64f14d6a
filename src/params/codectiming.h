#pragma once

#include <QtGlobal>

#include <optional>

namespace veltrio::codec {

/// The two page-B timing bytes that the encode fits to the interface baud
/// rate. The arithmetic is single precision throughout; results are kept
/// within the row's range \a min to \a max (0 to 255 at most), so a rate far
/// below the lists' lowest gets the nearest value the row allows.

/// Interface Timeout, byte 58h, for register \a r at \a baud bits per
/// second: a timeout shorter than 20 bit times is raised to the shortest
/// that covers them; nothing when the register stands (the row is stored as
/// typed). QM6410 (\a qm6410): timeout (256 - r) x 160 us; the others:
/// (r - 1) x 0.5 ms.
std::optional<int> interfaceTimeoutByte(bool qm6410, qint64 r, double baud, int min = 0, int max = 255);

/// Stop Bit Delay, byte 3Fh, for register \a r at \a baud (not the QM6410):
/// a delay (12 us + r x 1.6 us; 0 means 256 steps, 255 means none) shorter
/// than one bit time is replaced; nothing when the register stands.
std::optional<int> stopBitDelayByte(qint64 r, double baud, int min = 0, int max = 255);

} // namespace veltrio::codec
