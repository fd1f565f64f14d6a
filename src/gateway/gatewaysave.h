#pragma once

#include "gateway/gatewayrecord.h"

#include <QByteArray>

#include <functional>

namespace veltrio {

class AddpClient;
class Flag;
class Messages;

/// What a save writes to one gateway.
struct GatewaySaveRequest
{
    MacAddress mac{};
    quint32 ip = 0;
    quint32 mask = 0;
    quint32 gateway = 0;
    bool dhcp = false;
    QByteArray password;
};

/// Save Settings of the gateway dialog: write the static addresses, switch
/// DHCP on or off, restart the gateway and poll it until it answers again,
/// then say how it went. Every message of the save is shown here; the
/// caller updates the window after a successful one.
class GatewaySave
{
public:
    enum class Outcome { Saved, NotOpened, Failed, TimedOut, Stopped };

    struct Timing
    {
        int pauseMs = 500;       ///< after each poll
        int limitMs = 60000;     ///< the longest wait for the restarted gateway
        int pollDeadlineMs = 1000; ///< how long one poll waits for the answer
    };
    /// Milliseconds on a monotonic clock.
    using Clock = std::function<qint64()>;
    /// Lets events run for the given milliseconds.
    using Pause = std::function<void(int ms)>;

    /// \a stop (may be null) ends the save quietly, between any two steps.
    GatewaySave(AddpClient *client, Messages *messages, const Flag *stop = nullptr);

    void setTiming(const Timing &timing) { mTiming = timing; }
    void setClock(Clock clock) { mClock = std::move(clock); }
    void setPause(Pause pause) { mPause = std::move(pause); }

    /// The wait's progress in percent: 0 when it starts, then after every
    /// poll; never above 100.
    std::function<void(int percent)> progress;

    /// Runs the save; on Saved \a current holds the record the gateway gave
    /// when it answered again.
    Outcome run(const GatewaySaveRequest &request, GatewayRecord *current);

private:
    bool stopped() const;

    AddpClient *mClient;
    Messages *mMessages;
    const Flag *mStop;
    Timing mTiming;
    Clock mClock;
    Pause mPause;
};

} // namespace veltrio
