/*
 * Drives a time box laid out as fixed fields, each starting at its timetext constant: four fields
 * of two digits and one field of tenths. Each key first resyncs with the box text. It then either
 * overtypes the current field in two steps (the first digit plus a space, then the second digit)
 * or moves between fields, restoring a half-typed field from mSaved first. After each completed
 * field, toCount converts the whole text and the result is checked against kMaxCount. Focus loss
 * checks kMinCount and can fall back to the text held at focus gain.
 */
#include "configure/timefieldedit.h"

#include "params/timetext.h"

namespace veltrio {

using namespace timetext;

int TimeFieldEdit::nextField(int field)
{
    // Tenths has no successor, so tenths and any unknown value both map to tenths.
    switch (field) {
    case kDaysField:
        return kHoursField;
    case kHoursField:
        return kMinutesField;
    case kMinutesField:
        return kSecondsField;
    default:
        return kTenthsField;
    }
}

int TimeFieldEdit::previousField(int field)
{
    // Days, and any unknown value, map to days.
    switch (field) {
    case kTenthsField:
        return kSecondsField;
    case kSecondsField:
        return kMinutesField;
    case kMinutesField:
        return kHoursField;
    default:
        return kDaysField;
    }
}

int TimeFieldEdit::fieldWidth(int field)
{
    return field == kTenthsField ? 1 : 2;
}

bool TimeFieldEdit::valid() const
{
    // A time text, maybe with the space of a half-typed field.
    if (mText.size() != kLength)
        return false;
    // A space as a field's second character, left by a first digit, is read as 0, so a half-typed
    // "1 " checks as "10". Tenths is never left with a space, so it needs no patch.
    QString digits = mText;
    for (int field : {kDaysField, kHoursField, kMinutesField, kSecondsField}) {
        if (digits[field + 1] == QLatin1Char(' '))
            digits[field + 1] = QLatin1Char('0');
    }
    return toCount(digits).has_value();
}

void TimeFieldEdit::focusIn(const QString &text)
{
    mText = text;
    mFocusText = text;
    mSaved.clear();
    mField = kDaysField;
    mPending = false;
    selectField(kDaysField);
}

void TimeFieldEdit::sync(const QString &text)
{
    if (text == mText)
        return;
    // Code replaced the text while the box had the focus.
    mText = text;
    mPending = false;
    mSaved.clear();
    selectField(mField);
}

void TimeFieldEdit::selectField(int field)
{
    // The field constants are character positions, so the field value is also its selection start.
    mSelStart = field;
    mSelLength = fieldWidth(field);
}

void TimeFieldEdit::putFieldBack()
{
    // Restores only when a saved field of the right width exists; after sync clears mSaved, the
    // text stays as it is.
    if (mSaved.size() == fieldWidth(mField))
        mText.replace(mField, mSaved.size(), mSaved);
    selectField(mField);
}

void TimeFieldEdit::enterTenths()
{
    mField = kTenthsField;
    selectField(kTenthsField);
    // Tenths is saved and marked pending on entry, so Escape or focus loss puts back the digit
    // that was there when the caret arrived.
    mSaved = mText.mid(kTenthsField, 1);
    mPending = true;
}

TimeFieldEdit::Step TimeFieldEdit::key(EditKey key, const QString &text)
{
    sync(text);
    Step step;
    // Without a readable time text, keys change nothing and report no refusal.
    if (!valid())
        return step; // nothing to edit: the box does not hold a time text
    const QString before = mText;

    switch (key.kind) {
    case EditKey::Digit: {
        // The digits 10..15 that come from hex classification are ignored here.
        if (key.digit > 9)
            break;
        if (mField == kTenthsField) {
            // Tenths of a second in 0.2 s steps: an odd digit takes the step below.
            if (!mPending)
                mSaved = mText.mid(kTenthsField, 1);
            // Clearing bit 0 gives the even step: typing 7 stores 6, and typing 4 stores 4.
            mText[kTenthsField] = QLatin1Char(char('0' + (key.digit & ~1)));
        } else if (!mPending) {
            mPending = true;
            mSaved = mText.mid(mField, 2);
            // The field's second character is a space until the next digit. The break skips the
            // total check because the field is incomplete.
            mText.replace(mField, 2, QString(QLatin1Char(char('0' + key.digit))) + QLatin1Char(' '));
            mSelStart = mField + 1;
            mSelLength = 1;
            break;
        } else {
            mPending = false;
            mText[mField + 1] = QLatin1Char(char('0' + key.digit));
        }
        const auto total = toCount(mText);
        // A total over the maximum, or unreadable, sends the field back to its saved digits, and
        // the caret still moves on to the next field.
        if (!total || *total > kMaxCount) {
            mPending = false;
            putFieldBack();
            step.refusal = Refusal::OverMaximum;
        }
        // From tenths, or the field before it, enterTenths runs again, so the tenths digit is
        // saved anew and stays pending.
        if (mField == kTenthsField || nextField(mField) == kTenthsField)
            enterTenths();
        else
            selectField(mField = nextField(mField));
        break;
    }
    case EditKey::Escape:
        if (mPending) {
            putFieldBack();
            mPending = false;
        }
        break;
    case EditKey::Right:
        // Right does nothing on tenths, so a pending tenths digit survives it.
        if (mField != kTenthsField) {
            if (mPending) {
                putFieldBack();
                mPending = false;
            }
            if (nextField(mField) == kTenthsField)
                enterTenths();
            else
                selectField(mField = nextField(mField));
        }
        break;
    case EditKey::Left:
        if (mField != kDaysField) {
            if (mPending) {
                putFieldBack();
                mPending = false;
            }
            selectField(mField = previousField(mField));
        }
        break;
    case EditKey::Home:
        if (mPending)
            putFieldBack();
        mPending = false;
        selectField(mField = kDaysField);
        break;
    case EditKey::End:
        if (mPending)
            putFieldBack();
        // End saves the current tenths digit through enterTenths, so Escape afterwards restores
        // that digit.
        enterTenths();
        break;
    // These keys are taken but leave the text and the selection as they were.
    case EditKey::Backspace:
    case EditKey::Up:
    case EditKey::Down:
    case EditKey::Other:
        break;
    }
    step.textChanged = mText != before;
    return step;
}

TimeFieldEdit::Step TimeFieldEdit::focusOut(const QString &text)
{
    sync(text);
    Step step;
    const QString before = mText;
    if (mPending) {
        putFieldBack();
        mPending = false;
    }
    const auto total = toCount(mText);
    // An unreadable text goes back to the focus-gain text only when that text was readable;
    // otherwise the unreadable text stays.
    if (!total && toCount(mFocusText)) {
        mText = mFocusText; // text that is no time text never stays
    } else if (total && *total < kMinCount && mText != mFocusText) {
        mText = mFocusText;
        step.refusal = Refusal::BelowMinimum;
    }
    step.textChanged = mText != before;
    return step;
}

} // namespace veltrio
