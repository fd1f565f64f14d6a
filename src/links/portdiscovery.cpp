/*
 * Maps the sixteen COM slots of the port lists to serial device paths. Each binding is kept in the
 * settings store or, without one, in memory. scan lists the devices from the source and keeps
 * existing bindings. It gives each unbound device the lowest free slot and saves it, then labels
 * the slots whose device is present. devicePath reads the same bindings later and resolves a path
 * bound to several slots to the lowest one, as scan does.
 */
#include "links/portdiscovery.h"

#include "base/settingsstore.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

namespace veltrio {

Q_LOGGING_CATEGORY(lcDiscovery, "veltrio.links.discovery", QtWarningMsg)

PortDiscovery::PortDiscovery(SettingsStore *store, SerialDeviceSource *source)
    : mStore(store), mSource(source)
{
}

QString PortDiscovery::plainName(int slot)
{
    return QStringLiteral("COM%1").arg(slot);
}

QString PortDiscovery::friendlyName(const QString &path, const QString &description, int slot)
{
    const QString desc = description.trimmed();
    const QString name = desc.isEmpty() ? path : desc + QStringLiteral(" - ") + path;
    return name + QStringLiteral(" (COM%1)").arg(slot);
}

bool PortDiscovery::isDevicePath(const QString &path)
{
    // A lone "/" or a relative path is refused, as is any path holding a control character.
    if (path.size() < 2 || !path.startsWith(QLatin1Char('/')))
        return false;
    for (QChar c : path) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

QString PortDiscovery::storedBinding(int slot) const
{
    // Stored values are trimmed; the in-memory map returns exactly what storeBinding was given.
    const QString value = mStore
        ? mStore->read(QString::fromLatin1(kGroup), plainName(slot)).trimmed()
        : mMemory.value(slot);
    if (value.isEmpty())
        return QString();
    if (!isDevicePath(value)) {
        qCWarning(lcDiscovery) << "skipping the malformed binding" << plainName(slot) << value;
        return QString();
    }
    return value;
}

void PortDiscovery::storeBinding(int slot, const QString &path)
{
    if (mStore)
        mStore->write(QString::fromLatin1(kGroup), plainName(slot), path);
    else
        mMemory.insert(slot, path);
}

QString PortDiscovery::devicePath(int slot) const
{
    if (slot < 1 || slot > kSlots)
        return QString();
    // A path bound to a lower slot as well belongs to that slot only.
    const QString path = storedBinding(slot);
    // If COM2 and COM5 both name /dev/ttyUSB0, devicePath(5) is empty and devicePath(2) gives the
    // path.
    for (int k = 1; k < slot && !path.isEmpty(); ++k) {
        if (storedBinding(k) == path)
            return QString();
    }
    return path;
}

PortDiscovery::Scan PortDiscovery::scan()
{
    Scan result;
    for (int k = 1; k <= kSlots; ++k)
        result.entries.append(plainName(k));

    QList<FoundSerialDevice> found;
    // Without a source or a listing, the sixteen plain names are returned with listed false, and
    // no binding changes.
    if (!mSource || !mSource->list(&found)) {
        result.listed = false;
        return result;
    }
    // Sorting by path makes new slots follow path order, so /dev/ttyACM0 gets a lower slot than
    // /dev/ttyUSB0.
    std::sort(found.begin(), found.end(),
              [](const FoundSerialDevice &a, const FoundSerialDevice &b) { return a.path < b.path; });

    // Bindings first: one slot per device, the lowest one that names it.
    QString bound[kSlots + 1];
    QSet<QString> boundPaths;
    // A binding may name its device by a link (/dev/serial/by-id/...): the
    // device the link leads to is bound as well.
    QHash<QString, QString> boundByTarget;
    for (int k = 1; k <= kSlots; ++k) {
        const QString path = storedBinding(k);
        if (path.isEmpty() || boundPaths.contains(path))
            continue;
        bound[k] = path;
        boundPaths.insert(path);
        // The canonical path is empty when the bound file does not exist now, so such a binding
        // maps no target.
        const QString target = QFileInfo(path).canonicalFilePath();
        if (!target.isEmpty() && !boundByTarget.contains(target))
            boundByTarget.insert(target, path);
    }

    // Devices without a slot take the lowest free one, remembered for next time.
    bool stored = false;
    QHash<QString, QString> descriptions;
    for (const FoundSerialDevice &dev : std::as_const(found)) {
        if (!isDevicePath(dev.path))
            continue;
        descriptions.insert(dev.path, dev.description);
        if (boundPaths.contains(dev.path))
            continue;
        const QString target = QFileInfo(dev.path).canonicalFilePath();
        // A listed device reached through a bound link gets no slot of its own; its description is
        // filed under the link's path so the link's entry shows it.
        if (const auto via = boundByTarget.constFind(target); !target.isEmpty() && via != boundByTarget.cend()) {
            descriptions.insert(*via, dev.description);
            continue;
        }
        int slot = 1;
        while (slot <= kSlots && !bound[slot].isEmpty())
            ++slot;
        if (slot > kSlots) {
            qCWarning(lcDiscovery) << "no free COM slot for" << dev.path;
            continue;
        }
        bound[slot] = dev.path;
        boundPaths.insert(dev.path);
        storeBinding(slot, dev.path);
        stored = true;
    }
    // The store is synced only when a binding was added; a failed sync still leaves the new
    // bindings in use for this scan and reports why.
    if (stored && mStore && !mStore->sync())
        result.storeProblem = mStore->syncFailureMessage(QStringLiteral("The serial port bindings"));

    for (int k = 1; k <= kSlots; ++k) {
        const QString &path = bound[k];
        if (path.isEmpty())
            continue;
        // A bound device missing from the listing still counts when its path exists, as a
        // pseudo-terminal does; otherwise its slot keeps the plain name.
        const bool present = descriptions.contains(path) || mSource->exists(path);
        if (!present)
            continue;
        // Without a description the entry shows the path alone before the slot number.
        result.entries[k - 1] = friendlyName(path, descriptions.value(path), k);
        ++result.count;
    }
    return result;
}

} // namespace veltrio
