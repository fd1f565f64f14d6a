#pragma once

// Simulated gateways on 127.0.0.1 and the requests they received.
#include "engine/gatewaysim.h"
#include "gateway/addpclient.h"

#include <QByteArray>

#include <gtest/gtest.h>

namespace veltrio::test {

/// A simulated gateway numbered \a n: MAC 00:40:9D:22:1A:0n, address
/// 192.168.1.(10 + n), DHCP off.
inline gatewaysim::Device simGateway(int n)
{
    gatewaysim::Device d;
    d.mac = QByteArray::fromHex("00409d221a00");
    d.mac[5] = char(n);
    d.ip = QByteArray::fromHex("c0a80100");
    d.ip[3] = char(10 + n);
    return d;
}

inline MacAddress macOf(const gatewaysim::Device &d)
{
    MacAddress m{};
    for (int i = 0; i < 6; ++i)
        m[i] = quint8(d.mac[i]);
    return m;
}

/// The simulator listening on a free port of 127.0.0.1.
struct SimGateways
{
    gatewaysim::Simulator sim;

    SimGateways() { EXPECT_TRUE(sim.listen()); }

    AddpClient::Target target() const
    {
        AddpClient::Target t;
        t.address = QHostAddress(QHostAddress::LocalHost);
        t.port = sim.port();
        return t;
    }
};

} // namespace veltrio::test
