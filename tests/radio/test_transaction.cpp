// SendAndExpect: the whole-buffer match, the reply slice, the own deadline.
#include "support/fakeradiolink.h"

#include "base/sharedstate.h"
#include "radio/transaction.h"

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::FakeRadioLink;

namespace {

constexpr int kShortDeadline = 150;

struct Fixture
{
    Fixture() : t(&link, &state, kShortDeadline) {}
    SharedState state;
    FakeRadioLink link;
    RadioTransaction t;
};

QByteArray b(const char *s, int n = -1)
{
    return n < 0 ? QByteArray(s) : QByteArray(s, n);
}

} // namespace

TEST(SendAndExpect, MatchRuleTable)
{
    struct Case
    {
        QByteArray received;
        QByteArray expected;
        int trailing;
        bool match;
    };
    const Case cases[] = {
        {b("\xCC" "COM"), b("\xCC" "COM"), 0, true},
        {b("\xCC" "DAT\r"), b("\xCC" "DAT"), 0, false},  // an extra byte behind the reply
        {b("\xCC" "DA"), b("\xCC" "DAT"), 0, false},     // incomplete
        {b("\xCC\x40\x40") + QByteArray(64, 'x'), b("\xCC\x40\x40"), 64, true},
        {b("\xCC\x40\x40") + QByteArray(63, 'x'), b("\xCC\x40\x40"), 64, false},
        {b("A?"), b("A?"), 0, true},                      // pattern characters are literal
        {b("AB"), b("A?"), 0, false},
        {b("A*B"), b("A*"), 1, true},
        {b("AxyB"), b("A*"), 1, false},
        {b("[#]"), b("[#]"), 0, true},
        {b("1"), b("#"), 0, false},
        {b("0F\r"), QByteArray(), 3, true},              // register read: any three bytes
        {b("OK\r"), b("ok\r"), 0, false},                 // case matters
        {QByteArray(), QByteArray(), 0, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RadioTransaction::matches(c.received, c.expected, c.trailing), c.match)
            << c.received.toHex(' ').constData() << " vs " << c.expected.toHex(' ').constData();
}

TEST(SendAndExpect, ReplySliceAndBufferEmptied)
{
    Fixture f;
    const QByteArray data = QByteArray(64, '\x5A');
    f.link.replies.insert(b("\xCC\xC0\x40\x40"), b("\xCC\x40\x40") + data);
    QByteArray reply = "old";
    EXPECT_TRUE(f.t.sendAndExpect(0, true, b("\xCC\xC0\x40\x40"), b("\xCC\x40\x40"), 4, &reply, 64));
    EXPECT_EQ(reply, data);
    EXPECT_TRUE(f.link.rx[0].isEmpty());
    EXPECT_FALSE(f.state.waitExpired.isOn());
    EXPECT_EQ(f.link.sent[0], QList<QByteArray>{b("\xCC\xC0\x40\x40")});
    EXPECT_EQ(f.link.rts[0], QList<bool>{true});
}

TEST(SendAndExpect, BytesAfterTheMatchAreNotPartOfTheReply)
{
    // The reply and the first byte of the next one arrive in two receive
    // events handled in one pass of the event loop: the wait has matched on
    // the first, the second comes in before it returns. The reply is what
    // matched; the later byte is left for whoever reads the link next.
    Fixture f;
    f.link.onSend = [&](int link, const QByteArray &) {
        QMetaObject::invokeMethod(&f.link, [&f, link] { f.link.arrive(link, b("03\r")); }, Qt::QueuedConnection);
        QMetaObject::invokeMethod(&f.link, [&f, link] { f.link.arrive(link, b("0")); }, Qt::QueuedConnection);
    };
    QByteArray reply;
    EXPECT_TRUE(f.t.sendAndExpect(0, true, b("ATW03?\r"), QByteArray(), 1, &reply, 3));
    EXPECT_EQ(reply, b("03\r"));
    EXPECT_EQ(f.link.rx[0], b("0"));
}

TEST(SendAndExpect, ReplyStartZeroLeavesReplyAlone)
{
    Fixture f;
    f.link.replies.insert("e", "e");
    QByteArray reply = "kept";
    EXPECT_TRUE(f.t.sendAndExpect(1, false, "e", "e", 0, &reply, 0));
    EXPECT_EQ(reply, "kept");
    EXPECT_EQ(f.link.rts[1], QList<bool>{false});
}

TEST(SendAndExpect, ExtraByteTimesOutAndKeepsWhatCame)
{
    Fixture f;
    f.link.replies.insert(b("\xCC" "ATO\r"), b("\xCC" "DAT\r"));
    QByteArray reply = "old";
    EXPECT_FALSE(f.t.sendAndExpect(0, true, b("\xCC" "ATO\r"), b("\xCC" "DAT"), 4, &reply, 0));
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_TRUE(f.state.waitExpired.isOn());
    EXPECT_EQ(f.link.rx[0], b("\xCC" "DAT\r"));
}

TEST(SendAndExpect, ByteByByteMatchesWhenTheLastByteIsIn)
{
    Fixture f;
    f.t.setDeadlineMs(2000);
    f.link.onSend = [&](int link, const QByteArray &) { f.link.trickle(link, b("\xCC" "COM"), 5); };
    EXPECT_TRUE(f.t.sendAndExpect(0, true, "AT+++\r", b("\xCC" "COM"), 0, nullptr, 0));
    EXPECT_FALSE(f.state.waitExpired.isOn());
}

TEST(SendAndExpect, StaleBytesAreDrainedBeforeTheRequest)
{
    Fixture f;
    f.link.rx[0] = "leftover from before";
    f.link.replies.insert("e", "e");
    EXPECT_TRUE(f.t.sendAndExpect(0, true, "e", "e", 0, nullptr, 0));
}

TEST(SendAndExpect, SendOnlyReturnsAtOnce)
{
    Fixture f;
    f.state.waitExpired.turnOn();
    f.link.rx[0] = "junk";
    EXPECT_TRUE(f.t.sendAndExpect(0, true, b("\xCC\xFF"), QByteArray(), 0, nullptr, 0));
    EXPECT_EQ(f.link.sent[0].size(), 1);
    EXPECT_TRUE(f.link.rx[0].isEmpty());
    EXPECT_FALSE(f.state.waitExpired.isOn());
}

TEST(SendAndExpect, ReplyCompleteAtTheDeadlineCounts)
{
    // The last byte lands without a receive event, just before the deadline:
    // the match is tested before the expiry is taken.
    Fixture f;
    f.link.onSend = [&](int link, const QByteArray &) {
        QTimer::singleShot(kShortDeadline / 3, &f.link, [&f, link] { f.link.rx[link] = "OK\r"; });
    };
    EXPECT_TRUE(f.t.sendAndExpect(0, true, "AT+++\r", "OK\r", 0, nullptr, 0));
    EXPECT_FALSE(f.state.waitExpired.isOn());
}

TEST(SendAndExpect, EachExchangeHasItsOwnDeadline)
{
    Fixture f;
    EXPECT_FALSE(f.t.setDeadlineMs(0));
    EXPECT_FALSE(f.t.setDeadlineMs(10 * 60 * 1000));
    EXPECT_EQ(f.t.deadlineMs(), kShortDeadline);
    EXPECT_EQ(RadioTransaction::deadlineFromSetting(QStringLiteral("750")), 750);
    EXPECT_EQ(RadioTransaction::deadlineFromSetting(QStringLiteral("")), 2000);
    EXPECT_EQ(RadioTransaction::deadlineFromSetting(QStringLiteral("soon")), 2000);
    EXPECT_EQ(RadioTransaction::deadlineFromSetting(QStringLiteral("-5")), 2000);
}

TEST(SendAndExpect, SecondExchangeOnTheSameLinkIsRefused)
{
    Fixture f;
    bool innerResult = true;
    int innerSends = -1;
    f.link.onSend = [&](int link, const QByteArray &req) {
        if (req == "first") {
            // Another handler runs while the first exchange waits.
            QTimer::singleShot(10, &f.link, [&, link] {
                innerResult = f.t.sendAndExpect(0, true, "second", "x", 0, nullptr, 0);
                innerSends = int(f.link.sent[0].size());
                f.link.arrive(link, "1");
            });
        }
    };
    EXPECT_TRUE(f.t.sendAndExpect(0, true, "first", "1", 0, nullptr, 0));
    EXPECT_FALSE(innerResult);
    EXPECT_EQ(innerSends, 1); // the second request never went out
    // The link is free again afterwards.
    f.link.onSend = nullptr;
    f.link.replies.insert("third", "3");
    EXPECT_TRUE(f.t.sendAndExpect(0, true, "third", "3", 0, nullptr, 0));
}

TEST(SendAndExpect, AbortFlagEndsTheWait)
{
    Fixture f;
    f.t.setDeadlineMs(60000);
    Flag closing;
    f.t.setAbortFlag(&closing);
    QTimer::singleShot(10, &f.link, [&] { closing.turnOn(); });
    QByteArray reply = "x";
    EXPECT_FALSE(f.t.sendAndExpect(0, true, "AT+++\r", "OK\r", 1, &reply, 0));
    EXPECT_TRUE(reply.isEmpty());
}

TEST(SendAndExpect, FailedSendEndsTheExchangeWithoutWaiting)
{
    Fixture f;
    f.t.setDeadlineMs(60000);
    f.link.sendOk = false;
    QByteArray reply = "x";
    EXPECT_FALSE(f.t.sendAndExpect(0, true, "AT+++\r", "OK\r", 1, &reply, 0));
    EXPECT_TRUE(reply.isEmpty());
    EXPECT_TRUE(f.state.waitExpired.isOn()); // callers see it as a time-out
    EXPECT_FALSE(f.link.exchangeActive(0));
}

TEST(SendAndExpect, AnExchangeOnTheOtherLinkMayRunDuringAWait)
{
    // A handler that runs while link 0 waits makes an exchange on link 1
    // with the same transaction: each waits for its own reply.
    Fixture f;
    f.t.setDeadlineMs(5000);
    bool inner = false;
    f.link.onSend = [&](int link, const QByteArray &req) {
        if (req == "outer") {
            QTimer::singleShot(0, &f.link, [&] {
                inner = f.t.sendAndExpect(1, true, "inner", "2", 0, nullptr, 0);
                f.link.arrive(0, "1");
            });
        } else {
            f.link.arriveLater(link, "2", 0);
        }
    };
    EXPECT_TRUE(f.t.sendAndExpect(0, true, "outer", "1", 0, nullptr, 0));
    EXPECT_TRUE(inner);
    EXPECT_FALSE(f.state.waitExpired.isOn());
    f.link.onSend = nullptr;
    f.link.replies.insert("again", "3");
    EXPECT_TRUE(f.t.sendAndExpect(0, true, "again", "3", 0, nullptr, 0));
}

TEST(SendAndExpect, DeadlineAndAbortFlagSetBetweenExchangesHoldForTheNext)
{
    Fixture f;
    f.link.replies.insert("e", "e");
    ASSERT_TRUE(f.t.sendAndExpect(0, true, "e", "e", 0, nullptr, 0));

    // A reply well after the first deadline still comes within the new one.
    ASSERT_TRUE(f.t.setDeadlineMs(60000));
    f.link.onSend = [&](int link, const QByteArray &) { f.link.arriveLater(link, "late", 4 * kShortDeadline); };
    EXPECT_TRUE(f.t.sendAndExpect(0, true, "x", "late", 0, nullptr, 0));

    // An abort flag given now ends the next wait.
    Flag closing;
    f.t.setAbortFlag(&closing);
    f.link.onSend = [&](int, const QByteArray &) {
        QTimer::singleShot(10, &f.link, [&] { closing.turnOn(); });
    };
    EXPECT_FALSE(f.t.sendAndExpect(0, true, "y", "never", 0, nullptr, 0));
    EXPECT_FALSE(f.state.waitExpired.isOn()); // stopped, not run out
    f.t.setAbortFlag(nullptr);
}
