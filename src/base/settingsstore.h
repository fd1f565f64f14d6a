#pragma once

#include <QSet>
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

    /// A value read from its line in the file exactly as it was written.
    struct Written
    {
        enum class State { Absent, Exact, Unreadable };
        State state = State::Absent;
        QString value;  ///< Exact: the value
        QString reason; ///< Unreadable: why, e.g. "it starts or ends with a blank"
    };
    /// Reads \a key as the line in the file has it, for values that must not
    /// be changed on the way (a password). The INI reader splits a value at
    /// commas, cuts it at a semicolon and trims blanks; this takes the text
    /// after "=" as it stands instead, commas, semicolons and "=" included.
    /// In it \\ stands for a backslash and \" for a double quote (the way the
    /// store writes them); a value between double quotes may start or end
    /// with blanks; "@@" at the start stands for "@". A value that cannot be
    /// read exactly is Unreadable, with the reason: unquoted with a blank at
    /// either end, any other backslash, a bare double quote, a control
    /// character, a single leading "@", text after the closing quote, or the
    /// key written more than once.
    ///
    /// A value read exactly replaces the INI reader's one in the store, so
    /// the next time the file is written it is kept (in the store's own
    /// form, which reads back the same). A value written through this store
    /// is taken as it was written.
    Written readAsWritten(const QString &section, const QString &key);

    QString fileName() const { return mSettings->fileName(); }

private:
    QString storedKey(const QString &section, const QString &key) const;
    std::unique_ptr<QSettings> mSettings;
    /// Keys ("section/key" in lower case) written in this run: their value
    /// in the store is the one that was written.
    QSet<QString> mWritten;
};

} // namespace veltrio
