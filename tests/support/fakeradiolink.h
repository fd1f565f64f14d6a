#pragma once

#include "radio/transactionlink.h"

#include <QHash>
#include <QList>
#include <QTimer>

#include <functional>

namespace veltrio::test {

/// A link pair for exchange tests: records what is sent and the RTS levels,
/// and lets bytes arrive now or later, or answers requests from a table.
class FakeRadioLink : public TransactionLink
{
    Q_OBJECT
public:
    using TransactionLink::TransactionLink;

    QByteArray &rxBuffer(int link) override { return rx[link]; }
    void clearRxBuffer(int link) override { rx[link].clear(); }
    double byteTimeMs(int) const override { return byteMs; }
    qint64 bytesWaiting(int link) const override { return waiting ? waiting(link) : 0; }
    qint64 rxReceived(int link) const override { return received[link & 1]; }
    void setRtsLine(bool level, int link) override { rts[link].append(level); }
    bool sendTxData(int link, const QByteArray &data) override
    {
        sent[link].append(data);
        if (onSend)
            onSend(link, data);
        else if (replies.contains(data))
            arriveLater(link, replies.value(data), 1);
        return sendOk;
    }

    /// Bytes arrive now, as one receive event.
    void arrive(int link, const QByteArray &bytes)
    {
        rx[link] += bytes;
        received[link & 1] += bytes.size();
        emit rxAppended(link);
    }
    /// Bytes arrive after \a ms, from the event loop.
    void arriveLater(int link, const QByteArray &bytes, int ms)
    {
        QTimer::singleShot(ms, this, [this, link, bytes] { arrive(link, bytes); });
    }
    /// Bytes arrive one at a time, \a gapMs apart.
    void trickle(int link, const QByteArray &bytes, int gapMs)
    {
        for (int i = 0; i < bytes.size(); ++i)
            arriveLater(link, bytes.mid(i, 1), gapMs * (i + 1));
    }

    QByteArray rx[2];
    qint64 received[2] = {0, 0};
    QList<QByteArray> sent[2];
    QList<bool> rts[2];
    bool sendOk = true;
    double byteMs = 0; ///< one byte's time on the line; 0 for a link without a rate (TCP)
    QHash<QByteArray, QByteArray> replies; ///< request -> reply, when onSend is not set
    std::function<void(int link, const QByteArray &request)> onSend;
    /// What bytesWaiting() answers: the bytes the system holds for the link
    /// and its receive event has not brought yet (none when not set).
    std::function<qint64(int link)> waiting;
};

} // namespace veltrio::test
