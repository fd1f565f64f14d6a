// The run loop on fake links: test types, directions, the statistics, the
// receive cases, stops and scripts.
#include "rangerig.h"

#include "base/waiter.h"
#include "radio/radiostatus.h"

#include <gtest/gtest.h>

using namespace veltrio;
using namespace veltrio::test;
using Statistic = RangeTestView::Statistic;
using Heading = RangeRecord::Heading;

TEST(RangeRun, NothingToSendShowsTheMessageAndStartsNothing)
{
    RangeRig r;
    r.create({});
    r.engine.run();
    EXPECT_EQ(r.messages.texts, QStringList{QStringLiteral("No data to send.  Select a file or create data.")});
    EXPECT_TRUE(r.link.sent[0].isEmpty());
    EXPECT_TRUE(r.link.rts[0].isEmpty()); // RTS left as it was
    EXPECT_TRUE(r.state.stopRequested.isOn());
    EXPECT_TRUE(r.view.receivedViewShown);

    // A script with no steps has nothing to send either.
    r.useScript({});
    r.engine.run();
    EXPECT_EQ(r.messages.texts.size(), 2);
}

TEST(RangeRun, NumberOfRunsCountsDown)
{
    RangeRig r;
    r.create("ping");
    r.link.forward(0, 0);
    r.view.opts.testType = 2;
    r.view.opts.runs = QStringLiteral("3");
    r.engine.run();
    EXPECT_EQ(r.view.history[Statistic::Remaining], texts({"2", "1", "0"}));
    EXPECT_EQ(r.view.stat(Statistic::Runs), QStringLiteral("3"));
    EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("0"));
    EXPECT_EQ(r.view.stat(Statistic::PercentGood), QStringLiteral("100%"));
    EXPECT_EQ(r.link.sent[0].size(), 3);
    EXPECT_EQ(r.view.of(0).size(), 3);
    EXPECT_TRUE(r.state.stopRequested.isOn());
    EXPECT_EQ(r.view.activities.last(), QStringLiteral("Communications Idle"));
    // RTS up on Port 1 (and Port 2, which is open) for the run, down after it.
    EXPECT_EQ(r.link.rts[0], (QList<bool>{true, false}));
    EXPECT_EQ(r.link.rts[1], (QList<bool>{true, false}));
    EXPECT_EQ(r.view.activities.first(),
              QStringLiteral("Scripting.  The Program/Normal switch must be set to Normal."));

    // An empty Number of Runs box: one run, nothing remaining.
    r.view.history.clear();
    r.view.opts.runs.clear();
    r.engine.run();
    EXPECT_EQ(r.view.history[Statistic::Remaining], texts({"0"}));
    EXPECT_EQ(r.view.stat(Statistic::Runs), QStringLiteral("4")); // counts add up until Clear
}

TEST(RangeRun, SingleStepAndTimedTests)
{
    RangeRig r;
    r.create("ping");
    r.link.forward(0, 0);
    r.engine.run();
    r.engine.run();
    EXPECT_EQ(r.link.sent[0].size(), 2); // one iteration per Run
    EXPECT_EQ(r.view.stat(Statistic::Runs), QStringLiteral("2"));

    // A timed test of 0 s ends after its first iteration.
    r.view.opts.testType = 1;
    r.view.opts.testTime = QStringLiteral("0");
    r.engine.run();
    EXPECT_EQ(r.link.sent[0].size(), 3);
    EXPECT_EQ(r.view.stat(Statistic::Remaining), QStringLiteral("00:00:00"));
    EXPECT_EQ(r.view.activities.last(), QStringLiteral("Communications Idle"));

    // 2 s with 700 ms an iteration: the time runs out in the third.
    r.view.history.clear();
    r.view.opts.testTime = QStringLiteral("2");
    r.link.onSend = [&r](int link, const QByteArray &data) {
        r.clock.now += 700;
        r.link.arriveLater(link, data, 1);
    };
    r.engine.run();
    EXPECT_EQ(r.view.history[Statistic::Remaining], texts({"00:00:02", "00:00:01", "00:00:00"}));
    EXPECT_EQ(r.link.sent[0].size(), 6);
}

TEST(RangeRun, TimedTestWithoutLengthRunsUntilStopped)
{
    RangeRig r;
    r.create("ping");
    r.link.forward(0, 0);
    r.view.opts.testType = 1;
    r.view.opts.testTime.clear();
    int sends = 0;
    r.link.echoCounting(&sends, 25, [&] { r.engine.stop(); });
    r.engine.run();
    EXPECT_EQ(sends, 25);
    EXPECT_FALSE(r.engine.isRunning());
    EXPECT_TRUE(r.view.history[Statistic::Remaining].isEmpty());
}

TEST(RangeRun, EachDirectionSendsAndReceivesWhereItShould)
{
    struct Case
    {
        int direction;
        int sends[2];
        int records[2];
    };
    const Case cases[] = {
        {0, {1, 0}, {0, 1}}, // Port 1 -> Port 2
        {1, {0, 1}, {1, 0}}, // Port 2 -> Port 1
        {2, {1, 1}, {1, 1}}, // Port 1 <-> Port 2
        {3, {1, 0}, {1, 0}}, // Port 1 Loopback
        {4, {1, 0}, {0, 0}}, // Port 1 Send Only
        {5, {0, 0}, {1, 0}}, // Port 1 Receive Only
    };
    for (const Case &c : cases) {
        RangeRig r;
        r.create("0123456789");
        r.view.opts.direction = c.direction;
        r.link.onSend = [&r, &c](int link, const QByteArray &data) {
            // The far end: the other module, or the same one echoing.
            const int to = c.direction == 3 ? link : 1 - link;
            r.link.arriveLater(to, data, 1);
        };
        if (c.direction == 5)
            r.link.arriveLater(0, "0123456789", 5); // a module sends by itself
        r.engine.run();
        for (int port = 0; port < 2; ++port) {
            EXPECT_EQ(r.link.sent[port].size(), c.sends[port]) << c.direction << " port " << port;
            const QList<RangeRecord> records = r.view.of(port);
            ASSERT_EQ(records.size(), c.records[port]) << c.direction << " port " << port;
            for (const RangeRecord &rec : records) {
                EXPECT_EQ(rec.heading, Heading::None) << c.direction;
                EXPECT_EQ(rec.packet, QByteArray("0123456789")) << c.direction;
            }
        }
        EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("0")) << c.direction;
    }
}

TEST(RangeRun, ReceivedTextIsSplitIntoPacketAndErrors)
{
    struct Case
    {
        QByteArray arrives;
        Heading heading;
        QByteArray unexpected;
        QByteArray packet;
        QByteArray left;   ///< what stays for the next packet
        qint64 counted;    ///< bytes counted as moved by the receive
    };
    const Case cases[] = {
        {"xyzABC", Heading::DataError, "xyz", "ABC", "", 6},
        {"ABCxy", Heading::None, "", "ABC", "xy", 3},
        {"zABCxy", Heading::DataError, "z", "ABC", "xy", 4},
        {"AB", Heading::DataError, "AB", {}, "", 0},      // the time ran out: never shortened
        {"", Heading::DataTimeout, "", {}, "", 0},
    };
    for (const Case &c : cases) {
        RangeRig r;
        r.view.opts.direction = 5;
        r.view.opts.timeStamp = true;
        r.create("ABC");
        const bool timesOut = c.packet.isEmpty();
        if (timesOut)
            r.view.opts.rxTimeout = QStringLiteral("30"); // nothing more is meant to come
        if (!c.arrives.isEmpty())
            r.link.arriveLater(0, c.arrives, 1);
        r.engine.run();
        const QList<RangeRecord> records = r.view.of(0);
        ASSERT_EQ(records.size(), 1) << c.arrives.constData();
        const RangeRecord &rec = records.first();
        EXPECT_TRUE(rec.timeStamp);
        EXPECT_EQ(rec.heading, c.heading) << c.arrives.constData();
        EXPECT_EQ(rec.unexpected, c.unexpected) << c.arrives.constData();
        EXPECT_EQ(rec.packet.value_or(QByteArray()), c.packet) << c.arrives.constData();
        EXPECT_EQ(r.view.stat(Statistic::Errors), c.heading == Heading::None ? QStringLiteral("0") : QStringLiteral("1"));
        // The rest stays as the start of the next packet, and counts when it is handed on.
        EXPECT_EQ(r.engine.takePartialPacket(0), c.left) << c.arrives.constData();
        EXPECT_EQ(r.engine.session().throughputBytes, c.counted + c.left.size()) << c.arrives.constData();
    }
}

TEST(RangeRun, OnlyDisplayErrorsAndBreakOnError)
{
    RangeRig r;
    r.create("ABC");
    r.view.opts.direction = 5;
    r.view.opts.onlyErrors = true;
    r.link.arriveLater(0, "ABC", 1);
    r.engine.run();
    EXPECT_TRUE(r.view.records.isEmpty()); // a good packet leaves the pane as it was

    r.link.arriveLater(0, "xABC", 1);
    r.engine.run();
    ASSERT_EQ(r.view.records.size(), 1);
    EXPECT_EQ(r.view.records[0].second.unexpected, QByteArray("x"));
    EXPECT_FALSE(r.view.records[0].second.packet); // no packet part

    // Break on Error: the first error ends a run that would go on.
    r.view.opts.onlyErrors = false;
    r.view.opts.testType = 4;
    r.view.opts.direction = 3;
    int sends = 0;
    r.link.onSend = [&](int link, const QByteArray &) {
        ++sends;
        r.link.arriveLater(link, sends < 3 ? QByteArray("ABC") : QByteArray("ABD"), 1);
    };
    r.view.opts.rxTimeout = QStringLiteral("50");
    r.engine.run();
    EXPECT_EQ(sends, 3);
    EXPECT_FALSE(r.engine.isRunning());
    EXPECT_EQ(r.view.records.last().second.heading, Heading::DataError);
}

TEST(RangeRun, PacketAndTimeOutInOnePassCountOnce)
{
    // The packet is in the buffer, unannounced, when the time runs out: the
    // last look finds it, and it is a packet, not a time-out as well.
    RangeRig r;
    r.create("ABC");
    r.view.opts.direction = 5;
    r.view.opts.rxTimeout = QStringLiteral("20");
    QTimer::singleShot(1, &r.link, [&] { r.link.rx[0] += "ABC"; });
    r.engine.run();
    ASSERT_EQ(r.view.records.size(), 1);
    EXPECT_EQ(r.view.records[0].second.heading, Heading::None);
    EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("0"));
}

TEST(RangeRun, StatisticsFromIntegerCounts)
{
    // Port 1 <-> Port 2 with nothing coming back: two time-outs a run.
    RangeRig r;
    r.create("ABC");
    r.view.opts.direction = 2;
    r.view.opts.rxTimeout = QStringLiteral("10");
    r.engine.run();
    EXPECT_EQ(r.view.stat(Statistic::Runs), QStringLiteral("1"));
    EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("2"));
    EXPECT_EQ(r.view.stat(Statistic::PercentGood), QStringLiteral("0%"));
    EXPECT_EQ(r.view.barWidth, 240);

    // Thousands separators come from the count, never from a label read back.
    r.engine.session().errors = 999;
    r.engine.countError();
    EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("1,000"));

    // Send Only never counts an error.
    RangeRig s;
    s.create("ABC");
    s.view.opts.direction = 4;
    s.view.opts.testType = 2;
    s.view.opts.runs = QStringLiteral("5");
    s.engine.run();
    EXPECT_EQ(s.view.stat(Statistic::Runs), QStringLiteral("5"));
    EXPECT_EQ(s.view.stat(Statistic::PercentGood), QStringLiteral("100%"));
}

TEST(RangeRun, ThroughputOnceASecond)
{
    RangeRig r;
    r.create(QByteArray(600, 'a'));
    r.view.opts.testType = 2;
    r.view.opts.runs = QStringLiteral("3");
    r.link.onSend = [&r](int link, const QByteArray &data) {
        r.clock.now += 1000;
        r.link.arriveLater(link, data, 0);
    };
    r.engine.run();
    // 1,200 bytes (600 out, 600 back) a second: 12,000 bps, smoothed.
    EXPECT_EQ(r.view.history[Statistic::Throughput], texts({"3,600.0bps", "6,120.0bps", "7,884.0bps"}));
    EXPECT_EQ(r.view.caps, 3);
    // A gap of three seconds spreads its bytes over all three.
    r.view.history.clear();
    r.view.opts.runs = QStringLiteral("1");
    r.link.onSend = [&r](int link, const QByteArray &data) {
        r.clock.now += 3000;
        r.link.arriveLater(link, data, 0);
    };
    r.engine.run();
    // 1,200 bytes in 3 s: 4,000 bps, a third of it from the new run's zero.
    EXPECT_EQ(r.view.history[Statistic::Throughput], texts({"1,200.0bps"}));
}

TEST(RangeRun, StopAtAnyPointEndsTheRun)
{
    struct Case
    {
        const char *where;
        std::function<void(RangeRig &)> setUp;
    };
    const Case cases[] = {
        {"in the transmit delay",
         [](RangeRig &r) {
             r.view.opts.txDelay = QStringLiteral("60000");
         }},
        {"waiting for a packet",
         [](RangeRig &r) {
             r.view.opts.rxTimeout = QStringLiteral("60000");
         }},
        {"in a continuous run",
         [](RangeRig &r) {
             r.view.opts.testType = 0;
             r.link.forward(0, 0);
         }},
        {"in a script delay",
         [](RangeRig &r) {
             r.useScript({{0, 'D', {}, 60000}});
         }},
        {"in the QM6430 set-up",
         [](RangeRig &r) {
             r.state.productIndex = QM6430;
             r.view.opts.api = true; // the module never answers
         }},
        {"waiting for the QM6490 handshake",
         [](RangeRig &r) {
             r.state.productIndex = QM6490;
             r.link.modemLines[0] = true; // DSR never pulses
             r.view.opts.testType = 0;
         }},
    };
    for (const Case &c : cases) {
        RangeRig r;
        r.create("ABC");
        c.setUp(r);
        r.stopAfter(30);
        r.engine.run();
        EXPECT_FALSE(r.engine.isRunning()) << c.where;
        EXPECT_TRUE(r.state.stopRequested.isOn()) << c.where;
        EXPECT_EQ(Waiter::depth(), 0) << c.where;
        EXPECT_EQ(r.view.activities.last(), QStringLiteral("Communications Idle")) << c.where;
        EXPECT_TRUE(r.view.activities.contains(QStringLiteral("Communications idle"))) << c.where; // Stop's own text
        EXPECT_FALSE(r.link.rts[0].last()) << c.where;
    }
}

TEST(RangeRun, RunDoesNothingWhileRunningOrWhileARadioOperationRuns)
{
    RangeRig r;
    r.create("ABC");
    r.view.opts.testType = 0;
    r.link.forward(0, 0);
    int nested = 0;
    QTimer::singleShot(20, &r.link, [&] {
        r.engine.run(); // F10 again: nothing
        ++nested;
        r.engine.stop();
    });
    r.engine.run();
    EXPECT_EQ(nested, 1);
    EXPECT_FALSE(r.engine.isRunning());

    RadioOperationGuard radio(&r.state);
    const qsizetype sent = r.link.sent[0].size();
    r.engine.run();
    EXPECT_EQ(r.link.sent[0].size(), sent);
}

TEST(RangeRun, ClearDuringARunRestartsTheCounts)
{
    RangeRig r;
    r.create("ABC");
    r.view.opts.testType = 2;
    r.view.opts.runs = QStringLiteral("6");
    int sends = 0;
    r.link.echoCounting(&sends, 4, [&] { r.engine.clear(); });
    r.engine.run();
    // The test went on, and its count of runs started again: 3 before, 6 after.
    EXPECT_EQ(sends, 9);
    EXPECT_EQ(r.view.panesCleared, 1);
    EXPECT_EQ(r.view.stat(Statistic::Runs), QStringLiteral("6"));
    EXPECT_EQ(r.view.history[Statistic::Remaining].last(), QStringLiteral("0"));
}

TEST(RangeScript, StepsRunInOrderAndBreakEndsTheScript)
{
    RangeRig r;
    r.view.opts.testType = 0;
    r.link.forward(0, 1);
    r.useScript({
        {0, 'P', {}, 1},
        {0, 'T', "AB", 300},
        {1, 'R', "A?", 400},
        {1, 'U', {}, 25},
        {0, 'D', {}, 5},
        {0, 'W', {}, 0},
        {0, 'B', {}, 0},
        {0, 'S', "never", 0},
    });
    r.engine.run();
    EXPECT_EQ(r.messages.texts, QStringList{QStringLiteral("End of Script.")});
    EXPECT_EQ(r.link.sent[0], QList<QByteArray>{"AB"});
    ASSERT_EQ(r.view.of(1).size(), 1);
    EXPECT_EQ(r.view.of(1)[0].packet, QByteArray("AB"));
    EXPECT_EQ(r.view.rxTimeouts, texts({"300", "400"}));
    EXPECT_EQ(r.link.breaks, (QList<std::pair<int, int>>{{1, 25}}));
    EXPECT_EQ(r.link.rts[0].first(), true);
    EXPECT_EQ(r.engine.rxPattern(1), QByteArray("A?")); // the R step's pattern stays
}

TEST(RangeScript, ScriptWithoutBreakRepeats)
{
    RangeRig r;
    r.view.opts.testType = 0;
    r.useScript({{0, 'S', "x", 0}, {0, 'D', {}, 1}});
    int sends = 0;
    r.link.onSend = [&](int, const QByteArray &) {
        if (++sends == 5)
            r.engine.stop();
    };
    r.engine.run();
    EXPECT_EQ(sends, 5);
    EXPECT_EQ(r.view.stat(Statistic::Runs), QStringLiteral("5")); // one pass an iteration
}

TEST(RangeScript, WaitForDsrPulse)
{
    // With modem lines: a pulse ends the wait; the script goes on either way.
    RangeRig r;
    r.link.modemLines[0] = true;
    r.useScript({{0, 'W', {}, 0}, {0, 'S', "after", 0}});
    r.link.dsrReads[0] = {false, false, true, false};
    r.engine.run();
    EXPECT_EQ(r.link.sent[0], QList<QByteArray>{"after"});

    // No pulse: the step gives up (after its second) and the script goes on.
    r.link.sent[0].clear();
    r.engine.run();
    EXPECT_EQ(r.link.sent[0], QList<QByteArray>{"after"});
}

TEST(RangeFraming, Qm6490LengthPrefixAndPreamble)
{
    RangeRig r(QM6490);
    r.create("ABCDE");
    r.link.onSend = [&r](int link, const QByteArray &data) {
        // The far module gives out the length and the data.
        ASSERT_TRUE(data.startsWith("UUU:"));
        r.link.arriveLater(1 - link, data.mid(4), 1);
    };
    r.view.opts.direction = 0;
    r.engine.run();
    EXPECT_EQ(r.link.sent[0], QList<QByteArray>{QByteArray("UUU:\x00\x05" "ABCDE", 11)});
    ASSERT_EQ(r.view.of(1).size(), 1);
    EXPECT_EQ(r.view.of(1)[0].heading, Heading::None);
    EXPECT_EQ(r.view.of(1)[0].packet, QByteArray("ABCDE")); // shown without its length
    EXPECT_EQ(r.view.activities.first(),
              QStringLiteral("Scripting.  The Program/Normal switch must be set to Program."));
    // A second run sends the same prefix, not a doubled one.
    r.engine.run();
    EXPECT_EQ(r.link.sent[0].last(), r.link.sent[0].first());

    // 300 bytes: 01 2C in front; the receive side expects them too.
    RangeRig big(QM5910);
    big.create(QByteArray(300, '?'));
    big.link.onSend = [&big](int link, const QByteArray &data) { big.link.arriveLater(link, data.mid(4), 1); };
    big.engine.run();
    EXPECT_EQ(big.link.sent[0].first().mid(4, 2), QByteArray("\x01\x2C", 2));
    EXPECT_EQ(big.view.stat(Statistic::Errors), QStringLiteral("0"));
    EXPECT_EQ(big.engine.session().throughputBytes, 4 + 2 + 300 + 302);
}

TEST(RangeFraming, Qm6490HandshakeOnModemLines)
{
    // No DSR pulse: nothing goes out, RTS is low, the output is dropped,
    // the bytes still count, and the receive times out.
    RangeRig r(QM6490);
    r.create("ABCDE");
    r.link.modemLines[0] = true;
    r.view.opts.rxTimeout = QStringLiteral("20");
    r.engine.run();
    EXPECT_TRUE(r.link.sent[0].isEmpty());
    EXPECT_EQ(r.link.discards[0], 1);
    EXPECT_FALSE(r.link.rts[0].last());
    EXPECT_EQ(r.view.of(0).size(), 1);
    EXPECT_EQ(r.view.of(0)[0].heading, Heading::DataTimeout);
    EXPECT_EQ(r.engine.session().throughputBytes, 11);

    // A pulse: RTS up, the data out, RTS down once the output has gone.
    RangeRig p(QM6490);
    p.create("ABCDE");
    p.link.modemLines[0] = true;
    p.link.forward(0, 0);
    p.link.dsrReads[0] = {false, true, true, false};
    p.engine.run();
    ASSERT_EQ(p.link.sent[0].size(), 1);
    EXPECT_TRUE(p.link.rts[0].contains(true));
    EXPECT_EQ(p.link.discards[0], 0);
}

TEST(RangeFraming, PacketsTooLongForTheLengthAreRefused)
{
    RangeRig r(QM6490);
    r.create(QByteArray(65536, 'x'));
    r.engine.run();
    ASSERT_EQ(r.messages.texts.size(), 1);
    EXPECT_TRUE(r.messages.texts[0].contains(QStringLiteral("65,535")));
    EXPECT_TRUE(r.link.sent[0].isEmpty());

    // API data frames longer than a 9,999-byte packet's are taken for noise
    // on receipt, so no longer packet goes out in API mode: neither the
    // data of a run nor a script's send step.
    struct ApiCase
    {
        const char *name;
        QByteArray data;
        bool script;
    };
    const ApiCase apiCases[] = {
        {"data of 10,000 bytes", QByteArray(10000, 'x'), false},
        {"data of 65,524 bytes", QByteArray(65524, 'x'), false},
        {"a script sending 10,000 bytes", QByteArray(10000, 'x'), true},
    };
    for (const ApiCase &c : apiCases) {
        RangeRig api(QM6430);
        if (c.script)
            api.useScript({{0, 'S', "short", 0}, {1, 'T', c.data, 0}});
        else
            api.create(c.data);
        api.view.opts.api = true;
        api.stopAfter(500); // a run that was let start waits for a set-up no module answers
        api.engine.run();
        ASSERT_EQ(api.messages.texts.size(), 1) << c.name;
        EXPECT_TRUE(api.messages.texts[0].contains(QStringLiteral("9,999"))) << c.name;
        EXPECT_TRUE(api.link.sent[0].isEmpty()) << c.name; // not even the set-up
    }
}

TEST(RangeScript, ScriptLoadedDuringARunTakesEffectAtTheNextStep)
{
    // The step that waits finishes with what it holds; the pass goes on at
    // the next step of the new script.
    struct Case
    {
        const char *name;
        Stimulus waiting;
    };
    const Case cases[] = {
        {"during a delay", {0, 'D', {}, 400}},
        {"during a receive", {0, 'R', "never comes", 100}},
        {"during a send's delay", {0, 'S', "a-late", 0}},
    };
    for (const Case &c : cases) {
        RangeRig r;
        r.view.opts.testType = 0;
        if (c.waiting.type == 'S')
            r.view.opts.txDelay = QStringLiteral("300");
        r.useScript({{0, 'S', "a1", 0}, c.waiting, {0, 'S', "a2", 0}, {0, 'B', {}, 0}});
        r.link.onSend = [&r](int, const QByteArray &data) {
            if (data != "a1")
                return;
            QTimer::singleShot(0, &r.link, [&r] {
                r.engine.setScript({{0, 'S', "b0", 0}, {0, 'S', "b1", 0}, {0, 'S', "b2", 0}, {0, 'B', {}, 0}});
            });
        };
        r.engine.run();
        const QList<QByteArray> expected = c.waiting.type == 'S' ? QList<QByteArray>{"a1", "a-late", "b2"}
                                                                 : QList<QByteArray>{"a1", "b2"};
        EXPECT_EQ(r.link.sent[0], expected) << c.name;
        EXPECT_EQ(r.messages.texts, QStringList{QStringLiteral("End of Script.")}) << c.name;
    }
}

TEST(RangeScript, ReceiveStepWithEmptyDataTakesAnyBytes)
{
    // An empty pattern is found in any bytes, as "*" with nothing between
    // the stars: an empty packet, and the bytes stay for the next step.
    RangeRig r;
    r.link.forward(0, 0);
    r.useScript({{0, 'S', "xyz", 0}, {0, 'R', {}, 500}, {0, 'C', "xyz", 500}});
    r.engine.run();
    const QList<RangeRecord> records = r.view.of(0);
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].heading, Heading::None);
    EXPECT_EQ(records[0].packet, QByteArray(""));
    EXPECT_EQ(records[1].heading, Heading::None);
    EXPECT_EQ(records[1].packet, QByteArray("xyz"));
    EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("0"));
}

TEST(RangeRun, TimedTestCountsOnlyWhileItIsTimed)
{
    // Each send takes 100 s. The test type changes right after the send
    // given; a timed test of 300 s counts from the moment it is chosen.
    struct Case
    {
        const char *name;
        int startType;
        QList<std::pair<int, int>> switches; ///< send number, test type chosen
        QStringList remaining;
        int sends;
    };
    const Case cases[] = {
        {"timed after 600 s of a continuous run", 0, {{6, 1}},
         texts({"00:05:00", "00:03:20", "00:01:40", "00:00:00"}), 9},
        {"timed, continuous for 300 s, timed again", 1, {{2, 0}, {5, 1}},
         texts({"00:03:20", "00:01:40", "00:00:00"}), 6},
    };
    for (const Case &c : cases) {
        RangeRig r;
        r.create("ping");
        r.view.opts.testType = c.startType;
        r.view.opts.testTime = QStringLiteral("300");
        int sends = 0;
        r.link.onSend = [&](int link, const QByteArray &data) {
            ++sends;
            r.clock.now += 100000;
            for (const auto &[at, type] : c.switches) {
                if (at == sends) {
                    r.view.opts.testType = type;
                    r.engine.followTestType(type);
                }
            }
            if (sends > 20)
                r.engine.stop();
            r.link.arriveLater(link, data, 0);
        };
        r.engine.run();
        EXPECT_EQ(r.view.history[Statistic::Remaining], c.remaining) << c.name;
        EXPECT_EQ(sends, c.sends) << c.name;
    }
}

TEST(RangeFraming, Qm6490ShowsThePacketLessTwoOfThePatternLength)
{
    // A QM6490 shows the last (pattern length - 2) characters of a packet,
    // the pattern's length counted as the characters it stands for: an
    // escape such as "[?]" is one. The two bytes of length are never shown.
    struct Case
    {
        QByteArray data;
        QByteArray pattern;
        QByteArray shown;
    };
    const Case cases[] = {
        {QByteArray("\x00\x05" "ABCDE", 7), QByteArray("\x00\x05" "ABCDE", 7), "ABCDE"},
        {QByteArray("\x00\x03" "AB?", 5), QByteArray("\x00\x03" "AB[?]", 7), "AB?"},
        {QByteArray("\x00\x03" "AB?", 5), QByteArray("\x00\x03" "AB?", 5), "AB?"},
        {QByteArray("\x00\x23" "x", 3), QByteArray("\x00[#]" "x", 5), "x"},
        {QByteArray("\x00\x04" "[*#]", 6), QByteArray("\x00\x04" "[[][*][#]]", 12), "[*#]"},
        {"AZ", "AZ", ""},
    };
    for (const Case &c : cases) {
        RangeRig r(QM6490);
        r.link.onSend = [&r](int link, const QByteArray &data) { r.link.arriveLater(link, data.mid(4), 1); };
        r.useScript({{0, 'S', c.data, 0}, {0, 'C', c.pattern, 500}});
        r.engine.run();
        ASSERT_EQ(r.view.of(0).size(), 1) << c.pattern.toHex().constData();
        EXPECT_EQ(r.view.of(0)[0].heading, Heading::None) << c.pattern.toHex().constData();
        EXPECT_EQ(r.view.of(0)[0].packet, c.shown) << c.pattern.toHex().constData();
    }

    // Generated or file data: the far module gives the data out behind their
    // length, and the data alone are shown, whatever the length bytes or the
    // data hold (lengths 35, 42, 63 and 91 give a second length byte of "#",
    // "*", "?" or "[").
    auto cycle = [](int n) {
        QByteArray out;
        for (int i = 0; i < n; ++i)
            out += "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"[i % 62];
        return out;
    };
    struct DataCase
    {
        int product;
        QByteArray data;
        QByteArray before; ///< bytes the far end gives out ahead of the packet
    };
    const DataCase dataCases[] = {
        {QM6490, cycle(35), {}},
        {QM6490, cycle(42), {}},
        {QM6490, cycle(63), {}},
        {QM6490, cycle(91), {}},
        {QM6490, "A?B", {}},
        {QM6490, "*", {}},
        {QM6490, "[x]#", {}},
        {QM6490, "??**[[##", {}},
        {QM6490, cycle(62) + "?", {}},
        {QM6490, cycle(5), {}},
        {QM5910, "A?B", {}},
        {QM5910, cycle(91), {}},
        {QM6490, "A?B", "zz"},
        {QM6490, cycle(63), "z"},
    };
    for (const DataCase &c : dataCases) {
        RangeRig r(c.product);
        r.create(c.data);
        r.view.opts.direction = 0;
        r.link.onSend = [&r, &c](int link, const QByteArray &data) {
            r.link.arriveLater(1 - link, c.before + data.mid(4), 1);
        };
        r.engine.run();
        const QByteArray name = c.before.toHex() + '/' + c.data.toHex();
        ASSERT_EQ(r.view.of(1).size(), 1) << name.constData();
        const RangeRecord rec = r.view.of(1)[0];
        EXPECT_EQ(rec.heading, c.before.isEmpty() ? Heading::None : Heading::DataError) << name.constData();
        EXPECT_EQ(rec.unexpected, c.before) << name.constData();
        EXPECT_EQ(rec.packet, c.data) << name.constData();
    }
}

TEST(RangeRun, LongWildcardPatternLetsTheWindowRunWhileItIsMatched)
{
    // 300 "[AB]" then "X" against 600 bytes: some 90,000 bytes compared, in
    // parts of at most 1,000, with the event loop running between them.
    QByteArray pattern;
    for (int i = 0; i < 300; ++i)
        pattern += "[AB]";
    pattern += "X";
    RangeRig r;
    r.useScript({{0, 'C', pattern, 5000}});
    r.engine.session().scanner[0].setWorkPerScan(1000);
    int ticks = -1;
    QTimer tick;
    tick.setInterval(0);
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] {
        if (ticks >= 0)
            ++ticks;
    });
    tick.start();
    QTimer::singleShot(1, &r.link, [&] {
        ticks = 0;
        r.link.arrive(0, QByteArray(600, 'A') + "X");
    });
    int ticksAtRecord = -1;
    r.view.onRecord = [&](int, const RangeRecord &) { ticksAtRecord = ticks; };
    r.engine.run();
    EXPECT_GE(ticksAtRecord, 10);
    ASSERT_EQ(r.view.of(0).size(), 1);
    EXPECT_EQ(r.view.of(0)[0].heading, Heading::DataError);
    EXPECT_EQ(r.view.of(0)[0].unexpected, QByteArray(300, 'A'));
    EXPECT_EQ(r.view.of(0)[0].packet, QByteArray(300, 'A') + "X");
}
