#pragma once

#include <QByteArray>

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
    int droppedFrames = 0;         ///< bad, unknown or unexpected frames dropped
};

/// Takes QM6430 API frames from the front of a link's receive buffer and acts
/// on them (ReceiveApiFrame). Every frame is checked: its type must be known,
/// its length within that type's limits and its XOR right. A bad or unknown
/// frame is dropped alone and the receiver picks up at the next frame; the
/// frames behind it are kept. A partial frame is waited for at most until the
/// deadline (or a stop), then left in the buffer.
class ApiFrameReceiver
{
public:
    ApiFrameReceiver(TransactionLink *links, SharedState *state, ApiReceiveState *rx);

    /// A wait also ends when \a flag is on (the range test's StopRequested).
    void setStopFlag(const Flag *flag) { mStop = flag; }

    /// Handles every whole frame now in the buffer; never waits. Returns the
    /// number of frames acted on.
    int takeFrames(int link);

    /// ReceiveApiFrame: handles the frames in the buffer and, while a partial
    /// frame remains, waits for the rest of it until \a deadlineMs passes
    /// (WaitExpired is then set) or the stop flag turns on. Returns when the
    /// buffer is empty or the wait ended.
    void receiveApiFrame(int link, int deadlineMs);

private:
    void act(int link, const QByteArray &frame);
    void drop(int link, const QByteArray &bytes, const char *why);

    TransactionLink *mLinks;
    SharedState *mState;
    ApiReceiveState *mRx;
    const Flag *mStop = nullptr;
};

} // namespace veltrio
