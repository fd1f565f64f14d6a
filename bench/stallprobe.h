#pragma once
// How long the event loop stood still: the longest gap between ticks of a
// 1 ms timer while it runs. Shared by the benchmarks that measure stalls.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace veltrio::bench {

class StallProbe
{
public:
    StallProbe()
    {
        mTimer.setInterval(1);
        mTimer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&mTimer, &QTimer::timeout, [this] { mLongest = std::max(mLongest, mClock.restart()); });
    }
    void start()
    {
        mLongest = 0;
        mClock.start();
        mTimer.start();
    }
    /// Stops the probe; the longest gap in ms, the time since the last tick included.
    qint64 stop()
    {
        mTimer.stop();
        return std::max(mLongest, mClock.elapsed());
    }

private:
    QTimer mTimer;
    QElapsedTimer mClock;
    qint64 mLongest = 0;
};

/// Runs the event loop until \a done, or \a safetyMs as a safety net (false then).
/// It sleeps in the event loop between passes, as the program's waits do,
/// so it takes no CPU from the code it measures: \a done is tested after
/// each pass, and a timer wakes it at the safety net when nothing else
/// does. (QCoreApplication::processEvents(flags, maxtime) would not sleep:
/// that overload ignores WaitForMoreEvents, and the loop would spin.)
inline bool runUntil(const std::function<bool()> &done, int safetyMs)
{
    const QDeadlineTimer deadline(safetyMs, Qt::PreciseTimer);
    QEventLoop loop;
    QTimer safety;
    safety.setSingleShot(true);
    safety.setTimerType(Qt::PreciseTimer);
    while (!done()) {
        const qint64 left = deadline.remainingTime();
        if (left == 0)
            return false;
        if (!safety.isActive())
            safety.start(int(left));
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::EventLoopExec);
    }
    return true;
}

} // namespace veltrio::bench
