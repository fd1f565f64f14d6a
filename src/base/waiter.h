#pragma once

#include "base/flag.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QTimer>

#include <functional>

namespace veltrio {

/// The single wait primitive of the program. A wait runs a local event loop
/// that wakes when one of its wake signals fires (arriving data, say), when
/// its own deadline passes or when a stop flag turns on. It never spins: an
/// idle wait sleeps in the event loop.
///
/// The condition is tested before the wait starts, on every wake, and once
/// more when the deadline passes, so a reply that arrives together with the
/// deadline still counts.
class Waiter
{
public:
    enum class Result { Done, Expired, Stopped };

    /// \a deadlineMs below 0 waits without a deadline (a stop flag must end it).
    explicit Waiter(int deadlineMs);
    ~Waiter();

    Waiter(const Waiter &) = delete;
    Waiter &operator=(const Waiter &) = delete;

    /// Re-test the condition whenever \a sender emits \a signal.
    template<typename Sender, typename Signal>
    void wakeOn(const Sender *sender, Signal signal)
    {
        mConnections.append(QObject::connect(sender, signal, &mLoop, [this] { check(); }));
    }

    /// End the wait with Result::Stopped when \a flag is (or turns) on.
    void stopOn(const Flag *flag);

    /// Set \a flag when the deadline passes (the shared WaitExpired).
    void markExpiredIn(Flag *flag) { mExpiredFlag = flag; }

    /// Waits until \a done answers true, the deadline passes or a stop flag is on.
    Result wait(const std::function<bool()> &done);

    /// Waits only for the deadline (or a stop flag): a timed pause that keeps
    /// the window alive.
    Result sleep() { return wait([] { return false; }); }

    /// How many waits are running on the call stack now.
    static int depth();

    /// Emits idle() whenever the last running wait has returned.
    static QObject *tracker();

private:
    /// Runs the passes of the event loop; the deadline is a timer of its
    /// own, which costs far less per wait than a QTimer.
    class Loop : public QEventLoop
    {
    public:
        explicit Loop(Waiter *waiter) : mWaiter(waiter) {}

    protected:
        void timerEvent(QTimerEvent *event) override;

    private:
        Waiter *mWaiter;
    };

    void check();
    void deadlinePassed();

    int mDeadlineMs;
    Loop mLoop{this};
    QDeadlineTimer mDeadline;
    int mDeadlineTimer = 0;
    QList<const Flag *> mStopFlags;
    QList<QMetaObject::Connection> mConnections;
    Flag *mExpiredFlag = nullptr;
    const std::function<bool()> *mDone = nullptr;
    Result mResult = Result::Expired;
    bool mFinished = false;
};

/// Emits idle() when no wait is running any more.
class WaitTracker : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void idle();
};

} // namespace veltrio
