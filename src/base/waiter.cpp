#include "base/waiter.h"

namespace veltrio {

namespace {
int gDepth = 0;
} // namespace

Waiter::Waiter(int deadlineMs)
    : mDeadlineMs(deadlineMs)
{
    mDeadline.setSingleShot(true);
    mDeadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&mDeadline, &QTimer::timeout, &mLoop, [this] {
        if (mFinished)
            return;
        // The condition wins over the deadline when both are due.
        if (mDone && mDone()) {
            mResult = Result::Done;
        } else {
            mResult = Result::Expired;
            if (mExpiredFlag)
                mExpiredFlag->turnOn();
        }
        mFinished = true;
        mLoop.quit();
    });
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
    if (mDone()) {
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
    mLoop.quit();
}

Waiter::Result Waiter::wait(const std::function<bool()> &done)
{
    mDone = done;
    mFinished = false;
    if (mExpiredFlag)
        mExpiredFlag->turnOff();

    check();
    if (mFinished)
        return mResult;

    if (mDeadlineMs >= 0)
        mDeadline.start(mDeadlineMs);

    ++gDepth;
    mLoop.exec();
    --gDepth;
    mDeadline.stop();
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
