#include "configure/hexbytestringedit.h"

#include "params/hexbytes.h"

namespace veltrio {

namespace {

const char kDigits[] = "0123456789ABCDEF";
const QString kEmptySlot = QStringLiteral("  ");

} // namespace

HexByteStringEdit::HexByteStringEdit(int pairs) : HexByteStringEdit(pairs, false) {}

HexByteStringEdit::HexByteStringEdit(int pairs, bool row) : mPairs(pairs < 1 ? 1 : pairs), mRow(row)
{
    mText = normalised(QString());
}

HexByteStringEdit HexByteStringEdit::commandRow(int maxBytes)
{
    HexByteStringEdit edit(1, true);
    edit.mMaxRowBytes = qMax(0, maxBytes);
    return edit;
}

QString HexByteStringEdit::normalised(const QString &text) const
{
    return mRow ? hexbytes::rowText(hexbytes::leadingPairs(text)) : hexbytes::normalised(text, mPairs);
}

void HexByteStringEdit::focusIn(const QString &text)
{
    mText = normalised(text);
    mIndex = mRow ? qMin(mIndex, lastByte()) : 0;
    mPending = false;
    mSavedByte.clear();
    selectByte(mIndex);
}

void HexByteStringEdit::sync(const QString &text)
{
    // Code replaced the text while the box had the focus: start from the new
    // text, in full form, with nothing half typed.
    if (text == mText)
        return;
    mText = normalised(text);
    mIndex = qMin(mIndex, lastByte());
    mPending = false;
    mSavedByte.clear();
}

void HexByteStringEdit::selectByte(int i)
{
    mSelStart = 3 * i;
    mSelLength = 2;
}

void HexByteStringEdit::putSavedByteBack()
{
    mText.replace(3 * mIndex, 2, mSavedByte);
    mPending = false;
    selectByte(mIndex);
}

void HexByteStringEdit::typeDigit(QChar d)
{
    if (!mPending) {
        if (mRow && 3 * mIndex + 2 == mText.size() && mIndex >= mMaxRowBytes) {
            // A full row: no new byte, so the box never has to cut it.
            selectByte(mIndex);
            return;
        }
        mPending = true;
        mSavedByte = mText.mid(3 * mIndex, 2);
        if (mRow) {
            // The digit overwrites the first character; the second waits,
            // selected, for the next digit.
            mText[3 * mIndex] = d;
            mSelStart = 3 * mIndex + 1;
            mSelLength = 1;
        } else {
            mText.replace(3 * mIndex, 2, QString(d) + QLatin1Char(' '));
            mSelStart = 3 * mIndex + 1;
            mSelLength = 0;
        }
        return;
    }
    // The second digit goes to its byte's place, wherever the caret is.
    mPending = false;
    const int old = mIndex;
    mText[3 * old + 1] = d;
    if (mRow) {
        ++mIndex;
        if (3 * mIndex > mText.size())
            mText += QLatin1Char(' ') + kEmptySlot; // the empty slot was filled: a new one
    } else if (mIndex < lastByte()) {
        ++mIndex;
    }
    selectByte(mIndex);
}

void HexByteStringEdit::backspace()
{
    if (3 * mIndex + 2 == mText.size()) {
        // The empty slot: a half-typed byte is wiped, nothing else happens.
        if (mPending) {
            mText.replace(3 * mIndex, 2, kEmptySlot);
            mPending = false;
        }
    } else if (mPending) {
        // A second Backspace (or one after a first digit) deletes the byte.
        mPending = false;
        mText.remove(3 * mIndex, 3);
        if (mIndex > 0)
            --mIndex;
    } else {
        // The second digit goes; the next digit completes the byte again and
        // Esc brings it back.
        mSavedByte = mText.mid(3 * mIndex, 2);
        mPending = true;
        mText[3 * mIndex + 1] = QLatin1Char(' ');
        mSelStart = 3 * mIndex + 1;
        mSelLength = 1;
        return;
    }
    selectByte(mIndex);
}

bool HexByteStringEdit::key(EditKey key, const QString &text)
{
    sync(text);
    const QString before = mText;
    switch (key.kind) {
    case EditKey::Digit:
        typeDigit(QLatin1Char(kDigits[key.digit & 15]));
        break;
    case EditKey::Escape:
        if (mPending)
            putSavedByteBack();
        selectByte(mIndex);
        break;
    case EditKey::Right:
        // A row takes a half-typed byte back even where the caret stops.
        if (mPending && (mRow || mIndex < lastByte()))
            putSavedByteBack();
        if (mIndex < lastByte())
            ++mIndex;
        selectByte(mIndex);
        break;
    case EditKey::Left:
        if (mIndex > 0) {
            if (mPending)
                putSavedByteBack();
            --mIndex;
        }
        selectByte(mIndex);
        break;
    case EditKey::Home:
        if (mPending)
            putSavedByteBack();
        mIndex = 0;
        selectByte(0);
        break;
    case EditKey::End:
        if (mPending)
            putSavedByteBack();
        mIndex = lastByte();
        selectByte(mIndex);
        break;
    case EditKey::Backspace:
        if (mRow) {
            backspace();
            break;
        }
        selectByte(mIndex);
        break;
    case EditKey::Up:
    case EditKey::Down:
    case EditKey::Other:
        selectByte(mIndex);
        break;
    }
    return mText != before;
}

bool HexByteStringEdit::focusOut(const QString &text)
{
    sync(text);
    if (!mPending)
        return false;
    const QString before = mText;
    putSavedByteBack();
    return mText != before;
}

bool HexByteStringEdit::click(int position, const QString &text)
{
    sync(text);
    const QString before = mText;
    if (mPending)
        putSavedByteBack();
    mIndex = qBound(0, position / 3, lastByte());
    selectByte(mIndex);
    return mText != before;
}

} // namespace veltrio
