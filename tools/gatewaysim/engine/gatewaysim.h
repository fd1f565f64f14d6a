#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QUdpSocket>

namespace gatewaysim {

/// One simulated gateway. Addresses are four bytes in wire order.
struct Device
{
    QByteArray mac = QByteArray::fromHex("00409d221a0b");
    QByteArray ip = QByteArray::fromHex("c0a80105");
    QByteArray mask = QByteArray::fromHex("ffffff00");
    QByteArray router = QByteArray::fromHex("c0a80101");
    bool dhcp = false;
    QByteArray name = "lanquay";
    QByteArray product = "Lanquay ME";
    QByteArray password = "qtnr";

    bool silent = false;         ///< answers nothing at all
    int quietAfterReboot = 0;    ///< searches ignored after a restart; -1 all of them
    bool refuseSettings = false; ///< answers a set with a failure
    bool refuseReboot = false;   ///< answers a restart with "Reboot refused"
    bool rebootUnanswered = false; ///< restarts without answering first
    bool ignoreSettings = false; ///< answers a set as done but keeps what it had
    bool dhcpAlwaysOn = false;   ///< a DHCP request turns DHCP on whatever its mode byte says
    QByteArray leaseIp;          ///< with DHCP on, the address it reports (when not empty)
    /// Searches after a restart still answered with the settings it had
    /// before the sets (a unit answering before its restart took effect).
    int staleAfterReboot = 0;

    // What happened to it.
    int reboots = 0;
    int quietLeft = 0;
    int staleLeft = 0;
    bool hasBefore = false; ///< what it had before the first set, for stale answers
    QByteArray ipBefore, maskBefore, routerBefore;
    bool dhcpBefore = false;
};

/// Gateways that answer the discovery protocol on one UDP socket bound to
/// 127.0.0.1: searches (every gateway, or one by MAC), static addresses,
/// DHCP on or off and restarts, with the password checked. Answers go back
/// to the sender, a few per turn of the event loop as a busy network would
/// deliver them.
class Simulator : public QObject
{
    Q_OBJECT
public:
    explicit Simulator(QObject *parent = nullptr);

    /// Binds 127.0.0.1 on \a port (0: any free one).
    bool listen(quint16 port = 0);
    quint16 port() const { return mSocket.localPort(); }

    QList<Device> devices;
    /// Sent before the answers to every request: malformed or stray datagrams.
    QList<QByteArray> junkFirst;
    /// How many times each answer goes out (a gateway seen twice).
    int repeats = 1;
    /// Answers sent per turn of the event loop.
    int perTurn = 16;
    /// When above 0: after its search number floodAfter + 1 (counted from
    /// 1), the searcher gets search answers as fast as this process can send
    /// them for floodMs, each from a made-up gateway (4096 MACs in turn).
    /// The process does nothing else meanwhile, as a flooding host would.
    int floodMs = 0;
    int floodAfter = 0;
    /// Datagrams the flood sent, and how long it took.
    qint64 floodSent = 0;
    qint64 floodTookMs = 0;

    /// Every datagram received, in order.
    QList<QByteArray> received;
    /// Types of the well-formed requests received, in order.
    QList<int> requestTypes;

signals:
    /// A request was handled (its answers may still be on their way).
    void handled(int type);
    /// The flood is over.
    void flooded();

private:
    void readRequests();
    void handle(const QByteArray &datagram, const QHostAddress &from, quint16 port);
    void answerSearch(const QByteArray &payload);
    void answerSet(int type, const QByteArray &payload);
    Device *deviceWith(const QByteArray &mac);
    void queue(const QByteArray &datagram);
    void flush();
    void flood();

    struct Outgoing
    {
        QByteArray datagram;
        QHostAddress to;
        quint16 port = 0;
    };
    QUdpSocket mSocket;
    QHostAddress mPeer;
    quint16 mPeerPort = 0;
    QList<Outgoing> mOut;
    bool mFlushing = false;
    int mSearches = 0;
};

} // namespace gatewaysim
