#pragma once

// A serial device source that finds nothing, so a test's main window never
// sees the machine's own serial ports.
#include "links/serialdevicesource.h"

namespace veltrio::test {

/// No serial devices at all.
class NoSerialDevices : public SerialDeviceSource
{
public:
    bool list(QList<FoundSerialDevice> *devices) override
    {
        devices->clear();
        return true;
    }
    bool exists(const QString &) const override { return false; }
};

} // namespace veltrio::test
