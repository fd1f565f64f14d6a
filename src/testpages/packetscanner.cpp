#include "testpages/packetscanner.h"

#include <limits>

namespace veltrio {

namespace {

/// What one call may still do: bytes compared, and time, looked at every
/// kWorkPerTimeCheck bytes or steps once the first of them are done (so
/// each call gets somewhere, however late it starts).
class Allowance
{
public:
    Allowance(qint64 work, QDeadlineTimer until, qint64 &compared, qint64 &steps)
        : mWork(work), mUntil(until), mCompared(compared), mSteps(steps)
    {
    }

    /// A search begun, gone on with or looked up, or a segment placed.
    void step()
    {
        ++mSteps;
        ++mSinceLook;
    }

    /// As PingPattern::findSegment, within what is left.
    qsizetype find(const PingPattern &p, int s, QByteArrayView text, qsizetype from, qsizetype to, bool backward,
                   qsizetype *resume)
    {
        for (;;) {
            if (mSinceLook >= PacketScanner::kWorkPerTimeCheck) {
                mSinceLook = 0;
                mLate = mLate || mUntil.hasExpired();
            }
            if (mWork <= 0 || mLate) {
                *resume = from;
                return PingPattern::kOutOfWork;
            }
            const qint64 given = qMax<qint64>(qMin(mWork, PacketScanner::kWorkPerTimeCheck - mSinceLook), 1);
            qint64 part = given;
            const qsizetype at = p.findSegment(s, text, from, to, backward, &part, resume);
            const qint64 used = given - part;
            mWork -= used;
            mCompared += used;
            mSinceLook += used;
            if (at != PingPattern::kOutOfWork)
                return at;
            from = *resume;
        }
    }

    /// Reads on in \a reader within what is left; true once it is done.
    bool read(PingPattern::Reader &reader)
    {
        for (;;) {
            if (mSinceLook >= PacketScanner::kWorkPerTimeCheck) {
                mSinceLook = 0;
                mLate = mLate || mUntil.hasExpired();
            }
            if (mWork <= 0 || mLate)
                return false;
            const qint64 given = qMax<qint64>(qMin(mWork, PacketScanner::kWorkPerTimeCheck - mSinceLook), 1);
            qint64 part = given;
            const bool done = reader.read(&part);
            const qint64 used = given - part;
            mWork -= used;
            mSteps += used;
            mSinceLook += used;
            if (done)
                return true;
        }
    }

private:
    qint64 mWork;
    QDeadlineTimer mUntil;
    qint64 &mCompared;
    qint64 &mSteps;
    qint64 mSinceLook = 0;
    bool mLate = false;
};

/// The searches that split a text, each remembered with where it stopped,
/// so a split that ran out of work goes on at the next call: the split is
/// worked out again from the top, and every search or placement it did
/// before answers at once, or goes on where it stopped. A placement keeps
/// its own progress, so the next call looks it up once however many
/// segments it placed: the split's few searches and placements are all
/// that is looked up again. Once the work is spent every search answers -1
/// at no cost, and what the split gives is not to be used.
class Finder
{
public:
    /// \a found: where the segments were found, each as early as it fits
    /// behind the one before (the first from the text's start), as far as
    /// that search got.
    Finder(const PingPattern &p, QByteArrayView text, const PacketScanner::FoundSegments &found,
           PacketScanner::SplitProgress &progress, Allowance &allowance)
        : p(p), text(text), mFound(found), mProgress(progress), mAllowance(allowance)
    {
    }

    /// The first position from \a from up to \a to at which segment \a s
    /// matches (with \a backward the last, from \a from down to \a to); -1.
    qsizetype find(int s, qsizetype from, qsizetype to, bool backward = false)
    {
        if (mSpent)
            return -1;
        mAllowance.step();
        const qsizetype last = text.size() - p.segments()[s].length;
        if (backward)
            from = qMin(from, last);
        else
            to = qMin(to, last);
        if (backward ? from < to : from > to)
            return -1;
        PacketScanner::Search &search =
            mProgress.searches.try_emplace({s, from, to, backward}, PacketScanner::Search{from}).first->second;
        return goOn(search, s, to, backward);
    }
    bool at(int s, qsizetype pos) { return find(s, pos, pos) == pos; }

    /// Places segments [first, end) each as early as it fits from \a from
    /// on, ending by \a limit; the end of the last, or -1 when they do not
    /// all fit.
    qsizetype placeGreedy(qsizetype from, int first, int end, qsizetype limit)
    {
        if (mSpent)
            return -1;
        mAllowance.step();
        // Starting where nothing lies before the place the search found the
        // first of them, the segments go where it found them all.
        if (first < end && end <= mFound.count()) {
            const qsizetype firstAt = mFound.at(first);
            const qsizetype beforeAt = first == 0 ? 0 : mFound.at(first - 1);
            const qsizetype ruledOut = first == 0 ? 0 : beforeAt + length(first - 1);
            const qsizetype lastAt = mFound.at(end - 1);
            if (firstAt >= 0 && lastAt >= 0 && beforeAt >= 0 && ruledOut <= from && from <= firstAt) {
                const qsizetype last = lastAt + length(end - 1);
                return last <= limit ? last : -1;
            }
        }
        PacketScanner::Placement &placement =
            mProgress.placements
                .try_emplace({first, end, from, limit}, PacketScanner::Placement{first, from, {from}})
                .first->second;
        while (!placement.done) {
            const int s = placement.segment;
            if (s == end) {
                placement.done = true;
                placement.result = placement.from;
                break;
            }
            const qsizetype at = goOn(placement.search, s, limit - length(s), false);
            if (mSpent)
                return -1;
            if (at < 0) {
                placement.done = true;
                placement.result = -1;
                break;
            }
            mAllowance.step();
            placement.from = at + length(s);
            ++placement.segment;
            placement.search = PacketScanner::Search{placement.from};
        }
        return placement.result;
    }

    qsizetype length(int s) const { return p.segments()[s].length; }
    qsizetype size() const { return text.size(); }
    bool spent() const { return mSpent; }

    const PingPattern &p;
    const QByteArrayView text;

private:
    /// Goes on with \a search of segment \a s up to \a to.
    qsizetype goOn(PacketScanner::Search &search, int s, qsizetype to, bool backward)
    {
        if (search.done)
            return search.result;
        qsizetype resume = 0;
        const qsizetype at = mAllowance.find(p, s, text, search.cursor, to, backward, &resume);
        if (at == PingPattern::kOutOfWork) {
            search.cursor = resume;
            mSpent = true;
            return -1;
        }
        search.done = true;
        search.result = at;
        return at;
    }

    const PacketScanner::FoundSegments &mFound;
    PacketScanner::SplitProgress &mProgress;
    Allowance &mAllowance;
    bool mSpent = false;
};

/// The text from \a base to its end matches the whole pattern.
bool matchesFrom(Finder &f, qsizetype base)
{
    const PingPattern &p = f.p;
    const int n = int(p.segments().size());
    const qsizetype size = f.size();
    if (n == 0)
        return p.leadingStar() || base == size;
    qsizetype from = base;
    qsizetype to = size;
    int first = 0;
    int end = n;
    if (!p.leadingStar()) {
        if (!f.at(0, base))
            return false;
        from = base + f.length(0);
        first = 1;
    }
    if (!p.trailingStar()) {
        if (end - 1 < first) // the only segment is anchored at both ends
            return from == to;
        const qsizetype start = to - f.length(n - 1);
        if (start < from || !f.at(n - 1, start))
            return false;
        to = start;
        end = n - 1;
    }
    return f.placeGreedy(from, first, end, to) >= 0;
}

/// The length of the longest front of the text from \a base that matches
/// the whole pattern; -1 for none.
qsizetype longestMatchingFront(Finder &f, qsizetype base)
{
    const PingPattern &p = f.p;
    const int n = int(p.segments().size());
    const qsizetype size = f.size();
    if (n == 0)
        return p.leadingStar() ? size - base : 0;
    if (p.trailingStar())
        return matchesFrom(f, base) ? size - base : -1;
    qsizetype from = base;
    int first = 0;
    if (!p.leadingStar()) {
        if (!f.at(0, base))
            return -1;
        from = base + f.length(0);
        first = 1;
        if (n == 1)
            return f.length(0);
    }
    const qsizetype middleEnd = f.placeGreedy(from, first, n - 1, size);
    if (middleEnd < 0)
        return -1;
    const qsizetype last = f.find(n - 1, size - f.length(n - 1), middleEnd, true);
    return last < 0 ? -1 : last + f.length(n - 1) - base;
}

PacketSplit split(Finder &f)
{
    const PingPattern &p = f.p;
    const qsizetype size = f.size();
    PacketSplit out;
    if (matchesFrom(f, 0)) {
        out.kind = PacketSplit::Exact;
        out.packet = size;
        return out;
    }
    if (!p.trailingStar()) {
        const qsizetype e = longestMatchingFront(f, 0);
        if (e >= 0) {
            out.kind = PacketSplit::PacketThenMore;
            out.packet = e;
            out.rest = size - e;
            return out;
        }
    }
    if (!p.leadingStar() && !p.segments().isEmpty()) {
        // The earliest start from which the rest matches as a whole. A later
        // start of the first segment only places the others later, so when
        // the first one after the front fails, every later one does too.
        const qsizetype fixed = p.fixedLength();
        const qsizetype i = fixed >= 0 ? size - fixed : f.find(0, 1, size);
        if (i >= 1 && matchesFrom(f, i)) {
            out.kind = PacketSplit::TextThenPacket;
            out.unexpected = i;
            out.packet = size - i;
            return out;
        }
    }
    // Unexpected text up to the first start of a match (the first place of
    // the first segment, by the same reasoning), the longest packet from there.
    out.kind = PacketSplit::TextPacketText;
    const qsizetype i = p.segments().isEmpty() ? 0 : qMax<qsizetype>(f.find(0, 0, size), 0);
    out.unexpected = i;
    out.packet = qMax<qsizetype>(longestMatchingFront(f, i), 0);
    out.rest = size - out.unexpected - out.packet;
    return out;
}

} // namespace

PacketSplit splitPacket(const PingPattern &p, QByteArrayView text)
{
    PacketScanner::SplitProgress progress;
    qint64 compared = 0;
    qint64 steps = 0;
    Allowance unlimited(std::numeric_limits<qint64>::max(), QDeadlineTimer(QDeadlineTimer::Forever), compared, steps);
    const PacketScanner::FoundSegments nothingFound;
    Finder f(p, text, nothingFound, progress, unlimited);
    return split(f);
}

PacketScanner::PacketScanner(const PingPattern &pattern)
    : mPattern(pattern)
{
    reset();
}

void PacketScanner::setPattern(const PingPattern &pattern)
{
    mPattern = pattern;
    mReader = {};
    mCompared = 0;
    mSteps = 0;
    reset();
}

void PacketScanner::setPatternText(const QByteArray &pattern)
{
    mPattern = {};
    mReader = PingPattern::Reader(pattern);
    mCompared = 0;
    mSteps = 0;
    reset();
}

void PacketScanner::reset()
{
    mSegment = 0;
    mFrom = 0;
    mFound = {};
    mLengthLeft = mPattern.segmentsLength();
    mSeen = 0;
    mScanned = 0;
    mArrivals.clear();
    mSplitSize = -1;
    mSplit = {};
    mWorkLeft = false;
}

void PacketScanner::note(QByteArrayView text)
{
    if (text.size() < mSeen)
        reset(); // cut or replaced behind our back: look at it anew
    if (text.size() == mSeen)
        return;
    mSeen = text.size();
    // Once the packet is found, later bytes are the rest whenever they came.
    if (mSplitSize < 0 && mSeen >= earliestEnd())
        mArrivals.push_back(mSeen);
}

void PacketScanner::dropArrivalsBefore(qsizetype end)
{
    while (!mArrivals.empty() && mArrivals.front() < end)
        mArrivals.pop_front();
}

std::optional<PacketSplit> PacketScanner::scan(QByteArrayView text, QDeadlineTimer until)
{
    note(text);
    mScanned = mSeen;
    mWorkLeft = false;
    Allowance allowance(mWorkPerScan, until, mCompared, mSteps);
    if (!mReader.done()) {
        // Until the pattern is read, no search has begun: the arrivals
        // noted so far are all kept, and those too short are dropped below.
        if (!allowance.read(mReader)) {
            mWorkLeft = true;
            return std::nullopt;
        }
        mPattern = mReader.pattern();
        mReader = {};
        mLengthLeft = mPattern.segmentsLength();
    }
    if (text.isEmpty())
        return std::nullopt;
    // The pattern is somewhere in the text when its segments are found one
    // after the other, each as early as it fits: the last then ends where
    // the earliest match ends. A segment not found yet is looked for only
    // at the places that new bytes opened up.
    const QList<PingPattern::Segment> &segments = mPattern.segments();
    while (mSegment < segments.size()) {
        allowance.step();
        qsizetype resume = 0;
        const qsizetype at = allowance.find(mPattern, mSegment, text, mFrom, text.size(), false, &resume);
        if (at == PingPattern::kOutOfWork) {
            mFrom = resume;
            mWorkLeft = true;
            dropArrivalsBefore(earliestEnd());
            return std::nullopt;
        }
        if (at < 0) {
            mFrom = qMax(mFrom, text.size() - segments[mSegment].length + 1);
            dropArrivalsBefore(earliestEnd());
            return std::nullopt;
        }
        mFound.add(at);
        mFrom = at + segments[mSegment].length;
        mLengthLeft -= segments[mSegment].length;
        ++mSegment;
    }

    // The split is worked out on the text of the first arrival that held
    // the packet, however many calls it took to find it there; bytes that
    // came after that arrival stay for the next packet.
    if (mSplitSize < 0) {
        dropArrivalsBefore(earliestEnd());
        mSplitSize = mArrivals.empty() ? text.size() : mArrivals.front();
        mArrivals.clear();
    }
    Finder f(mPattern, text.first(mSplitSize), mFound, mSplit, allowance);
    PacketSplit out = split(f);
    if (f.spent()) {
        mWorkLeft = true;
        return std::nullopt;
    }
    const qsizetype later = text.size() - mSplitSize;
    if (later > 0) {
        out.rest += later;
        if (out.kind == PacketSplit::Exact)
            out.kind = PacketSplit::PacketThenMore;
        else if (out.kind == PacketSplit::TextThenPacket)
            out.kind = PacketSplit::TextPacketText;
    }
    return out;
}

} // namespace veltrio
