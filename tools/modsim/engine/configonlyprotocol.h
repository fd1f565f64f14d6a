#pragma once

#include "engine/protocol.h"

namespace modsim {

/// QM6490, QM5910: configuration mode only ("e" in, "V" out; C0 byte reads,
/// C1 byte writes). Outside it, data to send goes framed: "UUU:", two length
/// bytes (high first), the data; the far end gives out the length and data.
class ConfigOnlyProtocol : public Protocol
{
public:
    Take measure(const Module &m, QByteArrayView input) const override;
    void execute(Module &m, QByteArrayView command) override;
    void data(Module &m, QByteArrayView bytes) override;
    bool staleIsData(const Module &) const override { return false; }
};

} // namespace modsim
