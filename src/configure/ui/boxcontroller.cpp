/*
 * Event filter that gives a line edit, or an editable combo box's line edit, its behaviour through
 * hooks: focus gain and loss, taken keys, clicks and a locked state. For a combo it watches both
 * the combo, which holds the focus, and its line edit, which receives the mouse. Text and
 * selection always go through the line edit. Once either watched object is gone, every event
 * passes through untouched.
 */
#include "configure/ui/boxcontroller.h"

#include "configure/editkey.h"
#include "params/ui/configurepage.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace veltrio {

BoxController::BoxController(QWidget *box, QObject *parent) : QObject(parent)
{
    QLineEdit *edit = nullptr;
    // A combo without a line edit, or a widget of another kind, gets no filter and stays inert.
    if (auto *combo = qobject_cast<QComboBox *>(box)) {
        edit = combo->lineEdit();
        mIsCombo = true;
        if (edit)
            edit->installEventFilter(this); // its mouse events
    } else {
        edit = qobject_cast<QLineEdit *>(box);
    }
    if (!edit)
        return;
    mEditObject = edit;
    mFocusObject = box;
    box->installEventFilter(this);
}

QWidget *BoxController::box() const
{
    if (mIsCombo)
        return qobject_cast<QComboBox *>(mFocusObject.data());
    return lineEdit();
}

QLineEdit *BoxController::lineEdit() const
{
    return qobject_cast<QLineEdit *>(mEditObject.data());
}

QString BoxController::text() const
{
    QLineEdit *edit = lineEdit();
    return edit ? edit->text() : QString();
}

void BoxController::setText(const QString &text)
{
    QLineEdit *edit = lineEdit();
    if (edit && edit->text() != text)
        edit->setText(text);
}

void BoxController::select(int start, int length)
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    // A length of 0 means a bare caret at start, which is what the editors report after the first
    // digit of a field or byte.
    if (length > 0)
        edit->setSelection(start, length);
    else
        edit->setCursorPosition(start);
}

bool BoxController::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *edit = lineEdit();
    QWidget *focusWidget = box();
    if (!edit || !focusWidget)
        return false; // on its way out
    auto *combo = mIsCombo ? static_cast<QComboBox *>(focusWidget) : nullptr;
    const bool onFocusWidget = watched == focusWidget;
    // otherEvent sees every event first and can take it before the focus, key and mouse handling
    // below.
    if (otherEvent(watched, event))
        return true;
    switch (event->type()) {
    case QEvent::FocusIn: {
        if (!onFocusWidget)
            break;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Coming back from a pop-up or another window is no new visit.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        // The box runs its own focus-in first, so any selection or caret it sets comes before
        // focusGained sets the editor's own.
        watched->event(event); // the box's own handling first, then ours
        focusGained();
        return true;
    }
    case QEvent::FocusOut: {
        if (!onFocusWidget)
            break;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        // The event is not taken, so the box still processes its focus-out after focusLost.
        focusLost();
        break;
    }
    case QEvent::KeyPress: {
        if (!onFocusWidget)
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        // Focus keys reach the box untouched, so the focus can move on.
        if (isFocusKey(key->key(), key->modifiers()))
            break;
        const QString before = edit->text();
        const bool taken = keyPressed(key);
        // The editor changed the text for the user's key: a user's edit.
        if (taken && lineEdit() && lineEdit()->text() != before)
            ConfigurePage::noteUserAction(focusWidget);
        return taken;
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // The line edit handles a release or double-click first, which places the caret where the
        // user clicked, and clicked() then acts on it.
        if (watched == edit) {
            watched->event(event);
            clicked();
            return true;
        }
        // A locked combo turns a press on itself into a focus gain only, and swallows releases and
        // wheel turns, so its list never opens and its choice never changes.
        if (combo && locked()) // the arrow of a locked combo opens no list
            return true;
        break;
    case QEvent::MouseButtonPress:
        if (combo && watched == combo && locked()) {
            combo->setFocus(Qt::MouseFocusReason);
            return true;
        }
        break;
    case QEvent::Wheel:
        if (combo && locked())
            return true;
        break;
    default:
        break;
    }
    return false;
}

} // namespace veltrio
