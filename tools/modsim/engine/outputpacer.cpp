#include "engine/outputpacer.h"

#include <cmath>

namespace modsim {

OutputPacer::OutputPacer(std::function<void(const QByteArray &)> sink, QObject *parent)
    : QObject(parent), mSink(std::move(sink))
{
    mClock.start();
    mTimer.setSingleShot(true);
    mTimer.setTimerType(Qt::PreciseTimer);
    connect(&mTimer, &QTimer::timeout, this, &OutputPacer::pump);
}

void OutputPacer::push(const QByteArray &bytes, int delayMs)
{
    if (bytes.isEmpty())
        return;
    const double now = double(mClock.elapsed());
    const double start = std::max(now + delayMs, mLineFreeMs);
    mQueue.append({start, bytes, 0});
    mLineFreeMs = start + bytes.size() * msPerByte();
    if (delayMs <= 0 && mBaud <= 0 && mQueue.size() == 1) {
        pump(); // the common case goes out at once
        return;
    }
    schedule();
}

namespace {
// Bytes due within the timer's own resolution go out now rather than a
// whole millisecond late.
constexpr double kToleranceMs = 1.0;
} // namespace

void OutputPacer::pump()
{
    const double now = double(mClock.elapsed()) + kToleranceMs;
    while (!mQueue.isEmpty()) {
        Item &it = mQueue.first();
        if (it.startMs > now)
            break;
        int due = int(it.bytes.size());
        if (msPerByte() > 0)
            due = std::min<int>(due, int(std::floor((now - it.startMs) / msPerByte())) + 1);
        if (due > it.sent) {
            mSink(it.bytes.mid(it.sent, due - it.sent));
            it.sent = due;
        }
        if (it.sent < it.bytes.size())
            break;
        mQueue.removeFirst();
    }
    schedule();
}

void OutputPacer::schedule()
{
    if (mQueue.isEmpty()) {
        mTimer.stop();
        return;
    }
    const Item &it = mQueue.first();
    const double now = double(mClock.elapsed()) + kToleranceMs;
    double next = it.startMs + it.sent * msPerByte();
    const double wait = std::max(0.0, next - now);
    if (msPerByte() <= 0) {
        mTimer.start(int(std::ceil(wait)));
        return;
    }
    // Paced output goes in bursts of up to 5 ms rather than one wake per
    // byte, but a short reply is never held past the time its last byte is due.
    const double lastDue = std::max(0.0, it.startMs + (it.bytes.size() - 1) * msPerByte() - now);
    mTimer.start(int(std::ceil(std::max(wait, std::min(5.0, lastDue)))));
}

} // namespace modsim
