#include "base/flag.h"
#include "base/timers.h"
#include "base/waiter.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>

using namespace veltrio;

namespace {
class Source : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void arrived();
};
} // namespace

TEST(Waiter, WakesOnData)
{
    Source src;
    QByteArray buffer;
    QTimer::singleShot(20, &src, [&] { buffer = "OK"; emit src.arrived(); });
    Waiter w(5000);
    w.wakeOn(&src, &Source::arrived);
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(w.wait([&] { return buffer == "OK"; }), Waiter::Result::Done);
    EXPECT_LT(t.elapsed(), 4000); // woke on the data, not the deadline
}

TEST(Waiter, ConditionAlreadyTrueDoesNotWait)
{
    Waiter w(5000);
    EXPECT_EQ(w.wait([] { return true; }), Waiter::Result::Done);
    EXPECT_EQ(Waiter::depth(), 0);
}

TEST(Waiter, DeadlineSetsExpiredFlag)
{
    Flag expired;
    Waiter w(30);
    w.markExpiredIn(&expired);
    EXPECT_EQ(w.wait([] { return false; }), Waiter::Result::Expired);
    EXPECT_TRUE(expired.isOn());
}

TEST(Waiter, ReplyPresentAtDeadlineStillCounts)
{
    // The data lands without a wake signal; only the deadline's last look sees it.
    bool ready = false;
    QObject ctx;
    QTimer::singleShot(5, &ctx, [&] { ready = true; });
    Waiter w(40);
    EXPECT_EQ(w.wait([&] { return ready; }), Waiter::Result::Done);
}

TEST(Waiter, StopFlagEndsWait)
{
    Flag stop;
    QObject ctx;
    QTimer::singleShot(20, &ctx, [&] { stop.turnOn(); });
    Waiter w(-1);
    w.stopOn(&stop);
    EXPECT_EQ(w.wait([] { return false; }), Waiter::Result::Stopped);
}

TEST(Waiter, StopFlagAlreadyOnReturnsAtOnce)
{
    Flag stop(true);
    Waiter w(5000);
    w.stopOn(&stop);
    EXPECT_EQ(w.sleep(), Waiter::Result::Stopped);
}

TEST(Waiter, NestedWaitsTrackDepth)
{
    Flag stopOuter;
    int innerDepth = -1;
    QObject ctx;
    QTimer::singleShot(5, &ctx, [&] {
        Waiter inner(10);
        QTimer::singleShot(1, &ctx, [&] { innerDepth = Waiter::depth(); });
        inner.sleep();
        stopOuter.turnOn();
    });
    Waiter outer(5000);
    outer.stopOn(&stopOuter);
    EXPECT_EQ(outer.sleep(), Waiter::Result::Stopped);
    EXPECT_EQ(innerDepth, 2);
    EXPECT_EQ(Waiter::depth(), 0);
}

TEST(Waiter, EachWaitHasItsOwnDeadline)
{
    // One waiter, two waits: the first runs out, the second ends on its
    // data; neither leaves a deadline behind for the other.
    Source src;
    Flag expired;
    bool ready = false;
    Waiter w(100);
    w.wakeOn(&src, &Source::arrived);
    w.markExpiredIn(&expired);
    EXPECT_EQ(w.wait([&] { return ready; }), Waiter::Result::Expired);
    EXPECT_TRUE(expired.isOn());
    QTimer::singleShot(0, &src, [&] { ready = true; emit src.arrived(); });
    EXPECT_EQ(w.wait([&] { return ready; }), Waiter::Result::Done);
    EXPECT_FALSE(expired.isOn());
    EXPECT_EQ(Waiter::depth(), 0);
}

TEST(Waiter, AWaitAfterAShortOneStillWaitsItsWholeDeadline)
{
    // A wait that ends on its data leaves its deadline's timer running for
    // the next; that timer is due before the next wait's deadline, which
    // must not end early because of it.
    Source src;
    bool ready = false;
    Waiter w(300);
    w.wakeOn(&src, &Source::arrived);
    QTimer::singleShot(0, &src, [&] { ready = true; emit src.arrived(); });
    ASSERT_EQ(w.wait([&] { return ready; }), Waiter::Result::Done);
    QThread::msleep(150); // the earlier timer is now due 150 ms into the next wait
    QElapsedTimer t;
    t.start();
    EXPECT_EQ(w.sleep(), Waiter::Result::Expired);
    EXPECT_GE(t.elapsed(), 300);
}

TEST(Waiter, IdleWaitUsesLittleCpu)
{
    // Not a timing assertion: a spinning wait burns its whole wall time in CPU.
    Waiter w(300);
    const std::clock_t c0 = std::clock();
    w.sleep();
    const double cpuMs = double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
    EXPECT_LT(cpuMs, 150.0);
}

TEST(Watchdog, IntervalFromBaud)
{
    struct Case { const char *baud; int ms; };
    const Case cases[] = {{"110", 65535}, {"300", 33333}, {"1200", 8333}, {"2400", 4167},
                          {"4800", 3000}, {"9600", 3000}, {"115200", 3000}};
    for (const Case &c : cases)
        EXPECT_EQ(watchdogIntervalMs(QString::fromLatin1(c.baud)), c.ms) << c.baud;
    EXPECT_FALSE(watchdogIntervalMs(QString()).has_value());
    EXPECT_FALSE(watchdogIntervalMs(QStringLiteral("fast")).has_value());
    EXPECT_FALSE(watchdogIntervalMs(QStringLiteral("0")).has_value());
    EXPECT_FALSE(watchdogIntervalMs(QStringLiteral("-9600")).has_value());
}

#include "test_waiter.moc"
