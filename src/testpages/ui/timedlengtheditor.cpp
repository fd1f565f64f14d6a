/*
 * Keeps a length in seconds and its hours, minutes and seconds boxes in step. Each change to the
 * seconds box, and the constructor once, splits the value into padded fields. Leaving a field,
 * other than for a popup or a window switch, pads or restores it, adds up all three fields and
 * writes the total back, which the textChanged connection then splits again. The event filter on
 * each field remembers its value on focus in, selects all, drops non-digit keys and moves between
 * fields with Left and Right.
 */
#include "testpages/ui/timedlengtheditor.h"

#include "configure/ui/numberkeys.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace veltrio {

namespace {

QString twoDigits(qint64 v)
{
    // Pads only to two digits and never truncates: 7 gives "07" and 123 stays "123".
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

} // namespace

TimedLengthEditor::TimedLengthEditor(QLineEdit *seconds, QLineEdit *const fields[3], QObject *parent)
    : QObject(parent), mSeconds(seconds)
{
    for (int i = 0; i < 3; ++i) {
        mFields[i] = fields[i];
        // Hours take up to five digits, minutes and seconds up to three, so values such as 90
        // minutes can be typed and are then normalised.
        mFields[i]->setMaxLength(i == 0 ? 5 : 3);
        setInputPattern(mFields[i], QStringLiteral("[0-9]*"));
        mFields[i]->installEventFilter(this);
    }
    connect(mSeconds, &QLineEdit::textChanged, this, &TimedLengthEditor::lengthChanged);
    lengthChanged();
}

void TimedLengthEditor::split(qint64 seconds, QString out[3])
{
    // Example: 5400 gives 1 hour, (5400 - 3600) / 60 = 30 minutes and 0 seconds, that is "01",
    // "30", "00".
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds - hours * 3600) / 60;
    out[0] = twoDigits(hours);
    out[1] = twoDigits(minutes);
    out[2] = twoDigits(seconds - hours * 3600 - minutes * 60);
}

int TimedLengthEditor::indexOf(QObject *o) const
{
    for (int i = 0; i < 3; ++i) {
        if (mFields[i] == o)
            return i;
    }
    return -1;
}

void TimedLengthEditor::lengthChanged()
{
    QString parts[3];
    // Text that is not a number reads as 0 and negatives are clamped to 0, so both show "00",
    // "00", "00".
    split(qMax<qint64>(mSeconds->text().trimmed().toLongLong(), 0), parts);
    for (int i = 0; i < 3; ++i) {
        if (mFields[i]->text() != parts[i])
            mFields[i]->setText(parts[i]);
    }
}

void TimedLengthEditor::fieldLeft(int i)
{
    QLineEdit *box = mFields[i];
    // An empty field gets back the value saved at focus in, unpadded, so a saved 5 becomes "5"
    // here and "05" on the next line.
    if (box->text().isEmpty())
        box->setText(QString::number(mSavedField));
    if (box->text().size() == 1)
        box->setText(QLatin1Char('0') + box->text());
    // Example: "00", "90", "00" gives 5400, and writing that back shows the fields as "01", "30",
    // "00".
    const qint64 total = mFields[0]->text().toLongLong() * 3600 + mFields[1]->text().toLongLong() * 60
        + mFields[2]->text().toLongLong();
    mSeconds->setText(QString::number(total));
}

bool TimedLengthEditor::eventFilter(QObject *watched, QEvent *event)
{
    const int i = indexOf(watched);
    if (i < 0)
        return QObject::eventFilter(watched, event);
    QLineEdit *box = mFields[i];
    switch (event->type()) {
    case QEvent::FocusIn: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        // Focus gained from a popup or window activation is ignored, so the saved value is kept
        // and nothing is reselected. FocusOut skips the same two reasons, so no recount happens
        // then.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            break;
        mSavedField = box->text().toLongLong();
        // selectAll runs on a later event-loop turn, after the line edit's own focus handling. It
        // is skipped if focus has moved on by then, and the box as context drops the call if the
        // box is gone.
        QTimer::singleShot(0, box, [box] {
            if (box->hasFocus())
                box->selectAll();
        });
        break;
    }
    case QEvent::FocusOut: {
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            fieldLeft(i);
        break;
    }
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Printable non-digit text is swallowed. Keys with empty or non-printable text, such as
        // Backspace or arrows, and Ctrl or Alt shortcuts still pass.
        if (!typed.isEmpty() && typed[0].isPrint() && !typed[0].isDigit()
            && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return true; // only digits go in
        break;
    }
    case QEvent::KeyRelease: {
        // Arrow presses still move the caret, and only the release moves focus. Setting focus with
        // TabFocusReason runs the FocusOut recount on this field and the FocusIn save and select
        // on the next. Left in the first field and Right in the last do nothing.
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Left && i > 0)
            mFields[i - 1]->setFocus(Qt::TabFocusReason);
        else if (k == Qt::Key_Right && i < 2)
            mFields[i + 1]->setFocus(Qt::TabFocusReason);
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace veltrio
