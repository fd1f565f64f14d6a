#pragma once

#include "base/messages.h"
#include "base/sharedstate.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

namespace veltrio {

/// The radio watchdog interval for a Port 1 baud rate: 10,000,000 / baud ms
/// rounded half to even, at most 65535 and at least 3000. No value for a
/// baud rate that is not a positive number.
std::optional<int> watchdogIntervalMs(double baud);
/// The same from the text of the baud list; nothing for empty or bad text.
std::optional<int> watchdogIntervalMs(const QString &baudText);

inline constexpr const char *kWatchdogMessage =
    "Radio is not responding. Press the reset button.\r\n"
    "Make sure Program/Normal switch is set to Program.";
inline constexpr const char *kCommunicationFailure = "Communication Failure";

/// The main window's three one-shot timers, each precise (never early).
///  - timer3: the wait timer; its tick sets WaitExpired.
///  - timer2: the radio watchdog; its tick reports a silent module.
///  - timer4: the Command page's end of send; its tick runs the pending action.
class RadioTimers : public QObject
{
    Q_OBJECT
public:
    RadioTimers(SharedState *state, Messages *messages, QObject *parent = nullptr);

    QTimer *timer2() { return &mTimer2; }
    QTimer *timer3() { return &mTimer3; }
    QTimer *timer4() { return &mTimer4; }

    /// Applies the watchdog interval for \a baudText; empty or bad text keeps it.
    bool applyWatchdogInterval(const QString &baudText);

    /// The Command page's end-of-send action for a pending CommandModeState
    /// (1 leave AT command mode, 2 soft reset); set by the Command page.
    /// False when the action waits its turn behind another radio operation:
    /// CommandModeState then stays as it is, and the Command page runs the
    /// action and clears the state once that operation has ended.
    std::function<bool(int state)> commandPageAction;

signals:
    void activityText(const QString &text);

private:
    void onTimer2();
    void onTimer3();
    void onTimer4();

    SharedState *mState;
    Messages *mMessages;
    QTimer mTimer2;
    QTimer mTimer3;
    QTimer mTimer4;
};

} // namespace veltrio
