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
/// DHCP on or off, restart the gateway and poll it until it answers again
/// with what was written, then say how it went. Every message of the save
/// is shown here; \c saved updates the windows before the success message.
///
/// A save succeeds only when the gateway took the settings, did not refuse
/// the restart, and then reports the DHCP choice written and, with DHCP
/// off, the addresses written (with DHCP on its addresses are the DHCP
/// server's to give). A gateway that still reports other settings when the
/// time is up is reported with what it answered.
class GatewaySave
{
public:
    enum class Outcome { Saved, NotOpened, Failed, TimedOut, NotApplied, Stopped };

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

    /// Runs after a successful save with the record the gateway gave when it
    /// answered again, before the success message is shown.
    std::function<void(const GatewayRecord &current)> saved;

    /// Runs the save; on Saved \a current holds the record the gateway gave
    /// when it answered again.
    Outcome run(const GatewaySaveRequest &request, GatewayRecord *current);

    /// True when \a reported shows what \a request wrote.
    static bool reportsWritten(const GatewayRecord &reported, const GatewaySaveRequest &request);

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
