/*
 * Keeps, for each watched line edit, the text that Esc puts back. watch() records the box and
 * installs this object as its event filter. The filter records the text on focus-in and tracks
 * which box is being edited. It calls left on focus-out and restores the saved text on Esc. A
 * box's entry is dropped when the box is destroyed.
 */
#include "base/ui/savedtext.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace veltrio {

void SavedText::watch(QLineEdit *box)
{
    mSaved.insert(box, box->text());
    box->installEventFilter(this);
    // Removing a destroyed box keeps the hash and mEditing free of pointers to deleted boxes.
    connect(box, &QObject::destroyed, this, [this, box] {
        mSaved.remove(box);
        if (mEditing == box)
            mEditing = nullptr;
    });
}

void SavedText::remember(const QLineEdit *box)
{
    mSaved.insert(box, box->text());
}

void SavedText::rememberUnlessEditing(const QLineEdit *box)
{
    if (mEditing != box)
        remember(box);
}

bool SavedText::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box || !mSaved.contains(box))
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        mEditing = box;
        remember(box);
        // Deferred to the event loop, so the selection is made after the box has handled the focus
        // event itself.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut:
        if (mEditing == box)
            mEditing = nullptr;
        if (left)
            left(box);
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            box->setText(of(box));
            // Returning true stops the Esc here, so it does not also reach the box or a dialog
            // around it.
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veltrio
