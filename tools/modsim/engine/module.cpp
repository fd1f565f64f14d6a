/*
 * Runs one simulated module. feed() buffers serial bytes and asks the protocol chosen in the
 * constructor to measure the front of the buffer, again and again. Each piece is then dropped,
 * sent on the air through data(), or executed as a command whose reply collects in mReply. Every
 * command counts as a numbered exchange, and the fault settings decide by that number whether the
 * exchange is lost, garbled or delayed. receiveAir and handleRemote serve transmissions and
 * relayed commands from the other module.
 */
#include "engine/module.h"

#include "engine/apiframes.h"
#include "engine/atapiprotocol.h"
#include "engine/ccprotocol.h"
#include "engine/configonlyprotocol.h"
#include "engine/hextext.h"

namespace modsim {

// By default a relayed command gets no answer.
QByteArray Protocol::executeRemote(Module &, QByteArrayView)
{
    return {};
}

void Protocol::data(Module &m, QByteArrayView bytes)
{
    AirPacket p;
    p.kind = AirPacket::Kind::Raw;
    p.data = bytes.toByteArray();
    p.sender = m.address();
    m.transmit(p);
}

Module::Module(const ProductDef *product, const ModuleMemory &memory, int index)
    : mProduct(product), mMemory(memory), mIndex(index)
{
    switch (product->family) {
    case Family::CcCommands:
        mProtocol = std::make_unique<CcProtocol>();
        break;
    case Family::AtApi:
        mProtocol = std::make_unique<AtApiProtocol>();
        break;
    case Family::ConfigOnly:
        mProtocol = std::make_unique<ConfigOnlyProtocol>();
        break;
    }
}

Module::~Module() = default;

QByteArray Module::address() const
{
    // The six bytes start at the product's address offset in the EEPROM.
    return mMemory.ee.mid(mProduct->addressAt, 6);
}

void Module::note(const QString &text)
{
    if (log)
        log(text);
}

void Module::reset()
{
    // Only the mode returns to Data; memory, switch and buffered input stay as they are.
    mMode = Mode::Data;
    note(QStringLiteral("reset"));
}

void Module::transmit(const AirPacket &packet)
{
    if (mFaults.silent)
        return;
    note(QStringLiteral("air out %1").arg(hexText(packet.data)));
    if (toAir)
        toAir(packet);
}

std::optional<RemoteReply> Module::relay(const QByteArray &address3, QByteArrayView command)
{
    if (!relayHandler)
        return std::nullopt;
    return relayHandler(address3, command);
}

bool Module::admitExchange(int *number)
{
    *number = ++mExchanges;
    if (mFaults.silent) {
        note(QStringLiteral("exchange %1: silent").arg(*number));
        return false;
    }
    if (mFaults.failAt.contains(*number)) {
        note(QStringLiteral("exchange %1: lost (fail-at)").arg(*number));
        return false;
    }
    return true;
}

QByteArray Module::garbled(QByteArray bytes) const
{
    // Flips the lowest bit of the last byte, for example 0D becomes 0C. Empty input stays empty.
    if (!bytes.isEmpty())
        bytes[bytes.size() - 1] = char(bytes.back() ^ 0x01);
    return bytes;
}

void Module::feed(QByteArrayView bytes, qint64 nowMs)
{
    // Old incomplete input is flushed before the new bytes are appended, so a stale fragment never
    // joins fresh input.
    if (!mInput.isEmpty() && nowMs - mLastInputMs >= mResyncMs)
        flushStale(nowMs);
    mInput += bytes.toByteArray();
    mLastInputMs = nowMs;

    while (!mInput.isEmpty()) {
        const Protocol::Take take = mProtocol->measure(*this, mInput);
        // The unfinished command stays buffered until later bytes or flushStale resolve it.
        if (take.kind == Protocol::Kind::NeedMore)
            return;
        const QByteArray front = mInput.left(take.length);
        mInput.remove(0, take.length);
        switch (take.kind) {
        case Protocol::Kind::NeedMore:
            break;
        case Protocol::Kind::Drop:
            note(QStringLiteral("dropped %1%2").arg(hexText(front),
                                                   take.why ? QStringLiteral(" (%1)").arg(QLatin1String(take.why))
                                                            : QString()));
            break;
        case Protocol::Kind::Data:
            if (!mFaults.silent)
                mProtocol->data(*this, front);
            break;
        case Protocol::Kind::Command: {
            int number = 0;
            if (!admitExchange(&number))
                break;
            // The reply and the extra delay are cleared for each exchange, because execute adds to
            // them through reply() and addReplyDelay().
            mReply.clear();
            mExtraDelayMs = 0;
            mProtocol->execute(*this, front);
            if (mReply.isEmpty())
                break;
            QByteArray out = mReply;
            if (mFaults.garble.contains(number)) {
                out = garbled(out);
                note(QStringLiteral("exchange %1: reply garbled").arg(number));
            }
            // The delay sums any relay delay and the late fault. With a 40 ms relay and lateMs 100
            // on this exchange, it is 140 ms.
            int delay = mExtraDelayMs;
            if (mFaults.lateMs > 0 && mFaults.lateAt.contains(number))
                delay += mFaults.lateMs;
            if (toHost)
                toHost(out, delay);
            break;
        }
        }
    }
}

void Module::flushStale(qint64 nowMs)
{
    // This checks the age itself, so it can be called after any pause.
    if (mInput.isEmpty() || nowMs - mLastInputMs < mResyncMs)
        return;
    const QByteArray stale = mInput;
    mInput.clear();
    if (mProtocol->staleIsData(*this) && !mFaults.silent) {
        mProtocol->data(*this, stale);
    } else {
        note(QStringLiteral("dropped %1 (incomplete)").arg(hexText(stale)));
    }
}

void Module::receiveAir(const AirPacket &packet)
{
    if (mFaults.silent)
        return;
    note(QStringLiteral("air in %1").arg(hexText(packet.data)));
    if (mEcho) {
        AirPacket back = packet;
        // Echo mode swaps the addresses so the packet returns to its sender.
        back.sender = address();
        back.destination = packet.sender;
        transmit(back);
        return;
    }
    QByteArray out;
    if (packet.kind == AirPacket::Kind::Api && mProduct->family == Family::AtApi) {
        // leftJustified with truncation forces exactly six bytes: the destination is padded with
        // FF and the sender with 00.
        QByteArray dest = packet.destination.leftJustified(6, '\xFF', true);
        out = apiFrame(0x83, dest + packet.sender.leftJustified(6, '\0', true) + packet.data);
    } else {
        out = packet.data;
    }
    if (toHost)
        toHost(out, 0);
}

std::optional<RemoteReply> Module::handleRemote(QByteArrayView command)
{
    int number = 0;
    if (!admitExchange(&number))
        return std::nullopt;
    note(QStringLiteral("relayed in %1").arg(hexText(command)));
    // Relayed commands face the same lost and garbled faults as local ones. The late fault goes
    // into delayMs, which the relaying module adds to its own reply.
    QByteArray out = mProtocol->executeRemote(*this, command);
    if (out.isEmpty())
        return std::nullopt;
    if (mFaults.garble.contains(number))
        out = garbled(out);
    RemoteReply r;
    r.bytes = out;
    if (mFaults.lateMs > 0 && mFaults.lateAt.contains(number))
        r.delayMs = mFaults.lateMs;
    return r;
}

} // namespace modsim
