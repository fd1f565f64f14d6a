#pragma once

#include "base/settingsrows.h"

#include <QString>
#include <QVariant>

namespace veltrio {

/// The controls the settings rows read and set, found by name. The window's
/// binder works on its widgets, so setting a value runs the control's own
/// change handler; tests use a plain fake.
class SettingsBinder
{
public:
    virtual ~SettingsBinder() = default;

    /// True when a control named \a control exists.
    virtual bool hasControl(const QString &control) const = 0;
    /// The current value of \a property: a QString for Text, an integer for
    /// CheckValue and ListIndex, a bool for Option and Visible.
    virtual QVariant value(const QString &control, SettingTarget property) const = 0;
    /// Sets \a property as a user's change would, running the control's handler.
    virtual void setValue(const QString &control, SettingTarget property, const QVariant &value) = 0;
    /// The number of entries of the list \a control; -1 when it is no list.
    virtual int listCount(const QString &control) const = 0;
};

} // namespace veltrio
