/*
 * Matches typed characters against a list of access codes, one per feed() call, returning a code's
 * index once it is fully typed.
 */
#include "base/accesscodematcher.h"

namespace veltrio {

AccessCodeMatcher::AccessCodeMatcher(const QStringList &codes)
{
    setCodes(codes);
}

void AccessCodeMatcher::setCodes(const QStringList &codes)
{
    mCodes.clear();
    for (const QString &code : codes)
        mCodes.append(code.toUpper());
    mBuffer.clear();
}

int AccessCodeMatcher::feed(QChar typed)
{
    const QChar c = typed.toUpper();
    const qsizetype n = mBuffer.size();
    bool fits = false;
    for (const QString &code : mCodes) {
        // Only codes long enough to have a character at this position.
        if (n < code.size() && code.at(n) == c) {
            fits = true;
            break;
        }
    }
    // The rejected character is not kept as a fresh start: with code "AB", typing A, A, B matches
    // nothing.
    if (!fits) {
        mBuffer.clear();
        return -1;
    }
    mBuffer.append(c);
    for (int i = 0; i < mCodes.size(); ++i) {
        if (!mCodes.at(i).isEmpty() && mBuffer == mCodes.at(i)) {
            mBuffer.clear();
            return i;
        }
    }
    return -1;
}

} // namespace veltrio
