#pragma once

#include "base/eepromimage.h"

#include <QString>

namespace veltrio {

class Messages;
class RadioPageView;
struct RadioJob;
struct RadioRoute;

namespace writeradio {

/// The confirmation before a write: the QM7310, QM7380, QM8150 and QM8110
/// need no button pressed; the others ask for the Write Enable button.
QString confirmationText(int product);

/// True when the module resets itself after a good write and runs with the
/// new settings at once; false for the QM6410 without AT mode, the QM6490
/// and the QM5910, which only leave configuration mode.
bool resetsAfterWrite(int product, bool atMode);

/// "Write Successful.  ..." for the product and mode.
QString successText(int product, bool atMode);
/// The archive comment prompt: the success text and " Enter optional
/// comments for archiving.".
QString archivePrompt(int product, bool atMode);

/// Why nothing can be written for \a route (empty when something can): no
/// product, a read-only area, an area the product does not have.
QString nothingToWriteText(int product, const RadioRoute &route);
/// Shown when there is no image to write at all.
QString noImageText();
/// Shown when the image was read from another area than the one written.
QString wrongAreaText(MemoryArea from, MemoryArea to);
/// Shown when the GUI view holds a value that cannot be stored.
QString encodeFailedText(const QString &field);
/// Shown when the product was changed while the module was read: the page
/// and the pane no longer belong to the module.
QString productChangedText();

} // namespace writeradio

/// Write Radio: merges what the user edited (GUI view or EEPROM editor pane)
/// into a fresh read of the module and writes the result with the family's
/// write procedure, which verifies every byte. Asks for confirmation first
/// (not when \a quiet, which also skips the read and the merge and writes the
/// working image as it is), says "Write Successful..." only after a verified
/// write (with the archive comment box when "Auto Archive" is on), reports
/// a failure, and says so when nothing could be written. An image read from
/// a static or extra area is never written into another area. RTS is lowered
/// at the end. Returns true only after a verified write.
bool writeRadio(RadioJob &job, RadioPageView &page, Messages &messages, bool quiet);

} // namespace veltrio
