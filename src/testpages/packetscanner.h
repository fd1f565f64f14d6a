#pragma once

#include "testpages/pingpattern.h"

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
/// One call compares at most workPerScan() bytes, so a long wildcard pattern
/// against a long text never holds the window: a call that stops at that
/// limit says so (hasWorkLeft()), and the next call goes on where it stopped.
class PacketScanner
{
public:
    /// Bytes compared in one call at most: a few milliseconds' work.
    static constexpr qint64 kDefaultWorkPerScan = qint64(1) << 21;

    PacketScanner() = default;
    explicit PacketScanner(const PingPattern &pattern) : mPattern(pattern) {}

    const PingPattern &pattern() const { return mPattern; }
    void setPattern(const PingPattern &pattern);
    void reset();

    qint64 workPerScan() const { return mWorkPerScan; }
    void setWorkPerScan(qint64 bytes) { mWorkPerScan = qMax<qint64>(bytes, 1); }

    /// The split once \a text holds the packet; nothing before. An empty
    /// pattern is found in any text that is not empty, as an empty packet.
    std::optional<PacketSplit> scan(QByteArrayView text);
    /// The last scan() stopped at its limit with the text it had not looked
    /// through: call again, without waiting for more bytes.
    bool hasWorkLeft() const { return mWorkLeft; }

    /// A search of the split, by segment, first and last position, direction.
    using SearchKey = std::tuple<int, qsizetype, qsizetype, bool>;
    struct Search
    {
        qsizetype cursor = 0;  ///< where it goes on
        qsizetype result = -1; ///< once done
        bool done = false;
    };

private:
    PingPattern mPattern;
    int mSegment = 0;        ///< the segment being looked for
    qsizetype mFrom = 0;     ///< where it may start at the earliest
    qsizetype mSeen = 0;     ///< text size at the last call
    qsizetype mSplitSize = -1; ///< the text the split is worked out on, once the packet is in it
    std::map<SearchKey, Search> mSearches; ///< the split's searches so far
    qint64 mWorkPerScan = kDefaultWorkPerScan;
    bool mWorkLeft = false;
};

} // namespace veltrio
