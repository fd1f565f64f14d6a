/*
 * Turns MACs and IPv4 numbers into display text and builds numbers from octets, with the first
 * octet in the high byte.
 */
#include "gateway/gatewayrecord.h"

#include <QStringList>

namespace veltrio {

QString macText(const MacAddress &mac)
{
    QStringList parts;
    for (quint8 b : mac)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return parts.join(QLatin1Char(':'));
}

QString addressText(quint32 ip)
{
    return QStringLiteral("%1.%2.%3.%4").arg(octetOf(ip, 0)).arg(octetOf(ip, 1)).arg(octetOf(ip, 2)).arg(octetOf(ip, 3));
}

quint32 addressFromOctets(int o1, int o2, int o3, int o4)
{
    // Masking keeps each octet in 0..255 without touching its neighbours: 256 becomes 0 and -1
    // becomes 255.
    return (quint32(o1 & 0xFF) << 24) | (quint32(o2 & 0xFF) << 16) | (quint32(o3 & 0xFF) << 8) | quint32(o4 & 0xFF);
}

} // namespace veltrio
