#pragma once

#include "testpages/pingpattern.h"

#include <QDeadlineTimer>

#include <deque>
#include <map>
#include <optional>
#include <tuple>

namespace veltrio {

/// How received text that holds the expected packet divides: unexpected
/// text, the packet, and the rest that stays for the next packet.
struct PacketSplit
{
    enum Kind {
        Exact,          ///< the text is the packet
        PacketThenMore, ///< the packet, then the start of what follows
        TextThenPacket, ///< unexpected text, then the packet (an error)
        TextPacketText, ///< unexpected text, the packet, more (an error)
    };
    Kind kind = Exact;
    qsizetype unexpected = 0; ///< bytes of unexpected text at the front
    qsizetype packet = 0;     ///< bytes of the packet after them
    qsizetype rest = 0;       ///< bytes left behind the packet

    bool isError() const { return kind == TextThenPacket || kind == TextPacketText; }
    /// The bytes the exchange counts as moved: all but the rest.
    qsizetype counted() const { return unexpected + packet; }
};

/// Splits \a text, which holds a match of \a pattern somewhere, by the first
/// case that applies: the whole text; the longest front that matches; the
/// longest back that matches; else unexpected text up to the first match,
/// the longest packet from there and the rest.
PacketSplit splitPacket(const PingPattern &pattern, QByteArrayView text);

/// Watches one port's received text for the expected packet. Text only
/// grows between calls (bytes are appended); each call looks only at what
/// is new, so a long stream costs no repeated searches. After the text was
/// cut or replaced, reset() starts over.
///
/// Each call that brings a longer text is an arrival. The answer is the one
/// a whole search of the text at each arrival gives: the first arrival whose
/// text holds the packet decides the packet and its split, and the bytes of
/// later arrivals are the rest behind it.
///
/// One call compares at most workPerScan() bytes, and stops once its time
/// is up, so a long wildcard pattern against a long text never holds the
/// window: a call that stops at either limit says so (hasWorkLeft()), and
/// the next call goes on where it stopped, so that all the calls together
/// do about the work of one call without limits.
class PacketScanner
{
public:
    /// Bytes compared in one call at most: a few milliseconds' work.
    static constexpr qint64 kDefaultWorkPerScan = qint64(1) << 21;
    /// Bytes compared (or searches looked up) between two looks at the clock.
    static constexpr qint64 kWorkPerTimeCheck = 4096;

    PacketScanner() = default;
    explicit PacketScanner(const PingPattern &pattern);

    const PingPattern &pattern() const { return mPattern; }
    void setPattern(const PingPattern &pattern);
    /// Sets the pattern from its text without reading it: the calls to
    /// scan() read it a part at a time, within their share of work and
    /// time, before they search, so a long pattern never holds the window.
    void setPatternText(const QByteArray &pattern);
    void reset();

    qint64 workPerScan() const { return mWorkPerScan; }
    void setWorkPerScan(qint64 bytes) { mWorkPerScan = qMax<qint64>(bytes, 1); }

    /// Notes the arrival of \a text (longer than before) without looking
    /// at it: a later scan() goes through it in its turn.
    void note(QByteArrayView text);
    /// The split once \a text holds the packet; nothing before. An empty
    /// pattern is found in any text that is not empty, as an empty packet.
    /// The call stops at its share of work, or after \a until has passed
    /// (looked at every kWorkPerTimeCheck bytes, after the first of them).
    std::optional<PacketSplit> scan(QByteArrayView text,
                                    QDeadlineTimer until = QDeadlineTimer(QDeadlineTimer::Forever));
    /// There is work left on the text given so far: the last scan() stopped
    /// at a limit, or bytes were noted that no scan() has looked at yet.
    /// Call again, without waiting for more bytes.
    bool hasWorkLeft() const { return mWorkLeft || mSeen > mScanned || !mReader.done(); }
    /// The bytes compared since the pattern was set.
    qint64 compared() const { return mCompared; }
    /// The searches begun, gone on with or looked up again since the pattern
    /// was set, the segments placed and the pattern's characters read: with
    /// compared(), all the work done.
    qint64 steps() const { return mSteps; }

    /// A search of the split, by segment, first and last position, direction.
    using SearchKey = std::tuple<int, qsizetype, qsizetype, bool>;
    struct Search
    {
        qsizetype cursor = 0;  ///< where it goes on
        qsizetype result = -1; ///< once done
        bool done = false;
    };
    /// Segments placed one after the other, each as early as it fits: by
    /// first and end segment, start and the end they must keep within.
    using PlacementKey = std::tuple<int, int, qsizetype, qsizetype>;
    struct Placement
    {
        int segment = 0;       ///< the segment being placed
        qsizetype from = 0;    ///< where it may start
        Search search;         ///< its search
        qsizetype result = -1; ///< once done: the end of the last, or -1
        bool done = false;
    };
    /// Where the search for the packet found its segments, each as early as
    /// it fits behind the one before: the first two and the last two so far,
    /// where the split's placements start and end.
    class FoundSegments
    {
    public:
        int count() const { return mCount; }
        /// Where segment \a s starts, or -1 when that is not kept.
        qsizetype at(int s) const
        {
            if (s < 0 || s >= mCount)
                return -1;
            if (s == mCount - 1)
                return mBack[1];
            if (s == mCount - 2)
                return mBack[0];
            return s < 2 ? mFront[s] : -1;
        }
        void add(qsizetype at)
        {
            if (mCount < 2)
                mFront[mCount] = at;
            mBack[0] = mBack[1];
            mBack[1] = at;
            ++mCount;
        }

    private:
        int mCount = 0;
        qsizetype mFront[2] = {-1, -1};
        qsizetype mBack[2] = {-1, -1};
    };
    /// How far the split has got: its searches and placements, each with
    /// where it stopped. A call that goes on with the split looks each of
    /// them up once, a few in all, however many segments they placed.
    struct SplitProgress
    {
        std::map<SearchKey, Search> searches;
        std::map<PlacementKey, Placement> placements;
    };

private:
    /// The least end a match can have from what the search has ruled out.
    qsizetype earliestEnd() const { return mFrom + mLengthLeft; }
    /// Forgets the arrivals that end before any match can.
    void dropArrivalsBefore(qsizetype end);

    PingPattern mPattern;
    PingPattern::Reader mReader; ///< the pattern's text while it is being read
    int mSegment = 0;          ///< the segment being looked for
    qsizetype mFrom = 0;       ///< where it may start at the earliest
    qsizetype mLengthLeft = 0; ///< the length of it and of the segments after it
    /// Where the segments found so far start, each the first place it fits
    /// behind the one before, as the split places them too.
    FoundSegments mFound;
    qsizetype mSeen = 0;       ///< text size at the last arrival
    qsizetype mScanned = 0;    ///< text size at the last scan()
    /// The sizes of the arrivals that may yet be the first to hold the
    /// packet, in order; once it is found, the first that holds it is the
    /// text the split is worked out on.
    std::deque<qsizetype> mArrivals;
    qsizetype mSplitSize = -1; ///< the text the split is worked out on, once the packet is in it
    SplitProgress mSplit; ///< the split's work so far
    qint64 mWorkPerScan = kDefaultWorkPerScan;
    qint64 mCompared = 0;
    qint64 mSteps = 0;
    bool mWorkLeft = false;
};

} // namespace veltrio
