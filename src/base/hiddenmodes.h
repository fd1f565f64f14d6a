#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace veltrio {

class SettingsStore;

/// One access code of the About box and what it does to the settings store.
struct HiddenModeCode
{
    const char *codeKey;     ///< key in section "Hidden Modes" that may replace the code
    const char *defaultCode; ///< the code while that key is absent
    const char *modeKey;     ///< the mode's key in section "Options"
    bool switchesOn;         ///< writes the mode's value; otherwise deletes the key
    const char *message;     ///< the confirmation shown afterwards
    bool uncheckProtection;  ///< also unticks "Disable EEPROM Protection"
};

/// Section of the settings store that holds the access codes and the
/// lab-build value; the program only reads it.
inline const QString kSectionHiddenModes = QStringLiteral("Hidden Modes");
inline constexpr const char *kLabBuildValueKey = "LabBuildValue";

/// The hidden modes the About box switches: lab build, Security frame,
/// customer mode, tester mode and temperature mode. The access codes and the
/// lab-build value are settings of their own with built-in defaults. A
/// switched-on mode writes its key in section "Options" ("True", or the
/// lab-build value under "Build"); a switched-off mode deletes the key when
/// it holds a value.
class HiddenModes
{
public:
    explicit HiddenModes(SettingsStore *store) : mStore(store) {}

    /// The ten codes, on and off for each mode in turn.
    static const QList<HiddenModeCode> &table();

    /// The codes in table order as configured; an empty configured code
    /// switches its mode off for good (it never matches).
    QStringList codes() const;
    /// The text "Build" must hold for the lab build; never empty.
    QString labBuildValue() const;

    /// Performs the action of code \a index on the store and returns its
    /// message; an index outside the table does nothing and gives "".
    QString apply(int index);

private:
    SettingsStore *mStore;
};

} // namespace veltrio
