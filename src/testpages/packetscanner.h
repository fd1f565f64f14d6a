#pragma once

#include "testpages/pingpattern.h"

#include <optional>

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
class PacketScanner
{
public:
    PacketScanner() = default;
    explicit PacketScanner(const PingPattern &pattern) : mPattern(pattern) {}

    const PingPattern &pattern() const { return mPattern; }
    void setPattern(const PingPattern &pattern);
    void reset();

    /// The split once \a text holds the packet; nothing before. An empty
    /// pattern never matches.
    std::optional<PacketSplit> scan(QByteArrayView text);

private:
    PingPattern mPattern;
    int mSegment = 0;        ///< the segment being looked for
    qsizetype mFrom = 0;     ///< where it may start at the earliest
    qsizetype mSeen = 0;     ///< text size at the last call
};

} // namespace veltrio
