#pragma once

#include <QList>
#include <QString>

namespace veltrio {

/// A serial device the system knows of.
struct FoundSerialDevice
{
    QString path;         ///< e.g. /dev/ttyUSB0
    QString description;  ///< e.g. "FT232R USB UART"; may be empty
};

/// Where the port discovery learns which serial devices are present.
class SerialDeviceSource
{
public:
    virtual ~SerialDeviceSource() = default;
    /// The present devices; false when they could not be listed at all.
    virtual bool list(QList<FoundSerialDevice> *devices) = 0;
    /// True when \a path names a device that is there now (pseudo-terminals
    /// and other bound devices the listing does not show).
    virtual bool exists(const QString &path) const = 0;
};

/// The devices QSerialPortInfo finds on this machine.
class SystemSerialDevices : public SerialDeviceSource
{
public:
    bool list(QList<FoundSerialDevice> *devices) override;
    bool exists(const QString &path) const override;
};

} // namespace veltrio
