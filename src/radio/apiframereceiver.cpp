#include "radio/apiframereceiver.h"

#include "base/sharedstate.h"
#include "base/waiter.h"
#include "radio/apiframe.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstring>
#include <memory>

namespace veltrio {

using namespace apiframe;

ApiFrameReceiver::ApiFrameReceiver(TransactionLink *links, SharedState *state, ApiReceiveState *rx)
    : mLinks(links), mState(state), mRx(rx)
{
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    mNow = [clock] { return clock->elapsed(); };
    for (int link = 0; link < 2; ++link) {
        mSilence[link].setSingleShot(true);
        mSilence[link].setTimerType(Qt::PreciseTimer);
        connect(&mSilence[link], &QTimer::timeout, this, [this, link] { emit silenceEnded(link); });
    }
}

int ApiFrameReceiver::silenceMs(int link) const
{
    const double byteMs = qMax(mLinks->byteTimeMs(link), 0.0);
    return kSilenceMs + int(std::ceil(qMin(kSilenceBytes * byteMs, 600000.0)));
}

int ApiFrameReceiver::takeFrames(int link)
{
    return take(link, Heads::WaitForMore);
}

int ApiFrameReceiver::takeFramesAtDeadline(int link)
{
    return take(link, Heads::AreNoise);
}

int ApiFrameReceiver::take(int link, Heads incomplete)
{
    QByteArray &buffer = mLinks->rxBuffer(link);
    Held &held = mHeld[link & 1];
    const qint64 now = mNow();

    // Bytes that came since the last look add to the running XOR; a buffer
    // emptied or changed by someone else is read afresh.
    const qsizetype known = held.bytes.size();
    const bool kept = !held.xorTo.empty() && buffer.size() >= known
                      && std::memcmp(buffer.constData(), held.bytes.constData(), size_t(known)) == 0;
    if (!kept) {
        held.xorTo.assign(1, 0);
        held.changedMs = now;
    } else if (buffer.size() != known) {
        held.changedMs = now;
    }
    held.xorTo.reserve(size_t(buffer.size()) + 1);
    for (qsizetype i = qsizetype(held.xorTo.size()) - 1; i < buffer.size(); ++i)
        held.xorTo.push_back(held.xorTo.back() ^ quint8(buffer[i]));

    if (incomplete == Heads::WaitForMore && !buffer.isEmpty() && now - held.changedMs >= silenceMs(link))
        incomplete = Heads::AreNoise;

    int handled = 0;
    qsizetype pos = 0;
    const QByteArrayView all(buffer);
    for (;;) {
        const Scan s = scanHead(all.sliced(pos));
        if (s.status == Scan::Empty)
            break;
        if (s.status == Scan::Incomplete) {
            if (incomplete == Heads::WaitForMore)
                break;
            drop(link, all.sliced(pos), "incomplete after a silence");
            pos += 1;
        } else if (s.status == Scan::Garbage) {
            drop(link, all.sliced(pos, s.size), "not a frame");
            pos += s.size;
        } else if ((held.xorTo[size_t(pos)] ^ held.xorTo[size_t(pos + s.size)]) != 0) {
            // The frame's XOR byte undoes the XOR of the bytes before it.
            drop(link, all.sliced(pos, s.size), "checksum wrong");
            pos += 1;
        } else {
            act(link, buffer.mid(pos, s.size));
            ++handled;
            pos += s.size;
        }
    }
    buffer.remove(0, pos);
    held.xorTo.erase(held.xorTo.begin(), held.xorTo.begin() + pos);
    held.bytes = QByteArray(buffer.constData(), buffer.size());

    if (buffer.isEmpty()) {
        mSilence[link & 1].stop();
    } else {
        const qint64 left = held.changedMs + silenceMs(link) - now;
        mSilence[link & 1].start(int(qBound(qint64(0), left, qint64(silenceMs(link)))));
    }
    return handled;
}

void ApiFrameReceiver::receiveApiFrame(int link, int deadlineMs)
{
    takeFrames(link);
    if (mLinks->rxBuffer(link).isEmpty())
        return;
    Waiter w(deadlineMs);
    w.wakeOn(mLinks, &TransactionLink::rxAppended);
    w.wakeOn(this, &ApiFrameReceiver::silenceEnded);
    w.markExpiredIn(&mState->waitExpired);
    if (mStop)
        w.stopOn(mStop);
    const Waiter::Result result = w.wait([&] {
        takeFrames(link);
        return mLinks->rxBuffer(link).isEmpty();
    });
    if (result == Waiter::Result::Expired)
        takeFramesAtDeadline(link);
}

void ApiFrameReceiver::drop(int link, QByteArrayView bytes, const char *why)
{
    ++mRx->droppedFrames;
    // The head and a little of what follows tell enough; a whole frame's
    // bytes at each byte dropped would make a hostile stream costly to log.
    qCInfo(lcRadio) << "link" << link << "dropped" << why << bytes.size() << "bytes from"
                    << bytes.first(qMin<qsizetype>(bytes.size(), 16)).toByteArray().toHex(' ');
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
