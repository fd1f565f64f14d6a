#include "configure/hexbytestringedit.h"

#include "params/hexbytes.h"

namespace veltrio {

namespace {

const char kDigits[] = "0123456789ABCDEF";

} // namespace

HexByteStringEdit::HexByteStringEdit(int pairs) : mPairs(pairs < 1 ? 1 : pairs)
{
    mText = hexbytes::normalised(QString(), mPairs);
}

void HexByteStringEdit::focusIn(const QString &text)
{
    mText = hexbytes::normalised(text, mPairs);
    mIndex = 0;
    mPending = false;
    mSavedByte.clear();
    selectByte(0);
}

void HexByteStringEdit::sync(const QString &text)
{
    // Code replaced the text while the box had the focus: start from the new
    // text, in full form, with nothing half typed.
    if (text == mText)
        return;
    mText = hexbytes::normalised(text, mPairs);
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

bool HexByteStringEdit::key(EditKey key, const QString &text)
{
    sync(text);
    const QString before = mText;
    switch (key.kind) {
    case EditKey::Digit: {
        const QChar d = QLatin1Char(kDigits[key.digit & 15]);
        if (!mPending) {
            mPending = true;
            mSavedByte = mText.mid(3 * mIndex, 2);
            mText.replace(3 * mIndex, 2, QString(d) + QLatin1Char(' '));
            mSelStart = 3 * mIndex + 1;
            mSelLength = 0;
        } else {
            // The second digit goes to its byte's place, wherever the caret is.
            mPending = false;
            const int old = mIndex;
            if (mIndex < lastByte())
                ++mIndex;
            mText[3 * old + 1] = d;
            selectByte(mIndex);
        }
        break;
    }
    case EditKey::Escape:
        if (mPending)
            putSavedByteBack();
        selectByte(mIndex);
        break;
    case EditKey::Right:
        if (mIndex < lastByte()) {
            if (mPending)
                putSavedByteBack();
            ++mIndex;
        }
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

} // namespace veltrio
