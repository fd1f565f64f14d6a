#pragma once

#include "links/serialdevicesource.h"

namespace veltrio::test {

/// No serial devices but the pseudo-terminals a test binds to COM slots.
class PtyDevicesOnly : public SerialDeviceSource
{
public:
    bool list(QList<FoundSerialDevice> *devices) override
    {
        devices->clear();
        return true;
    }
    bool exists(const QString &path) const override { return path.startsWith(QStringLiteral("/dev/pts/")); }
};

} // namespace veltrio::test
