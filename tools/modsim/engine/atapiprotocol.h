#pragma once

#include "engine/protocol.h"

namespace modsim {

/// QM6430: AT command mode ("AT+++" CR, answered "OK" CR) with the EEPROM
/// registers ("ATWaa?" read, "ATWaa=vv" write), "ATO" and "ATZ"; outside it,
/// API frames (type, length low byte first, payload, XOR): query 80h, reset
/// AAh, EEPROM request 86h (answered 87h), send data 81h (answered 82h, given
/// out at the far end as 83h).
class AtApiProtocol : public Protocol
{
public:
    static constexpr int kMaxAtLine = 64;

    Take measure(const Module &m, QByteArrayView input) const override;
    void execute(Module &m, QByteArrayView command) override;
    bool staleIsData(const Module &m) const override;

private:
    void executeAt(Module &m, QByteArrayView line);
    void executeFrame(Module &m, QByteArrayView frame);
};

} // namespace modsim
