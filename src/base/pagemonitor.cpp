/*
 * Tracks whether a page's receive monitor runs: start() sets it running, counts the start, calls
 * onStart and emits started(); the shared flag turning on calls stop(), which reverses this
 * through onStop and stopped().
 */
#include "base/pagemonitor.h"

#include "base/flag.h"

namespace veltrio {

PageMonitor::PageMonitor(const QString &name, Flag *stopLoops, QObject *parent)
    : QObject(parent), mStopLoops(stopLoops)
{
    setObjectName(name);
    connect(mStopLoops, &Flag::changed, this, [this](bool on) {
        if (on)
            stop();
    });
}

void PageMonitor::start()
{
    if (mRunning || mStopLoops->isOn())
        return;
    mRunning = true;
    ++mStarts;
    if (onStart)
        onStart();
    emit started();
}

void PageMonitor::stop()
{
    if (!mRunning)
        return;
    mRunning = false;
    if (onStop)
        onStop();
    emit stopped();
}

} // namespace veltrio
