#pragma once

#include "gateway/addpclient.h"

#include <QByteArray>
#include <QStringList>

namespace veltrio {

class SettingsStore;

/// The gateway setup's options in the settings store, section "Gateway":
/// where the search and the settings requests go ("DiscoveryAddress",
/// "DiscoveryPort"; by default the protocol's multicast group and port) and
/// the gateways' password ("DevicePassword", by default "qtnr"). The
/// program only reads them; the password goes onto the wire and nowhere else.
struct GatewaySettings
{
    static constexpr const char *kSection = "Gateway";
    static constexpr const char *kAddressKey = "DiscoveryAddress";
    static constexpr const char *kPortKey = "DiscoveryPort";
    static constexpr const char *kPasswordKey = "DevicePassword";
    static constexpr const char *kDefaultPassword = "qtnr";

    AddpClient::Target target;
    QByteArray password = kDefaultPassword;

    /// The stored options; a value that can't be used (an address that is
    /// not IPv4, a port outside 1..65535, a password that is not Latin-1 or
    /// longer than 255 bytes) gives way to its default and its key is added
    /// to \a badKeys.
    static GatewaySettings read(const SettingsStore *store, QStringList *badKeys);
};

} // namespace veltrio
