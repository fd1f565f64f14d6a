#pragma once

#include <QString>

#include <array>

namespace veltrio {

/// A gateway's Ethernet address, first byte first.
using MacAddress = std::array<quint8, 6>;

/// One gateway as a search or a device query found it. Addresses are IPv4
/// numbers with the first octet in the high byte (QHostAddress's order).
struct GatewayRecord
{
    MacAddress mac{};
    quint32 ip = 0;
    quint32 mask = 0;
    quint32 gateway = 0;
    bool dhcp = false;   ///< the gateway takes its address from DHCP
    QString name;        ///< the name the user gave the unit, when it sends one
    QString product;     ///< the hardware name, when it sends one
};

/// "00:40:9D:22:1A:0B": the six bytes in order, upper-case hex, ":" between.
QString macText(const MacAddress &mac);

/// "192.168.1.200": the four octets in decimal, first octet first.
QString addressText(quint32 ip);

/// The number of four octets, first octet first.
quint32 addressFromOctets(int o1, int o2, int o3, int o4);

/// Octet \a k (0 = first) of \a ip.
inline int octetOf(quint32 ip, int k)
{
    return int((ip >> (8 * (3 - k))) & 0xFF);
}

} // namespace veltrio
