/*
 * Moves options between the settings store and the window. load() reads each row's stored text,
 * converts it and hands it to a control through the binder or to a field of the shared state;
 * save() reads the same places back and writes only text a later load would accept. Every value
 * given to a control is also kept in mDetached, which save() reads when the binder has no such
 * control. Load order matters: the product must be settled before the lab-build row and the
 * product rows apply.
 */
#include "base/programsettings.h"

#include "base/products.h"
#include "base/settingsbinder.h"
#include "base/settingsstore.h"
#include "base/sharedstate.h"

#include <QLoggingCategory>

namespace veltrio {

// Declared with a warning threshold, so the qCInfo lines below stay silent unless logging rules
// enable this category's info level.
Q_LOGGING_CATEGORY(lcSettings, "veltrio.settings", QtWarningMsg)

namespace {

// One key per control and property: control "Combo1" with a property whose enum value is 3 gives
// "Combo1#3".
QString detachedKey(const QString &control, SettingTarget property)
{
    return control + QLatin1Char('#') + QString::number(int(property));
}

const QString kApiPingCheck = QStringLiteral("APIPingCheck");

} // namespace

ProgramSettings::ProgramSettings(SettingsStore *store, SettingsBinder *binder, SharedState *state)
    : mStore(store), mBinder(binder), mState(state)
{
}

QStringList ProgramSettings::load()
{
    QStringList bad;
    const QString dir = mState->programDir;
    for (const SettingsRow &row : generalSettingsRows(dir))
        applyRow(row, &bad);

    // The stored product only while none is chosen: after a product change the
    // new choice stands.
    if (mState->productIndex == 0)
        applyRow(newProductRow(), &bad);

    // A known product sets the editor page from its table entry; with no product a page already
    // chosen stays, and only an unset 0 becomes 1.
    const int product = mState->productIndex;
    if (const ProductInfo *p = productInfo(product))
        mState->editorPageIndex = p->editorPageIndex;
    else if (mState->editorPageIndex == 0)
        mState->editorPageIndex = 1;

    // The "API" box belongs to the QM6430; for every other product it is
    // hidden and unticked, and its handler stores the 0.
    setControl(kApiPingCheck, SettingTarget::Visible, product == QM6430);
    if (product != QM6430)
        setControl(kApiPingCheck, SettingTarget::CheckValue, 0);

    // Applied after the product is settled, because the lab-build row shows one of its options
    // only for a particular product.
    applyRow(testerEnableRow(), &bad);
    applyRow(labBuildRow(), &bad);

    if (const ProductInfo *p = productInfo(product)) {
        const QList<SettingsRow> rows = productSettingsRows(*p, dir);
        for (const SettingsRow &row : rows) {
            if (row.target == SettingTarget::CheckValue) {
                // The product list follows the product before the AT option;
                // its handler sees the product unchanged and does nothing.
                setControl(QStringLiteral("Combo1"), SettingTarget::ListIndex, product - 1);
            }
            applyRow(row, &bad);
        }
    }
    if (!bad.isEmpty())
        qCInfo(lcSettings) << "stored settings refused, defaults used:" << bad;
    return bad;
}

QStringList ProgramSettings::loadModes()
{
    QStringList bad;
    for (const SettingsRow &row : hiddenModeRows())
        applyRow(row, &bad);
    applyRow(testerEnableRow(), &bad);
    applyRow(labBuildRow(), &bad);
    return bad;
}

void ProgramSettings::applyRow(const SettingsRow &row, QStringList *badKeys)
{
    const QString stored = mStore->read(row.section, row.key, row.defaultText);
    std::optional<QVariant> value = convertStoredText(row, stored, mLabBuildValue);
    // A refused stored text is reported and the row's default is tried instead; the key is listed
    // even when the default is refused too, in which case the target keeps whatever it held.
    if (!value || !fits(row, *value)) {
        badKeys->append(row.key);
        value = convertStoredText(row, row.defaultText, mLabBuildValue);
        if (!value || !fits(row, *value))
            return; // the control cannot take even the default (a short list)
    }
    setTarget(row, *value);
}

bool ProgramSettings::fits(const SettingsRow &row, const QVariant &value) const
{
    // Only list positions on controls that exist are checked; a negative count means the binder
    // gives no count, so any position passes. With three items, 2 fits and 3 does not.
    if (row.target != SettingTarget::ListIndex || !mBinder->hasControl(row.control))
        return true;
    const int count = mBinder->listCount(row.control);
    return count < 0 || value.toLongLong() < count;
}

void ProgramSettings::setTarget(const SettingsRow &row, const QVariant &value)
{
    switch (row.target) {
    case SettingTarget::Text:
    case SettingTarget::CheckValue:
    case SettingTarget::Option:
    case SettingTarget::ListIndex:
    case SettingTarget::Visible:
        setControl(row.control, row.target, value);
        break;
    case SettingTarget::ProductIndex:
        mState->productIndex = int(value.toLongLong());
        break;
    case SettingTarget::PingFilePath:
        mState->pingFilePath = value.toString();
        break;
    case SettingTarget::CommIniPath:
        mState->commIniPath = value.toString();
        break;
    case SettingTarget::CrystalHz:
        mState->crystalHz = value.toLongLong();
        break;
    case SettingTarget::CustomerMode:
        mState->customerModeFlag = value.toBool();
        break;
    case SettingTarget::LabBuild: {
        const bool on = value.toBool();
        mState->labBuildMode = on;
        // Option17_0 to Option17_2 follow the lab-build flag; Option17_3 also needs the current
        // product, which load() has set by now.
        for (int i = 0; i < 3; ++i)
            setControl(QStringLiteral("Option17_%1").arg(i), SettingTarget::Visible, on);
        setControl(QStringLiteral("Option17_3"), SettingTarget::Visible,
                   on && mState->productIndex == QM8110);
        break;
    }
    case SettingTarget::Handshaking:
        mHandshaking[row.link & 1] = int(value.toLongLong());
        break;
    }
}

void ProgramSettings::setControl(const QString &control, SettingTarget property, const QVariant &value)
{
    // Recorded whether or not the control exists; controlValue() reads this copy only when the
    // binder has no such control, so a missing control still saves what was loaded.
    mDetached.insert(detachedKey(control, property), value);
    if (mBinder->hasControl(control))
        mBinder->setValue(control, property, value);
}

QVariant ProgramSettings::controlValue(const QString &control, SettingTarget property) const
{
    if (mBinder->hasControl(control))
        return mBinder->value(control, property);
    return mDetached.value(detachedKey(control, property));
}

QVariant ProgramSettings::currentValue(const SettingsRow &row) const
{
    switch (row.target) {
    case SettingTarget::ProductIndex:
        return qint64(mState->productIndex);
    case SettingTarget::PingFilePath:
        return mState->pingFilePath;
    case SettingTarget::CommIniPath:
        return mState->commIniPath;
    case SettingTarget::CrystalHz:
        return mState->crystalHz;
    case SettingTarget::CustomerMode:
        return mState->customerModeFlag;
    case SettingTarget::LabBuild:
        return mState->labBuildMode;
    case SettingTarget::Handshaking:
        return qint64(mHandshaking[row.link & 1]);
    default:
        return controlValue(row.control, row.target);
    }
}

void ProgramSettings::writeRow(const SettingsRow &row, const QString &key)
{
    const QVariant value = currentValue(row);
    // An invalid value means no value was found for the row, so nothing is written and the stored
    // text stays.
    if (!value.isValid()) {
        qCInfo(lcSettings) << "no value to save for" << key;
        return;
    }
    const QString text = storedTextOf(row, value);
    // Only what the next load takes back: an empty or out-of-range box keeps
    // the value stored before; so does an empty packet size.
    if (!convertStoredText(row, text, mLabBuildValue) || (text.isEmpty() && !row.saveEmpty)) {
        qCInfo(lcSettings) << "not saved, unusable value:" << key << text;
        return;
    }
    mStore->write(row.section, key, text);
}

bool ProgramSettings::save()
{
    const QList<SettingsRow> general = generalSettingsRows(mState->programDir);
    auto find = [&general](const QString &section, const QString &key) -> const SettingsRow * {
        for (const SettingsRow &r : general) {
            if (r.section == section && r.key.compare(key, Qt::CaseInsensitive) == 0)
                return &r;
        }
        return nullptr;
    };

    // SaveExit is written even when saving is off, so unticking the box is itself kept.
    const SettingsRow *saveExit = find(kSectionSettings, QStringLiteral("SaveExit"));
    QVariant exitValue = currentValue(*saveExit);
    if (!exitValue.isValid())
        exitValue = *convertStoredText(*saveExit, saveExit->defaultText);
    writeRow(*saveExit, saveExit->key);

    if (exitValue.toLongLong() == 1) {
        const SettingsRow product = newProductRow();
        // The product key is written through newProductRow(), which is not looked up among the
        // general rows; other keys without a general row are skipped.
        for (const auto &[section, key] : savedGeneralKeys()) {
            if (key == product.key) {
                writeRow(product, key);
            } else if (const SettingsRow *row = find(section, key)) {
                writeRow(*row, key);
            }
        }
        if (const ProductInfo *p = productInfo(mState->productIndex)) {
            const QList<SettingsRow> rows = productSettingsRows(*p, mState->programDir);
            const auto keys = savedProductKeys(*p);
            // Rows and saved keys are paired by position up to the shorter list, and each value
            // goes under the key name from savedProductKeys().
            for (int i = 0; i < rows.size() && i < keys.size(); ++i)
                writeRow(rows[i], keys[i].second);
        }
    }
    return mStore->sync();
}

void ProgramSettings::storeApiPingCheck(int value)
{
    // Stored under "API Ping Check", with spaces, unlike the control name, and synced at once
    // rather than waiting for save().
    mStore->write(kSectionSettings, QStringLiteral("API Ping Check"), QString::number(value));
    mStore->sync();
}

QString badSettingsMessage(const QStringList &keys)
{
    return QStringLiteral("Some stored settings could not be used and were reset to their defaults: ")
        + keys.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace veltrio
