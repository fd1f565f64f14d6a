#include "base/settingsstore.h"

namespace veltrio {

SettingsStore::SettingsStore()
    : mSettings(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                            QString::fromLatin1(kApplicationName)))
{
}

SettingsStore::SettingsStore(const QString &iniFile)
    : mSettings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

QString SettingsStore::storedKey(const QString &section, const QString &key) const
{
    mSettings->beginGroup(section);
    const QStringList keys = mSettings->childKeys();
    mSettings->endGroup();
    for (const QString &k : keys) {
        if (k.compare(key, Qt::CaseInsensitive) == 0)
            return section + QLatin1Char('/') + k;
    }
    return QString();
}

bool SettingsStore::contains(const QString &section, const QString &key) const
{
    return !storedKey(section, key).isEmpty();
}

QString SettingsStore::read(const QString &section, const QString &key, const QString &fallback) const
{
    const QString k = storedKey(section, key);
    if (k.isEmpty())
        return fallback;
    return mSettings->value(k).toString();
}

void SettingsStore::write(const QString &section, const QString &key, const QString &value)
{
    const QString existing = storedKey(section, key);
    if (!existing.isEmpty() && existing != section + QLatin1Char('/') + key)
        mSettings->remove(existing);
    mSettings->setValue(section + QLatin1Char('/') + key, value);
}

void SettingsStore::remove(const QString &section, const QString &key)
{
    for (QString k = storedKey(section, key); !k.isEmpty(); k = storedKey(section, key))
        mSettings->remove(k);
}

bool SettingsStore::sync()
{
    mSettings->sync();
    return mSettings->status() == QSettings::NoError;
}

} // namespace veltrio
