#pragma once

#include <QByteArray>
#include <QString>

namespace veltrio {

/// The generated range-test packet: \a size characters cycling through
/// "0".."9", "A".."Z", "a".."z".
QByteArray generatedPingData(int size);

/// The packet size box's text as a size; false when it is not a whole
/// number from 0 up.
bool parsePacketSize(const QString &text, int *size);

} // namespace veltrio
