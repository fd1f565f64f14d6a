/*
 * Holds the table of access codes that switch hidden modes and applies a code's action to the
 * settings store. codes() lists the configured codes in table order, so an index found among them
 * selects the same entry in apply().
 */
#include "base/hiddenmodes.h"

#include "base/settingsrows.h"
#include "base/settingsstore.h"

namespace veltrio {

const QList<HiddenModeCode> &HiddenModes::table()
{
    // Each mode has its on entry followed by its off entry; the table is built once, on first use.
    static const QList<HiddenModeCode> codes = {
        {"LabBuildOnCode", "#ZKWORKBENCH+926", "Build", true, "Lab Build now enabled.", false},
        {"LabBuildOffCode", "#ZKWORKBENCH-926", "Build", false, "Lab Build now disabled.", false},
        {"SecurityOnCode", "OPENPANEL!", "SecurityVisible", true, "Security Frame now visible.", false},
        {"SecurityOffCode", "SHUTPANEL!", "SecurityVisible", false, "Security Frame now hidden.", true},
        {"CustomerOnCode", "OPENHARBECK", "HarbeckMode", true, "Harbeck mode now enabled.", false},
        {"CustomerOffCode", "SHUTHARBECK", "HarbeckMode", false, "Harbeck mode now disabled.", false},
        {"TesterOnCode", "OPENPROBERQ", "TesterEnable", true, "Tester mode now enabled.", false},
        {"TesterOffCode", "SHUTPROBERQ", "TesterEnable", false, "Tester mode now disabled.", false},
        {"TempOnCode", "OPENHEAT!", "TempEnable", true, "Temp mode now enabled.", false},
        {"TempOffCode", "SHUTHEAT!", "TempEnable", false, "Temp mode now disabled.", false},
    };
    return codes;
}

QStringList HiddenModes::codes() const
{
    QStringList out;
    for (const HiddenModeCode &c : table())
        out.append(mStore->read(kSectionHiddenModes, QString::fromLatin1(c.codeKey), QString::fromLatin1(c.defaultCode)));
    return out;
}

QString HiddenModes::labBuildValue() const
{
    const QString value = mStore->read(kSectionHiddenModes, QString::fromLatin1(kLabBuildValueKey));
    // An empty or absent LabBuildValue falls back to the built-in value, so Build is never written
    // empty.
    return value.isEmpty() ? QString::fromLatin1(kDefaultLabBuildValue) : value;
}

QString HiddenModes::apply(int index)
{
    if (index < 0 || index >= table().size())
        return QString();
    const HiddenModeCode &c = table().at(index);
    const QString key = QString::fromLatin1(c.modeKey);
    if (c.switchesOn) {
        const bool build = key == QLatin1String("Build");
        mStore->write(kSectionOptions, key, build ? labBuildValue() : QStringLiteral("True"));
    } else if (!mStore->read(kSectionOptions, key).isEmpty()) {
        mStore->remove(kSectionOptions, key);
    }
    // sync() runs for every in-range index, even when nothing was written.
    mStore->sync();
    return QString::fromLatin1(c.message);
}

} // namespace veltrio
