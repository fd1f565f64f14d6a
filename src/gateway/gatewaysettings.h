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
///
/// The password is read from its line exactly as written (see
/// SettingsStore::readAsWritten): one that cannot be read so, that is not
/// Latin-1 or that is longer than 255 bytes is never replaced by another;
/// passwordProblem then says why, and nothing may be sent with it.
struct GatewaySettings
{
    static constexpr const char *kSection = "Gateway";
    static constexpr const char *kAddressKey = "DiscoveryAddress";
    static constexpr const char *kPortKey = "DiscoveryPort";
    static constexpr const char *kPasswordKey = "DevicePassword";
    static constexpr const char *kDefaultPassword = "qtnr";

    AddpClient::Target target;
    QByteArray password = kDefaultPassword;
    /// Empty when the password can be used; else the message that refuses it.
    QString passwordProblem;

    /// The stored options; an address or port that can't be used (not IPv4,
    /// outside 1..65535) gives way to its default and its key is added to
    /// \a badKeys.
    static GatewaySettings read(SettingsStore *store, QStringList *badKeys);
};

} // namespace veltrio
