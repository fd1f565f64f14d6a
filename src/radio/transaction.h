#pragma once

#include <QByteArray>
#include <QLoggingCategory>

#include <memory>

namespace veltrio {

class Flag;
class SharedState;
class TransactionLink;
class Waiter;

Q_DECLARE_LOGGING_CATEGORY(lcRadio)

/// The one command exchange with a radio (SendAndExpect): empty the link's
/// receive buffer, set RTS, send the request, and wait until the receive
/// buffer holds exactly the expected bytes followed by exactly the trailing
/// count of further bytes, or until the exchange's own deadline passes.
///
/// Each exchange has its own deadline (default 2000 ms; the settings key
/// kDeadlineKey in "Settings" holds it). The wait sleeps in a local event
/// loop and wakes on arriving bytes; a reply that is complete when the
/// deadline passes still counts.
class RadioTransaction
{
public:
    static constexpr int kDefaultDeadlineMs = 2000;
    static constexpr int kMinDeadlineMs = 50;
    static constexpr int kMaxDeadlineMs = 60000;
    /// Settings key (section "Settings") of the exchange deadline in ms.
    static constexpr const char *kDeadlineKey = "RadioReplyTimeout";

    RadioTransaction(TransactionLink *links, SharedState *state, int deadlineMs = kDefaultDeadlineMs);
    ~RadioTransaction();

    RadioTransaction(const RadioTransaction &) = delete;
    RadioTransaction &operator=(const RadioTransaction &) = delete;

    /// Sets the deadline; values outside kMinDeadlineMs..kMaxDeadlineMs are refused.
    bool setDeadlineMs(int ms);
    int deadlineMs() const { return mDeadlineMs; }
    /// The deadline from a settings text; the default when it is not a valid number.
    static int deadlineFromSetting(const QString &text);

    /// Also end a wait (as a failure) when \a flag turns on: closing the window.
    void setAbortFlag(const Flag *flag) { mAbort = flag; }

    /// The product the exchanges talk to (RTS level, command-mode requests):
    /// an operation fixes it when it starts, so that a product chosen while
    /// it runs changes nothing of it. Until fixed, the selected product.
    void setProduct(int productIndex) { mProduct = productIndex; }
    int product() const;

    /// The exchange. \a replyStart is 1-based into the received bytes (0: \a reply
    /// is left alone). True when the reply matched, or at once after sending when
    /// nothing is expected. False on expiry (reply emptied, received bytes left in
    /// the buffer), when the request could not be sent (WaitExpired is set as
    /// for an expiry, without waiting), when the link is busy with another
    /// exchange, or when aborted.
    bool sendAndExpect(int link, bool rtsLevel, const QByteArray &request, const QByteArray &expected,
                       int replyStart, QByteArray *reply, int trailingCount);

    /// After an exchange that succeeded only on a retry: the replies of the
    /// attempts that timed out may still be on their way, and one arriving
    /// after the next request would be taken for that request's reply. Waits
    /// (at most one deadline) until \a pendingBytes more bytes have arrived,
    /// then drops whatever came. False when the wait was aborted.
    bool settleAfterRetry(int link, int pendingBytes);

    /// The whole-buffer match rule, on its own.
    static bool matches(const QByteArray &received, const QByteArray &expected, int trailingCount);

    TransactionLink *links() const { return mLinks; }
    SharedState *state() const { return mState; }

private:
    std::unique_ptr<Waiter> newReplyWait() const;

    TransactionLink *mLinks;
    SharedState *mState;
    int mDeadlineMs;
    const Flag *mAbort = nullptr;
    int mProduct = -1;

    // The wait for replies, kept from one exchange to the next: making its
    // event loop and connections afresh for each costs more than a short
    // exchange over a fast link. It is made again when the deadline or the
    // abort flag changed; an exchange that starts while it runs (on the
    // other link, from an event handled meanwhile) makes one of its own.
    std::unique_ptr<Waiter> mReplyWait;
    int mReplyWaitDeadlineMs = 0;
    const Flag *mReplyWaitAbort = nullptr;
    bool mReplyWaitBusy = false;
};

} // namespace veltrio
