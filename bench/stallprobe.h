#pragma once
// How long the event loop stood still: the longest gap between ticks of a
// 1 ms timer while it runs. Shared by the benchmarks that measure stalls.
#include <QCoreApplication>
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
inline bool runUntil(const std::function<bool()> &done, int safetyMs)
{
    QElapsedTimer guard;
    guard.start();
    while (!done()) {
        if (guard.elapsed() > safetyMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

} // namespace veltrio::bench
