#pragma once

#include "gateway/addpframe.h"
#include "gateway/gatewayrecord.h"

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace veltrio {

class Flag;

/// The program's client of the gateway discovery protocol over UDP: the
/// search, a device's current record, a static address, DHCP on or off and
/// a restart, each sent to one target address (the protocol's multicast
/// group, or a single address such as 127.0.0.1 with a simulated gateway).
///
/// Every call waits for its answer in a local event loop (the window stays
/// alive) until its own deadline or the stop flag. Datagrams are read a few
/// at a time between other events, so a flood of them neither freezes the
/// window nor holds a call past its deadline. A reply counts only when
/// it is a well-formed frame of the expected type and, for a call about one
/// gateway, carries that gateway's MAC; a search lists each MAC once.
class AddpClient : public QObject
{
    Q_OBJECT
public:
    /// Results of the calls: 0 done, positive the gateway's side, negative ours.
    enum Status : int {
        Done = 0,
        Refused = 1,   ///< the gateway answered that it did not do it
        NoAnswer = 2,  ///< no matching reply before the deadline
        Stopped = 3,   ///< the stop flag ended the wait
        NotOpen = -1,  ///< the socket is not open
        SendFailed = -2,
    };

    struct Target
    {
        QHostAddress address{QString::fromLatin1(addp::kMulticastGroup)};
        quint16 port = addp::kPort;
    };

    /// The most gateways one search lists.
    static constexpr int kMaxGateways = 1024;
    /// How long a set or restart waits for its answer unless told otherwise.
    static constexpr int kDefaultReplyDeadlineMs = 2000;
    /// The most datagrams read in one go before other events get their turn.
    static constexpr int kDatagramsPerPass = 32;

    explicit AddpClient(QObject *parent = nullptr);
    ~AddpClient() override;

    void setTarget(const Target &target) { mTarget = target; }
    /// The local address the socket binds (any IPv4 address unless told).
    void setLocalAddress(const QHostAddress &address) { mLocal = address; }
    Target target() const { return mTarget; }
    void setReplyDeadlineMs(int ms) { mReplyDeadlineMs = ms; }
    /// Waits end early when \a flag is (or turns) on.
    void setStopFlag(const Flag *flag) { mStop = flag; }

    /// Opens the socket (any local port); false with errorString() when it can't.
    bool open();
    bool isOpen() const;
    void close();
    /// Why the last open or send failed.
    QString errorString() const { return mError; }

    /// Sends one search and collects the answers until \a quietMs pass
    /// without a new one after the first, or \a maxMs in all. Returns how
    /// many gateways answered, or a negative Status.
    int search(int quietMs, int maxMs);
    /// The gateways of the last search, in the order they answered.
    const QList<GatewayRecord> &searchResults() const { return mResults; }

    /// Asks the gateway \a mac for its current record; Done and \a record
    /// filled when it answers within \a deadlineMs.
    int deviceInfo(const MacAddress &mac, GatewayRecord *record, int deadlineMs);
    /// Static address, mask and router for the gateway \a mac.
    int setNetwork(const MacAddress &mac, quint32 ip, quint32 mask, quint32 gateway, QByteArrayView password);
    /// DHCP on or off for the gateway \a mac.
    int setDhcp(const MacAddress &mac, bool enable, QByteArrayView password);
    /// Restarts the gateway \a mac.
    int reboot(const MacAddress &mac, QByteArrayView password);
    /// The gateway's own text in its last answer to a set or restart ("" when none).
    QString lastMessage() const { return mLastMessage; }

    /// The local port the socket is bound to (0 while closed).
    quint16 localPort() const;
    /// How many datagrams have been read since the socket was opened.
    qint64 datagramsRead() const { return mDatagramsRead; }

private:
    struct Pending;
    bool send(const QByteArray &frame);
    void readDatagrams();
    int exchange(const QByteArray &request, quint16 replyType, const MacAddress &mac, int deadlineMs,
                 addp::Reply *reply);
    int command(const QByteArray &request, quint16 replyType, const MacAddress &mac);

    Target mTarget;
    QHostAddress mLocal{QHostAddress::AnyIPv4};
    QUdpSocket *mSocket = nullptr;
    const Flag *mStop = nullptr;
    int mReplyDeadlineMs = kDefaultReplyDeadlineMs;
    QList<Pending *> mPending;
    QList<GatewayRecord> mResults;
    QString mError;
    QString mLastMessage;
    qint64 mDatagramsRead = 0;
};

} // namespace veltrio
