#pragma once

#include "configure/editkey.h"

#include <QString>

namespace veltrio {

/// Editing state of an overtype hex byte-string box: the byte under edit,
/// whether its first digit has been typed, and the characters that digit
/// replaced. Works on the box's text and selection; the box's own handling of
/// keys plays no part.
///
/// Two shapes share it:
///  - a fixed string of N bytes, "12 AB 00" (the Configure page's addresses,
///    DES key and system ID);
///  - a command row that grows: every byte followed by one space, then an
///    empty slot of two spaces where a new byte is typed ("41 54 " + "  ").
///    Backspace takes a byte's second digit back or deletes the byte, and the
///    byte column survives a move to another row (one state serves a whole
///    column of rows; only the row with the focus uses it).
class HexByteStringEdit
{
public:
    /// A fixed string of \a pairs bytes.
    explicit HexByteStringEdit(int pairs);
    /// A growing command row with its empty slot, of at most \a maxBytes
    /// bytes: a digit typed into the empty slot of a full row is discarded.
    static HexByteStringEdit commandRow(int maxBytes = 10921);

    bool isRow() const { return mRow; }
    int pairs() const { return mPairs; }
    /// The last place the caret can stand on: the last byte of a fixed
    /// string, the empty slot of a row.
    int lastByte() const { return mRow ? int(mText.size() / 3) : mPairs - 1; }

    const QString &text() const { return mText; }
    int selectionStart() const { return mSelStart; }
    int selectionLength() const { return mSelLength; }
    int byteIndex() const { return mIndex; }
    bool digitPending() const { return mPending; }

    /// The box gained the focus holding \a text: the text is brought to its
    /// full form and nothing is pending. A fixed string starts at byte 0; a
    /// row keeps the byte column it had, moved back to its empty slot when
    /// the row is shorter.
    void focusIn(const QString &text);

    /// A key went down while the box holds \a text. Every key is taken by
    /// the editor. Returns true when the text changed.
    bool key(EditKey key, const QString &text);

    /// The box lost the focus: a half-typed byte gets its old characters
    /// back. Returns true when the text changed.
    bool focusOut(const QString &text);

    /// Selects the byte under edit again (after a click moved the caret in a
    /// fixed string).
    void reselect() { selectByte(mIndex); }

    /// A click put the caret at \a position of a row: a half-typed byte gets
    /// its old characters back and the byte under the caret is selected.
    /// Returns true when the text changed.
    bool click(int position, const QString &text);

private:
    HexByteStringEdit(int pairs, bool row);
    QString normalised(const QString &text) const;
    void sync(const QString &text);
    void selectByte(int i);
    void putSavedByteBack();
    void typeDigit(QChar d);
    void backspace();

    int mPairs;
    bool mRow;
    int mMaxRowBytes = 0;
    QString mText;
    int mSelStart = 0;
    int mSelLength = 0;
    int mIndex = 0;
    bool mPending = false;
    QString mSavedByte;
};

} // namespace veltrio
