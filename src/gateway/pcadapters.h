#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace veltrio {

/// One network adapter of the PC as the gateway dialog shows it. Addresses
/// are dotted texts; "0.0.0.0" where the adapter has none.
struct PcAdapterRecord
{
    QString description;
    bool dhcpEnabled = false;
    QString ipAddress;
    QString ipMask;
    QString gateway;
    QString dhcpServer; ///< "" when not known
};

/// What the system tells of one interface.
struct InterfaceFacts
{
    struct Ipv4
    {
        QString ip;
        QString mask;
        bool dynamic = false; ///< has a lifetime, as addresses from DHCP do
    };
    QString name;        ///< "eth0"
    QString description; ///< what the list shows
    int index = 0;
    bool loopback = false;
    QList<Ipv4> ipv4;
};

/// A DHCP client's lease for an interface, named or numbered.
struct DhcpLease
{
    QString interfaceName;
    int interfaceIndex = 0;
    QString address;
    QString server;
};

namespace pcadapters {

/// The default router of each interface from the text of /proc/net/route
/// (addresses in the host's byte order); the one with the lowest metric.
QHash<QString, QString> defaultGateways(const QByteArray &routeFile);

/// Every lease block of a dhclient lease file, in file order.
QList<DhcpLease> parseDhclientLeases(const QByteArray &text);

/// A lease of lines KEY=VALUE (systemd-networkd, NetworkManager); the
/// interface comes from the file name: a number (networkd) or
/// "internal-<uuid>-<name>.lease" (NetworkManager).
std::optional<DhcpLease> parseKeyValueLease(const QByteArray &text, const QString &fileName);

/// One record per interface that is not the loopback, in the given order:
/// its first IPv4 address and mask, its default router, and DHCP on when
/// the address came with a lifetime or a lease names that address.
QList<PcAdapterRecord> buildList(const QList<InterfaceFacts> &interfaces, const QHash<QString, QString> &gateways,
                                 const QList<DhcpLease> &leases);

/// The lines the dialog shows for \a adapter.
QStringList details(const PcAdapterRecord &adapter);

} // namespace pcadapters

/// Reads the PC's adapters: the interfaces from the system, routers from
/// the route file and DHCP leases from the folders where clients keep them.
class PcAdapterReader
{
public:
    QString routeFile = QStringLiteral("/proc/net/route");
    QStringList leaseFolders = {QStringLiteral("/var/lib/dhcp"), QStringLiteral("/var/lib/dhclient"),
                                QStringLiteral("/var/lib/NetworkManager"),
                                QStringLiteral("/run/systemd/netif/leases")};

    /// The adapters; empty when the system lists none.
    QList<PcAdapterRecord> read() const;

    /// The interfaces as QNetworkInterface lists them.
    static QList<InterfaceFacts> systemInterfaces();
    /// Every lease found in \a folders (files that can't be read are skipped).
    static QList<DhcpLease> leasesIn(const QStringList &folders);
};

} // namespace veltrio
