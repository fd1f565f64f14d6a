/*
 * Reads and writes settings on widgets found by object name under the root window. It handles
 * text, a check box's three states as 0, 1 and 2, a button's checked state, a combo box's index
 * and visibility. value() returns an invalid QVariant, and setValue() does nothing, when no widget
 * has the name or its type does not fit the property. listCount() gives -1 for any control that is
 * not a combo box.
 */
#include "base/ui/widgetsettingsbinder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace veltrio {

QWidget *WidgetSettingsBinder::find(const QString &control) const
{
    // The root itself can be named as a control; findChild() searches only below it.
    if (mRoot->objectName() == control)
        return mRoot;
    return mRoot->findChild<QWidget *>(control);
}

bool WidgetSettingsBinder::hasControl(const QString &control) const
{
    return find(control) != nullptr;
}

QVariant WidgetSettingsBinder::value(const QString &control, SettingTarget property) const
{
    QWidget *w = find(control);
    if (!w)
        return {};
    switch (property) {
    case SettingTarget::Text:
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            return edit->text();
        // Other widgets answer through their "text" property; one without it gives an invalid
        // QVariant.
        return w->property("text");
    case SettingTarget::CheckValue:
        if (auto *check = qobject_cast<QCheckBox *>(w))
            return qint64(check->checkState() == Qt::Checked ? 1
                          : check->checkState() == Qt::PartiallyChecked ? 2 : 0);
        return {};
    case SettingTarget::Option:
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            return button->isChecked();
        return {};
    case SettingTarget::ListIndex:
        if (auto *list = qobject_cast<QComboBox *>(w))
            return qint64(list->currentIndex());
        return {};
    case SettingTarget::Visible:
        // isHidden() and not isVisible(): a control in a window not yet shown still reads as
        // visible unless it was hidden itself.
        return !w->isHidden();
    default:
        return {};
    }
}

void WidgetSettingsBinder::setValue(const QString &control, SettingTarget property, const QVariant &value)
{
    QWidget *w = find(control);
    if (!w)
        return;
    switch (property) {
    case SettingTarget::Text:
        if (auto *edit = qobject_cast<QLineEdit *>(w))
            edit->setText(value.toString());
        else
            w->setProperty("text", value.toString());
        break;
    case SettingTarget::CheckValue:
        if (auto *check = qobject_cast<QCheckBox *>(w)) {
            const qint64 v = value.toLongLong();
            // Any number other than 1 or 2 unchecks the box.
            check->setCheckState(v == 1 ? Qt::Checked : v == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
        }
        break;
    case SettingTarget::Option:
        // The chosen option of a group cannot be cleared; choosing another does it.
        if (auto *button = qobject_cast<QAbstractButton *>(w))
            button->setChecked(value.toBool());
        break;
    case SettingTarget::ListIndex:
        if (auto *list = qobject_cast<QComboBox *>(w)) {
            const int index = int(value.toLongLong());
            // setCurrentIndex() emits nothing for the index already shown, so the signal is
            // emitted here for that case.
            if (list->currentIndex() == index)
                emit list->currentIndexChanged(index); // a list's click runs for the same entry too
            else
                list->setCurrentIndex(index);
        }
        break;
    case SettingTarget::Visible:
        w->setVisible(value.toBool());
        break;
    default:
        break;
    }
}

int WidgetSettingsBinder::listCount(const QString &control) const
{
    // qobject_cast of null gives null, so a name that finds no widget also gives -1.
    if (auto *list = qobject_cast<QComboBox *>(find(control)))
        return list->count();
    return -1;
}

} // namespace veltrio
