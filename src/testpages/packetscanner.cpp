#include "testpages/packetscanner.h"

namespace veltrio {

namespace {

/// The end of the segments [first, end) placed as early as each fits in
/// text from \a from on; -1 when they do not all fit.
qsizetype placeGreedy(const PingPattern &p, QByteArrayView text, qsizetype from, int first, int end)
{
    for (int s = first; s < end; ++s) {
        const qsizetype at = p.findSegment(s, text, from);
        if (at < 0)
            return -1;
        from = at + p.segments()[s].length;
    }
    return from;
}

/// The longest front of \a text that matches the whole pattern; -1 for none.
qsizetype longestMatchingFront(const PingPattern &p, QByteArrayView text)
{
    const int n = int(p.segments().size());
    if (n == 0)
        return p.leadingStar() ? text.size() : 0;
    if (p.trailingStar())
        return p.matches(text) ? text.size() : -1;
    qsizetype from = 0;
    int first = 0;
    if (!p.leadingStar()) {
        if (!p.segmentAt(0, text, 0))
            return -1;
        from = p.segments()[0].length;
        first = 1;
        if (n == 1)
            return from;
    }
    const qsizetype middleEnd = placeGreedy(p, text, from, first, n - 1);
    if (middleEnd < 0)
        return -1;
    const qsizetype last = p.segments()[n - 1].length;
    for (qsizetype at = text.size() - last; at >= middleEnd; --at) {
        if (p.segmentAt(n - 1, text, at))
            return at + last;
    }
    return -1;
}

/// The earliest start from which the rest of \a text begins with a match.
qsizetype firstMatchStart(const PingPattern &p, QByteArrayView text)
{
    const int n = int(p.segments().size());
    for (qsizetype i = 0; i <= text.size(); ++i) {
        i = p.findSegment(0, text, i);
        if (i < 0 || placeGreedy(p, text, i + p.segments()[0].length, 1, n) >= 0)
            return i;
    }
    return -1;
}

} // namespace

PacketSplit splitPacket(const PingPattern &p, QByteArrayView text)
{
    const qsizetype size = text.size();
    PacketSplit out;
    if (p.matches(text)) {
        out.kind = PacketSplit::Exact;
        out.packet = size;
        return out;
    }
    if (!p.trailingStar()) {
        const qsizetype e = longestMatchingFront(p, text);
        if (e >= 0) {
            out.kind = PacketSplit::PacketThenMore;
            out.packet = e;
            out.rest = size - e;
            return out;
        }
    }
    if (!p.leadingStar() && !p.segments().isEmpty()) {
        // The earliest start from which the rest matches as a whole.
        const qsizetype fixed = p.fixedLength();
        if (fixed >= 0) {
            if (size >= fixed && p.segmentAt(0, text, size - fixed)) {
                out.kind = PacketSplit::TextThenPacket;
                out.unexpected = size - fixed;
                out.packet = fixed;
                return out;
            }
        } else {
            for (qsizetype i = p.findSegment(0, text, 1); i >= 0; i = p.findSegment(0, text, i + 1)) {
                if (p.matches(text.sliced(i))) {
                    out.kind = PacketSplit::TextThenPacket;
                    out.unexpected = i;
                    out.packet = size - i;
                    return out;
                }
            }
        }
    }
    out.kind = PacketSplit::TextPacketText;
    const qsizetype i = p.segments().isEmpty() ? 0 : firstMatchStart(p, text);
    const qsizetype e = longestMatchingFront(p, text.sliced(qMax<qsizetype>(i, 0)));
    out.unexpected = qMax<qsizetype>(i, 0);
    out.packet = qMax<qsizetype>(e, 0);
    out.rest = size - out.unexpected - out.packet;
    return out;
}

void PacketScanner::setPattern(const PingPattern &pattern)
{
    mPattern = pattern;
    reset();
}

void PacketScanner::reset()
{
    mSegment = 0;
    mFrom = 0;
    mSeen = 0;
}

std::optional<PacketSplit> PacketScanner::scan(QByteArrayView text)
{
    if (mPattern.isEmpty() || text.isEmpty())
        return std::nullopt;
    if (text.size() < mSeen)
        reset(); // cut or replaced behind our back: look at it anew
    mSeen = text.size();
    // The pattern is somewhere in the text when its segments are found one
    // after the other; a segment not found yet is looked for only at the
    // places that new bytes opened up.
    const QList<PingPattern::Segment> &segments = mPattern.segments();
    while (mSegment < segments.size()) {
        const qsizetype at = mPattern.findSegment(mSegment, text, mFrom);
        if (at < 0) {
            mFrom = qMax(mFrom, text.size() - segments[mSegment].length + 1);
            return std::nullopt;
        }
        mFrom = at + segments[mSegment].length;
        ++mSegment;
    }
    return splitPacket(mPattern, text);
}

} // namespace veltrio
