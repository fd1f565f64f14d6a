#include "radio/apiframereceiver.h"

#include "radio/apiframe.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"

#include <QElapsedTimer>

#include <cmath>
#include <cstring>
#include <memory>

namespace veltrio {

using namespace apiframe;

namespace {

/// The bytes of a frame head: its type and its two length bytes.
constexpr int kHeadBytes = 3;

} // namespace

ApiFrameReceiver::ApiFrameReceiver(TransactionLink *links, ApiReceiveState *rx)
    : mLinks(links), mRx(rx)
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

void ApiFrameReceiver::look(int link, qint64 now)
{
    const QByteArray &buffer = mLinks->rxBuffer(link);
    Held &held = mHeld[link];
    // Bytes that came since the last look add to the running XOR; a buffer
    // emptied or changed by someone else is read afresh.
    const qsizetype known = held.bytes.size();
    const bool kept = !held.xorTo.empty() && buffer.size() >= known
                      && std::memcmp(buffer.constData(), held.bytes.constData(), size_t(known)) == 0;
    if (!kept) {
        held.xorTo.assign(1, 0);
        held.base = 0;
        held.bytes.clear();
    }
    if (!kept || buffer.size() != known) {
        held.changedMs = now;
        held.judged = false;
    }
    held.xorTo.reserve(held.base + size_t(buffer.size()) + 1);
    for (qsizetype i = held.bytes.size(); i < buffer.size(); ++i)
        held.xorTo.push_back(held.xorTo.back() ^ quint8(buffer[i]));
    held.bytes.append(buffer.constData() + held.bytes.size(), buffer.size() - held.bytes.size());
}

qsizetype ApiFrameReceiver::goodFrameAt(const Held &held, QByteArrayView all, qsizetype pos)
{
    int min = 0, max = 0;
    if (all.size() - pos < kOverhead || !payloadLimits(quint8(all[pos]), &min, &max))
        return 0;
    const int n = quint8(all[pos + 1]) | quint8(all[pos + 2]) << 8;
    const qsizetype size = n + kOverhead;
    if (n < min || n > max || size > all.size() - pos)
        return 0;
    // The frame's XOR byte undoes the XOR of the bytes before it.
    return held.xorOf(pos, size) == 0 ? size : 0;
}

int ApiFrameReceiver::take(int link, Heads incomplete)
{
    link &= 1;
    QByteArray &buffer = mLinks->rxBuffer(link);
    Held &held = mHeld[link];
    const qint64 now = mNow();
    look(link, now);

    // A silence is the link's: bytes the system holds for it and has not
    // handed over yet (the window was busy) end it, as bytes in the buffer
    // would. They are only counted here; the link's own receive event
    // brings them.
    const int silence = silenceMs(link);
    mLogDrops = lcRadio().isInfoEnabled();
    const bool silent = !buffer.isEmpty() && !held.judged && now - held.changedMs >= silence;
    if (incomplete == Heads::WaitForMore && silent) {
        if (mLinks->bytesWaiting(link) > 0) {
            held.changedMs = now;
        } else {
            incomplete = Heads::NoiseWhereShownFalse;
            held.judged = true;
        }
    }

    // runsToEnd[i]: from byte i, whole frames with a right XOR run to the
    // last byte held. Worked out once, at a silence, for the bytes behind the
    // first head still incomplete.
    std::vector<bool> runsToEnd;
    auto shownFalse = [&](QByteArrayView all, qsizetype head) {
        if (runsToEnd.empty()) {
            runsToEnd.assign(size_t(all.size()) + 1, false);
            runsToEnd[size_t(all.size())] = true;
            for (qsizetype i = all.size() - 1; i > head; --i) {
                const qsizetype size = goodFrameAt(held, all, i);
                runsToEnd[size_t(i)] = size > 0 && runsToEnd[size_t(i + size)];
            }
        }
        // A real frame holds its own fields there; the frames its data may
        // carry begin after them.
        int min = 0, max = 0;
        payloadLimits(quint8(all[head]), &min, &max);
        const qsizetype ownEnd = qMin(head + kHeadBytes + min, all.size());
        for (qsizetype q = head + 1; q < ownEnd; ++q) {
            if (runsToEnd[size_t(q)])
                return true;
        }
        return false;
    };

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
            if (incomplete == Heads::NoiseWhereShownFalse && !shownFalse(all, pos))
                break;
            drop(link, all.sliced(pos),
                 incomplete == Heads::AreNoise ? "incomplete at the deadline" : "incomplete, frames behind it");
            pos += 1;
        } else if (s.status == Scan::Garbage) {
            drop(link, all.sliced(pos, s.size), "not a frame");
            pos += s.size;
        } else if (held.xorOf(pos, s.size) != 0) {
            // The frame's XOR byte undoes the XOR of the bytes before it.
            drop(link, all.sliced(pos, s.size), "checksum wrong");
            pos += 1;
        } else {
            act(link, buffer.mid(pos, s.size));
            ++handled;
            pos += s.size;
        }
    }
    // Both buffers lose their front without moving what stays; the running
    // XOR is moved down once its dropped part outgrows the part in use.
    buffer.remove(0, pos);
    held.bytes.remove(0, pos);
    held.base += size_t(pos);
    if (held.base > 4096 && held.base > held.xorTo.size() / 2) {
        held.xorTo.erase(held.xorTo.begin(), held.xorTo.begin() + qsizetype(held.base));
        held.base = 0;
    }

    // The silence is timed once for the bytes held; after it has been
    // judged, only new bytes (or the deadline) change anything.
    if (buffer.isEmpty() || held.judged) {
        mSilence[link].stop();
    } else {
        const qint64 left = held.changedMs + silence - now;
        mSilence[link].start(int(qBound(qint64(0), left, qint64(silence))));
    }
    return handled;
}

void ApiFrameReceiver::drop(int link, QByteArrayView bytes, const char *why)
{
    ++mRx->droppedFrames;
    if (!mLogDrops)
        return;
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
