#include "testpages/rangewaits.h"

#include "base/flag.h"
#include "radio/transactionlink.h"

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

Waiter::Result forData(TransactionLink &links, int deadlineMs, const Flag &stop, const std::function<bool()> &done,
                       const std::function<bool()> &workLeft)
{
    QTimer again;
    again.setSingleShot(true);
    Waiter w(deadlineMs);
    w.wakeOn(&links, &TransactionLink::rxAppended);
    w.wakeOn(&again, &QTimer::timeout);
    w.stopOn(&stop);
    return w.wait([&] {
        if (done())
            return true;
        if (workLeft && workLeft())
            again.start(0);
        return false;
    });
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
