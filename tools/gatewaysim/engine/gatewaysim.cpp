/*
 * Simulates discovery-protocol gateways on one UDP socket. readRequests drains the socket and
 * passes each datagram to handle, which checks the frame header, records the request and hands the
 * payload to answerSearch or answerSet. Those build reply frames with frame and field and pass
 * them to queue. Queued replies sit in mOut, and flush writes at most perTurn of them per
 * event-loop turn, rescheduling itself with a zero-delay timer while any remain; mFlushing keeps
 * only one flush pending. flood skips the queue: it first writes whatever is still queued, then
 * sends generated search answers in a blocking loop until floodMs has passed.
 */
#include "gatewaysim.h"

#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTimer>

namespace gatewaysim {

namespace {

/// The protocol's magic, the first four bytes of every frame.
constexpr char kMagic[4] = {0x44, 0x49, 0x47, 0x49};

// Keeps only the low 16 bits, high byte first: word(0x0200) gives the bytes 02 00, and
// word(0x10203) gives 02 03.
QByteArray word(int v)
{
    QByteArray b;
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
    return b;
}

// The result is 4 magic bytes, a 2-byte type, a 2-byte payload length and the payload, so the
// header is always 8 bytes, which is what handle checks for.
QByteArray frame(int type, const QByteArray &payload)
{
    return QByteArray(kMagic, sizeof kMagic) + word(type) + word(int(payload.size())) + payload;
}

// The value's length is written as a single byte; for example, a six-byte MAC becomes 8 bytes: the
// code, then 6, then the MAC.
QByteArray field(int code, const QByteArray &value)
{
    return QByteArray(1, char(code)) + QByteArray(1, char(value.size())) + value;
}

/// The answer to a set or restart: result, message, error code, MAC, version.
QByteArray outcome(int type, const Device &d, bool ok, int error, const QByteArray &message)
{
    // The result field carries 00 for success and FF for failure; the error code is one byte.
    const QByteArray payload = field(0x0A, QByteArray(1, ok ? char(0x00) : char(0xFF))) + field(0x09, message)
        + field(0x11, QByteArray(1, char(error))) + field(0x01, d.mac) + field(0x14, word(0x0200));
    return frame(type, payload);
}

} // namespace

Simulator::Simulator(QObject *parent)
    : QObject(parent)
{
    // Every request is processed from this signal, so nothing is answered until listen has bound
    // the socket.
    connect(&mSocket, &QUdpSocket::readyRead, this, &Simulator::readRequests);
}

bool Simulator::listen(quint16 port)
{
    // Only the loopback address is bound, so only senders on this host can reach the simulator.
    return mSocket.bind(QHostAddress::LocalHost, port);
}

void Simulator::readRequests()
{
    // Drains every pending datagram in one call; datagrams longer than 4096 bytes are cut to that
    // size.
    while (mSocket.hasPendingDatagrams()) {
        const QNetworkDatagram d = mSocket.receiveDatagram(4096);
        // Recorded before any check, so malformed datagrams appear in received but not in
        // requestTypes.
        received << d.data();
        handle(d.data(), d.senderAddress(), quint16(d.senderPort()));
    }
}

void Simulator::handle(const QByteArray &datagram, const QHostAddress &from, quint16 port)
{
    if (datagram.size() < 8 || !datagram.startsWith(QByteArrayView(kMagic, sizeof kMagic)))
        return;
    const int type = (uchar(datagram[4]) << 8) | uchar(datagram[5]);
    const int length = (uchar(datagram[6]) << 8) | uchar(datagram[7]);
    // The declared length must match exactly: a datagram with extra or missing payload bytes is
    // ignored and gets no answer.
    if (length != datagram.size() - 8)
        return;
    requestTypes << type;
    // The sender is stored before anything is queued, because queue takes each answer's
    // destination from mPeer and mPeerPort.
    mPeer = from;
    mPeerPort = port;
    // The junk goes into the queue ahead of this request's answers, and it is sent again for every
    // request.
    for (const QByteArray &junk : std::as_const(junkFirst))
        queue(junk);
    const QByteArray payload = datagram.mid(8);
    if (type == 0x0001) {
        answerSearch(payload);
        // Only broadcast searches count, and only while floodMs is above 0. The count must equal
        // floodAfter + 1 exactly, so the flood runs once; with floodAfter 2 it runs on the third
        // broadcast search. The search answers are queued first, and flood writes them out before
        // its own.
        if (floodMs > 0 && payload.left(6) == QByteArray(6, char(0xFF)) && ++mSearches == floodAfter + 1)
            flood();
    }
    else if (type == 0x0003 || type == 0x0005 || type == 0x0007)
        answerSet(type, payload);
    // Emitted once the answers are queued, which is usually before they have been written.
    emit handled(type);
}

void Simulator::answerSearch(const QByteArray &payload)
{
    // A payload shorter than a MAC gets no answer from any device.
    if (payload.size() < 6)
        return;
    const QByteArray target = payload.left(6);
    const bool everyone = target == QByteArray(6, char(0xFF));
    for (Device &d : devices) {
        if (d.silent || (!everyone && target != d.mac))
            continue;
        // A negative quietLeft is never counted down, so with quietAfterReboot at -1 the device
        // ignores every later search.
        if (d.quietLeft != 0) {
            if (d.quietLeft > 0)
                --d.quietLeft;
            continue;
        }
        // A stale answer needs the snapshot taken by a set; staleLeft still counts down when there
        // is no snapshot.
        const bool stale = d.staleLeft > 0 && d.hasBefore;
        if (d.staleLeft > 0)
            --d.staleLeft;
        // Fields in the order such a unit sends them, some the program skips.
        QByteArray p;
        p += field(0x01, d.mac);
        // The lease address replaces the static one only when DHCP is on, leaseIp is set and the
        // answer is not stale.
        const bool leased = !stale && d.dhcp && !d.leaseIp.isEmpty();
        p += field(0x02, stale ? d.ipBefore : leased ? d.leaseIp : d.ip);
        p += field(0x03, stale ? d.maskBefore : d.mask);
        p += field(0x04, d.name);
        p += field(0x0B, stale ? d.routerBefore : d.router);
        p += field(0x0C, word(0));
        p += field(0x0D, d.product);
        p += field(0x0F, QByteArray::fromHex("08080808"));
        p += field(0x0F, QByteArray::fromHex("08080404"));
        p += field(0x10, QByteArray(1, (stale ? d.dhcpBefore : d.dhcp) ? char(1) : char(0)));
        p += field(0x14, word(0x0200));
        const QByteArray answer = frame(0x0002, p);
        // Copies go into the queue back to back, so with repeats 3 a searcher sees each device
        // three times in a row.
        for (int n = 0; n < repeats; ++n)
            queue(answer);
    }
}

void Simulator::answerSet(int type, const QByteArray &payload)
{
    // Fixed layouts: what lies before the MAC, then MAC, password length, password.
    const int before = type == 0x0003 ? 12 : type == 0x0007 ? 1 : 0;
    if (payload.size() < before + 7)
        return;
    const int passwordLength = uchar(payload[before + 6]);
    if (payload.size() != before + 7 + passwordLength)
        return; // malformed: no answer at all
    Device *d = deviceWith(payload.mid(before, 6));
    // An unknown MAC or a silent device gets no answer.
    if (!d || d->silent)
        return;
    // The password is checked before any refusal, so a wrong password always gets error 1.
    if (payload.mid(before + 7) != d->password) {
        queue(outcome(type + 1, *d, false, 1, "Incorrect Password"));
        return;
    }
    // refuseSettings applies only to 0x0003 and 0x0007, and refuseReboot only to 0x0005.
    if (d->refuseSettings && type != 0x0005) {
        queue(outcome(type + 1, *d, false, 6, "Couldn't modify network settings"));
        return;
    }
    if (d->refuseReboot && type == 0x0005) {
        queue(outcome(type + 1, *d, false, 6, "Reboot refused"));
        return;
    }
    // The snapshot is taken only at the first accepted set. It is also taken when ignoreSettings
    // keeps the old values, because that flag is checked after this step.
    if (type != 0x0005 && !d->hasBefore) {
        d->hasBefore = true;
        d->ipBefore = d->ip;
        d->maskBefore = d->mask;
        d->routerBefore = d->router;
        d->dhcpBefore = d->dhcp;
    }
    if (type == 0x0003 && !d->ignoreSettings) {
        d->ip = payload.mid(0, 4);
        d->mask = payload.mid(4, 4);
        d->router = payload.mid(8, 4);
    } else if (type == 0x0007 && !d->ignoreSettings) {
        // dhcpAlwaysOn turns DHCP on even when the mode byte asks for off.
        d->dhcp = d->dhcpAlwaysOn || payload[0] == char(0x01);
    } else if (type == 0x0005) {
        ++d->reboots;
        // A restart resets both counters, replacing any count still in progress.
        d->quietLeft = d->quietAfterReboot;
        d->staleLeft = d->staleAfterReboot;
        // The restart is still counted and arms the counters; only the answer is left out.
        if (d->rebootUnanswered)
            return;
    }
    // The reply type is the request type plus one: 0x0004, 0x0006 or 0x0008.
    queue(outcome(type + 1, *d, true, 0, "Operation Successful"));
}

// If two devices share a MAC, the first one in the list is returned.
Device *Simulator::deviceWith(const QByteArray &mac)
{
    for (Device &d : devices) {
        if (d.mac == mac)
            return &d;
    }
    return nullptr;
}

void Simulator::flood()
{
    // The real answers first, then the made-up ones back to back.
    while (!mOut.isEmpty()) {
        const Outgoing o = mOut.takeFirst();
        mSocket.writeDatagram(o.datagram, o.to, o.port);
    }
    const QByteArray mac = QByteArray::fromHex("00409df00000");
    const QByteArray p = field(0x01, mac) + field(0x02, QByteArray::fromHex("0a0b0000"))
        + field(0x03, QByteArray::fromHex("ffff0000")) + field(0x0B, QByteArray::fromHex("0a0b0001"))
        + field(0x0D, "Lanquay ME") + field(0x10, QByteArray(1, char(0))) + field(0x14, word(0x0200));
    QByteArray answer = frame(0x0002, p);
    // Where the MAC's last two bytes and the address's last two bytes are.
    const int macAt = 8 + 2 + 4;
    const int ipAt = 8 + 8 + 2 + 2;
    QElapsedTimer took;
    took.start();
    floodSent = 0;
    // n wraps at 65536, which is a multiple of 4096, so the ids cycle through 0 to 4095 without a
    // jump. This loop blocks the event loop until floodMs has passed.
    for (quint16 n = 0; took.elapsed() < floodMs; ++n) {
        const quint16 id = n % 4096;
        answer[macAt] = char(id >> 8);
        answer[macAt + 1] = char(id & 0xFF);
        answer[ipAt] = char(id >> 8);
        answer[ipAt + 1] = char(id & 0xFF);
        // Only writes that sent the whole datagram are counted, so a send that fails is not
        // included in floodSent.
        if (mSocket.writeDatagram(answer, mPeer, mPeerPort) == answer.size())
            ++floodSent;
    }
    floodTookMs = took.elapsed();
    emit flooded();
}

void Simulator::queue(const QByteArray &datagram)
{
    // The destination is fixed when the answer is queued, so a later request from another sender
    // does not redirect answers already waiting.
    mOut << Outgoing{datagram, mPeer, mPeerPort};
    if (!mFlushing) {
        mFlushing = true;
        QTimer::singleShot(0, this, &Simulator::flush);
    }
}

void Simulator::flush()
{
    // With 40 answers queued and perTurn 16, the answers go out over three turns: 16, then 16,
    // then 8.
    for (int n = 0; n < perTurn && !mOut.isEmpty(); ++n) {
        const Outgoing o = mOut.takeFirst();
        mSocket.writeDatagram(o.datagram, o.to, o.port);
    }
    if (mOut.isEmpty())
        mFlushing = false;
    else
        QTimer::singleShot(0, this, &Simulator::flush);
}

} // namespace gatewaysim
