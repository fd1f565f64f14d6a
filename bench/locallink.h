#pragma once

// Pointing a link at a TCP server on this machine from a benchmark.

#include "links/links.h"

namespace veltrio::bench {

/// Makes \a link of \a links a TCP link to 127.0.0.1:\a port.
inline void useLocalTcp(Links &links, int link, quint16 port)
{
    LinkConfig &c = links.config(link);
    c.tcp = true;
    c.octets[0] = QStringLiteral("127");
    c.octets[1] = QStringLiteral("0");
    c.octets[2] = QStringLiteral("0");
    c.octets[3] = QStringLiteral("1");
    c.tcpPort = QString::number(port);
}

} // namespace veltrio::bench
