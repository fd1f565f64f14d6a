/*
 * Lists the serial devices Qt finds, with their descriptions, and checks whether a given path
 * exists.
 */
#include "links/serialdevicesource.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace veltrio {

bool SystemSerialDevices::list(QList<FoundSerialDevice> *devices)
{
    devices->clear();
    // Without /dev the list stays empty and false tells the caller that listing failed.
    if (!QDir(QStringLiteral("/dev")).exists())
        return false;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        devices->append({info.systemLocation(), info.description()});
    return true;
}

bool SystemSerialDevices::exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

} // namespace veltrio
