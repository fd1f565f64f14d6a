#pragma once

#include "base/settingsbinder.h"

class QWidget;

namespace veltrio {

/// The settings rows' controls: the widgets under a root window, found by
/// objectName. Setting a value goes through the widget's own setter, so its
/// change handlers run as for a user's change; a list set to the entry it
/// already shows runs its handlers too, as a list's click does.
class WidgetSettingsBinder : public SettingsBinder
{
public:
    explicit WidgetSettingsBinder(QWidget *root) : mRoot(root) {}

    bool hasControl(const QString &control) const override;
    QVariant value(const QString &control, SettingTarget property) const override;
    void setValue(const QString &control, SettingTarget property, const QVariant &value) override;
    int listCount(const QString &control) const override;

private:
    QWidget *find(const QString &control) const;
    QWidget *mRoot;
};

} // namespace veltrio
