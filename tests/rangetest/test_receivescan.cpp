// A receive whose expected packet takes many slices to find: the verdict is
// the one a whole search at each arrival gives, the bytes received before
// the deadline are judged to the end before a time-out is decided, and the
// window runs between slices, one slice for each pass of the event loop.
#include "rangerig.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace veltrio;
using namespace veltrio::test;
using Statistic = RangeTestView::Statistic;
using Heading = RangeRecord::Heading;

namespace {

/// Counts the passes of the event loop with a timer of no delay, and runs
/// \a at on the pass it is given.
class PassCounter
{
public:
    int passes = 0;
    std::function<void(int pass)> at;

    PassCounter()
    {
        mTimer.setInterval(0);
        QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this] {
            ++passes;
            if (at)
                at(passes);
        });
    }
    void start() { mTimer.start(); }

private:
    QTimer mTimer;
};

QByteArray setPattern(int sets)
{
    QByteArray out;
    for (int i = 0; i < sets; ++i)
        out += "[AB]";
    return out;
}

} // namespace

TEST(RangeReceiveScan, PingPacketBehindLongTextIsJudgedOnTheArrivalThatHeldIt)
{
    // A ping file of 99 "A" then "B"; 101 "A" then a good packet, and the
    // next packet while the first is still being looked for. A whole search
    // at each arrival finds the first packet behind 101 unexpected bytes,
    // and the second packet whole: one error, not two.
    for (const int laterMs : {0, 20}) {
        RangeRig r;
        const QByteArray packet = QByteArray(99, 'A') + "B";
        r.engine.setPingPacket(packet);
        r.view.opts.loadFile = true;
        r.view.opts.direction = 5; // Port 1 Receive Only
        r.view.opts.testType = 2;
        r.view.opts.runs = QStringLiteral("2");
        r.engine.session().scanner[0].setWorkPerScan(500); // some 10,000 bytes to compare: 20 slices
        QTimer::singleShot(1, &r.link, [&] {
            r.link.arrive(0, QByteArray(101, 'A') + packet);
            r.link.arriveLater(0, packet, laterMs);
        });
        r.engine.run();
        const QList<RangeRecord> records = r.view.of(0);
        ASSERT_EQ(records.size(), 2) << laterMs;
        EXPECT_EQ(records[0].heading, Heading::DataError) << laterMs;
        EXPECT_EQ(records[0].unexpected, QByteArray(101, 'A')) << laterMs;
        EXPECT_EQ(records[0].packet, packet) << laterMs;
        EXPECT_EQ(records[1].heading, Heading::None) << laterMs;
        EXPECT_EQ(records[1].packet, packet) << laterMs;
        EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("1")) << laterMs;
    }
}

TEST(RangeReceiveScan, BytesBeforeTheDeadlineAreJudgedToTheEnd)
{
    // "A*" then 50 "B" then "C" against bytes that came before the deadline
    // passed: some 7,700 bytes to compare, 100 at a time. Bytes that come
    // after the deadline are not part of the verdict.
    const QByteArray pattern = "A*" + QByteArray(50, 'B') + "C";
    struct Case
    {
        const char *name;
        QByteArray before; ///< sent back at once, so there before the receive starts
        QByteArray after;  ///< arrives two passes after the deadline
        Heading heading;
        QByteArray unexpected;
        QByteArray packet;
        const char *errors;
    };
    const QByteArray bytes = "A" + QByteArray(200, 'B');
    const Case cases[] = {
        {"the packet came in time", bytes + "C", {}, Heading::None, {}, bytes + "C", "0"},
        {"its end came too late", bytes, "C", Heading::DataError, bytes, {}, "1"},
    };
    for (const Case &c : cases) {
        RangeRig r;
        r.link.onSend = [&r](int link, const QByteArray &data) { r.link.arrive(link, data); };
        r.useScript({{0, 'S', c.before, 0}, {0, 'C', pattern, 0}}); // Rx Timeout 0: over at the first pass
        r.engine.session().scanner[0].setWorkPerScan(100);
        PassCounter passes;
        passes.at = [&](int pass) {
            if (pass == 3 && !c.after.isEmpty())
                r.link.arrive(0, c.after);
        };
        passes.start();
        r.engine.run();
        const QList<RangeRecord> records = r.view.of(0);
        ASSERT_EQ(records.size(), 1) << c.name;
        EXPECT_EQ(records[0].heading, c.heading) << c.name;
        EXPECT_EQ(records[0].unexpected, c.unexpected) << c.name;
        EXPECT_EQ(records[0].packet.value_or(QByteArray()), c.packet) << c.name;
        EXPECT_EQ(r.view.stat(Statistic::Errors), QString::fromLatin1(c.errors)) << c.name;
        EXPECT_GT(passes.passes, 10) << c.name; // the window ran while they were judged
    }
}

TEST(RangeReceiveScan, StopWhileTheBytesAreJudgedEndsTheRunAtOnce)
{
    RangeRig r;
    r.link.onSend = [&r](int link, const QByteArray &data) { r.link.arrive(link, data); };
    r.useScript({{0, 'S', "A" + QByteArray(200, 'B') + "C", 0}, {0, 'C', "A*" + QByteArray(50, 'B') + "C", 0}});
    r.engine.session().scanner[0].setWorkPerScan(1); // some 7,700 passes to judge them
    PassCounter passes;
    int passesAtStop = -1;
    passes.at = [&](int pass) {
        if (pass == 5) {
            passesAtStop = pass;
            r.engine.stop();
        }
    };
    passes.start();
    r.engine.run();
    EXPECT_EQ(passesAtStop, 5);
    EXPECT_LT(passes.passes, 100); // not the thousands that judging them takes
    EXPECT_FALSE(r.engine.isRunning());
    EXPECT_TRUE(r.view.of(0).isEmpty()); // neither a packet nor a time-out
    EXPECT_EQ(r.engine.session().errors, 0);
}

TEST(RangeReceiveScan, ArrivalsInOnePassOfTheEventLoopShareOneSlice)
{
    // 300 "[AB]" then "X" against 600 "A" then "X", the bytes in 22 pieces
    // that all arrive in one pass of the event loop: each pass compares one
    // slice's share at most, however many pieces came in it.
    const qint64 share = 1000;
    const QByteArray pattern = setPattern(300) + "X";
    RangeRig r;
    r.useScript({{0, 'C', pattern, 5000}});
    PacketScanner &scanner = r.engine.session().scanner[0];
    scanner.setWorkPerScan(share);
    QTimer::singleShot(1, &r.link, [&] {
        r.link.arrive(0, QByteArray(400, 'A'));
        for (int i = 0; i < 20; ++i)
            r.link.arrive(0, QByteArray(10, 'A'));
        r.link.arrive(0, "X");
    });
    PassCounter passes;
    qint64 last = 0;
    qint64 most = 0;
    passes.at = [&](int) {
        most = std::max(most, scanner.compared() - last);
        last = scanner.compared();
    };
    passes.start();
    int comparedAtRecord = -1;
    r.view.onRecord = [&](int, const RangeRecord &) {
        most = std::max(most, scanner.compared() - last);
        comparedAtRecord = int(scanner.compared());
    };
    r.engine.run();
    ASSERT_EQ(r.view.of(0).size(), 1);
    EXPECT_EQ(r.view.of(0)[0].heading, Heading::DataError);
    EXPECT_EQ(r.view.of(0)[0].unexpected, QByteArray(300, 'A'));
    EXPECT_EQ(r.view.of(0)[0].packet, QByteArray(300, 'A') + "X");
    EXPECT_GT(comparedAtRecord, 20 * share);
    // Between two ticks of the counter the slices of two passes at most
    // (the timers of one pass fire in either order), each at most its share
    // and the rest of the position it was comparing.
    EXPECT_LE(most, 2 * (share + 301));
}
