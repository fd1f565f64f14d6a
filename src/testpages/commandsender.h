#pragma once

#include <QByteArray>
#include <QObject>

#include <functional>

namespace veltrio {

class Links;
class LinksTransactionLink;
class Messages;
class RadioTimers;
class RadioTransaction;
class SettingsStore;
class SharedState;

inline constexpr const char *kEnterCommandModeFailed = "Failed to Enter Command Mode.";

/// What the Command page does with the radio, apart from its controls:
/// sends a command on ActivePort (entering AT command mode first when asked),
/// leaves command mode or resets the radio when Timer4 ticks, and, while its
/// monitor runs, collects each port's reply since the last send.
///
/// The monitor is event driven: bytes that arrive on a port move into that
/// port's reply at once, and bytes on ActivePort restart Timer4 with 500 ms,
/// so the end-of-send action comes 500 ms after the last reply (2000 ms after
/// a send that gets none). While a radio exchange runs (the page's own
/// entering or leaving command mode, or a Read Radio), the bytes are left to
/// it; what remains is picked up when the page's exchange ends.
class CommandSender : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        SharedState *state = nullptr;
        Links *links = nullptr;
        RadioTimers *timers = nullptr;       ///< Timer4
        Messages *messages = nullptr;
        SettingsStore *settings = nullptr;   ///< the reply deadline ("RadioReplyTimeout")
    };

    static constexpr int kSendWaitMs = 2000;
    static constexpr int kReplyPauseMs = 500;
    /// A reply keeps at most this many bytes; later ones are dropped.
    static constexpr qsizetype kReplyCap = 64 * 1024;

    /// Takes over Timer4's end-of-send action.
    explicit CommandSender(const Parts &parts, QObject *parent = nullptr);

    enum class Sent {
        Nothing,        ///< an empty command: nothing happened
        Refused,        ///< another radio operation runs
        EnterFailed,    ///< command mode could not be entered (and was said)
        Sent,           ///< the command went out; Timer4 runs
    };

    /// Sends \a command on ActivePort: with \a commandMode enters AT command
    /// mode first (unless a send already left it pending), with \a reset
    /// the end-of-send action is the soft reset instead of leaving command
    /// mode. The replies are emptied once the command goes out; a QM6430
    /// command gets its checksum.
    Sent send(const QByteArray &command, bool commandMode, bool reset);

    /// The end-of-send action for CommandModeState \a pending (Timer4's tick):
    /// 2 sends CC FF, 1 leaves command mode; results are not reported. While
    /// another radio operation runs, the action waits its turn: false, and it
    /// runs once, with the CommandModeState of that moment, after the
    /// operation has ended (unless a new send restarted Timer4 first).
    bool endOfSend(int pending);

    /// True while an end-of-send action waits for another radio operation.
    bool actionWaiting() const { return mActionWaiting; }

    /// The receive monitor: starts with RTS by product on Port 1 (and on
    /// Port 2 when it is open), ends with RTS low on them.
    void startMonitor();
    void stopMonitor();
    bool monitoring() const { return mMonitoring; }

    /// The reply of \a port since the last send or clearReplies().
    const QByteArray &reply(int port) const { return mReply[port & 1]; }
    void clearReplies();

    /// True while one of the page's exchanges with the radio runs.
    bool busy() const { return mBusy; }

signals:
    /// Bytes were added to the reply of \a port.
    void replyChanged(int port);
    /// Both replies were emptied by a send.
    void repliesCleared();
    void busyChanged(bool busy);

private:
    /// Runs \a run as one radio operation on a transaction of the page's
    /// own; false when it failed or another operation runs.
    bool exchange(const std::function<bool(RadioTransaction &)> &run);
    void take(int link);
    void runWaitingAction();
    void takeWaiting();
    void setBusy(bool on);
    int deadlineMs() const;
    void rtsBothPorts(bool level);

    Parts mParts;
    LinksTransactionLink *mLink;
    QByteArray mReply[2];
    bool mMonitoring = false;
    bool mBusy = false;
    bool mActionWaiting = false;
};

} // namespace veltrio
