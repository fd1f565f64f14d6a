#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <limits>
#include <optional>

namespace veltrio {

struct ProductInfo;

/// How the stored text of a settings key becomes a value.
enum class SettingConversion {
    Number,      ///< 32-bit whole number
    SmallNumber, ///< 16-bit whole number
    YesNo,       ///< "True"/"False" in any case, or a number of which all but 0 mean yes
    Text,        ///< the text as it stands
    ExactTrue,   ///< yes exactly when the text is "True"
    LabBuild,    ///< yes exactly when the text is the lab-build value
};

/// What a settings key sets: a property of a named control or a shared value.
enum class SettingTarget {
    Text,         ///< text of an entry box
    CheckValue,   ///< check box value: 0, 1 (ticked) or 2 (greyed)
    Option,       ///< option button chosen or not
    ListIndex,    ///< position in a list
    Visible,      ///< visibility of a control
    ProductIndex, ///< SharedState::productIndex
    PingFilePath, ///< SharedState::pingFilePath
    CommIniPath,  ///< SharedState::commIniPath
    CrystalHz,    ///< SharedState::crystalHz
    CustomerMode, ///< SharedState::customerModeFlag
    LabBuild,     ///< SharedState::labBuildMode and the memory-area options
    Handshaking,  ///< handshaking mode of a serial link (read only)
};

/// True for targets that are properties of a control.
constexpr bool isControlTarget(SettingTarget t)
{
    return t == SettingTarget::Text || t == SettingTarget::CheckValue || t == SettingTarget::Option
        || t == SettingTarget::ListIndex || t == SettingTarget::Visible;
}

/// One settings key: where it is stored, its default, how its text is read
/// and what it sets.
struct SettingsRow
{
    QString section;
    QString key;
    QString defaultText;
    SettingConversion conversion = SettingConversion::Text;
    SettingTarget target = SettingTarget::Text;
    QString control;   ///< objectName of the control, for control targets
    int link = 0;      ///< the link of a Handshaking row
    qint64 min = std::numeric_limits<qint32>::min(); ///< accepted range of a number
    qint64 max = std::numeric_limits<qint32>::max();
    bool saveEmpty = true; ///< an empty text is written at exit
};

inline const QString kSectionSettings = QStringLiteral("Settings");
inline const QString kSectionOptions = QStringLiteral("Options");
inline const QString kSectionLoadFiles = QStringLiteral("Load Files");

/// The lab-build value "Build" is compared with, unless configured otherwise.
inline constexpr const char *kDefaultLabBuildValue = "Sys_WorkBench52863";

/// Keys applied first by every load, in order: ports, links, Command and
/// Range Test options, modes and the ping file.
QList<SettingsRow> generalSettingsRows(const QString &programDir);
/// Options "SecurityVisible", "HarbeckMode" and "TempEnable", in load order
/// (part of the general rows); with "TesterEnable" and "Build" they are the
/// keys of the hidden modes.
QList<SettingsRow> hiddenModeRows();
/// Options "NewProduct": read only while no product is chosen.
SettingsRow newProductRow();
/// Options "TesterEnable": the "Other Features" frame.
SettingsRow testerEnableRow();
/// Options "Build": the lab build.
SettingsRow labBuildRow();
/// The per-product keys of \a product, in load order: crystal, command-set
/// file, the two baud rates, then "Read/Write with AT Commands".
QList<SettingsRow> productSettingsRows(const ProductInfo &product, const QString &programDir);

/// Every row a load may apply for \a productIndex (0 for none), in order.
QList<SettingsRow> allSettingsRows(int productIndex, const QString &programDir);

/// The keys written at exit after "SaveExit" while "Save Settings on Exit"
/// is ticked, in the order they are written and spelled as written; the
/// product's own keys follow from savedProductKeys().
QList<std::pair<QString, QString>> savedGeneralKeys();
/// The product's keys written at exit, spelled as written; the crystal goes
/// under the key it is read from, so a saved value is the one loaded next.
QList<std::pair<QString, QString>> savedProductKeys(const ProductInfo &product);

/// Parses a whole number as the store holds it: decimal, blanks around it
/// allowed; a fraction is rounded to the nearest whole number, halves to even.
std::optional<qint64> parseStoredNumber(const QString &text);

/// The value of \a text for \a row, or nothing when the text does not convert
/// or lies outside the row's range. Text targets of number rows give the
/// number as plain decimal text ("007" gives "7").
std::optional<QVariant> convertStoredText(const SettingsRow &row, const QString &text,
                                          const QString &labBuildValue = QString::fromLatin1(kDefaultLabBuildValue));

/// The stored text of \a value for \a row: check values and list positions as
/// decimal numbers, option buttons as "True"/"False", texts as they stand.
QString storedTextOf(const SettingsRow &row, const QVariant &value);

} // namespace veltrio
