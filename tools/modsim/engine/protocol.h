#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace modsim {

class Module;

/// One family's serial protocol, seen from the module. The module hands it
/// the bytes it has not consumed yet; the protocol says how the front of them
/// is to be taken (by the known length of each command), and then acts.
class Protocol
{
public:
    enum class Kind {
        NeedMore, ///< the front is the start of a command: wait for more bytes
        Command,  ///< the first `length` bytes are one command
        Data,     ///< the first `length` bytes are data for the air
        Drop,     ///< the first `length` bytes mean nothing here
    };
    struct Take
    {
        Kind kind = Kind::NeedMore;
        int length = 0;
        const char *why = nullptr; ///< for the log, when bytes are dropped
    };

    virtual ~Protocol() = default;

    /// How to take the front of \a input in the module's present mode.
    virtual Take measure(const Module &m, QByteArrayView input) const = 0;
    /// Acts on one whole command (as measured); answers through Module::reply.
    virtual void execute(Module &m, QByteArrayView command) = 0;
    /// Sends measured data on the air (Kind::Data).
    virtual void data(Module &m, QByteArrayView bytes);
    /// What stale, incomplete input becomes after a pause: data or nothing.
    virtual bool staleIsData(const Module &m) const = 0;
    /// Acts on a command relayed through the air from another module and
    /// returns the answer to send back (empty: none).
    virtual QByteArray executeRemote(Module &m, QByteArrayView command);
};

} // namespace modsim
