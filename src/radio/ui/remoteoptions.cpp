/*
 * Manages the remote-operation controls. Ticking Check4 enables or disables the remote fields, and
 * two line edits accept digits only. attach() connects the checkbox, applies its current state at
 * once, and installs this object as the event filter of both boxes. eventFilter() dispatches to
 * keyPress() and lostFocus(). Those two share mSavedText, the box text captured at focus-in, which
 * Escape and any invalid leave put back.
 */
#include "radio/ui/remoteoptions.h"

#include "base/messages.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace veltrio {

namespace {

// Limits and warning text for one box; kRanges is indexed by box, 0 for Text7_0 and 1 for Text7_1.
struct BoxRange
{
    int low;
    int high;
    const char *message;
};

const BoxRange kRanges[2] = {
    {1, 256, "Select a value between 1 and 256."},
    {0, 9999, "Select a value between 0 and 9999."},
};

// Every control enabled or disabled together with Check4. Names not found under the root are
// skipped.
const char *const kRemoteFields[] = {"Label14_0", "Label14_1", "Label14_2", "Text7_0", "Text7_1",
                                     "Combo3", "Label_GenerateData_4", "Label_GenerateData_5"};

} // namespace

RemoteOptions::RemoteOptions(Messages &messages, QObject *parent) : QObject(parent), mMessages(messages) {}

void RemoteOptions::attach(QWidget *root)
{
    mRoot = root;
    if (auto *remote = root->findChild<QAbstractButton *>(QStringLiteral("Check4"))) {
        // UniqueConnection keeps a repeated attach() from connecting the slot twice. The call that
        // follows syncs the fields with the box's current state.
        connect(remote, &QAbstractButton::toggled, this, &RemoteOptions::onRemoteToggled, Qt::UniqueConnection);
        onRemoteToggled(remote->isChecked());
    }
    for (int i = 0; i < 2; ++i) {
        auto *box = root->findChild<QLineEdit *>(QStringLiteral("Text7_%1").arg(i));
        mBoxes[i] = box;
        if (box)
            box->installEventFilter(this);
    }
}

void RemoteOptions::onRemoteToggled(bool on)
{
    if (!mRoot)
        return;
    for (const char *name : kRemoteFields) {
        if (QWidget *w = mRoot->findChild<QWidget *>(QString::fromLatin1(name)))
            w->setEnabled(on);
    }
}

bool RemoteOptions::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i) {
        // Events of any other watched object fall through unchanged.
        if (watched != mBoxes[i].data())
            continue;
        auto *box = qobject_cast<QLineEdit *>(watched);
        if (!box)
            break; // on its way out
        switch (event->type()) {
        case QEvent::FocusIn:
            // Saved at focus-in so that Escape or an invalid value on leaving restores what the
            // box held before the edit.
            mSavedText = box->text();
            // After the click that gave the focus has placed the caret.
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
            break;
        // keyPress() returning true filters the key out, so the box never sees it.
        case QEvent::KeyPress: return keyPress(box, static_cast<QKeyEvent *>(event));
        case QEvent::FocusOut: lostFocus(i, box); break;
        default: break;
        }
    }
    return QObject::eventFilter(watched, event);
}

// Returns true to drop the key.
bool RemoteOptions::keyPress(QLineEdit *box, QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        box->setText(mSavedText);
        return true;
    }
    if (event->key() == Qt::Key_Backspace)
        return false;
    // The keys that would put other text in: paste, cut, undo, redo.
    if (event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut)
        || event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo))
        return true;
    const QString text = event->text();
    // Non-printable keys such as arrows, Home or Delete pass through untouched.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false; // caret and Delete keys
    const QChar c = text.at(0);
    if (c < QLatin1Char('0') || c > QLatin1Char('9'))
        return true;
    // A fifth digit is dropped: with "9999" and nothing selected, typing is refused. With a
    // selection the digit replaces it, so it is allowed.
    return !box->hasSelectedText() && box->text().size() == 4;
}

void RemoteOptions::lostFocus(int index, QLineEdit *box)
{
    const QString text = box->text();
    // An empty box is restored silently, without a warning.
    if (text.isEmpty()) {
        box->setText(mSavedText);
        return;
    }
    // Only digits can be typed; anything else came by pasting and is refused
    // like an out-of-range value.
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    bool ok = digits.match(text).hasMatch();
    // Leading zeros are normalised, for example "0042" becomes "42". A digit string too long for
    // toLongLong leaves ok false and is handled like an out-of-range value.
    const qlonglong value = ok ? text.toLongLong(&ok) : 0;
    if (ok)
        box->setText(QString::number(value));
    const BoxRange &range = kRanges[index];
    // For example, "0" in the attempts box is below 1, so the saved text returns and the 1-to-256
    // message is shown.
    if (!ok || value < range.low || value > range.high) {
        box->setText(mSavedText);
        mMessages.show(QString::fromLatin1(range.message));
    }
}

} // namespace veltrio
