/*
 * Edits a count in a box that the format menu switches between decimal, hexadecimal and a time
 * text. mForm refers to a form value held outside the editor, and mShown records what the box is
 * currently set up for. Because mForm can change elsewhere, followState brings mShown back in line
 * before focus, key and menu handling act. In decimal and hexadecimal the keys are filtered, and
 * the text is checked on leaving against the text saved when focus came in. In time form every
 * key, click and focus change goes through mTime, whose text and selection are then copied into
 * the box.
 */
#include "configure/ui/timefieldeditor.h"

#include "base/messages.h"
#include "configure/ui/formatmenu.h"
#include "configure/ui/numberkeys.h"
#include "params/fieldcodecs.h"
#include "params/timetext.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace veltrio {

TimeFieldEditor::TimeFieldEditor(QWidget *root, QWidget *box, QAbstractButton *button, QWidget *unitBox,
                                 TimeForm &form, ConfigureState &state, Messages &messages, const Names &names,
                                 QObject *parent)
    : BoxController(box, parent), mForm(form), mMessages(messages), mNames(names), mUnitBox(unitBox)
{
    mMenu = new FormatMenu(root, button, names.menu, names.items,
                           {{0, QStringLiteral("Decimal")},
                            {1, QStringLiteral("Hexadecimal")},
                            {2, QStringLiteral("Time Format")}},
                           this);
    connect(mMenu, &FormatMenu::chosen, this, &TimeFieldEditor::chooseFormat);
    connect(&state, &ConfigureState::specialFormatsReset, this, &TimeFieldEditor::followReset);
    connect(&state, &ConfigureState::formatsChanged, this, &TimeFieldEditor::followState);
    showForm(mForm);
}

void TimeFieldEditor::showForm(TimeForm form)
{
    mShown = form;
    mMenu->setChecked(int(form));
    if (!isValid())
        return;
    QLineEdit *edit = lineEdit();
    const int limit = timetext::maxLength(form);
    // A limit of zero or less counts as none: 32767 is QLineEdit's default maximum length.
    edit->setMaxLength(limit > 0 ? limit : 32767);
    QString pattern;
    switch (form) {
    case TimeForm::Decimal:
        pattern = QStringLiteral("[0-9]{0,8}");
        break;
    case TimeForm::Hexadecimal:
        pattern = QStringLiteral("[0-9A-Fa-f]{0,6}");
        break;
    case TimeForm::Time:
        // Only the editor's own replacements; a digit and a space while a
        // field is half typed.
        pattern = QStringLiteral("[0-9][0-9 ] Days,  [0-9][0-9 ]:[0-9][0-9 ]:[0-9][0-9 ]\\.[0-9]");
        break;
    }
    setInputPattern(edit, pattern);
    edit->setToolTip(timetext::toolTip(form));
    // mUnitBox is a QPointer, so a unit widget that was deleted reads as null and is skipped. A
    // label or line edit gets the unit text; any other widget only has its visibility set.
    if (mUnitBox) {
        if (auto *label = qobject_cast<QLabel *>(mUnitBox))
            label->setText(timetext::unitText(form));
        else if (auto *unitEdit = qobject_cast<QLineEdit *>(mUnitBox))
            unitEdit->setText(timetext::unitText(form));
        // The time text is longer: the unit box steps out of its way.
        mUnitBox->setVisible(form != TimeForm::Time);
    }
}

void TimeFieldEditor::followState()
{
    if (mForm != mShown)
        showForm(mForm);
}

void TimeFieldEditor::followReset()
{
    // Text is converted only when the shared form has moved away from the shown one. It is read as
    // a count in the old form and rewritten in the new form. Text that does not read leaves the
    // box unchanged, and showForm still applies the new limits.
    if (mShown != mForm) {
        if (const auto count = timetext::count(text(), mShown))
            setText(timetext::text(*count, mForm));
    }
    showForm(mForm);
}

void TimeFieldEditor::chooseFormat(int index)
{
    // The cast below takes the menu numbers 0, 1 and 2 directly as TimeForm values, so any other
    // index is dropped here.
    if (index < 0 || index > 2 || !isValid())
        return;
    // This runs first so the text is read in the form it is really shown in, not in a stale one.
    followState();
    const TimeForm wanted = TimeForm(index);
    mMenu->setChecked(index);
    if (wanted != mShown) {
        if (const auto count = timetext::count(text(), mShown)) {
            // The box holds a time text only in time form: set the limit first.
            lineEdit()->setMaxLength(32767);
            setText(timetext::text(*count, wanted));
        }
    }
    mForm = wanted;
    showForm(wanted);
}

void TimeFieldEditor::applyTime()
{
    // Called after every change to mTime, so the box and the field editor show the same text and
    // selection.
    setText(mTime.text());
    select(mTime.selectionStart(), mTime.selectionLength());
}

void TimeFieldEditor::focusGained()
{
    followState();
    if (mShown == TimeForm::Time) {
        mTime.focusIn(text());
        applyTime();
        return;
    }
    // This is the fallback that focusLost restores when the box is left empty or out of range.
    mSavedText = text();
    lineEdit()->selectAll();
}

void TimeFieldEditor::focusLost()
{
    if (mShown == TimeForm::Time) {
        // In time form mTime decides the final text. Only a value below the minimum is reported.
        const auto step = mTime.focusOut(text());
        setText(mTime.text());
        if (step.refusal == TimeFieldEdit::Refusal::BelowMinimum)
            mMessages.tell(timetext::rangeMessage(mNames.field));
        return;
    }
    const QString t = text();
    if (t.isEmpty()) {
        setText(mSavedText);
        return;
    }
    const auto count = timetext::count(t, mShown);
    // The count must read in the shown form and lie within kMinCount to kMaxCount. For example,
    // hexadecimal text that exceeds kMaxCount is replaced by the saved text and a message is
    // shown. An empty box is restored silently.
    if (!count || *count < timetext::kMinCount || *count > timetext::kMaxCount) {
        setText(mSavedText);
        mMessages.tell(timetext::rangeMessage(mNames.field));
    }
}

bool TimeFieldEditor::keyPressed(QKeyEvent *event)
{
    followState();
    if (mShown == TimeForm::Time) {
        // Each key goes to mTime, and returning true consumes it, so the line edit never edits the
        // time text itself.
        const auto step = mTime.key(classifyEditKey(event->key(), event->modifiers(), false), text());
        applyTime();
        if (step.refusal == TimeFieldEdit::Refusal::OverMaximum)
            mMessages.tell(timetext::maximumMessage(mNames.field));
        return true;
    }
    return filterNumberKey(lineEdit(), event, mSavedText,
                           mShown == TimeForm::Decimal ? CharFilter::Decimal : CharFilter::Hexadecimal);
}

void TimeFieldEditor::clicked()
{
    // Clicks matter only in time form, where mTime chooses the field that the click selects.
    if (mShown != TimeForm::Time)
        return;
    mTime.click();
    select(mTime.selectionStart(), mTime.selectionLength());
}

} // namespace veltrio
