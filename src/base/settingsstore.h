#pragma once

#include "base/writtenvalue.h"

#include <QMap>
#include <QSet>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

namespace veltrio {

/// The per-user program settings: text values addressed by section and key
/// under the application name "Veltrio OEM.exe", kept in an INI file.
/// Key names are matched without regard to case: "check30" and "Check30"
/// are the same key, and a write replaces whichever spelling is stored.
/// A write changes only the lines of the keys it sets or removes: every
/// other line of the file stays as it was, byte for byte (settingsformat.h).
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
    /// Writes to disk now. False when not every change could be written:
    /// syncProblem() then says why.
    bool sync();
    /// Why the last sync() returned false: "the file could not be read
    /// (Permission denied)", or naming the keys that kept their stored values
    /// while every other one was written. Empty after one that did not, and
    /// where no reason could be found.
    QString syncProblem() const { return mProblem; }
    /// The keys ("Section/Key") the last sync() left at their stored values
    /// while it wrote every other one.
    QStringList syncKeptKeys() const { return mKeptKeys; }
    /// The message after a failed sync(): what of \a what ("The settings")
    /// could not be saved to the file, and why (where a reason was found).
    QString syncFailureMessage(const QString &what) const;

    /// A value read from its line in the file exactly as it was written.
    using Written = WrittenValue;
    /// Reads \a key as its line in the file has it (see WrittenValue::read),
    /// for values that must not be changed on the way (a password): the text
    /// after "=" as it stands, where the INI reader would split it at commas,
    /// cut it at a semicolon and trim blanks. The line is found by the same
    /// reader as every other setting, in the file as it is on disk now. A
    /// value written through this store in this run is taken as it was
    /// written.
    Written readAsWritten(const QString &section, const QString &key);

    QString fileName() const { return mSettings->fileName(); }

private:
    QString storedKey(const QString &section, const QString &key) const;
    std::unique_ptr<QSettings> mSettings;
    /// Keys ("section/key" in lower case) written in this run: their value
    /// in the store is the one that was written.
    QSet<QString> mWritten;
    /// Changes since the last sync() that wrote them: key -> value (none: removed).
    QMap<QString, std::optional<QString>> mPending;
    QString mProblem;
    QStringList mKeptKeys;
};

} // namespace veltrio
