/*
 * Reads check boxes, lists and line edits by their runtime type. A missing widget, or one of
 * another type, yields a neutral value. onChange picks the change signal to connect by the same
 * type test.
 */
#include "configure/ui/colourrulescontrols.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace veltrio::rulecontrols {

int checkValue(const QWidget *box)
{
    const auto *check = qobject_cast<const QCheckBox *>(box);
    if (!check)
        return 0;
    switch (check->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    // Unchecked falls out of the switch to the 0 below, as does a non-check-box.
    case Qt::Unchecked: break;
    }
    return 0;
}

int listIndex(const QWidget *list)
{
    const auto *combo = qobject_cast<const QComboBox *>(list);
    // A null or non-combo widget yields -1, the same as a list with no selection.
    return combo ? combo->currentIndex() : -1;
}

QString text(const QWidget *box)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(box))
        return edit->text();
    if (const auto *combo = qobject_cast<const QComboBox *>(box))
        return combo->currentText();
    return QString();
}

void onChange(QWidget *control, QObject *receiver, const std::function<void()> &handler)
{
    if (auto *check = qobject_cast<QCheckBox *>(control)) {
        QObject::connect(check, &QCheckBox::stateChanged, receiver, handler);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        // An editable list reports changes through its text alone.
        if (combo->isEditable()) {
            QObject::connect(combo, &QComboBox::editTextChanged, receiver, handler);
        } else {
            // With both signals connected, a user's pick that moves the position runs the handler
            // twice.
            QObject::connect(combo, &QComboBox::currentIndexChanged, receiver, handler);
            // A pick of the item already chosen changes no position but is
            // a click all the same; rerunning a rule gives the same colours.
            QObject::connect(combo, &QComboBox::activated, receiver, handler);
        }
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        // textChanged also fires on setText, so text set by code reruns the handler too.
        QObject::connect(edit, &QLineEdit::textChanged, receiver, handler);
    }
}

} // namespace veltrio::rulecontrols
