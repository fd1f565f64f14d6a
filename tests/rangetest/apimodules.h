#pragma once

// Two QM6430 modules in API mode behind the fake links of a range test.
#include "rangerig.h"

#include "radio/apiframe.h"

#include <functional>
#include <utility>

namespace veltrio::test {

inline QByteArray mac(int link)
{
    return QByteArray("\x00\xA8\x3C\x00\x00", 5) + char(link + 1);
}

/// Two QM6430 modules in API mode behind the fake links.
struct ApiModules
{
    RangeLink &link;
    bool silent[2] = {false, false};
    bool answersQuery[2] = {true, true};
    bool answersStatus = true;
    int splitInto = 1; ///< data frames a packet is given out in
    /// A packet's data frames come back on the link that sent it, as for a
    /// loop-back test, not on the other one.
    bool loopBack = false;
    /// Bytes that come in on each link as the first data frame goes out,
    /// ahead of its status and of the far module's data frame.
    QByteArray strayAtFirstData[2];
    QList<QByteArray> requests[2];
    /// Called when a module has given out its EEPROM.
    std::function<void(int link)> afterRead;
    /// When the stray bytes, a send's status and the far module's data frame
    /// come in after the send, in ms; below 0 at once, before the send returns.
    int strayAfterMs = 0;
    int statusAfterMs = 1;
    int dataAfterMs = 2;
    /// The far module's data frames come in two pieces, the first cutAt
    /// bytes and then the rest pauseMs later (0: whole).
    qsizetype cutAt = 0;
    int pauseMs = 0;
    /// The far module's data frames come a byte every paceMs, as through a
    /// gateway whose serial side is that slow (0: at once).
    int paceMs = 0;
    /// Data frames sent so far, and what runs after each (its number).
    int dataSends = 0;
    std::function<void(int sends)> afterDataSend;

    explicit ApiModules(RangeLink &links) : link(links)
    {
        link.onSend = [this](int port, const QByteArray &frame) { answer(port, frame); };
    }

    void deliver(int port, const QByteArray &bytes, int afterMs)
    {
        if (afterMs < 0)
            link.arrive(port, bytes);
        else
            link.arriveLater(port, bytes, afterMs);
    }

    void answer(int port, const QByteArray &frame)
    {
        requests[port].append(frame);
        if (silent[port])
            return;
        const quint8 type = quint8(frame[0]);
        if (type == apiframe::Reset) {
            link.arriveLater(port, apiframe::resetReply(), 1);
        } else if (type == apiframe::Query) {
            if (answersQuery[port])
                link.arriveLater(port, apiframe::query(), 1);
        } else if (type == apiframe::EepromRequest) {
            QByteArray image(256, '\x11');
            image.replace(0x28, 6, mac(port));
            link.arriveLater(port, apiframe::build(apiframe::EepromReply, QByteArray(1, '\x02') + image), 1);
            if (afterRead)
                afterRead(port);
        } else if (type == apiframe::SendData) {
            for (int k = 0; k < 2; ++k) {
                if (!strayAtFirstData[k].isEmpty())
                    deliver(k, std::exchange(strayAtFirstData[k], {}), strayAfterMs);
            }
            if (answersStatus)
                deliver(port, apiframe::build(apiframe::TxStatus, QByteArray(1, '\0')), statusAfterMs);
            const int to = loopBack ? port : 1 - port;
            const QByteArray data = frame.mid(15, frame.size() - 16);
            const qsizetype run = (data.size() + splitInto - 1) / splitInto;
            QByteArray out;
            for (qsizetype at = 0; at < data.size(); at += run)
                out += apiframe::build(apiframe::ReceiveData, QByteArray(6, '\xFF') + mac(port) + data.mid(at, run));
            if (paceMs > 0) {
                for (qsizetype i = 0; i < out.size(); ++i)
                    link.arriveLater(to, out.mid(i, 1), qMax(dataAfterMs, 0) + paceMs * int(i));
            } else if (cutAt > 0 && cutAt < out.size()) {
                deliver(to, out.left(cutAt), dataAfterMs);
                link.arriveLater(to, out.mid(cutAt), qMax(dataAfterMs, 0) + pauseMs);
            } else {
                deliver(to, out, dataAfterMs);
            }
            if (afterDataSend)
                afterDataSend(++dataSends);
        }
    }
};

} // namespace veltrio::test
