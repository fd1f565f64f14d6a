#pragma once

#include "links/serialdevicesource.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace veltrio {

class SettingsStore;

/// The COM slots COM1..COM16 of the port lists and the serial devices behind
/// them.
///
/// A slot is bound to a device path in the settings group "Ports" (key
/// "COM5", value /dev/ttyUSB0 or a pseudo-terminal path). A present device
/// without a binding takes the lowest free slot and the binding is stored,
/// so a replugged adapter keeps its number. Bindings whose key or value is
/// malformed are skipped. The entry of a slot whose device is present names
/// the device and ends in "(COMn)"; the others read "COMn".
class PortDiscovery
{
public:
    static constexpr int kSlots = 16;
    static constexpr const char *kGroup = "Ports";

    struct Scan
    {
        bool listed = true;      ///< false: the devices could not be listed
        QStringList entries;     ///< 16 entries, slot 1 first
        int count = 0;           ///< entries that name a device
        /// New bindings could not be saved: the message saying why.
        QString storeProblem;
    };

    /// \a store keeps the bindings; without one they live in memory only.
    PortDiscovery(SettingsStore *store, SerialDeviceSource *source);

    /// Lists the devices, binds new ones (saved at once) and gives the 16 entries.
    Scan scan();

    /// The device bound to \a slot (1..16); empty when none is.
    QString devicePath(int slot) const;

    /// "COM5".
    static QString plainName(int slot);
    /// "FT232R USB UART - /dev/ttyUSB0 (COM5)", or "/dev/pts/3 (COM5)".
    static QString friendlyName(const QString &path, const QString &description, int slot);
    /// An absolute device path without control characters.
    static bool isDevicePath(const QString &path);

private:
    QString storedBinding(int slot) const;
    void storeBinding(int slot, const QString &path);

    SettingsStore *mStore;
    SerialDeviceSource *mSource;
    QMap<int, QString> mMemory;
};

} // namespace veltrio
