#include "links/links.h"

#include "base/messages.h"
#include "base/sharedstate.h"
#include "base/waiter.h"
#include "links/linktexts.h"
#include "links/seriallinkport.h"
#include "links/tcplinkport.h"

#include <QLoggingCategory>
#include <QTimer>

namespace veltrio {

Q_LOGGING_CATEGORY(lcLinks, "veltrio.links", QtWarningMsg)

namespace {
const QString kOpen = QStringLiteral("Open");
const QString kUnavailable = QStringLiteral("Unavailable");
const QString kConnected = QStringLiteral("Connected");
const QString kClosed = QStringLiteral("Closed");
} // namespace

class Links::Private
{
public:
    SharedState *state = nullptr;
    Messages *messages = nullptr;
    PortFactory factory;
    DeviceResolver resolver;
    qsizetype cap = kDefaultRxCap;

    LinkConfig config[2];
    LinkStatus status[2];
    std::unique_ptr<LinkPort> serial[2];
    std::unique_ptr<LinkPort> tcp[2];
    QByteArray rx[2];
    QByteArray chunk[2];
    qint64 dropped[2] = {0, 0};
    qint64 received[2] = {0, 0};

    // What the serial port of a link keeps across close and open: its
    // handshaking and whether RTS was last raised or dropped.
    Handshaking handshaking[2] = {Handshaking::RtsCts, Handshaking::RtsCts};
    std::optional<bool> rtsEnable[2];

    bool reopenPending[2] = {false, false};
    bool connecting[2] = {false, false};
    // Why the last serial open of a link was refused for want of access and
    // what to do (the activity text), else empty.
    QString accessRefusal[2];
};

Links::Links(SharedState *state, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>())
{
    d->state = state;
    d->factory = [](int, LinkPort::Kind kind) -> std::unique_ptr<LinkPort> {
        if (kind == LinkPort::Kind::Tcp)
            return std::make_unique<TcpLinkPort>();
        return std::make_unique<SerialLinkPort>();
    };
    for (int i = 0; i < 2; ++i) {
        LinkStatus &s = d->status[i];
        // Nothing is open before the first operation.
        s.label = kClosed;
        s.statePanel = linktexts::initialStatePanel(i);
        s.rtsPanel = linktexts::rtsPanel(i, false);
        s.ctsPanel = linktexts::ctsPanel(i, false);
    }
}

Links::~Links()
{
    dropPorts();
}

void Links::dropPorts()
{
    // Cut the ports loose first: a port that closes on its way out tells no one.
    for (int i = 0; i < 2; ++i) {
        for (std::unique_ptr<LinkPort> *p : {&d->serial[i], &d->tcp[i]}) {
            if (*p) {
                (*p)->disconnect(this);
                p->reset();
            }
        }
    }
}

// --- set-up ---

void Links::setMessages(Messages *messages) { d->messages = messages; }
void Links::setDeviceResolver(DeviceResolver resolver) { d->resolver = std::move(resolver); }
void Links::setRxBufferCap(qsizetype bytes) { d->cap = qMax<qsizetype>(bytes, 1); }

void Links::setPortFactory(PortFactory factory)
{
    dropPorts();
    d->factory = std::move(factory);
}

void Links::setHandshaking(int link, Handshaking mode)
{
    d->handshaking[link] = mode;
    LinkPort *p = d->serial[link].get();
    if (p && p->isOpen())
        p->setHandshaking(mode);
}

LinkConfig &Links::config(int link) { return d->config[link]; }
const LinkStatus &Links::status(int link) const { return d->status[link]; }

LinkPort *Links::port(int link, LinkPort::Kind kind)
{
    std::unique_ptr<LinkPort> &slot = kind == LinkPort::Kind::Tcp ? d->tcp[link] : d->serial[link];
    if (slot)
        return slot.get();
    slot = d->factory(link, kind);
    LinkPort *p = slot.get();
    if (kind == LinkPort::Kind::Tcp) {
        connect(p, &LinkPort::readyRead, this, [this, link, p] { appendRx(link, p->readAll()); });
        connect(p, &LinkPort::stateChanged, this, [this, link] { tcpStateChanged(link); });
    } else {
        connect(p, &LinkPort::readyRead, this, [this] { drainSerial(); });
        connect(p, &LinkPort::ctsChanged, this, [this, link] { lineEvent(link, LineEvent::CtsChanged); });
        connect(p, &LinkPort::lineEvent, this, [this, link](int code) { lineEvent(link, code); });
    }
    return p;
}

// --- receive ---

void Links::appendRx(int link, const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    QByteArray &rx = d->rx[link];
    rx += bytes;
    d->received[link] += bytes.size();
    if (rx.size() > d->cap) {
        const qsizetype drop = rx.size() - d->cap;
        rx.remove(0, drop);
        if (d->dropped[link] == 0)
            qCWarning(lcLinks) << "receive buffer of link" << link << "is full; dropping its oldest bytes";
        d->dropped[link] += drop;
    }
    emit rxAppended(link);
}

qint64 Links::bytesWaiting(int link) const
{
    const LinkPort *p = d->config[link].tcp ? d->tcp[link].get() : d->serial[link].get();
    return p && p->isOpen() ? p->bytesWaiting() : 0;
}

void Links::drainSerial()
{
    // Any event of either serial link collects what waits on both.
    for (int i = 0; i < 2; ++i) {
        LinkPort *p = d->serial[i].get();
        if (p && p->isOpen())
            appendRx(i, p->readAll());
    }
}

void Links::lineEvent(int link, int code)
{
    drainSerial();
    if (code == LineEvent::CtsChanged) {
        // A closed Port 1 (a gateway link, say) must not keep Port 2's panel
        // from following its own input.
        LinkPort *first = d->serial[0].get();
        if (first && first->isOpen())
            setStatus(0, [&](LinkStatus &s) { s.ctsPanel = linktexts::ctsPanel(0, first->cts()); });
        LinkPort *second = d->serial[1].get();
        if (d->status[1].label == kOpen && second && second->isOpen())
            setStatus(1, [&](LinkStatus &s) { s.ctsPanel = linktexts::ctsPanel(1, second->cts()); });
        return;
    }
    // Line errors matter only while a range test or script runs.
    if (!d->state || d->state->stopRequested.isOn())
        return;
    if (code == LineEvent::Dcb) {
        tell(QString::fromLatin1(linktexts::kDcbError));
        return;
    }
    if (const auto message = linktexts::lineErrorMessage(code))
        emit lineError(link, code, *message);
}

void Links::tcpStateChanged(int link)
{
    LinkPort *p = d->tcp[link].get();
    if (!p)
        return;
    appendRx(link, p->readAll());
    // The peer closed: say so at once, so no one sends into the void.
    if (d->status[link].label == kConnected && p->isClosed())
        setLabel(link, kClosed, p->errorText());
}

QByteArray &Links::rxBuffer(int link) { return d->rx[link]; }
void Links::clearRxBuffer(int link) { d->rx[link].clear(); }
qint64 Links::rxDropped(int link) const { return d->dropped[link]; }
qint64 Links::rxReceived(int link) const { return d->received[link]; }
QByteArray Links::rxChunk(int link) const { return d->chunk[link]; }

// --- state texts ---

void Links::setStatus(int link, const std::function<void(LinkStatus &)> &change)
{
    change(d->status[link]);
    emit stateChanged(link);
}

void Links::setLabel(int link, const QString &label, const QString &reason)
{
    setStatus(link, [&](LinkStatus &s) {
        s.label = label;
        s.statePanel = linktexts::statePanel(link, label);
        s.reason = reason;
    });
}

QString Links::stateText(int link) const { return d->status[link].label; }

bool Links::isUsable(int link) const
{
    return d->status[link].label == kOpen || d->status[link].label == kConnected;
}

void Links::tell(const QString &text)
{
    if (d->messages)
        d->messages->tell(text);
}

void Links::fail(const QString &text)
{
    if (d->state) {
        d->state->stopRequested.turnOn();
        d->state->stopLoops.turnOn();
    }
    tell(text);
}

QString Links::portNotOpen(int link) const
{
    // The operation's own texts replace the activity text, so a port the
    // user may not open says why and what to do in the message too.
    const QString text = QString::fromLatin1(linktexts::kPortNotOpen);
    if (d->accessRefusal[link].isEmpty())
        return text;
    return text + QStringLiteral("\n\n") + d->accessRefusal[link];
}

// --- open and close ---

bool Links::openLink(int link)
{
    d->reopenPending[link] = false;
    const bool open = d->config[link].tcp ? openTcpLink(link) : openSerialLink(link);
    emit openLinkResult(link, open);
    return open;
}

bool Links::openSerialLink(int link)
{
    LinkPort *p = port(link, LinkPort::Kind::Serial);
    if (p->isOpen()) {
        appendRx(link, p->readAll());
        p->close();
    }
    QString reason;
    QString advice;
    if (auto target = linktexts::serialTarget(d->config[link].serial, &reason)) {
        const int slot = d->config[link].serial.comPort;
        target->device = d->resolver ? d->resolver(slot) : QString();
        if (target->device.isEmpty()) {
            reason = QStringLiteral("No device is set up as COM%1.").arg(slot);
        } else if (!p->open(*target)) {
            reason = p->errorText();
            advice = p->errorAdvice();
        }
    }
    d->accessRefusal[link] = advice.isEmpty() ? QString() : linktexts::accessRefusedActivity(link, reason, advice);
    if (!p->isOpen()) {
        qCDebug(lcLinks) << "link" << link << "did not open:" << reason << advice;
        setLabel(link, kUnavailable, advice.isEmpty() ? reason : reason + QLatin1Char('\n') + advice);
        emit panelsEnabledChanged(link, false);
        // No message box, as for any port that does not open; a missing
        // group membership is told where it is seen without hovering.
        if (!d->accessRefusal[link].isEmpty())
            emit accessRefused(link, d->accessRefusal[link]);
        return false;
    }
    // The port keeps its handshaking and RTS across a re-open.
    p->setHandshaking(d->handshaking[link]);
    if (d->rtsEnable[link])
        p->setRts(*d->rtsEnable[link]);
    setStatus(link, [&](LinkStatus &s) {
        s.label = kOpen;
        s.statePanel = linktexts::statePanel(link, kOpen);
        s.reason.clear();
        s.ctsPanel = linktexts::ctsPanel(link, p->cts());
    });
    emit panelsEnabledChanged(link, true);
    return true;
}

bool Links::openTcpLink(int link)
{
    if (d->connecting[link])
        return false; // already waiting for this link's connection further down the stack
    LinkPort *p = port(link, LinkPort::Kind::Tcp);
    appendRx(link, p->readAll());
    p->close();
    QString reason;
    if (const auto target = linktexts::tcpTarget(d->config[link], &reason)) {
        bool expired = false;
        if (p->open(*target)) {
            d->connecting[link] = true;
            Waiter wait(kConnectDeadlineMs);
            if (d->state)
                wait.markExpiredIn(&d->state->waitExpired);
            wait.wakeOn(p, &LinkPort::stateChanged);
            expired = wait.wait([p] { return p->isOpen() || p->isClosed(); }) == Waiter::Result::Expired;
            d->connecting[link] = false;
        }
        if (!p->isOpen()) {
            // Without the system's reason: the deadline passed, or "Close Port"
            // ended the attempt, which is no failure to report.
            reason = !p->errorText().isEmpty() ? p->errorText()
                : expired ? QStringLiteral("No answer within %1 ms.").arg(kConnectDeadlineMs)
                          : QString();
            p->close();
        }
    }
    const bool open = p->isOpen();
    setLabel(link, open ? kConnected : kClosed, open ? QString() : reason);
    return open;
}

void Links::closeLink(int link)
{
    d->reopenPending[link] = false;
    // Both kinds: a link whose kind was just switched closes what it had open.
    if (LinkPort *p = d->serial[link].get(); p && p->isOpen()) {
        appendRx(link, p->readAll());
        if (p->isBreakOn())
            p->setBreak(false);
        d->handshaking[link] = Handshaking::None;
        p->setHandshaking(Handshaking::None);
        p->close();
    }
    if (LinkPort *p = d->tcp[link].get(); p && !p->isClosed()) {
        appendRx(link, p->readAll());
        p->close();
    }
    setLabel(link, kClosed, QString());
}

void Links::openPortByHand(int link)
{
    // A second press while this link's connection is still coming up would
    // only cancel it: the attempt under way goes on.
    if (d->connecting[link])
        return;
    closeLink(link);
    if (d->config[link].tcp) {
        openLink(link);
        return;
    }
    if (openLink(link))
        appendRx(link, readRxData(link));
}

void Links::requestReopen(int link)
{
    if (d->reopenPending[link])
        return;
    d->reopenPending[link] = true;
    QTimer::singleShot(0, this, [this, link] {
        if (d->reopenPending[link])
            openLink(link);
    });
}

bool Links::reopenPending(int link) const { return d->reopenPending[link]; }

void Links::flushReopen(int link)
{
    if (d->reopenPending[link])
        openLink(link);
}

// --- transfer ---

bool Links::recoverSerial(int link)
{
    return openSerialLink(link);
}

bool Links::sendTxData(int link, const QByteArray &data)
{
    flushReopen(link);
    if (d->config[link].tcp) {
        LinkPort *p = port(link, LinkPort::Kind::Tcp);
        if (p->write(data))
            return true;
        if (p->isClosed())
            fail(QString::fromLatin1(linktexts::kTcpUnableToOpen));
        return false;
    }
    LinkPort *p = port(link, LinkPort::Kind::Serial);
    if (p->write(data))
        return true;
    // The port was lost or never opened: open it again and send once more.
    if (recoverSerial(link) && p->write(data))
        return true;
    fail(portNotOpen(link));
    return false;
}

QByteArray Links::readRxData(int link)
{
    flushReopen(link);
    QByteArray &chunk = d->chunk[link];
    chunk.clear();
    if (d->config[link].tcp) {
        LinkPort *p = port(link, LinkPort::Kind::Tcp);
        if (p->isClosed()) {
            appendRx(link, p->readAll()); // what arrived before the close is kept
            fail(QString::fromLatin1(linktexts::kTcpUnableToOpen));
        } else {
            chunk = p->readAll();
        }
        return chunk;
    }
    LinkPort *p = port(link, LinkPort::Kind::Serial);
    if (p->isOpen())
        chunk = p->readAll();
    else if (!recoverSerial(link))
        fail(portNotOpen(link));
    return chunk;
}

void Links::setRtsLine(bool level, int link)
{
    flushReopen(link);
    if (d->config[link].tcp || d->status[link].label != kOpen)
        return;
    d->handshaking[link] = level ? Handshaking::RtsCts : Handshaking::None;
    d->rtsEnable[link] = level;
    LinkPort *p = port(link, LinkPort::Kind::Serial);
    const bool done = p->setHandshaking(d->handshaking[link]) && p->setRts(level);
    // A lost port is opened again, which applies the level once more.
    if (!done && !recoverSerial(link))
        return;
    setStatus(link, [&](LinkStatus &s) { s.rtsPanel = linktexts::rtsPanel(link, level); });
}

void Links::sendBreak(int link, int ms)
{
    flushReopen(link);
    if (d->config[link].tcp)
        return;
    LinkPort *p = port(link, LinkPort::Kind::Serial);
    if (!p->setBreak(true)) {
        if (!recoverSerial(link))
            fail(portNotOpen(link));
        return;
    }
    // The break's own deadline; the shared wait timer is left alone.
    Waiter wait(qMax(ms, 0));
    if (d->state) {
        wait.markExpiredIn(&d->state->waitExpired);
        wait.stopOn(&d->state->stopRequested);
    }
    wait.sleep();
    if (d->status[link].label != kOpen)
        return; // closed by hand meanwhile
    if (!p->setBreak(false) && !recoverSerial(link))
        fail(portNotOpen(link));
}

// --- what the range test reads of a link ---

bool Links::cts(int link) const
{
    const LinkPort *p = d->serial[link].get();
    return !d->config[link].tcp && p && p->isOpen() && p->cts();
}

bool Links::dsr(int link) const
{
    const LinkPort *p = d->serial[link].get();
    return !d->config[link].tcp && p && p->isOpen() && p->dsr();
}

bool Links::hasModemLines(int link) const
{
    const LinkPort *p = d->serial[link].get();
    return !d->config[link].tcp && p && p->isOpen() && p->hasModemLines();
}

qint64 Links::outputCount(int link) const
{
    const LinkPort *p = d->config[link].tcp ? d->tcp[link].get() : d->serial[link].get();
    return p && p->isOpen() ? p->outputCount() : 0;
}

void Links::discardOutput(int link)
{
    LinkPort *p = d->serial[link].get();
    if (!d->config[link].tcp && p && p->isOpen())
        p->discardOutput();
}

} // namespace veltrio
