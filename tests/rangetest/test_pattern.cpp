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
        {"[]a]", "[]a]", true},         // an empty list is no list
        {"[a[b]", "[", true},           // a bracket inside a list is one of its bytes
        {"[[x][y", "x[y", true},        // the second bracket has no end after it
        {"[[x][y", "[[y", true},
        {"[x]y[z]", "xyz", true},       // each list ends at its own "]"
        {"[x]y[z]", "x]yz", false},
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

TEST(PacketScanner, EmptyPatternTakesAnyBytesAsAnEmptyPacketAndResetAfterACut)
{
    // As "*" with nothing between the stars: the packet is empty, and the
    // bytes stay behind it.
    PacketScanner empty{PingPattern("")};
    EXPECT_FALSE(empty.scan(""));
    const auto split = empty.scan("anything");
    ASSERT_TRUE(split);
    EXPECT_FALSE(split->isError());
    EXPECT_EQ(split->unexpected, 0);
    EXPECT_EQ(split->packet, 0);
    EXPECT_EQ(split->rest, 8);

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

TEST(PacketScanner, WorkInPartsGivesWhatOneCallGives)
{
    // However little one call may compare, calls that go on where the last
    // stopped come to the split a single call gives, on the same text.
    struct Case
    {
        QByteArray pattern;
        QByteArray text;
    };
    QByteArray longSet;
    for (int i = 0; i < 40; ++i)
        longSet += "[AB]";
    const Case cases[] = {
        {"ABC", "xyzABCxy"},
        {"AB", "xABAB"},
        {"A*C", "zAxCq"},
        {"A*C", "AxCyCz"},
        {"*C", "xxCyy"},
        {"A*", "zzAbc"},
        {"A?C#*X*Y", "qqA-C1xxXyyYzz"},
        {"*A*B*", "xAyBz"},
        {"", "abc"},
        {QByteArray(300, '?') + "X", QByteArray(500, 'a') + "X" + QByteArray(40, 'b')},
        {longSet + "X", QByteArray(100, 'A') + "X" + QByteArray(3, 'B')},
        {longSet + "*" + longSet, QByteArray(30, 'C') + QByteArray(120, 'A') + "CC"},
    };
    for (const Case &c : cases) {
        const PingPattern pattern(c.pattern);
        PacketScanner whole{pattern};
        const auto expected = whole.scan(c.text);
        ASSERT_TRUE(expected) << c.pattern.constData();
        EXPECT_FALSE(whole.hasWorkLeft());
        for (const qint64 work : {1, 7, 100}) {
            PacketScanner parts{pattern};
            parts.setWorkPerScan(work);
            std::optional<PacketSplit> found;
            int calls = 0;
            do {
                found = parts.scan(c.text);
                ++calls;
            } while (!found && parts.hasWorkLeft() && calls < 1000000);
            ASSERT_TRUE(found) << c.pattern.constData() << " in parts of " << work;
            EXPECT_EQ(found->kind, expected->kind) << c.pattern.constData() << " in parts of " << work;
            EXPECT_EQ(found->unexpected, expected->unexpected) << c.pattern.constData();
            EXPECT_EQ(found->packet, expected->packet) << c.pattern.constData();
            EXPECT_EQ(found->rest, expected->rest) << c.pattern.constData();
            if (work == 1 && !c.pattern.isEmpty()) {
                EXPECT_GT(calls, 1) << c.pattern.constData();
            }
        }
    }
}

TEST(PacketScanner, OneCallComparesAtMostItsShare)
{
    // A long pattern that stalled the window: 65,000 "[AB]" then "X"
    // against 130,000 bytes is billions of comparisons done in one go.
    QByteArray pattern;
    for (int i = 0; i < 65000; ++i)
        pattern += "[AB]";
    pattern += "X";
    PacketScanner scanner{PingPattern(pattern)};
    const QByteArray text(130000, 'A');
    EXPECT_FALSE(scanner.scan(text));
    EXPECT_TRUE(scanner.hasWorkLeft());
    // Bytes that arrive in the meantime are looked at in their turn.
    EXPECT_FALSE(scanner.scan(text + "B"));
    EXPECT_TRUE(scanner.hasWorkLeft());
}

TEST(PacketScanner, BytesArrivingWhileTheSplitIsWorkedOutStayBehindThePacket)
{
    PacketScanner scanner{PingPattern("A*C")};
    scanner.setWorkPerScan(1);
    QByteArray text = "zAxxC";
    std::optional<PacketSplit> found;
    for (int i = 0; i < 100 && !found; ++i) {
        found = scanner.scan(text);
        text += "q";
    }
    ASSERT_TRUE(found);
    EXPECT_TRUE(found->isError());
    EXPECT_EQ(found->unexpected, 1);
    EXPECT_EQ(found->packet, 4);
    EXPECT_EQ(found->rest, text.size() - 1 - 5); // all that came after "zAxxC"
}
