/*
 * Runs the single command exchange with a radio and what surrounds it. sendAndExpect marks the
 * link busy, clears its receive buffer, sets RTS and sends. It then waits on a Waiter, woken by
 * rxAppended, until the whole buffer matches, and finally removes only the matched bytes. One
 * waiter is kept between exchanges and a fresh one is made only when another wait is in progress.
 * settleAfterRetry drains late replies from earlier attempts so that they are not taken for the
 * next reply.
 */
#include "radio/transaction.h"

#include "base/sharedstate.h"
#include "base/waiter.h"
#include "radio/transactionlink.h"

namespace veltrio {

// Only warnings are on by default, so the qCDebug traces below stay silent unless the category is
// enabled.
Q_LOGGING_CATEGORY(lcRadio, "veltrio.radio", QtWarningMsg)

RadioTransaction::RadioTransaction(TransactionLink *links, SharedState *state, int deadlineMs)
    : mLinks(links), mState(state), mDeadlineMs(kDefaultDeadlineMs)
{
    // mDeadlineMs already holds the default, and an out-of-range argument is refused, so asking
    // for 10 ms leaves 2000 ms.
    setDeadlineMs(deadlineMs);
}

RadioTransaction::~RadioTransaction() = default;

std::unique_ptr<Waiter> RadioTransaction::newReplyWait() const
{
    // Each waiter uses the current deadline, wakes on any appended bytes, raises waitExpired when
    // it runs out and, if an abort flag is set, ends when that flag turns on.
    auto w = std::make_unique<Waiter>(mDeadlineMs);
    w->wakeOn(mLinks, &TransactionLink::rxAppended);
    w->markExpiredIn(&mState->waitExpired);
    if (mAbort)
        w->stopOn(mAbort);
    return w;
}

int RadioTransaction::product() const
{
    // -1 means not fixed yet, so the product selected at the moment is used.
    return mProduct >= 0 ? mProduct : mState->productIndex;
}

bool RadioTransaction::setDeadlineMs(int ms)
{
    if (ms < kMinDeadlineMs || ms > kMaxDeadlineMs)
        return false;
    mDeadlineMs = ms;
    return true;
}

int RadioTransaction::deadlineFromSetting(const QString &text)
{
    bool ok = false;
    // " 500 " gives 500, while "abc" or "20" (below the 50 ms minimum) gives 2000.
    const int ms = text.trimmed().toInt(&ok);
    if (!ok || ms < kMinDeadlineMs || ms > kMaxDeadlineMs)
        return kDefaultDeadlineMs;
    return ms;
}

bool RadioTransaction::matches(const QByteArray &received, const QByteArray &expected, int trailingCount)
{
    // The whole buffer must equal the expected bytes plus exactly trailingCount more. With 3
    // expected and 2 trailing, the buffer must hold exactly 5 bytes; a 6th byte makes the match
    // fail until the deadline.
    return trailingCount >= 0 && received.size() == expected.size() + trailingCount
           && received.startsWith(expected);
}

bool RadioTransaction::sendAndExpect(int link, bool rtsLevel, const QByteArray &request,
                                     const QByteArray &expected, int replyStart, QByteArray *reply,
                                     int trailingCount)
{
    // Only links 0 and 1 exist.
    if (link < 0 || link > 1 || trailingCount < 0)
        return false;
    // Two exchanges on one link would empty each other's buffer.
    if (mLinks->exchangeActive(link)) {
        qCWarning(lcRadio) << "exchange refused: link" << link << "is busy";
        if (reply)
            reply->clear();
        return false;
    }
    // Marked before anything else, so that an exchange started on this link from an event handled
    // during the wait is refused.
    mLinks->setExchangeActive(link, true);

    // Bytes left over from earlier exchanges must not count toward this reply.
    mLinks->clearRxBuffer(link);
    mLinks->setRtsLine(rtsLevel, link);
    const bool sent = mLinks->sendTxData(link, request);
    qCDebug(lcRadio) << "link" << link << (sent ? "sent" : "could not send") << request.toHex(' ');

    bool ok = true;
    if (!sent) {
        // The link has said why; nothing went out, so no reply can come.
        mState->waitExpired.turnOn();
        ok = false;
    } else if (expected.isEmpty() && trailingCount == 0) {
        mState->waitExpired.turnOff();
    } else {
        std::unique_ptr<Waiter> own;
        Waiter *w = nullptr;
        // The kept waiter is in use by a wait further up the call stack, so this exchange uses a
        // waiter of its own.
        if (mReplyWaitBusy) {
            own = newReplyWait();
            w = own.get();
        } else {
            if (!mReplyWait || mReplyWaitDeadlineMs != mDeadlineMs || mReplyWaitAbort != mAbort) {
                mReplyWait = newReplyWait();
                mReplyWaitDeadlineMs = mDeadlineMs;
                mReplyWaitAbort = mAbort;
            }
            w = mReplyWait.get();
            mReplyWaitBusy = true;
        }
        const QByteArray &rx = mLinks->rxBuffer(link);
        // rx is a reference, so each check sees the bytes appended since the previous one; only
        // Done counts, and expiry and abort both fail.
        ok = w->wait([&] { return matches(rx, expected, trailingCount); }) == Waiter::Result::Done;
        if (!own)
            mReplyWaitBusy = false;
        qCDebug(lcRadio) << "link" << link << (ok ? "reply" : "no match, buffer") << rx.toHex(' ');
    }

    if (!ok) {
        if (reply)
            reply->clear();
    } else if (expected.isEmpty() && trailingCount == 0) {
        // Whatever arrived after sending is dropped, since no reply was asked for.
        mLinks->clearRxBuffer(link);
    } else {
        // The wait ended when the buffer held exactly the reply, but the
        // events handled before it returned may have appended the first
        // bytes of whatever the module sends next (a retry's own reply after
        // a late one). The reply is what matched; later bytes stay for the
        // next reader, as if the buffer had been emptied at the match.
        QByteArray &rx = mLinks->rxBuffer(link);
        const qsizetype matched = expected.size() + trailingCount;
        if (replyStart > 0 && reply) {
            // replyStart is 1-based. With 5 matched bytes, replyStart 4 gives rx.mid(3, 2), the
            // two trailing bytes, and replyStart 6 gives an empty reply.
            const qsizetype from = replyStart - 1;
            *reply = from < matched ? rx.mid(from, matched - from) : QByteArray();
        }
        // Only the matched bytes go; bytes that arrived after the match stay for the next reader.
        rx.remove(0, matched);
    }
    // Released on every path that set it above.
    mLinks->setExchangeActive(link, false);
    return ok;
}

bool RadioTransaction::settleAfterRetry(int link, int pendingBytes)
{
    bool ok = true;
    // With no pending bytes there is no wait, but the buffer is still cleared.
    if (pendingBytes > 0) {
        Waiter w(mDeadlineMs);
        w.wakeOn(mLinks, &TransactionLink::rxAppended);
        if (mAbort)
            w.stopOn(mAbort);
        const QByteArray &rx = mLinks->rxBuffer(link);
        // Running out of time is not a failure here; only an abort is. This waiter does not touch
        // waitExpired.
        ok = w.wait([&] { return rx.size() >= pendingBytes; }) != Waiter::Result::Stopped;
        qCDebug(lcRadio) << "link" << link << "late replies dropped" << rx.toHex(' ');
    }
    // Cleared whether or not all the pending bytes arrived.
    mLinks->clearRxBuffer(link);
    return ok;
}

} // namespace veltrio
