#pragma once

#include "base/settingsrows.h"

#include <QHash>
#include <QStringList>

namespace veltrio {

class SettingsBinder;
class SettingsStore;
class SharedState;

/// Loads the program's options from the settings store into the window's
/// controls and shared state, and writes them back at exit, driven by the
/// rows of settingsrows.h.
///
/// A stored text that a row cannot use (not a number, outside its range, a
/// list position the list does not have) gives way to that row's default and
/// the load goes on; load() returns the keys concerned so that the caller can
/// name them in one warning. The save writes only texts that a load takes
/// back, so an empty address or port box never replaces a stored value.
///
/// A row whose control does not exist keeps its value here, so the next save
/// writes back what was loaded.
class ProgramSettings
{
public:
    ProgramSettings(SettingsStore *store, SettingsBinder *binder, SharedState *state);

    /// The text that "Build" must hold for the lab build.
    void setLabBuildValue(const QString &value) { mLabBuildValue = value; }
    QString labBuildValue() const { return mLabBuildValue; }

    /// Applies every stored option in order (see the rows). While a product is
    /// chosen its own keys follow; "NewProduct" is read only while none is.
    /// Returns the keys whose stored text was refused, in load order.
    QStringList load();

    /// Applies only the keys of the hidden modes (Security frame, customer
    /// mode, temperature mode, tester mode, lab build): what a mode switch
    /// changes, leaving every other option as the user has it now.
    /// Returns the keys whose stored text was refused.
    QStringList loadModes();

    /// Writes "SaveExit" and, when "Save Settings on Exit" is ticked, every
    /// other option. Returns false when the store could not be written.
    bool save();

    /// The "API" box changed: its value goes to the store at once.
    void storeApiPingCheck(int value);

    /// Handshaking mode of link 0 or 1 as stored (0 none ... 3 both).
    int handshaking(int link) const { return mHandshaking[link & 1]; }

private:
    void applyRow(const SettingsRow &row, QStringList *badKeys);
    bool fits(const SettingsRow &row, const QVariant &value) const;
    void setTarget(const SettingsRow &row, const QVariant &value);
    void setControl(const QString &control, SettingTarget property, const QVariant &value);
    QVariant currentValue(const SettingsRow &row) const;
    QVariant controlValue(const QString &control, SettingTarget property) const;
    void writeRow(const SettingsRow &row, const QString &key);

    SettingsStore *mStore;
    SettingsBinder *mBinder;
    SharedState *mState;
    QString mLabBuildValue = QString::fromLatin1(kDefaultLabBuildValue);
    int mHandshaking[2] = {2, 2};
    QHash<QString, QVariant> mDetached; ///< values of controls that are not there
};

/// The one warning after a load that refused stored values.
QString badSettingsMessage(const QStringList &keys);

} // namespace veltrio
