#include "radio/apiframereceiver.h"

#include "base/sharedstate.h"
#include "base/waiter.h"
#include "radio/apiframe.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"

namespace veltrio {

using namespace apiframe;

ApiFrameReceiver::ApiFrameReceiver(TransactionLink *links, SharedState *state, ApiReceiveState *rx)
    : mLinks(links), mState(state), mRx(rx)
{
}

int ApiFrameReceiver::takeFrames(int link)
{
    QByteArray &buffer = mLinks->rxBuffer(link);
    int handled = 0;
    qsizetype pos = 0;
    for (;;) {
        const Scan s = scan(QByteArrayView(buffer).sliced(pos));
        if (s.status == Scan::Empty || s.status == Scan::Incomplete)
            break;
        const QByteArray bytes = buffer.mid(pos, s.size);
        pos += s.size;
        if (s.status == Scan::Frame) {
            act(link, bytes);
            ++handled;
        } else {
            drop(link, bytes, s.status == Scan::BadFrame ? "checksum wrong" : "not a frame");
        }
    }
    buffer.remove(0, pos);
    return handled;
}

void ApiFrameReceiver::receiveApiFrame(int link, int deadlineMs)
{
    takeFrames(link);
    if (mLinks->rxBuffer(link).isEmpty())
        return;
    Waiter w(deadlineMs);
    w.wakeOn(mLinks, &TransactionLink::rxAppended);
    w.markExpiredIn(&mState->waitExpired);
    if (mStop)
        w.stopOn(mStop);
    w.wait([&] {
        takeFrames(link);
        return mLinks->rxBuffer(link).isEmpty();
    });
}

void ApiFrameReceiver::drop(int link, const QByteArray &bytes, const char *why)
{
    ++mRx->droppedFrames;
    qCInfo(lcRadio) << "link" << link << "dropped" << why << bytes.toHex(' ');
}

void ApiFrameReceiver::act(int link, const QByteArray &frame)
{
    const quint8 type = quint8(frame[0]);
    const QByteArray payload = frame.mid(3, frame.size() - kOverhead);
    switch (type) {
    case Query:
        mRx->apiQuerySeen = true;
        return;
    case TxStatus:
        mRx->apiTxStatus = payload[0] == '\0' ? 1 : 2;
        return;
    case ReceiveData:
        mRx->portApiMac[link] = payload.mid(6, 6);
        // A packet the module splits over several frames comes together here.
        mRx->rxAccumulator[link] += payload.mid(12);
        return;
    case Address:
        mRx->portApiMac[link] = payload.left(6);
        return;
    case EepromReply: {
        const quint8 op = quint8(payload[0]);
        if (op == OpRead && payload.size() == 1 + 256) {
            mRx->eepromReply[link] = payload.mid(1);
            mRx->eepromReplySeen[link] = true;
        } else if (op == OpWrite && payload.size() == 2) {
            mRx->eepromWriteStatus = quint8(payload[1]);
        } else {
            drop(link, frame, "EEPROM reply of the wrong size or operation");
        }
        return;
    }
    case Reset:
        mRx->apiResetSeen = true;
        return;
    case Status85:
    case Status8B:
    case Status8C:
    case Status8E:
        return;
    default:
        drop(link, frame, "not expected here");
        return;
    }
}

} // namespace veltrio
