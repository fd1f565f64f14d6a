// The PC's adapters from fixture route and lease files and given interfaces.
#include "gateway/pcadapters.h"

#include <QFile>
#include <QSysInfo>

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

// Joins the fixture folder, given at compile time by VELTRIO_SOURCE_DIR, with a file name, so the
// tests find their data wherever the build runs.
QString dataPath(const char *name)
{
    return QStringLiteral(VELTRIO_SOURCE_DIR "/tests/gateway/data/") + QString::fromLatin1(name);
}

QByteArray dataFile(const char *name)
{
    QFile f(dataPath(name));
    // EXPECT rather than ASSERT. A missing fixture is recorded as a failure, and the helper still
    // returns the empty QByteArray that readAll gives, so the caller goes on parsing nothing.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

// Sets description equal to name, because the adapter test compares each record's description with
// the interface name.
InterfaceFacts facts(const char *name, int index, QList<InterfaceFacts::Ipv4> ipv4, bool loopback = false)
{
    InterfaceFacts f;
    f.name = QString::fromLatin1(name);
    f.description = f.name;
    f.index = index;
    f.loopback = loopback;
    f.ipv4 = ipv4;
    return f;
}

// The third field is the dynamic flag, which the adapter test shows becomes dhcpEnabled.
InterfaceFacts::Ipv4 v4(const char *ip, const char *mask, bool dynamic)
{
    return {QString::fromLatin1(ip), QString::fromLatin1(mask), dynamic};
}

} // namespace

TEST(PcAdapters, DefaultRoutersComeFromTheRouteFile)
{
    // The fixture's route file was written on a little-endian host, so on any other byte order its
    // addresses would not read as expected; the test skips instead of failing.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        GTEST_SKIP() << "the fixture holds a little-endian host's route file";
    const QHash<QString, QString> routers = pcadapters::defaultGateways(dataFile("route"));
    // The lowest metric wins; a route without a router or to a network is no default.
    EXPECT_EQ(routers.value(QStringLiteral("eth0")), QStringLiteral("192.168.1.1"));
    EXPECT_EQ(routers.value(QStringLiteral("wlan0")), QStringLiteral("10.0.0.254"));
    // Only eth0 and wlan0 keep a default router; every other route in the fixture yields no entry.
    EXPECT_EQ(routers.size(), 2);
    // Empty input gives an empty map, not an error.
    EXPECT_TRUE(pcadapters::defaultGateways(QByteArray()).isEmpty());
}

TEST(PcAdapters, LeasesOfEveryKindOfDhcpClientAreRead)
{
    // The second path does not exist. The read still returns the leases from the first path, so an
    // unreadable file is passed over.
    const QList<DhcpLease> leases = PcAdapterReader::leasesIn({dataPath("leases"), dataPath("missing")});
    // Returns a pointer into leases, valid while that list lives; the first lease with the address
    // wins, and nullptr means none matched.
    auto find = [&](const QString &address) -> const DhcpLease * {
        for (const DhcpLease &l : leases) {
            if (l.address == address)
                return &l;
        }
        return nullptr;
    };
    // ASSERT stops the test here, before any find result is dereferenced on a wrong count.
    ASSERT_EQ(leases.size(), 5); // a cut-off block at the end of a file is not a lease
    const DhcpLease *dhclient = find(QStringLiteral("192.168.1.20"));
    ASSERT_TRUE(dhclient);
    EXPECT_EQ(dhclient->interfaceName, QStringLiteral("eth0"));
    EXPECT_EQ(dhclient->server, QStringLiteral("192.168.1.2"));
    const DhcpLease *networkd = find(QStringLiteral("172.16.5.9"));
    ASSERT_TRUE(networkd);
    // This lease is matched to its interface by index (3, which is ens3 in the next test), not by
    // name.
    EXPECT_EQ(networkd->interfaceIndex, 3);
    EXPECT_EQ(networkd->server, QStringLiteral("172.16.0.2"));
    const DhcpLease *manager = find(QStringLiteral("10.20.30.40"));
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->interfaceName, QStringLiteral("enp0s31f6"));
    EXPECT_EQ(manager->server, QStringLiteral("10.20.0.1"));
    EXPECT_FALSE(find(QStringLiteral("1.2.3.4"))); // not a lease file
}

TEST(PcAdapters, EachAdapterShowsItsFirstAddressRouterAndDhcpState)
{
    const QList<DhcpLease> leases = PcAdapterReader::leasesIn({dataPath("leases")});
    const QHash<QString, QString> routers = {{QStringLiteral("eth0"), QStringLiteral("192.168.1.1")},
                                             {QStringLiteral("wlan0"), QStringLiteral("10.0.0.254")}};
    // The input order is not index order: ens3 (3) comes after wlan0 (4). The expected rows keep
    // the input order and leave out the loopback lo.
    const QList<InterfaceFacts> interfaces = {
        facts("lo", 1, {v4("127.0.0.1", "255.0.0.0", false)}, true),
        facts("eth0", 2, {v4("192.168.1.20", "255.255.255.0", false)}),
        facts("wlan0", 4, {v4("10.0.0.5", "255.255.255.0", false)}),
        facts("ens3", 3, {v4("172.16.5.9", "255.255.0.0", true)}),
        facts("enp0s31f6", 5, {v4("10.20.30.40", "255.255.0.0", true), v4("10.99.0.1", "255.0.0.0", false)}),
        facts("docker0", 6, {}),
        facts("wlan1", 7, {v4("192.168.7.3", "255.255.255.0", true)}),
    };
    struct Row
    {
        const char *description, *ip, *mask, *router;
        bool dhcp;
        const char *server;
    };
    const Row expected[] = {
        // The lease for its address names the server, not the interface's newest one.
        {"eth0", "192.168.1.20", "255.255.255.0", "192.168.1.1", true, "192.168.1.2"},
        // A fixed address; the leases for the interface are old ones.
        {"wlan0", "10.0.0.5", "255.255.255.0", "10.0.0.254", false, ""},
        {"ens3", "172.16.5.9", "255.255.0.0", "0.0.0.0", true, "172.16.0.2"},
        {"enp0s31f6", "10.20.30.40", "255.255.0.0", "0.0.0.0", true, "10.20.0.1"},
        {"docker0", "0.0.0.0", "0.0.0.0", "0.0.0.0", false, ""},
        {"wlan1", "192.168.7.3", "255.255.255.0", "0.0.0.0", true, ""},
    };
    const QList<PcAdapterRecord> list = pcadapters::buildList(interfaces, routers, leases);
    // Six rows for seven interfaces: lo, the only loopback, is dropped.
    ASSERT_EQ(list.size(), int(std::size(expected)));
    // Records are compared by position, so this loop also checks the output order.
    for (int i = 0; i < list.size(); ++i) {
        const Row &e = expected[i];
        const PcAdapterRecord &a = list[i];
        EXPECT_EQ(a.description, QString::fromLatin1(e.description));
        EXPECT_EQ(a.ipAddress, QString::fromLatin1(e.ip)) << e.description;
        EXPECT_EQ(a.ipMask, QString::fromLatin1(e.mask)) << e.description;
        EXPECT_EQ(a.gateway, QString::fromLatin1(e.router)) << e.description;
        EXPECT_EQ(a.dhcpEnabled, e.dhcp) << e.description;
        EXPECT_EQ(a.dhcpServer, QString::fromLatin1(e.server)) << e.description;
    }
}

TEST(PcAdapters, DetailsAreFiveLinesEndingWithTheDhcpServer)
{
    // dhcpEnabled keeps its default, which the first expectation shows as "No".
    PcAdapterRecord a;
    a.ipAddress = QStringLiteral("10.0.0.5");
    a.ipMask = QStringLiteral("255.0.0.0");
    a.gateway = QStringLiteral("10.0.0.1");
    a.dhcpServer = QStringLiteral("10.0.0.2"); // shown also with DHCP off
    EXPECT_EQ(pcadapters::details(a),
              (QStringList{QStringLiteral("IP Address: 10.0.0.5"), QStringLiteral("Subnet Mask: 255.0.0.0"),
                           QStringLiteral("Gateway Address: 10.0.0.1"), QStringLiteral("DHCP Enabled: No"),
                           QStringLiteral("DHCP Server: 10.0.0.2")}));
    a.dhcpEnabled = true;
    // Index 3 is the fourth line, the DHCP Enabled line.
    EXPECT_EQ(pcadapters::details(a)[3], QStringLiteral("DHCP Enabled: Yes"));
}
