#pragma once

#include "configure/editkey.h"

#include <QString>

namespace veltrio {

/// Editing state of one overtype hex byte-string box: the byte under edit,
/// whether its first digit has been typed, and the characters that digit
/// replaced. Works on the box's text and selection; the box's own handling of
/// keys plays no part.
class HexByteStringEdit
{
public:
    explicit HexByteStringEdit(int pairs);

    int pairs() const { return mPairs; }
    int lastByte() const { return mPairs - 1; }

    const QString &text() const { return mText; }
    int selectionStart() const { return mSelStart; }
    int selectionLength() const { return mSelLength; }
    int byteIndex() const { return mIndex; }
    bool digitPending() const { return mPending; }

    /// The box gained the focus holding \a text: the text is brought to its
    /// full form, byte 0 is selected, nothing is pending.
    void focusIn(const QString &text);

    /// A key went down while the box holds \a text. Every key is taken by
    /// the editor. Returns true when the text changed.
    bool key(EditKey key, const QString &text);

    /// The box lost the focus: a half-typed byte gets its old characters
    /// back. Returns true when the text changed.
    bool focusOut(const QString &text);

    /// Selects the byte under edit again (after a click moved the caret).
    void reselect() { selectByte(mIndex); }

private:
    void sync(const QString &text);
    void selectByte(int i);
    void putSavedByteBack();

    int mPairs;
    QString mText;
    int mSelStart = 0;
    int mSelLength = 0;
    int mIndex = 0;
    bool mPending = false;
    QString mSavedByte;
};

} // namespace veltrio
