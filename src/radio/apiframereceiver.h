#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace veltrio {

class TransactionLink;

/// What the frame receiver found, per link: owned by whoever receives frames
/// (the range test), which clears the flag it waits for before each wait.
struct ApiReceiveState
{
    QByteArray portApiMac[2];      ///< sender of the last 83h frame, or the 84h address
    QByteArray rxAccumulator[2];   ///< data of the 83h frames, in order; the reader empties it
    bool apiQuerySeen = false;     ///< an 80h frame came
    bool apiResetSeen = false;     ///< an AAh frame came
    int apiTxStatus = 0;           ///< 0 waiting, 1 an 82h with status 00, 2 another status
    /// The 256 EEPROM bytes of the last 87h read reply, for whoever asked for
    /// them; the working image is never touched by the receiver.
    QByteArray eepromReply[2];
    bool eepromReplySeen[2] = {false, false};
    int eepromWriteStatus = -1;    ///< status byte of the last 87h write reply
    int droppedFrames = 0;         ///< bad, unknown or unexpected frames and runs of noise dropped
};

/// Takes QM6430 API frames from the front of a link's receive buffer and acts
/// on them (ReceiveApiFrame). Every frame is checked: its type must be known,
/// its length within that type's limits and its XOR right. A frame is taken
/// whole; a frame of an unknown type or with a wrong length is dropped alone.
/// The waits around it are the range test's (rangewaits::forFrames and
/// forScan), which call takeFrames() whenever bytes arrive or a silence ends
/// and takeFramesAtDeadline() when their deadline comes.
///
/// The frames carry no start byte, so a stray byte that looks like a type
/// byte makes a false head out of itself and the bytes behind it. The
/// receiver gets back in step without ever cutting a good frame that is
/// still coming, however long it pauses:
///  - a head whose XOR is wrong is noise or a damaged frame: only its type
///    byte is dropped and the bytes are read again from the next one;
///  - a head still incomplete once its link has been silent for silenceMs()
///    is noise only when the bytes behind it show it false: whole frames
///    with a right XOR that begin inside the head's own fields (its length,
///    and the fixed fields its type always carries, a data frame's two
///    addresses among them) and run to the last byte held. A real frame
///    holds nothing there but its own fields, while frames its data carries
///    begin further on; so a frame that pauses, even one whose data holds
///    whole frames, is waited for;
///  - at its waiter's deadline (takeFramesAtDeadline()) every incomplete
///    head is noise, so the frames behind it are read before a time-out is
///    decided.
/// A silence is the link's, never the time a busy window took to look:
/// while the system holds bytes for the link that its receive event has not
/// brought yet, the link is not silent. They are counted, never read here,
/// so the link's own event takes them as always; the range test's waits let
/// that event run before they decide a deadline.
///
/// The XOR of every frame read is found in one step from the running XOR of
/// the bytes held, which each byte adds to once, so dropping one byte and
/// reading again costs no more than the head it reads: a hostile stream of
/// false heads is read in time linear in its bytes.
class ApiFrameReceiver : public QObject
{
    Q_OBJECT
public:
    ApiFrameReceiver(TransactionLink *links, ApiReceiveState *rx);

    /// The clock the silences are measured with, in milliseconds (a steady
    /// clock unless a test sets one).
    void setClock(std::function<qint64()> nowMs) { mNow = std::move(nowMs); }

    /// The silence after which an incomplete head on \a link is judged by
    /// the bytes behind it: 50 ms and four byte times at the link's rate
    /// where the link has one.
    int silenceMs(int link) const;
    static constexpr int kSilenceMs = 50;
    static constexpr int kSilenceBytes = 4;

    /// Handles every whole frame now in the buffer and, once the link has
    /// been silent for silenceMs(), drops the incomplete heads that the
    /// bytes behind them show false; never waits. Returns the number of
    /// frames acted on.
    int takeFrames(int link);
    /// The same when the deadline of whoever waits has come: an incomplete
    /// head is noise whatever the silence, so the bytes behind it are read
    /// before a time-out is decided. Leaves the buffer empty.
    int takeFramesAtDeadline(int link);

signals:
    /// \a link has been silent for a whole silence with a head still
    /// incomplete at the front of its buffer: takeFrames() now judges it.
    void silenceEnded(int link);

private:
    enum class Heads { WaitForMore, NoiseWhereShownFalse, AreNoise };

    /// What the receiver knows of a link's buffer since its last look.
    struct Held
    {
        QByteArray bytes;          ///< the buffer as the last look left it
        std::vector<quint8> xorTo; ///< xorTo[base + i]: XOR of the bytes before buffer byte i
        size_t base = 0;           ///< where the buffer's first byte is in xorTo
        qint64 changedMs = 0;      ///< when the buffer was last seen to change
        bool judged = false;       ///< its heads were judged at this silence

        /// The XOR of the \a size bytes of the buffer from \a pos.
        quint8 xorOf(qsizetype pos, qsizetype size) const
        {
            return xorTo[base + size_t(pos)] ^ xorTo[base + size_t(pos + size)];
        }
    };

    int take(int link, Heads incomplete);
    /// Brings the running XOR of \a link up to date with its buffer and
    /// notes when the buffer last changed.
    void look(int link, qint64 now);
    /// The size of the whole frame with a right XOR at \a pos of \a all, or 0.
    static qsizetype goodFrameAt(const Held &held, QByteArrayView all, qsizetype pos);
    void act(int link, const QByteArray &frame);
    void drop(int link, QByteArrayView bytes, const char *why);

    TransactionLink *mLinks;
    ApiReceiveState *mRx;
    std::function<qint64()> mNow;
    Held mHeld[2];
    QTimer mSilence[2];
    bool mLogDrops = false; ///< the radio log takes the drops (asked once a call)
};

} // namespace veltrio
