#pragma once

#include "radio/familyread.h"

#include <QList>

namespace veltrio {

class EepromImage;

namespace family {

/// The units of a write procedure for \a image, in ascending address order.
QList<RadioUnit> writeUnits(const RadioJob &job, WriteProcedure procedure, const EepromImage &image);

/// The read procedure that verifies what \a procedure wrote.
ReadProcedure verifyReadOf(WriteProcedure procedure);

} // namespace family

/// Writes \a image into one memory area of the module with \a procedure:
/// mode entry, the units in ascending address order, the verify read (every
/// byte read back and compared), and the closing the family needs (a reset
/// after a good verify, the mode exit otherwise). \a image is not changed.
///
/// A unit without its reply fails the write with RadioStatus 5 and the
/// unit's address; a failed verify leaves its own code (3 or 4). Returns
/// true only when every unit was written and the verify read agreed.
bool writeEeprom(RadioJob &job, WriteProcedure procedure, const EepromImage &image);

} // namespace veltrio
