#pragma once

#include "configure/editkey.h"

#include <QString>

namespace veltrio {

/// Editing state of a Sleep or Wait time box in time form: the caret jumps
/// from field to field (days, hours, minutes, seconds, tenths) and each field
/// is overtyped digit by digit; after every completed field the total is
/// compared with the largest count.
class TimeFieldEdit
{
public:
    /// What a step asks the box to tell the user.
    enum class Refusal { None, OverMaximum, BelowMinimum };

    struct Step
    {
        bool textChanged = false;
        Refusal refusal = Refusal::None;
    };

    const QString &text() const { return mText; }
    int selectionStart() const { return mSelStart; }
    int selectionLength() const { return mSelLength; }
    int field() const { return mField; }
    bool digitPending() const { return mPending; }

    /// The box gained the focus holding \a text: field 0 selected, nothing
    /// pending. The text is kept to be put back should the box be left with
    /// a count below the minimum.
    void focusIn(const QString &text);

    /// A key went down; every key is taken by the editor.
    Step key(EditKey key, const QString &text);

    /// A click: the current field is selected again.
    void click() { selectField(mField); }

    /// The box lost the focus: a half-typed field gets its old digits back;
    /// a text whose count is 0 gets the text of the focus gain back.
    Step focusOut(const QString &text);

    /// First character of the field after / before \a field.
    static int nextField(int field);
    static int previousField(int field);
    static int fieldWidth(int field);

private:
    void sync(const QString &text);
    void selectField(int field);
    void putFieldBack();
    void enterTenths();
    bool valid() const;

    QString mText;
    QString mFocusText;
    int mSelStart = 0;
    int mSelLength = 0;
    int mField = 0;
    bool mPending = false;
    QString mSaved;
};

} // namespace veltrio
