#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace veltrio {

class Flag;
class SharedState;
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
///
/// The frames carry no start byte, so a stray byte that looks like a type
/// byte makes a false head out of itself and the bytes behind it. The
/// receiver gets back in step in two ways, and keeps every good frame
/// behind the noise:
///  - a head whose XOR is wrong is noise or a damaged frame: only its type
///    byte is dropped and the bytes are read again from the next one;
///  - a head still incomplete after a silence on its link (silenceMs()), or
///    when its waiter's deadline has come (takeFramesAtDeadline()), is noise:
///    its type byte is dropped and the bytes are read again.
///
/// The XOR of every frame read is found in one step from the running XOR of
/// the bytes held, which each byte adds to once, so dropping one byte and
/// reading again costs no more than the head it reads: a hostile stream of
/// false heads is read in time linear in its bytes.
class ApiFrameReceiver : public QObject
{
    Q_OBJECT
public:
    ApiFrameReceiver(TransactionLink *links, SharedState *state, ApiReceiveState *rx);

    /// A wait also ends when \a flag is on (the range test's StopRequested).
    void setStopFlag(const Flag *flag) { mStop = flag; }
    /// The clock the silences are measured with, in milliseconds (a steady
    /// clock unless a test sets one).
    void setClock(std::function<qint64()> nowMs) { mNow = std::move(nowMs); }

    /// The silence after which an incomplete head on \a link is noise: 50 ms
    /// and four byte times at the link's rate where the link has one.
    int silenceMs(int link) const;
    static constexpr int kSilenceMs = 50;
    static constexpr int kSilenceBytes = 4;

    /// Handles every whole frame now in the buffer, and, once the link has
    /// been silent for silenceMs(), drops the incomplete heads as noise;
    /// never waits. Returns the number of frames acted on.
    int takeFrames(int link);
    /// The same when the deadline of whoever waits has come: an incomplete
    /// head is noise whatever the silence, so the bytes behind it are read
    /// before a time-out is decided. Leaves the buffer empty.
    int takeFramesAtDeadline(int link);

    /// ReceiveApiFrame: handles the frames in the buffer and, while a partial
    /// frame remains, waits for the rest of it until \a deadlineMs passes
    /// (WaitExpired is then set, and the bytes left are read as at a
    /// deadline) or the stop flag turns on. Returns when the buffer is empty
    /// or the wait ended.
    void receiveApiFrame(int link, int deadlineMs);

signals:
    /// The head at the front of \a link's buffer has been incomplete for a
    /// whole silence: takeFrames() now reads past it.
    void silenceEnded(int link);

private:
    enum class Heads { WaitForMore, AreNoise };
    int take(int link, Heads incomplete);
    void act(int link, const QByteArray &frame);
    void drop(int link, QByteArrayView bytes, const char *why);

    /// What the receiver knows of a link's buffer since its last look.
    struct Held
    {
        QByteArray bytes;          ///< the buffer as the last look left it
        std::vector<quint8> xorTo; ///< xorTo[i]: XOR of the buffer's bytes before i
        qint64 changedMs = 0;      ///< when the buffer was last seen to change
    };

    TransactionLink *mLinks;
    SharedState *mState;
    ApiReceiveState *mRx;
    const Flag *mStop = nullptr;
    std::function<qint64()> mNow;
    Held mHeld[2];
    QTimer mSilence[2];
};

} // namespace veltrio
