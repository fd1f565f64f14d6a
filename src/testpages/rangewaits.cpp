#include "testpages/rangewaits.h"

#include "base/flag.h"
#include "radio/apiframereceiver.h"
#include "radio/transactionlink.h"

#include <QElapsedTimer>
#include <QTimer>

namespace veltrio::rangewaits {

void yieldOnce(const Flag &stop)
{
    Waiter w(0);
    w.stopOn(&stop);
    w.sleep();
}

bool pause(int ms, const Flag &stop)
{
    Waiter w(qMax(ms, 0));
    w.stopOn(&stop);
    return w.sleep() != Waiter::Result::Stopped;
}

bool letWaitingBytesIn(TransactionLink &links, int port, const Flag &stop, const Clock &clock)
{
    QElapsedTimer monotonic;
    monotonic.start();
    // Rounded up, so that no pass starts once the time is up.
    const Clock now = clock ? clock : Clock([&monotonic] { return (monotonic.nsecsElapsed() + 999999) / 1000000; });
    const qint64 start = now();
    qint64 letIn = 0;
    while (!stop.isOn() && letIn < kLetInBytes) {
        const qint64 left = kLetInMs - (now() - start);
        if (left <= 0 || links.bytesWaiting(port) <= 0)
            break;
        // What waits is brought by the port's own notification, never read
        // here; each pass waits for it to come.
        const qint64 before = links.rxReceived(port);
        bool arrived = false;
        QObject context;
        QObject::connect(&links, &TransactionLink::rxAppended, &context, [&](int link) {
            arrived = arrived || link == port;
        });
        Waiter w(int(qMin(left, qint64(kLetInMs))));
        w.wakeOn(&links, &TransactionLink::rxAppended);
        w.stopOn(&stop);
        w.wait([&] { return arrived; });
        letIn += links.rxReceived(port) - before;
    }
    return !stop.isOn();
}

bool takeFramesAtDeadline(TransactionLink &links, ApiFrameReceiver &frames, int port, const Flag &stop)
{
    if (!letWaitingBytesIn(links, port, stop))
        return false;
    frames.takeFramesAtDeadline(port);
    return true;
}

Waiter::Result forData(TransactionLink &links, int deadlineMs, const Flag &stop, const std::function<bool()> &done)
{
    Waiter w(deadlineMs);
    w.wakeOn(&links, &TransactionLink::rxAppended);
    w.stopOn(&stop);
    return w.wait(done);
}

Waiter::Result forFrames(TransactionLink &links, ApiFrameReceiver &frames, int port, int deadlineMs,
                         const Flag &stop, const std::function<bool()> &done)
{
    Waiter w(deadlineMs);
    w.wakeOn(&links, &TransactionLink::rxAppended);
    w.wakeOn(&frames, &ApiFrameReceiver::silenceEnded);
    w.stopOn(&stop);
    const Waiter::Result result = w.wait([&] {
        frames.takeFrames(port);
        return done();
    });
    if (result != Waiter::Result::Expired || stop.isOn())
        return result;
    if (!takeFramesAtDeadline(links, frames, port, stop))
        return Waiter::Result::Stopped;
    return done() ? Waiter::Result::Done : result;
}

Waiter::Result forScan(TransactionLink &links, int deadlineMs, const Flag &stop, const Scan &scan)
{
    // A slice marks its pass of the event loop as used; the next pass,
    // told by a timer of no delay, frees it and goes on with what is left.
    bool sliced = false;
    QTimer nextPass;
    nextPass.setSingleShot(true);
    QObject::connect(&nextPass, &QTimer::timeout, &nextPass, [&] { sliced = false; });
    bool found = false;
    auto slice = [&] {
        if (sliced || stop.isOn() || !scan.workLeft())
            return found;
        sliced = true;
        nextPass.start(0);
        found = scan.slice(QDeadlineTimer(kScanSliceMs, Qt::PreciseTimer));
        return found;
    };

    Waiter w(deadlineMs);
    w.wakeOn(&links, &TransactionLink::rxAppended);
    w.wakeOn(&nextPass, &QTimer::timeout);
    if (scan.frames)
        w.wakeOn(scan.frames, &ApiFrameReceiver::silenceEnded);
    w.stopOn(&stop);
    const Waiter::Result result = w.wait([&] {
        scan.take();
        return slice();
    });
    if (result == Waiter::Result::Expired && scan.atDeadline && !stop.isOn()) {
        scan.atDeadline();
        if (stop.isOn()) // (it may let the event loop run)
            return Waiter::Result::Stopped;
    }
    if (result != Waiter::Result::Expired || !scan.workLeft())
        return result;

    // What came before the deadline is judged whole, as it would have been
    // had every arrival been looked through at once.
    Waiter rest(-1);
    rest.wakeOn(&nextPass, &QTimer::timeout);
    rest.stopOn(&stop);
    const Waiter::Result finished = rest.wait([&] { return !stop.isOn() && (slice() || !scan.workLeft()); });
    if (finished == Waiter::Result::Stopped)
        return finished;
    return found ? Waiter::Result::Done : Waiter::Result::Expired;
}

Waiter::Result polling(int deadlineMs, const Flag &stop, const std::function<bool()> &done, int intervalMs)
{
    QTimer poll;
    poll.setInterval(intervalMs);
    poll.start();
    Waiter w(deadlineMs);
    w.wakeOn(&poll, &QTimer::timeout);
    w.stopOn(&stop);
    return w.wait(done);
}

} // namespace veltrio::rangewaits
