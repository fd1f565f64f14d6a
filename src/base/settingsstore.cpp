#include "base/settingsstore.h"

#include "base/inidocument.h"
#include "base/settingsformat.h"

#include <QFile>

namespace veltrio {

namespace {

QString writtenKey(const QString &section, const QString &key)
{
    return (section + QLatin1Char('/') + key).toLower();
}

} // namespace

SettingsStore::SettingsStore()
    : mSettings(std::make_unique<QSettings>(settingsFileFormat(), QSettings::UserScope,
                                            QString::fromLatin1(kApplicationName)))
{
}

SettingsStore::SettingsStore(const QString &iniFile)
    : mSettings(std::make_unique<QSettings>(iniFile, settingsFileFormat()))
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
    mWritten.insert(writtenKey(section, key));
}

void SettingsStore::remove(const QString &section, const QString &key)
{
    mWritten.remove(writtenKey(section, key));
    for (QString k = storedKey(section, key); !k.isEmpty(); k = storedKey(section, key))
        mSettings->remove(k);
}

SettingsStore::Written SettingsStore::readAsWritten(const QString &section, const QString &key)
{
    const QString stored = storedKey(section, key);
    if (!stored.isEmpty() && mWritten.contains(writtenKey(section, key))) {
        Written out;
        out.state = Written::State::Exact;
        out.value = mSettings->value(stored).toString();
        return out;
    }
    QFile file(mSettings->fileName());
    QByteArray bytes;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly)) {
            Written out;
            out.state = Written::State::Unreadable;
            out.reason = QStringLiteral("the file could not be read (%1)").arg(file.errorString());
            out.aboutTheLine = true;
            return out;
        }
        bytes = file.readAll();
    }
    Written out = Written::read(IniDocument(bytes), section, key);
    if (out.state == Written::State::Absent && !stored.isEmpty()) {
        // Known to the store from another file (the system-wide settings).
        out.state = Written::State::Unreadable;
        out.reason = QStringLiteral("its line could not be found in the file");
        out.aboutTheLine = true;
    }
    return out;
}

bool SettingsStore::sync()
{
    mSettings->sync();
    return mSettings->status() == QSettings::NoError;
}

} // namespace veltrio
