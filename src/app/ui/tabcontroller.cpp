/*
 * Handles every tab change by leaving the previous page and then entering the new one. Leaving
 * stops what the page started through the shared stop flags, lowers RTS and resets the activity
 * text; entering starts a page monitor, raises RTS or refreshes the COM ports. Both monitors watch
 * StopLoops, so it must be cleared before one starts. All window work goes through the
 * TabSwitchActions callbacks; an empty callback is skipped.
 */
#include "app/ui/tabcontroller.h"

#include "base/messages.h"
#include "base/pagemonitor.h"
#include "base/sharedstate.h"
#include "base/timers.h"
#include "base/welcome.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLoggingCategory>
#include <QTabWidget>
#include <QWidget>

#include <exception>

namespace veltrio {

// Warnings are on by default, so the qCInfo lines of this file appear only when the category's
// info level is enabled.
Q_LOGGING_CATEGORY(lcTabs, "veltrio.tabs", QtWarningMsg)

namespace {
const char *const kIdle = "Communications idle";
const char *const kOpen = "Open";
const char *const kConnected = "Connected";
} // namespace

// mCurrent starts at the tab shown now, so the first switch knows which page it leaves.
TabController::TabController(QTabWidget *tabs, QWidget *window, SharedState *state, Messages *messages,
                             RadioTimers *timers, TabSwitchActions actions, QObject *parent)
    : QObject(parent), mTabs(tabs), mWindow(window), mState(state), mMessages(messages), mTimers(timers),
      mActions(std::move(actions)), mCurrent(tabs->currentIndex())
{
    mTerminal = new PageMonitor(QStringLiteral("TerminalMonitor"), &mState->stopLoops, this);
    mCommand = new PageMonitor(QStringLiteral("CommandMonitor"), &mState->stopLoops, this);
    // Only the terminal monitor's stop lowers RTS here; leave() lowers RTS itself when Command is
    // left.
    connect(mTerminal, &PageMonitor::stopped, this, &TabController::terminalEnded);
    connect(mTabs, &QTabWidget::currentChanged, this, &TabController::onCurrentChanged);
}

void TabController::onCurrentChanged(int tab)
{
    // mCurrent is updated before switching because switchTabs may call setCurrentIndex, which runs
    // this handler again synchronously.
    const int previous = mCurrent;
    mCurrent = tab;
    // Exceptions end here, so none leaves the slot; the user sees one generic message, and a
    // std::exception is also logged with its text.
    try {
        switchTabs(previous, tab);
    } catch (const std::exception &e) {
        qCWarning(lcTabs) << "tab switch failed:" << e.what();
        mMessages->tell(QString::fromLatin1(kTabSwitchErrorMessage));
    } catch (...) {
        mMessages->tell(QString::fromLatin1(kTabSwitchErrorMessage));
    }
}

void TabController::switchTabs(int previous, int tab)
{
    if (mState->productIndex == 0) {
        // Without a product the user stays on PC Settings and is greeted.
        if (tab != PcSettings) {
            // The nested call sees productIndex 0 and tab PcSettings and returns at once, so the
            // welcome is shown once, after it.
            mTabs->setCurrentIndex(PcSettings); // runs this handler again, which finds PC Settings
            const QString user = mActions.userName ? mActions.userName() : QString();
            mMessages->show(welcomeMessage(user), Messages::Buttons::Ok);
        }
        return;
    }
    // Leaving comes first: it turns StopLoops on, and entering Terminal or Command turns it off
    // again just before starting a monitor.
    leave(previous);
    enter(tab);
}

void TabController::leave(int tab)
{
    switch (tab) {
    case PcSettings:
        // The watchdog follows Port 1's baud rate; a baud text that is no
        // positive number leaves the interval as it was.
        if (auto *baud = mWindow->findChild<QComboBox *>(QStringLiteral("Settings_Baud_Box_0"))) {
            if (!mTimers->applyWatchdogInterval(baud->currentText()))
                qCInfo(lcTabs) << "watchdog interval kept, baud text" << baud->currentText();
        }
        break;
    case RangeTest:
        mState->stopRequested.turnOn();
        clearRxBuffers();
        rts(false, 0);
        rts(false, 1);
        activity(kIdle);
        break;
    case Command:
        mState->stopLoops.turnOn();
        rts(false, 0);
        rts(false, 1);
        activity(kIdle);
        break;
    case Terminal:
        mState->stopLoops.turnOn(); // the monitor ends and lowers RTS
        activity(kIdle);
        break;
    default:
        break;
    }
}

void TabController::enter(int tab)
{
    switch (tab) {
    case Terminal:
        enterTerminal();
        break;
    case Command:
        activity(kCommandActivity);
        clearRxBuffers();
        if (mTerminal->isRunning())
            mState->stopLoops.turnOn(); // one monitor at a time
        // When the flag was off, turnOn then turnOff emits changed twice, so a running monitor is
        // told to stop before the flag is cleared for the new one.
        mState->stopLoops.turnOff();
        mCommand->start();
        break;
    case PcSettings:
        if (mActions.findComPorts)
            mActions.findComPorts();
        break;
    default:
        activity(kIdle);
        break;
    }
}

void TabController::enterTerminal()
{
    rts(true, 0);
    if (linkOpen(1))
        rts(true, 1);
    // Each link has a send box Check3_<link>; a closed link's box is unticked and disabled, and a
    // missing box is skipped.
    for (int link = 0; link < 2; ++link) {
        auto *send = mWindow->findChild<QCheckBox *>(QStringLiteral("Check3_%1").arg(link));
        if (!send)
            continue;
        if (linkOpen(link)) {
            send->setEnabled(true);
        } else {
            send->setChecked(false);
            send->setEnabled(false);
        }
    }
    activity(kTerminalActivity);
    if (auto *input = mWindow->findChild<QWidget *>(QStringLiteral("Text6")))
        input->setFocus();
    clearRxBuffers();
    if (mCommand->isRunning())
        mState->stopLoops.turnOn(); // one monitor at a time
    mState->stopLoops.turnOff();
    mTerminal->start();
}

void TabController::terminalEnded()
{
    // Link 1 is lowered only while it still reads open, matching the condition under which
    // enterTerminal raised it.
    rts(false, 0);
    if (linkOpen(1))
        rts(false, 1);
}

bool TabController::linkOpen(int link) const
{
    // A gateway's TCP link carries bytes once "Connected".
    if (!mActions.linkState)
        return false;
    const QString state = mActions.linkState(link);
    return state == QLatin1String(kOpen) || state == QLatin1String(kConnected);
}

void TabController::rts(bool level, int link)
{
    if (mActions.setRtsLine)
        mActions.setRtsLine(level, link);
}

void TabController::activity(const char *text)
{
    if (mActions.setActivityText)
        mActions.setActivityText(QString::fromLatin1(text));
}

void TabController::clearRxBuffers()
{
    if (!mActions.clearRxBuffer)
        return;
    mActions.clearRxBuffer(0);
    mActions.clearRxBuffer(1);
}

} // namespace veltrio
