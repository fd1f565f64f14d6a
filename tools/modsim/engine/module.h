#pragma once

#include "engine/airpacket.h"
#include "engine/faults.h"
#include "engine/modulememory.h"
#include "engine/productdef.h"
#include "engine/protocol.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace modsim {

/// One simulated module: its memory, its mode and its serial input, fed as a
/// stream. Bytes come in through feed(); answers leave through toHost, radio
/// transmissions through toAir. It knows nothing of sockets or timers: the
/// caller passes the time with each feed.
class Module
{
public:
    enum class Mode { Data, Command, Config };
    /// The module's Program/Normal switch: in Normal, data goes on the air.
    enum class Switch { Program, Normal };

    Module(const ProductDef *product, const ModuleMemory &memory, int index);
    ~Module();

    const ProductDef &product() const { return *mProduct; }
    int index() const { return mIndex; } ///< 1 or 2
    ModuleMemory &memory() { return mMemory; }
    const ModuleMemory &memory() const { return mMemory; }
    Faults &faults() { return mFaults; }
    Mode mode() const { return mMode; }
    void setMode(Mode mode) { mMode = mode; }
    Switch programSwitch() const { return mSwitch; }
    void setProgramSwitch(Switch s) { mSwitch = s; }
    /// Echo what arrives through the air back to its sender (loop-back far end).
    void setEcho(bool on) { mEcho = on; }
    /// Input left incomplete for this long is dropped (or sent as data).
    void setResyncMs(int ms) { mResyncMs = ms; }
    int resyncMs() const { return mResyncMs; }

    /// The six address bytes from the module's EEPROM.
    QByteArray address() const;
    int exchangeCount() const { return mExchanges; }

    /// Takes \a bytes arriving on the serial side at \a nowMs.
    void feed(QByteArrayView bytes, qint64 nowMs);
    /// True while an incomplete command waits in the input.
    bool hasPendingInput() const { return !mInput.isEmpty(); }
    /// Called after a pause: incomplete input older than the resync time goes.
    void flushStale(qint64 nowMs);

    /// A transmission from the other module arrives.
    void receiveAir(const AirPacket &packet);
    /// A command relayed to this module through the air; its answer or none.
    std::optional<RemoteReply> handleRemote(QByteArrayView command);

    // --- for the protocols ---
    void reply(const QByteArray &bytes) { mReply += bytes; }
    void transmit(const AirPacket &packet);
    /// Asks the other module (by its last three address bytes) to act on \a command.
    std::optional<RemoteReply> relay(const QByteArray &address3, QByteArrayView command);
    void note(const QString &text);
    /// Holds the reply of the present exchange back by \a ms more.
    void addReplyDelay(int ms) { mExtraDelayMs += ms; }
    bool writeProtected() const { return mFaults.writeProtected; }
    void changed() { if (memoryChanged) memoryChanged(); }
    void reset();

    std::function<void(const QByteArray &bytes, int delayMs)> toHost;
    std::function<void(const AirPacket &)> toAir;
    std::function<std::optional<RemoteReply>(const QByteArray &, QByteArrayView)> relayHandler;
    std::function<void(const QString &)> log;
    std::function<void()> memoryChanged;

private:
    /// Counts one exchange and tells whether the module acts on it.
    bool admitExchange(int *number);
    QByteArray garbled(QByteArray bytes) const;

    const ProductDef *mProduct;
    std::unique_ptr<Protocol> mProtocol;
    ModuleMemory mMemory;
    Faults mFaults;
    int mIndex;
    Mode mMode = Mode::Data;
    Switch mSwitch = Switch::Program;
    bool mEcho = false;
    int mResyncMs = 500;
    QByteArray mInput;
    qint64 mLastInputMs = 0;
    QByteArray mReply;
    int mExchanges = 0;
    int mExtraDelayMs = 0;
};

} // namespace modsim
