#include "base/waiter.h"

#include <QTimerEvent>

namespace veltrio {

namespace {
int gDepth = 0;
} // namespace

Waiter::Waiter(int deadlineMs)
    : mDeadlineMs(deadlineMs)
{
}

void Waiter::Loop::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == mWaiter->mDeadlineTimer)
        mWaiter->deadlinePassed();
    else
        QEventLoop::timerEvent(event);
}

void Waiter::deadlinePassed()
{
    mLoop.killTimer(mDeadlineTimer); // single shot
    mDeadlineTimer = 0;
    if (!mDone || mFinished)
        return; // left running by a wait that has ended
    // A timer left running by an earlier wait comes before this wait's own
    // deadline: it runs again for what is left of that.
    if (const qint64 leftNs = mDeadline.remainingTimeNSecs(); leftNs > 0) {
        mDeadlineTimer = mLoop.startTimer(int((leftNs + 999'999) / 1'000'000), Qt::PreciseTimer);
        return;
    }
    // The condition wins over the deadline when both are due.
    if (mDone && (*mDone)()) {
        mResult = Result::Done;
    } else {
        mResult = Result::Expired;
        if (mExpiredFlag)
            mExpiredFlag->turnOn();
    }
    mFinished = true;
}

Waiter::~Waiter()
{
    for (const auto &c : std::as_const(mConnections))
        QObject::disconnect(c);
}

void Waiter::stopOn(const Flag *flag)
{
    mStopFlags.append(flag);
    mConnections.append(QObject::connect(flag, &Flag::changed, &mLoop, [this] { check(); }));
}

void Waiter::check()
{
    if (mFinished || !mDone)
        return;
    if ((*mDone)()) {
        mResult = Result::Done;
    } else {
        bool stopped = false;
        for (const Flag *f : std::as_const(mStopFlags))
            stopped = stopped || f->isOn();
        if (!stopped)
            return;
        mResult = Result::Stopped;
    }
    mFinished = true;
}

Waiter::Result Waiter::wait(const std::function<bool()> &done)
{
    // The condition is the caller's, alive for this call only.
    mDone = &done;
    mFinished = false;
    if (mExpiredFlag)
        mExpiredFlag->turnOff();

    check();
    if (mFinished) {
        mDone = nullptr;
        return mResult;
    }

    if (mDeadlineMs >= 0) {
        mDeadline.setRemainingTime(mDeadlineMs, Qt::PreciseTimer);
        // The timer of an earlier wait may still run: it is due no later
        // than this deadline, and when it fires it is moved on to it. So a
        // wait that ends early leaves its timer alone, and the many short
        // waits of a fast link neither register nor remove one each.
        if (mDeadlineTimer == 0)
            mDeadlineTimer = mLoop.startTimer(mDeadlineMs, Qt::PreciseTimer);
    }

    // One pass of the event loop at a time until the wait is decided, with
    // the flags exec() passes. The handler that decides it only notes so:
    // ending an exec()'d loop would wake the dispatcher through its wake-up
    // descriptor, and the next wait would then pass through the loop once
    // more for nothing; three system calls and a pass per exchange.
    ++gDepth;
    while (!mFinished)
        mLoop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::EventLoopExec);
    --gDepth;
    mDone = nullptr;
    if (gDepth == 0)
        emit static_cast<WaitTracker *>(tracker())->idle();
    return mResult;
}

int Waiter::depth()
{
    return gDepth;
}

QObject *Waiter::tracker()
{
    static WaitTracker instance;
    return &instance;
}

} // namespace veltrio
