#include "base/settingsformat.h"

#include "base/inidocument.h"

#include <QFile>
#include <QFileDevice>

namespace veltrio {

namespace {

bool readSettings(QIODevice &device, QSettings::SettingsMap &map)
{
    map = IniDocument(device.readAll()).values();
    return true;
}

/// QSettings hands over every key it holds; the file as it stands on disk
/// (QSettings has just read it again under its lock when it changed) gives
/// the lines those keys came from.
bool writeSettings(QIODevice &device, const QSettings::SettingsMap &map)
{
    const auto *target = qobject_cast<QFileDevice *>(&device);
    if (!target)
        return false;
    QByteArray current;
    QFile file(target->fileName());
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        current = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
    }
    const std::optional<QByteArray> bytes = IniDocument(current).withValues(map);
    return bytes && device.write(*bytes) == bytes->size();
}

} // namespace

QSettings::Format settingsFileFormat()
{
    static const QSettings::Format format
        = QSettings::registerFormat(QStringLiteral("ini"), readSettings, writeSettings, Qt::CaseSensitive);
    return format;
}

} // namespace veltrio
