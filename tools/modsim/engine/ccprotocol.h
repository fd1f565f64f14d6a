#pragma once

#include "engine/protocol.h"

namespace modsim {

/// QM7310, QM7380, QM6410, QM8150, QM8110: command mode ("AT+++" CR,
/// answered CC "COM"; left by CC "ATO" CR, answered CC "DAT"), the CC-led
/// commands (block reads and writes of the EEPROM and the extra area, static
/// byte reads, reset CC FF, the version byte D0, relays to a far module
/// through CC CC r4 r5 r6) and, where the product has it, configuration mode.
class CcProtocol : public Protocol
{
public:
    Take measure(const Module &m, QByteArrayView input) const override;
    void execute(Module &m, QByteArrayView command) override;
    bool staleIsData(const Module &m) const override;
    QByteArray executeRemote(Module &m, QByteArrayView command) override;

private:
    /// Length of the CC command at the front of \a in: -1 more bytes needed,
    /// 0 not a command.
    int ccLength(const Module &m, QByteArrayView in, bool allowRelay) const;
    Take dataOrDrop(const Module &m, QByteArrayView in) const;
    QByteArray executeCc(Module &m, QByteArrayView cmd);
};

} // namespace modsim
