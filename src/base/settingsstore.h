#pragma once

#include <QSettings>
#include <QString>

#include <memory>

namespace veltrio {

/// The per-user program settings: text values addressed by section and key
/// under the application name "Veltrio OEM.exe", kept in an INI file.
/// Key names are matched without regard to case: "check30" and "Check30"
/// are the same key, and a write replaces whichever spelling is stored.
class SettingsStore
{
public:
    /// The store at its usual per-user place.
    SettingsStore();
    /// The store in \a iniFile (tests, or a path given on the command line).
    explicit SettingsStore(const QString &iniFile);

    static constexpr const char *kApplicationName = "Veltrio OEM.exe";

    bool contains(const QString &section, const QString &key) const;
    /// The stored text, or \a fallback when the key does not exist. An
    /// existing empty value gives the empty text.
    QString read(const QString &section, const QString &key, const QString &fallback = QString()) const;
    void write(const QString &section, const QString &key, const QString &value);
    void remove(const QString &section, const QString &key);
    /// Writes to disk now; false when the file could not be written.
    bool sync();

    QString fileName() const { return mSettings->fileName(); }

private:
    QString storedKey(const QString &section, const QString &key) const;
    std::unique_ptr<QSettings> mSettings;
};

} // namespace veltrio
