#pragma once

#include <QStringList>

namespace veltrio {

/// What the rest of the program asks of the gateway network setup: the
/// search that fills the TCP address lists, the settings dialog of a link's
/// gateway, and the library handle closed at exit.
class GatewayService
{
public:
    virtual ~GatewayService() = default;

    /// Searches the network; fills both TCP address lists with the gateways
    /// found and returns how many. Reports its own failures.
    virtual int findGateways() = 0;

    /// Opens the network settings dialog for the gateway of \a link.
    virtual void configurePort(int link) = 0;

    /// True while the discovery client is open.
    virtual bool isOpen() const = 0;

    /// Closes the discovery client (at exit).
    virtual void close() = 0;
};

} // namespace veltrio
