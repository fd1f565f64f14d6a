/*
 * Drives the Command page's radio traffic through the shared SharedState, Links and Timer4. send
 * may first enter command mode inside exchange, then writes the command to the active port and
 * starts Timer4. Timer4's tick calls endOfSend, which leaves command mode or sends the soft reset,
 * or marks the action waiting while another radio operation holds the link; busyChanged later
 * reruns it through runWaitingAction. While monitoring, take moves received bytes into per-port
 * replies.
 */
#include "testpages/commandsender.h"

#include "base/messages.h"
#include "base/products.h"
#include "base/settingsstore.h"
#include "base/sharedstate.h"
#include "base/timers.h"
#include "base/utilities.h"
#include "links/links.h"
#include "radio/commandmode.h"
#include "radio/radiostatus.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"

#include <QPointer>
#include <QTimer>

namespace veltrio {

namespace {

/// Keeps the radio status as it was: the Command page reports its own
/// failures and leaves no trace for Read Radio or Write Radio.
class KeepRadioStatus
{
public:
    // Captures the status on construction; the destructor writes it back, so anything an exchange
    // set in between is undone when the object leaves scope.
    explicit KeepRadioStatus(SharedState *state)
        : mState(state), mCode(state->radioStatus), mDetail(state->radioStatusDetail) {}
    ~KeepRadioStatus()
    {
        mState->radioStatus = mCode;
        mState->radioStatusDetail = mDetail;
    }

private:
    SharedState *mState;
    RadioStatusCode mCode;
    QString mDetail;
};

} // namespace

CommandSender::CommandSender(const Parts &parts, QObject *parent)
    : QObject(parent), mParts(parts), mLink(new LinksTransactionLink(parts.links, this))
{
    connect(parts.links, &Links::rxAppended, this, &CommandSender::take);
    if (parts.timers) {
        // The QPointer lets the callback outlive the sender: once it is gone the callback returns
        // true without touching it; otherwise false from endOfSend means the action was deferred.
        parts.timers->commandPageAction = [self = QPointer<CommandSender>(this)](int pending) {
            return !self || self->endOfSend(pending);
        };
    }
    if (parts.state) {
        connect(parts.state, &SharedState::busyChanged, this, [this](bool busy) {
            // Outside the ending operation's own unwinding.
            if (!busy && mActionWaiting)
                QTimer::singleShot(0, this, &CommandSender::runWaitingAction);
        });
    }
}

int CommandSender::deadlineMs() const
{
    const QString setting = mParts.settings
        ? mParts.settings->read(QStringLiteral("Settings"), QString::fromLatin1(RadioTransaction::kDeadlineKey))
        : QString();
    return RadioTransaction::deadlineFromSetting(setting);
}

void CommandSender::setBusy(bool on)
{
    if (mBusy == on)
        return;
    mBusy = on;
    emit busyChanged(on);
}

CommandSender::Sent CommandSender::send(const QByteArray &command, bool commandMode, bool reset)
{
    if (command.isEmpty())
        return Sent::Nothing;
    SharedState *state = mParts.state;
    if (state->busy || mBusy)
        return Sent::Refused;
    const int link = state->activePort & 1;

    // Entering is skipped when commandModeState is already 1 or 2, left by an earlier send whose
    // end-of-send action has not yet run.
    if (commandMode && state->commandModeState == 0) {
        const bool entered = exchange([&](RadioTransaction &t) { return enterCommandMode(t, link); });
        // Bytes that arrived while the exchange held busy were ignored by take, so they are
        // collected here.
        takeWaiting();
        if (!entered) {
            if (mParts.messages)
                mParts.messages->tell(QString::fromLatin1(kEnterCommandModeFailed));
            return Sent::EnterFailed;
        }
        state->commandModeState = 1;
    }
    if (reset)
        state->commandModeState = 2; // the reset replaces leaving command mode
    // Timer4 starts again below: an action still waiting comes with its tick.
    mActionWaiting = false;

    clearReplies();
    const int product = state->productIndex;
    // RTS is raised for products from QM7310 to QM6430 in the product order; only QM6430 commands
    // get a checksum, and with NoProduct nothing is written, yet Timer4 still starts and Sent is
    // returned.
    if (product >= QM7310 && product <= QM6430)
        mParts.links->setRtsLine(true, link);
    if (product == QM6430)
        mParts.links->sendTxData(link, withChecksum(command));
    else if (product != NoProduct)
        mParts.links->sendTxData(link, command);
    if (mParts.timers)
        mParts.timers->timer4()->start(kSendWaitMs);
    takeWaiting();
    return Sent::Sent;
}

bool CommandSender::endOfSend(int pending)
{
    if (mParts.state->busy || mBusy) {
        // Another radio operation owns the link now: the action runs when it ends.
        mActionWaiting = true;
        return false;
    }
    mActionWaiting = false;
    const int link = mParts.state->activePort & 1;
    // Pending 2 sends the soft reset, 1 leaves command mode, any other value does nothing; the
    // exchange's result is dropped and true still means the action was handled.
    exchange([&](RadioTransaction &t) {
        if (pending == 2)
            return t.sendAndExpect(link, true, commandmode::kSoftReset, QByteArray(), 0, nullptr, 0);
        return pending == 1 && exitCommandMode(t, link);
    });
    takeWaiting();
    return true;
}

void CommandSender::runWaitingAction()
{
    SharedState *state = mParts.state;
    // Another operation may have begun meanwhile; its end brings us back.
    if (!mActionWaiting || state->busy || mBusy)
        return;
    // Takes commandModeState as it is now, not as it was at the tick; a state of 0 needs no action
    // and only clears the waiting flag.
    const int pending = state->commandModeState;
    if (pending != 0 && !endOfSend(pending))
        return;
    mActionWaiting = false;
    state->commandModeState = 0;
}

bool CommandSender::exchange(const std::function<bool(RadioTransaction &)> &run)
{
    // keep is declared after the guard, so as locals are destroyed in reverse order the status is
    // restored before the guard's destructor runs.
    RadioOperationGuard guard(mParts.state);
    if (!guard.acquired())
        return false;
    KeepRadioStatus keep(mParts.state);
    setBusy(true);
    RadioTransaction transaction(mLink, mParts.state, deadlineMs());
    const bool ok = run(transaction);
    setBusy(false);
    return ok;
}

void CommandSender::startMonitor()
{
    if (mMonitoring)
        return;
    mMonitoring = true;
    rtsBothPorts(commandmode::rtsLevelFor(mParts.state->productIndex));
    takeWaiting();
}

void CommandSender::stopMonitor()
{
    if (!mMonitoring)
        return;
    mMonitoring = false;
    rtsBothPorts(false);
}

void CommandSender::rtsBothPorts(bool level)
{
    mParts.links->setRtsLine(level, 0);
    if (mParts.links->stateText(1) == QLatin1String("Open"))
        mParts.links->setRtsLine(level, 1);
}

void CommandSender::clearReplies()
{
    mReply[0].clear();
    mReply[1].clear();
    emit repliesCleared();
}

void CommandSender::takeWaiting()
{
    take(0);
    take(1);
}

void CommandSender::take(int link)
{
    link &= 1;
    // While a radio exchange runs (the page's own or a Read or Write Radio
    // left running on another page), the bytes are its reply.
    if (!mMonitoring || mParts.state->busy)
        return;
    QByteArray &buffer = mParts.links->rxBuffer(link);
    if (buffer.isEmpty())
        return;
    if (link == (mParts.state->activePort & 1) && mParts.timers)
        mParts.timers->timer4()->start(kReplyPauseMs);
    QByteArray &reply = mReply[link];
    // Appends only up to the cap: with 65,530 bytes held and 10 new ones, 6 are appended and 4
    // dropped; the port buffer is cleared either way.
    reply.append(buffer.left(qMax<qsizetype>(0, kReplyCap - reply.size())));
    buffer.clear();
    emit replyChanged(link);
}

} // namespace veltrio
