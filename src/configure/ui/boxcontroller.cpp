#include "configure/ui/boxcontroller.h"

#include "configure/editkey.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace veltrio {

BoxController::BoxController(QWidget *box, QObject *parent) : QObject(parent)
{
    if (auto *combo = qobject_cast<QComboBox *>(box)) {
        mCombo = combo;
        mEdit = combo->lineEdit();
        mFocusWidget = combo;
        if (mEdit)
            mEdit->installEventFilter(this);
    } else if (auto *edit = qobject_cast<QLineEdit *>(box)) {
        mEdit = edit;
        mFocusWidget = edit;
    }
    if (mEdit)
        mFocusWidget->installEventFilter(this);
}

QString BoxController::text() const
{
    return mEdit ? mEdit->text() : QString();
}

void BoxController::setText(const QString &text)
{
    if (mEdit && mEdit->text() != text)
        mEdit->setText(text);
}

void BoxController::select(int start, int length)
{
    if (!mEdit)
        return;
    if (length > 0)
        mEdit->setSelection(start, length);
    else
        mEdit->setCursorPosition(start);
}

bool BoxController::eventFilter(QObject *watched, QEvent *event)
{
    if (!mEdit)
        return false;
    const bool onFocusWidget = watched == mFocusWidget;
    switch (event->type()) {
    case QEvent::FocusIn: {
        if (!onFocusWidget)
            break;
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Coming back from a pop-up or another window is no new visit.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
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
        focusLost();
        break;
    }
    case QEvent::KeyPress: {
        if (!onFocusWidget)
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        if (isFocusKey(key->key(), key->modifiers()))
            break;
        return keyPressed(key);
    }
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        if (watched == mEdit) {
            watched->event(event);
            clicked();
            return true;
        }
        if (mCombo && locked()) // the arrow of a locked combo opens no list
            return true;
        break;
    case QEvent::MouseButtonPress:
        if (mCombo && watched == mCombo && locked()) {
            mCombo->setFocus(Qt::MouseFocusReason);
            return true;
        }
        break;
    case QEvent::Wheel:
        if (mCombo && locked())
            return true;
        break;
    default:
        break;
    }
    return false;
}

} // namespace veltrio
