#pragma once

#include <QByteArray>
#include <QString>

namespace veltrio {

class ApiPingSetup;
class RangeSession;
struct PacketSplit;
struct RangeOptions;

/// One packet on one port: sending it with the product's framing after the
/// transmit delay (SendPingPacket), and receiving one, compared with the
/// expected packet, written as one record into the port's receive pane and
/// counted (ReceivePingPacket).
///
/// Framing by product: QM6490 and QM5910 send "UUU:" and the data, after a
/// pulse on the port's DSR input when the link has modem lines, with RTS
/// raised while the data go out; QM6430 with "API" ticked sends an 81h frame
/// to the port's destination address and waits for its 82h status. Every
/// other case sends the data as they are.
class PacketExchange
{
public:
    /// The receive deadline when the Rx Timeout box holds no number.
    static constexpr int kDefaultRxTimeoutMs = 1000;
    /// How long a QM6490/QM5910 send waits for the DSR pulse and its output.
    static constexpr int kHandshakeMs = 1000;
    /// Output waiting on a link beyond which a send waits for it to go.
    static constexpr qint64 kMaxPendingOutput = 64 * 1024;
    /// An API packet longer than the most Packet Size gives.
    static constexpr const char *kTooLongApi =
        "The packet is too long to send: in API mode a packet holds at most 9,999 bytes.";

    PacketExchange(RangeSession &session, ApiPingSetup &apiSetup) : mSession(session), mApiSetup(apiSetup) {}

    /// Sends \a data on \a port; once a stop is requested, does nothing. In
    /// API mode data longer than an API packet holds are refused as Run
    /// refuses them (API may have been ticked again after they were loaded):
    /// nothing goes out, Run's message is shown and a stop is requested, so
    /// the test ends, the later sends of its pass with it.
    void send(int port, const QByteArray &data);
    /// A send was refused for its length since the last forgetRefusal().
    bool refusedTooLong() const { return mRefusedTooLong; }
    void forgetRefusal() { mRefusedTooLong = false; }
    /// Receives on \a port against \a pattern; returns after one record, or
    /// at once on a stop.
    void receive(int port, const QByteArray &pattern);

    /// The deadline the Rx Timeout box gives.
    static int rxTimeoutMs(const QString &text);
    /// Waits up to 1000 ms from now for a pulse (on, then off) on the DSR
    /// input of \a port; false when none came (or on a stop).
    bool waitDsrPulse(int port);

private:
    bool framed() const;
    bool apiMode(const RangeOptions &o) const;
    bool waitForRoom(int port);
    void record(int port, const PacketSplit &split, const RangeOptions &o, qsizetype patternSize);
    void timeoutRecord(int port, const RangeOptions &o);
    QByteArray shownPacket(const QByteArray &packet, qsizetype patternSize) const;

    RangeSession &mSession;
    ApiPingSetup &mApiSetup;
    bool mRefusedTooLong = false;
};

} // namespace veltrio
