#include "testpages/packetexchange.h"

#include "base/messages.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "radio/apiframe.h"
#include "radio/transactionlink.h"
#include "testpages/apipingsetup.h"
#include "testpages/rangesession.h"
#include "testpages/rangetestview.h"
#include "testpages/rangewaits.h"

#include <QElapsedTimer>

#include <optional>

namespace veltrio {

namespace {

int remaining(int budgetMs, const QElapsedTimer &since)
{
    return int(qMax<qint64>(budgetMs - since.elapsed(), 0));
}

} // namespace

int PacketExchange::rxTimeoutMs(const QString &text)
{
    bool ok = false;
    const int ms = text.trimmed().toInt(&ok);
    return ok && ms >= 0 ? ms : kDefaultRxTimeoutMs;
}

bool PacketExchange::framed() const
{
    return mSession.product() == QM6490 || mSession.product() == QM5910;
}

bool PacketExchange::apiMode(const RangeOptions &o) const
{
    return mSession.product() == QM6430 && o.api;
}

bool PacketExchange::waitForRoom(int port)
{
    // A link slower than the sender (a send-only run without delay) would
    // otherwise gather output without end.
    TransactionLink &links = mSession.links;
    if (links.outputCount(port) <= kMaxPendingOutput)
        return true;
    const auto result = rangewaits::polling(-1, mSession.state.stopRequested,
                                            [&] { return links.outputCount(port) <= kMaxPendingOutput; }, 5);
    return result == Waiter::Result::Done;
}

bool PacketExchange::waitDsrPulse(int port)
{
    TransactionLink &links = mSession.links;
    bool raised = false;
    const auto result = rangewaits::polling(kHandshakeMs, mSession.state.stopRequested, [&] {
        raised = raised || links.dsr(port);
        return raised && !links.dsr(port);
    });
    return result == Waiter::Result::Done;
}

void PacketExchange::send(int port, const QByteArray &data)
{
    const Flag &stop = mSession.state.stopRequested;
    TransactionLink &links = mSession.links;
    ApiReceiveState &api = mSession.api;
    const RangeOptions o = mSession.view.options();
    // A send after a stop (one refused for its length among them) sends
    // nothing, and refuses nothing again.
    if (mSession.stopRequested())
        return;
    // "API" ticked again during a run can meet data loaded while it was not.
    if (apiMode(o) && data.size() > apiframe::kMaxRangeData) {
        mRefusedTooLong = true;
        mSession.state.stopRequested.turnOn();
        mSession.messages.show(QString::fromLatin1(kTooLongApi), Messages::Buttons::Ok);
        return;
    }

    bool isNumber = false;
    const int delay = o.txDelay.trimmed().toInt(&isNumber);
    if (isNumber && delay > 0 && !rangewaits::pause(delay, stop))
        return;
    if (mSession.stopRequested() || !waitForRoom(port))
        return;

    QElapsedTimer start;
    start.start();
    const bool framing = framed();
    const bool apiFrames = apiMode(o);
    bool expired = false;
    if (framing) {
        // The module asks for the data with a pulse on DSR; a link without
        // modem lines (TCP, a pseudo-terminal) has no pulse to wait for.
        if (links.hasModemLines(port))
            expired = !waitDsrPulse(port);
        if (mSession.stopRequested())
            return;
        if (!expired)
            rangewaits::yieldOnce(stop);
        links.setRtsLine(!expired, port);
        if (mSession.stopRequested())
            return;
    }

    qsizetype counted = data.size() + (framing ? 4 : 0);
    if (!expired) {
        if (framing) {
            links.sendTxData(port, QByteArray("UUU:") + data);
        } else if (apiFrames) {
            api.apiTxStatus = 0;
            const QByteArray frame = apiframe::sendData(api.portApiMac[port], mSession.moduleMac[port], data);
            counted = frame.size();
            links.sendTxData(port, frame);
        } else {
            links.sendTxData(port, data);
        }
    }

    if (framing) {
        const auto sent = rangewaits::polling(remaining(kHandshakeMs, start), stop,
                                              [&] { return links.outputCount(port) == 0; });
        expired = expired || sent == Waiter::Result::Expired;
        links.setRtsLine(false, port);
    }
    if (apiFrames && !mSession.stopRequested()) {
        const auto status = rangewaits::forFrames(links, mSession.receiver, port,
                                                  remaining(rxTimeoutMs(o.rxTimeout), start), stop,
                                                  [&] { return api.apiTxStatus != 0; });
        expired = status == Waiter::Result::Expired;
    }
    if (mSession.stopRequested())
        return;
    if (expired) {
        links.discardOutput(port);
        if (apiFrames)
            mApiSetup.runUntilDone();
        if (mSession.stopRequested())
            return;
    }
    mSession.throughputBytes += counted;
}

void PacketExchange::receive(int port, const QByteArray &pattern)
{
    if (mSession.stopRequested())
        return;
    const RangeOptions o = mSession.view.options();
    const bool apiFrames = apiMode(o);
    QByteArray &received = mSession.accumulator(port);
    PacketScanner &scanner = mSession.scanner[port];
    scanner.setPatternText(pattern);

    std::optional<PacketSplit> found;
    rangewaits::Scan scan;
    scan.take = [&] {
        QByteArray &rx = mSession.links.rxBuffer(port);
        if (!rx.isEmpty()) {
            if (apiFrames) {
                mSession.receiver.takeFrames(port);
            } else {
                received += rx;
                rx.clear();
            }
        }
        scanner.note(received);
    };
    scan.slice = [&](QDeadlineTimer until) {
        found = scanner.scan(received, until);
        return found.has_value();
    };
    scan.workLeft = [&] { return scanner.hasWorkLeft(); };
    if (apiFrames) {
        // A stray type byte in front of the frame must not cost the packet
        // behind it: once the link is silent, or at the latest when the
        // time runs out, a head still incomplete is noise.
        scan.frames = &mSession.receiver;
        scan.atDeadline = [&] {
            rangewaits::takeFramesAtDeadline(mSession.links, mSession.receiver, port, mSession.state.stopRequested);
            scanner.note(received);
        };
    }
    const auto result =
        rangewaits::forScan(mSession.links, rxTimeoutMs(o.rxTimeout), mSession.state.stopRequested, scan);
    if (result == Waiter::Result::Stopped)
        return;
    // A packet found as the time ran out is a packet, not a time-out as well.
    if (found)
        record(port, *found, o, scanner.pattern().length());
    else if (result == Waiter::Result::Expired)
        timeoutRecord(port, o);
}

QByteArray PacketExchange::shownPacket(const QByteArray &packet, qsizetype patternSize) const
{
    // A QM6490 or QM5910 shows the packet's last (pattern length - 2)
    // characters, an escape in the pattern counting as the one character it
    // stands for: the two bytes of length in front are not shown.
    return framed() ? packet.right(qMax<qsizetype>(patternSize - 2, 0)) : packet;
}

void PacketExchange::record(int port, const PacketSplit &split, const RangeOptions &o, qsizetype patternSize)
{
    QByteArray &received = mSession.accumulator(port);
    RangeRecord r;
    const QByteArray packet = received.mid(split.unexpected, split.packet);
    if (split.isError()) {
        if (o.breakOnError())
            mSession.state.stopRequested.turnOn();
        mSession.countError();
        r.timeStamp = o.timeStamp;
        r.heading = RangeRecord::Heading::DataError;
        r.unexpected = received.left(split.unexpected);
        if (!o.onlyErrors)
            r.packet = shownPacket(packet, patternSize);
    } else if (!o.onlyErrors) {
        r.timeStamp = o.timeStamp;
        r.packet = shownPacket(packet, patternSize);
    }
    mSession.throughputBytes += split.counted();
    received = received.right(split.rest);
    mSession.scanner[port].reset();
    if (!r.isEmpty())
        mSession.view.addRecord(port, r);
}

void PacketExchange::timeoutRecord(int port, const RangeOptions &o)
{
    if (o.breakOnError())
        mSession.state.stopRequested.turnOn();
    QByteArray &received = mSession.accumulator(port);
    RangeRecord r;
    r.timeStamp = o.timeStamp;
    r.heading = received.isEmpty() ? RangeRecord::Heading::DataTimeout : RangeRecord::Heading::DataError;
    r.unexpected = received;
    mSession.countError();
    mSession.clearAccumulator(port);
    mSession.view.addRecord(port, r);
}

} // namespace veltrio
