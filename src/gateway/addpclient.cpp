/*
 * Runs the gateway discovery calls over one UDP socket opened by open(). Each call puts a Pending
 * on its own stack into mPending, sends its request, then waits with a Waiter whose predicate runs
 * readDatagrams. readDatagrams parses each datagram and adds a matching reply to every waiting
 * call of that reply type. A scope guard takes the Pending out of mPending on every return path,
 * before it goes out of scope. search collects answers until they go quiet; exchange stops at the
 * first answer, and command adds the gateway's own success check to it.
 */
#include "gateway/addpclient.h"

#include "base/flag.h"
#include "base/waiter.h"
#include "gateway/gatewaylog.h"

#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QScopeGuard>
#include <QTimer>
#include <QUdpSocket>
#include <QVariant>

namespace veltrio {

Q_LOGGING_CATEGORY(lcGateway, "veltrio.gateway", QtWarningMsg)

namespace {

// The all-ones MAC is the search request's target, so every gateway is asked.
constexpr MacAddress kEveryGateway = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
/// Room for the answers of a few hundred gateways that reply at once.
constexpr int kReceiveBuffer = 1 << 20;

/// Interfaces a multicast request goes out on: up, running, able to
/// multicast, not loopback, with an IPv4 address.
QList<QNetworkInterface> multicastInterfaces()
{
    QList<QNetworkInterface> out;
    // Kept interfaces are up, running, able to multicast, not loopback, and have at least one IPv4
    // address.
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto f = i.flags();
        if (!(f & QNetworkInterface::IsUp) || !(f & QNetworkInterface::IsRunning)
            || !(f & QNetworkInterface::CanMulticast) || (f & QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = i.addressEntries();
        if (std::any_of(entries.begin(), entries.end(), [](const QNetworkAddressEntry &e) {
                return e.ip().protocol() == QAbstractSocket::IPv4Protocol;
            }))
            out << i;
    }
    return out;
}

} // namespace

/// A call waiting for replies of one type, from one gateway or from all.
struct AddpClient::Pending
{
    quint16 type = 0;
    bool anyGateway = false;
    MacAddress mac{};
    QList<addp::Reply> replies;
};

AddpClient::AddpClient(QObject *parent)
    : QObject(parent)
{
}

AddpClient::~AddpClient() = default;

bool AddpClient::open()
{
    if (isOpen())
        return true;
    auto *socket = new QUdpSocket(this);
    // Port 0 lets the system choose a free port. On failure the error is kept and the socket is
    // deleted, so isOpen stays false.
    if (!socket->bind(mLocal, 0)) {
        mError = socket->errorString();
        qCWarning(lcGateway) << "discovery socket not opened:" << mError;
        delete socket;
        return false;
    }
    socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, QVariant(kReceiveBuffer));
    mSocket = socket;
    // The count starts again with each open.
    mDatagramsRead = 0;
    connect(mSocket, &QUdpSocket::readyRead, this, &AddpClient::readDatagrams);
    mError.clear();
    qCDebug(lcGateway) << "discovery socket open on port" << mSocket->localPort() << "for"
                       << mTarget.address.toString() << mTarget.port;
    return true;
}

quint16 AddpClient::localPort() const
{
    return mSocket ? mSocket->localPort() : 0;
}

bool AddpClient::isOpen() const
{
    return mSocket != nullptr;
}

void AddpClient::close()
{
    if (!mSocket)
        return;
    mSocket->close();
    // deleteLater defers the deletion to the event loop, so the socket outlives any of its signals
    // still being handled.
    mSocket->deleteLater();
    mSocket = nullptr;
}

bool AddpClient::send(const QByteArray &frame)
{
    if (mTarget.address.isMulticast()) {
        // Once on every interface that can reach a gateway, so a gateway on a
        // second adapter is found as well as one behind the default route.
        bool sent = false;
        // Sending counts as done when at least one interface took the whole frame.
        for (const QNetworkInterface &i : multicastInterfaces()) {
            mSocket->setMulticastInterface(i);
            if (mSocket->writeDatagram(frame, mTarget.address, mTarget.port) == frame.size())
                sent = true;
            else
                qCDebug(lcGateway) << "not sent on" << i.name() << mSocket->errorString();
        }
        if (sent)
            return true;
        // If no interface took it, the default interface is restored and the plain send below
        // tries once more.
        mSocket->setMulticastInterface(QNetworkInterface());
    }
    // A short write counts as a failure, just like an error.
    if (mSocket->writeDatagram(frame, mTarget.address, mTarget.port) != frame.size()) {
        mError = mSocket->errorString();
        qCWarning(lcGateway) << "request not sent to" << mTarget.address.toString() << mError;
        return false;
    }
    return true;
}

void AddpClient::readDatagrams()
{
    // A bounded number per pass: the socket signals again while more are
    // waiting, after the timers and other events of this turn have run.
    for (int n = 0; n < kDatagramsPerPass && mSocket && mSocket->hasPendingDatagrams(); ++n) {
        const QNetworkDatagram d = mSocket->receiveDatagram(addp::kMaxDatagram);
        // Every datagram is counted, including those dropped below.
        ++mDatagramsRead;
        const std::optional<addp::Frame> frame = addp::parse(d.data());
        // Odd frame types are requests, so only even types are taken as replies.
        if (!frame || frame->type % 2 == 1)
            continue; // no frame, or a request (our own, heard back)
        const std::optional<addp::Reply> reply = addp::parseReply(frame->payload);
        if (!reply || !reply->hasMac) {
            qCDebug(lcGateway) << "malformed reply from" << d.senderAddress().toString();
            continue;
        }
        // A reply goes to every waiting call of its type. A call about one gateway keeps each
        // reply carrying that MAC. A search keeps a MAC only once and stops adding at
        // kMaxGateways.
        for (Pending *p : std::as_const(mPending)) {
            if (p->type != frame->type)
                continue;
            if (!p->anyGateway) {
                if (reply->record.mac == p->mac)
                    p->replies << *reply;
                continue;
            }
            const bool known = std::any_of(p->replies.cbegin(), p->replies.cend(), [&](const addp::Reply &r) {
                return r.record.mac == reply->record.mac;
            });
            if (!known && p->replies.size() < kMaxGateways)
                p->replies << *reply;
        }
    }
}

int AddpClient::search(int quietMs, int maxMs)
{
    if (!isOpen())
        return NotOpen;
    mResults.clear();
    readDatagrams(); // late answers go to the calls still waiting, or nowhere
    Pending p;
    p.type = addp::DiscoveryReply;
    p.anyGateway = true;
    // p lives on this stack frame, and the guard below removes it on every exit, including a
    // failed send.
    mPending << &p;
    const auto done = qScopeGuard([&] { mPending.removeOne(&p); });
    if (!send(addp::discoveryRequest(kEveryGateway)))
        return SendFailed;

    // The search ends once no new gateway has answered for quietMs.
    QTimer quiet;
    quiet.setSingleShot(true);
    quiet.setTimerType(Qt::PreciseTimer);
    qsizetype seen = 0;
    Waiter w(maxMs);
    w.wakeOn(mSocket, &QUdpSocket::readyRead);
    w.wakeOn(&quiet, &QTimer::timeout);
    if (mStop)
        w.stopOn(mStop);
    // Each new gateway restarts the quiet timer. For example, with quietMs 300 and answers at 100
    // ms and 250 ms, the predicate holds from 550 ms. With no answer at all, only maxMs or the
    // stop flag ends the wait.
    w.wait([&] {
        readDatagrams();
        if (p.replies.size() != seen) {
            seen = p.replies.size();
            quiet.start(quietMs);
            return false;
        }
        return seen > 0 && !quiet.isActive();
    });
    readDatagrams(); // answers that arrived before the window closed count too
    for (const addp::Reply &r : std::as_const(p.replies))
        mResults << r.record;
    qCDebug(lcGateway) << "search found" << mResults.size();
    // The result is 0 when no gateway answered.
    return int(mResults.size());
}

int AddpClient::exchange(const QByteArray &request, quint16 replyType, const MacAddress &mac, int deadlineMs,
                         addp::Reply *reply)
{
    if (!isOpen())
        return NotOpen;
    readDatagrams(); // late answers go to the calls still waiting, or nowhere
    Pending p;
    p.type = replyType;
    p.mac = mac;
    mPending << &p;
    const auto done = qScopeGuard([&] { mPending.removeOne(&p); });
    if (!send(request))
        return SendFailed;
    Waiter w(deadlineMs);
    w.wakeOn(mSocket, &QUdpSocket::readyRead);
    if (mStop)
        w.stopOn(mStop);
    // The wait ends as soon as one matching reply has arrived; only the first reply is used.
    const Waiter::Result result = w.wait([&] {
        readDatagrams();
        return !p.replies.isEmpty();
    });
    // With no reply, the result is Stopped only when the stop flag ended the wait; any other end
    // counts as NoAnswer.
    if (p.replies.isEmpty())
        return result == Waiter::Result::Stopped ? Stopped : NoAnswer;
    *reply = p.replies.first();
    return Done;
}

int AddpClient::deviceInfo(const MacAddress &mac, GatewayRecord *record, int deadlineMs)
{
    addp::Reply reply;
    const int result = exchange(addp::discoveryRequest(mac), addp::DiscoveryReply, mac, deadlineMs, &reply);
    // On any other result the record is left untouched.
    if (result == Done)
        *record = reply.record;
    return result;
}

int AddpClient::command(const QByteArray &request, quint16 replyType, const MacAddress &mac)
{
    // Cleared first, so a call that gets no answer leaves an empty message.
    mLastMessage.clear();
    addp::Reply reply;
    const int result = exchange(request, replyType, mac, mReplyDeadlineMs, &reply);
    if (result != Done)
        return result;
    mLastMessage = reply.message;
    // The gateway's message is kept even when it refused.
    if (!reply.succeeded()) {
        qCDebug(lcGateway) << "gateway" << macText(mac) << "refused:" << reply.message << reply.errorCode;
        return Refused;
    }
    return Done;
}

int AddpClient::setNetwork(const MacAddress &mac, quint32 ip, quint32 mask, quint32 gateway,
                           QByteArrayView password)
{
    // Each setter builds its own request and waits for the reply type that matches it, for
    // mReplyDeadlineMs.
    return command(addp::staticConfigRequest(mac, ip, mask, gateway, password), addp::StaticConfigReply, mac);
}

int AddpClient::setDhcp(const MacAddress &mac, bool enable, QByteArrayView password)
{
    return command(addp::dhcpRequest(mac, enable, password), addp::DhcpReply, mac);
}

int AddpClient::reboot(const MacAddress &mac, QByteArrayView password)
{
    return command(addp::rebootRequest(mac, password), addp::RebootReply, mac);
}

} // namespace veltrio
