/*
 * Test double for SettingsBinder that keeps every control's property values in one hash under a
 * "control#property" key, records the control of each setValue call in order, and lets a test mark
 * controls missing or give them list counts.
 */
#pragma once

#include "base/settingsbinder.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

namespace veltrio::test {

/// Controls as plain values: every set is recorded in order.
class FakeBinder : public SettingsBinder
{
public:
    bool hasControl(const QString &control) const override { return !missing.contains(control); }

    QVariant value(const QString &control, SettingTarget property) const override
    {
        return values.value(key(control, property));
    }

    void setValue(const QString &control, SettingTarget property, const QVariant &v) override
    {
        values.insert(key(control, property), v);
        // Only setValue appends here; put stores without being recorded, so tests can seed values.
        sets.append(control);
    }

    // Gives -1 for a control with no count in lists.
    int listCount(const QString &control) const override { return lists.value(control, -1); }

    QVariant get(const QString &control, SettingTarget property) const { return value(control, property); }
    void put(const QString &control, SettingTarget property, const QVariant &v)
    {
        values.insert(key(control, property), v);
    }

    static QString key(const QString &control, SettingTarget property)
    {
        // For example, control "Port" with a property whose int is 2 gives "Port#2".
        return control + QLatin1Char('#') + QString::number(int(property));
    }

    QHash<QString, QVariant> values;
    QHash<QString, int> lists;
    QSet<QString> missing;
    QStringList sets;
};

} // namespace veltrio::test
