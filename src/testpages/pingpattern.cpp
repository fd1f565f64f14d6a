/*
 * Compiles a wildcard pattern into segments, the runs of tokens between stars, and matches them
 * against bytes. Reader turns the text into tokens a bounded amount of work at a time, closing a
 * segment at each star and noting which token offsets need a comparison; the constructor runs it
 * with no limit. findSegment walks positions for one segment, charging work per comparison and
 * handing back kOutOfWork with a resume position when it runs out. matches anchors the first and
 * last segments unless a star frees them and places the middle ones each as early as it fits.
 */
#include "testpages/pingpattern.h"

#include <limits>

namespace veltrio {

PingPattern::PingPattern(QByteArrayView pattern)
{
    Reader reader(pattern.toByteArray());
    qint64 unlimited = std::numeric_limits<qint64>::max();
    // Unlimited work lets this one read call finish the whole pattern.
    reader.read(&unlimited);
    *this = reader.pattern();
}

PingPattern::Reader::Reader(const QByteArray &pattern)
    : mText(pattern), mDone(false)
{
    mOut.mEmpty = pattern.isEmpty();
    // Room for the most the pattern can give, taken now: growing a long
    // list copies it whole, in one go. A segment takes at least one
    // character and a star between it and the next.
    const qsizetype segments = pattern.size() / 2 + 1;
    mOut.mTokens.reserve(pattern.size());
    mOut.mChecks.reserve(pattern.size());
    mOut.mSegments.reserve(segments);
    mOut.mCheckStart.reserve(segments + 1);
    mOut.mCheckStart.append(0);
}

void PingPattern::Reader::closeSegment()
{
    const qsizetype end = mOut.mTokens.size();
    // An empty run, as at a leading star or between two stars, is not kept, so "a**b" has two
    // segments.
    if (end > mSegmentStart) {
        mOut.mSegments.append({mSegmentStart, end - mSegmentStart});
        mOut.mSegmentsLength += end - mSegmentStart;
        mOut.mCheckStart.append(mOut.mChecks.size());
    }
    mSegmentStart = end;
}

bool PingPattern::Reader::read(qint64 *work)
{
    const QByteArrayView pattern(mText);
    while (!mDone && *work > 0) {
        if (mAt == pattern.size()) {
            closeSegment();
            mDone = true;
            mText = QByteArray();
            break;
        }
        const qsizetype i = mAt;
        const quint8 c = quint8(pattern[i]);
        qsizetype next = i + 1;
        Token t;
        bool token = true;
        switch (c) {
        case '*':
            ++mOut.mStars;
            if (i == 0)
                mOut.mLeadingStar = true;
            if (i == pattern.size() - 1)
                mOut.mTrailingStar = true;
            closeSegment();
            token = false;
            break;
        case '?':
            t.kind = Token::Any;
            break;
        case '#':
            t.kind = Token::Digit;
            break;
        case '[': {
            // The first "]" after the bracket, found once for all the
            // brackets before it, so that a pattern of many brackets is
            // read in one pass.
            if (mNextClose != -1 && mNextClose <= i + 1)
                mNextClose = pattern.indexOf(']', i + 1);
            const qsizetype close = mNextClose;
            // This also covers "[]": the bracket is a literal byte and the "]" after it is read as
            // another.
            if (close <= i + 1) {
                t.byte = c; // no list: the bracket stands for itself
                break;
            }
            QByteArrayView list = pattern.sliced(i + 1, close - i - 1);
            // A lone "!" is a list, not a negation: "[!]" matches only "!", while "[!a-c]" matches
            // every byte but a, b and c.
            const bool negate = list.size() > 1 && list[0] == '!';
            if (negate)
                list = list.sliced(1);
            std::bitset<256> set;
            for (qsizetype k = 0; k < list.size(); ++k) {
                const quint8 from = quint8(list[k]);
                // A "-" at the list's end, as in "[a-]", is taken as itself.
                if (k + 2 < list.size() && list[k + 1] == '-') {
                    const quint8 to = quint8(list[k + 2]);
                    for (int b = from; b <= to; ++b)
                        set.set(b);
                    k += 2;
                } else {
                    set.set(from);
                }
            }
            if (negate)
                set.flip();
            t.kind = Token::Set;
            t.set = int(mOut.mSets.size());
            mOut.mSets.append(set);
            next = close + 1;
            break;
        }
        default:
            t.byte = c;
            break;
        }
        if (token) {
            // Only the tokens that are not "?" need comparing.
            if (t.kind != Token::Any)
                mOut.mChecks.append(mOut.mTokens.size() - mSegmentStart);
            mOut.mTokens.append(t);
        }
        *work -= next - i;
        mAt = next;
    }
    return mDone;
}

QByteArray PingPattern::escaped(QByteArrayView literal)
{
    QByteArray out;
    out.reserve(literal.size());
    for (char c : literal) {
        switch (c) {
        // Wrapping a special character in a bracket makes it match only itself.
        case '?': out += "[?]"; break;
        case '*': out += "[*]"; break;
        case '[': out += "[[]"; break;
        case '#': out += "[#]"; break;
        default: out += c; break;
        }
    }
    return out;
}

qsizetype PingPattern::fixedLength() const
{
    // Only a pattern without stars has one fixed length: "ab?" gives 3, "" gives 0, and "a*" or
    // "*" give -1.
    if (!mSegments.isEmpty() && (mLeadingStar || mTrailingStar || mSegments.size() > 1))
        return -1;
    if (mSegments.isEmpty())
        return mLeadingStar ? -1 : 0;
    return mSegments.first().length;
}

bool PingPattern::tokenMatches(const Token &t, quint8 b) const
{
    switch (t.kind) {
    case Token::Byte: return b == t.byte;
    case Token::Any: return true;
    case Token::Digit: return b >= '0' && b <= '9';
    case Token::Set: return mSets[t.set].test(b);
    }
    return false;
}

bool PingPattern::segmentAt(int s, QByteArrayView text, qsizetype pos, qint64 *work) const
{
    const Segment &seg = mSegments[s];
    if (pos < 0 || pos + seg.length > text.size())
        return false;
    const Token *t = mTokens.constData() + seg.first;
    const char *b = text.data() + pos;
    const qsizetype *checks = mChecks.constData();
    qsizetype compared = 0;
    bool match = true;
    for (qsizetype i = mCheckStart[s]; i < mCheckStart[s + 1]; ++i) {
        const qsizetype k = checks[i];
        ++compared;
        if (!tokenMatches(t[k], quint8(b[k]))) {
            match = false;
            break;
        }
    }
    // At least one unit is charged even for a segment of only "?", so every position tried spends
    // work and a bounded search always ends.
    if (work)
        *work -= qMax<qsizetype>(compared, 1);
    return match;
}

qsizetype PingPattern::findSegment(int s, QByteArrayView text, qsizetype from) const
{
    qint64 unlimited = std::numeric_limits<qint64>::max();
    qsizetype resume = 0;
    return findSegment(s, text, from, text.size(), false, &unlimited, &resume);
}

qsizetype PingPattern::findSegment(int s, QByteArrayView text, qsizetype from, qsizetype to, bool backward,
                                   qint64 *work, qsizetype *resume) const
{
    const qsizetype last = text.size() - mSegments[s].length;
    const qsizetype step = backward ? -1 : 1;
    // Forward searches start at 0 at the earliest and end at the last position the segment fits;
    // backward ones start no later than that.
    qsizetype p = backward ? qMin(from, last) : qMax<qsizetype>(from, 0);
    const qsizetype end = backward ? qMax<qsizetype>(to, 0) : qMin(to, last);
    for (; backward ? p >= end : p <= end; p += step) {
        // Work is looked at before each position, so resume is the first position not yet tried.
        if (*work <= 0) {
            *resume = p;
            return kOutOfWork;
        }
        if (segmentAt(s, text, p, work))
            return p;
    }
    return -1;
}

bool PingPattern::matches(QByteArrayView text) const
{
    const int n = int(mSegments.size());
    if (n == 0)
        return mLeadingStar || text.isEmpty();
    qsizetype from = 0;
    qsizetype to = text.size();
    int first = 0;
    int end = n;
    if (!mLeadingStar) {
        if (!segmentAt(0, text, 0))
            return false;
        from = mSegments[0].length;
        first = 1;
    }
    if (!mTrailingStar) {
        // With one segment anchored at both ends, the text matches only when its length equals the
        // segment's, as "a?c" against "abc".
        if (end - 1 < first) // the only segment is anchored at both ends
            return from == to;
        const qsizetype start = to - mSegments[n - 1].length;
        if (start < from || !segmentAt(n - 1, text, start))
            return false;
        to = start;
        end = n - 1;
    }
    // The segments between the anchored ones, each as early as it fits.
    const QByteArrayView inner = text.first(to);
    // Taking each segment's earliest fit leaves the most room for those after it, so a failure
    // here means no placement exists.
    for (int s = first; s < end; ++s) {
        const qsizetype p = findSegment(s, inner, from);
        if (p < 0)
            return false;
        from = p + mSegments[s].length;
    }
    return true;
}

} // namespace veltrio
