// The expected-packet patterns, the split of received text and the scanner
// that finds a packet in a stream.
#include "testpages/packetscanner.h"
#include "testpages/pingpattern.h"

#include <gtest/gtest.h>

using namespace veltrio;

TEST(PingPattern, MatchesWholeTexts)
{
    struct Case
    {
        const char *pattern;
        const char *text;
        bool match;
    };
    const Case cases[] = {
        {"ABC", "ABC", true},
        {"ABC", "abc", false},          // case matters
        {"A?C", "AxC", true},
        {"A?C", "AC", false},
        {"A#C", "A7C", true},
        {"A#C", "AxC", false},
        {"A*", "A", true},              // a star takes no bytes too
        {"A*C", "AxyzC", true},
        {"*C", "xyC", true},
        {"A*B*C", "AxBxBxC", true},
        {"A*B*C", "AxCxB", false},
        {"[abc]x", "bx", true},
        {"[abc]x", "dx", false},
        {"[a-f]", "e", true},
        {"[!a]", "b", true},
        {"[!a]", "a", false},
        {"[?]", "?", true},             // the escapes stand for themselves
        {"[?]", "x", false},
        {"[*]", "*", true},
        {"[*]", "xy", false},
        {"[[]", "[", true},
        {"[#]", "#", true},
        {"[#]", "5", false},
        {"a[b", "a[b", true},           // a bracket without its end is itself
        {"*", "", true},
        {"", "", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PingPattern(c.pattern).matches(c.text), c.match) << c.pattern << " / " << c.text;
}

TEST(PingPattern, EscapedLiteralMatchesOnlyItself)
{
    const QByteArray literal("a?b*c[d#e]");
    EXPECT_EQ(PingPattern::escaped(literal), QByteArray("a[?]b[*]c[[]d[#]e]"));
    EXPECT_TRUE(PingPattern(PingPattern::escaped(literal)).matches(literal));
    EXPECT_FALSE(PingPattern(PingPattern::escaped(literal)).matches("axbxc[d#e]"));
    // Every byte value comes through its own escape.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    EXPECT_TRUE(PingPattern(PingPattern::escaped(all)).matches(all));
}

TEST(PacketSplit, TheFourCases)
{
    struct Case
    {
        const char *pattern;
        const char *text;
        PacketSplit::Kind kind;
        qsizetype unexpected, packet, rest;
    };
    using K = PacketSplit::Kind;
    const Case cases[] = {
        {"ABC", "ABC", K::Exact, 0, 3, 0},
        {"ABC", "ABCxy", K::PacketThenMore, 0, 3, 2},
        {"ABC", "xyzABC", K::TextThenPacket, 3, 3, 0},
        {"ABC", "zABCxy", K::TextPacketText, 1, 3, 2},
        {"AB", "xABAB", K::TextThenPacket, 3, 2, 0},   // the packet at the end wins over the first one
        {"AB", "ABxAB", K::PacketThenMore, 0, 2, 3},
        // Stars: the longest front, the earliest start.
        {"A*C", "AxCyC", K::Exact, 0, 5, 0},
        {"A*C", "AxCyCz", K::PacketThenMore, 0, 5, 1},
        {"A*C", "zzAxC", K::TextThenPacket, 2, 3, 0},
        {"A*C", "zAxCq", K::TextPacketText, 1, 3, 1},
        {"*C", "xxCyy", K::PacketThenMore, 0, 3, 2},
        {"A*", "zzAbc", K::TextThenPacket, 2, 3, 0},
    };
    for (const Case &c : cases) {
        const PacketSplit s = splitPacket(PingPattern(c.pattern), c.text);
        EXPECT_EQ(s.kind, c.kind) << c.pattern << " / " << c.text;
        EXPECT_EQ(s.unexpected, c.unexpected) << c.pattern << " / " << c.text;
        EXPECT_EQ(s.packet, c.packet) << c.pattern << " / " << c.text;
        EXPECT_EQ(s.rest, c.rest) << c.pattern << " / " << c.text;
        EXPECT_EQ(s.isError(), c.kind == K::TextThenPacket || c.kind == K::TextPacketText);
    }
}

TEST(PacketScanner, FindsThePacketAsBytesTrickleIn)
{
    struct Case
    {
        const char *pattern;
        const char *stream;
        int foundAfter; ///< bytes of the stream when the packet is found
    };
    const Case cases[] = {
        {"ABC", "xxABCyy", 5},
        {"A*C", "xxAyyyCzz", 7},
        {"A?C#", "qA-C1", 5},
        {"[?]B", "?x?B", 4},
    };
    for (const Case &c : cases) {
        PacketScanner scanner{PingPattern(c.pattern)};
        QByteArray received;
        int foundAfter = -1;
        for (char b : QByteArray(c.stream)) {
            received.append(b);
            if (scanner.scan(received)) {
                foundAfter = int(received.size());
                break;
            }
        }
        EXPECT_EQ(foundAfter, c.foundAfter) << c.pattern << " / " << c.stream;
    }
}

TEST(PacketScanner, EmptyPatternNeverMatchesAndResetAfterACut)
{
    PacketScanner empty{PingPattern("")};
    EXPECT_FALSE(empty.scan("anything"));

    PacketScanner scanner{PingPattern("AB")};
    EXPECT_FALSE(scanner.scan("xxxx"));
    // The text was cut and begins again: what it holds now is looked at whole.
    EXPECT_TRUE(scanner.scan("AB"));
}

TEST(PacketScanner, LongStreamIsScannedOnce)
{
    // A packet behind a long run of other bytes is found, and a stream that
    // grows a byte at a time keeps being answered (no search starts over).
    const QByteArray packet = "0123456789ABCDEF";
    PacketScanner scanner{PingPattern(PingPattern::escaped(packet))};
    QByteArray received;
    for (int i = 0; i < 200000; ++i) {
        received.append('x');
        ASSERT_FALSE(scanner.scan(received));
    }
    received += packet;
    const auto split = scanner.scan(received);
    ASSERT_TRUE(split);
    EXPECT_EQ(split->unexpected, 200000);
    EXPECT_EQ(split->packet, packet.size());
}
