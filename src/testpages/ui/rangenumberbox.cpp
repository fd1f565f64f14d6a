/*
 * Controls one digit-only number box: entry saves and selects its text in a slot shared with the
 * other boxes, and leaving checks the text with leftText. A check that fails restores the saved
 * text.
 */
#include "testpages/ui/rangenumberbox.h"

#include "base/messages.h"
#include "configure/ui/numberkeys.h"

#include <QLineEdit>
#include <QTimer>

namespace veltrio {

RangeNumberBox::RangeNumberBox(QLineEdit *box, const Rule &rule, Messages *messages, QString *savedText,
                               QObject *parent)
    : BoxController(box, parent), mRule(rule), mMessages(messages), mSavedText(savedText)
{
    box->setMaxLength(rule.maxChars);
    setInputPattern(box, QStringLiteral("[0-9]*"));
}

// E.g. "007" gives "7". Empty text or text that does not parse gives nothing. With min set, a
// value below min or above max gives nothing; without min, any value is kept.
std::optional<QString> RangeNumberBox::leftText(const Rule &rule, const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    if (rule.min && (value < *rule.min || value > rule.max))
        return std::nullopt;
    return QString::number(value);
}

void RangeNumberBox::focusGained()
{
    QLineEdit *edit = lineEdit();
    *mSavedText = edit->text();
    edit->selectAll();
    // A click places the caret once the focus has arrived: select after it.
    QTimer::singleShot(0, edit, [edit] {
        if (edit->hasFocus())
            edit->selectAll();
    });
}

void RangeNumberBox::focusLost()
{
    QLineEdit *edit = lineEdit();
    // mChecking stops a second focusLost, arriving while the saved text is put back and the
    // message shows, from starting the check again.
    if (mChecking || !edit)
        return;
    const QString text = edit->text();
    if (const auto kept = leftText(mRule, text)) {
        setText(*kept);
        return;
    }
    mChecking = true;
    setText(*mSavedText);
    // Leaving the box empty restores the saved text silently; only rejected digits bring the
    // message.
    if (!text.isEmpty() && mMessages && !mRule.message.isEmpty())
        mMessages->show(mRule.message, Messages::Buttons::Ok);
    mChecking = false;
}

// Digit filtering and Esc restoring the saved text are done by filterNumberKey.
bool RangeNumberBox::keyPressed(QKeyEvent *event)
{
    return filterNumberKey(lineEdit(), event, *mSavedText, CharFilter::Decimal);
}

} // namespace veltrio
