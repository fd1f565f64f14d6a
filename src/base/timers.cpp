#include "base/timers.h"

#include <cfenv>
#include <cmath>

namespace veltrio {

std::optional<int> watchdogIntervalMs(double baud)
{
    if (!(baud > 0) || !std::isfinite(baud))
        return std::nullopt;
    const double raw = (1.0 / baud) * 10 * 1000 * 1000;
    double ms = raw > 1e9 ? 1e9 : std::nearbyint(raw); // current mode: to nearest, ties to even
    if (ms > 65535)
        ms = 65535;
    if (ms < 3000)
        ms = 3000;
    return int(ms);
}

std::optional<int> watchdogIntervalMs(const QString &baudText)
{
    bool ok = false;
    const double baud = baudText.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return watchdogIntervalMs(baud);
}

RadioTimers::RadioTimers(SharedState *state, Messages *messages, QObject *parent)
    : QObject(parent), mState(state), mMessages(messages)
{
    // Their intervals are waits in milliseconds: none may end early, as a
    // coarse timer may by up to 5%.
    for (QTimer *t : {&mTimer2, &mTimer3, &mTimer4}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
    }
    mTimer2.setInterval(5000);
    mTimer3.setInterval(2000);
    mTimer4.setInterval(500);
    connect(&mTimer2, &QTimer::timeout, this, &RadioTimers::onTimer2);
    connect(&mTimer3, &QTimer::timeout, this, &RadioTimers::onTimer3);
    connect(&mTimer4, &QTimer::timeout, this, &RadioTimers::onTimer4);
}

bool RadioTimers::applyWatchdogInterval(const QString &baudText)
{
    const auto ms = watchdogIntervalMs(baudText);
    if (!ms)
        return false;
    mTimer2.setInterval(*ms);
    return true;
}

void RadioTimers::onTimer2()
{
    mTimer2.stop();
    mState->waitExpired.turnOn();
    emit activityText(QString::fromLatin1(kCommunicationFailure));
    mMessages->tell(QString::fromLatin1(kWatchdogMessage));
}

void RadioTimers::onTimer3()
{
    mTimer3.stop();
    mState->waitExpired.turnOn();
}

void RadioTimers::onTimer4()
{
    mTimer4.stop();
    const int pending = mState->commandModeState;
    // An action that waits for another radio operation keeps its state
    // until it has run.
    if (pending != 0 && commandPageAction && !commandPageAction(pending))
        return;
    mState->commandModeState = 0;
}

} // namespace veltrio
