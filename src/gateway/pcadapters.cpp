/*
 * Collects the PC's network adapters for the gateway dialog. PcAdapterReader::read gathers three
 * inputs separately and buildList joins them per interface name or index into one display record
 * for each interface that is not the loopback. The interfaces come from QNetworkInterface, the
 * default routers are parsed from the route file, and the DHCP leases are parsed from every lease
 * file in the configured folders. The parsers work only on the text handed to them, so they can
 * run without touching the system. Leases arrive oldest file first, and buildList relies on this
 * when it lets a later matching lease replace an earlier one.
 */
#include "gateway/pcadapters.h"

#include "gateway/gatewayrecord.h"

#include <QDir>
#include <QFile>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QtEndian>

namespace veltrio {

namespace {

// A file reporting a larger size is refused. read() also stops at this many bytes even when the
// reported size is smaller.
constexpr qint64 kMaxFileSize = 1 << 20; // lease and route files are small
constexpr unsigned kRouteUp = 0x1;
constexpr unsigned kRouteGateway = 0x2;
// Shown for any address, mask or router an adapter lacks.
const QString kNoAddress = QStringLiteral("0.0.0.0");

QByteArray readSmallFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxFileSize)
        return {};
    return f.read(kMaxFileSize);
}

/// An address of /proc/net/route: eight hex digits of the address as the
/// host keeps it in memory.
std::optional<quint32> routeAddress(const QByteArray &hex)
{
    bool ok = false;
    // A field that is not hex, or is not exactly eight characters long, gives nullopt.
    const quint32 v = hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 8)
        return std::nullopt;
    uchar bytes[4];
    // Writing the value in host order and reading the bytes back as big-endian puts the first
    // octet in the high byte. On a little-endian host "0101A8C0" parses to 0x0101A8C0, lies in
    // memory as C0 A8 01 01, and comes back as 0xC0A80101.
    qToUnaligned(v, bytes);
    return qFromBigEndian<quint32>(bytes);
}

/// The value after \a keyword in a dhclient statement, without ';' and quotes.
QString statementValue(const QString &line, const QString &keyword)
{
    // Example: with keyword "interface", the line interface "eth0"; leaves "eth0"; which loses the
    // ';' and then the quotes, giving eth0. Quotes are stripped only as a matching pair.
    QString v = line.mid(keyword.size()).trimmed();
    if (v.endsWith(QLatin1Char(';')))
        v.chop(1);
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('"')) && v.endsWith(QLatin1Char('"')))
        v = v.mid(1, v.size() - 2);
    return v;
}

bool sameInterface(const DhcpLease &lease, const InterfaceFacts &i)
{
    // An empty name or an index of 0 never matches, so a lease with neither is tied to no
    // interface.
    return (!lease.interfaceName.isEmpty() && lease.interfaceName == i.name)
        || (lease.interfaceIndex > 0 && lease.interfaceIndex == i.index);
}

} // namespace

namespace pcadapters {

QHash<QString, QString> defaultGateways(const QByteArray &routeFile)
{
    QHash<QString, QString> gateways;
    QHash<QString, qint64> metrics;
    const QList<QByteArray> lines = routeFile.split('\n');
    // The columns used are 0 interface, 1 destination, 2 gateway, 3 flags, 6 metric and 7 mask.
    // Lines with fewer than eight fields, such as a trailing empty one, are skipped.
    for (qsizetype n = 1; n < lines.size(); ++n) { // the first line names the columns
        const QList<QByteArray> f = lines.at(n).simplified().split(' ');
        if (f.size() < 8)
            continue;
        bool flagsOk = false;
        bool metricOk = false;
        const unsigned flags = f.at(3).toUInt(&flagsOk, 16);
        const qint64 metric = f.at(6).toLongLong(&metricOk);
        const auto destination = routeAddress(f.at(1));
        const auto gateway = routeAddress(f.at(2));
        const auto mask = routeAddress(f.at(7));
        if (!flagsOk || !metricOk || !destination || !gateway || !mask)
            continue;
        // Only default routes count: destination and mask both zero, with both the up flag and the
        // gateway flag set.
        if (*destination != 0 || *mask != 0 || (flags & (kRouteUp | kRouteGateway)) != (kRouteUp | kRouteGateway))
            continue;
        const QString iface = QString::fromLatin1(f.at(0));
        // The lowest metric wins per interface, and on equal metrics the route listed first stays.
        // Example: eth0 with metric 100 and then 50 ends with the second route's gateway.
        if (metrics.contains(iface) && metrics.value(iface) <= metric)
            continue;
        metrics.insert(iface, metric);
        gateways.insert(iface, addressText(*gateway));
    }
    return gateways;
}

QList<DhcpLease> parseDhclientLeases(const QByteArray &text)
{
    static const QString kInterface = QStringLiteral("interface");
    static const QString kAddress = QStringLiteral("fixed-address");
    static const QString kServer = QStringLiteral("option dhcp-server-identifier");
    QList<DhcpLease> leases;
    std::optional<DhcpLease> lease;
    for (const QByteArray &raw : text.split('\n')) {
        // simplified() collapses runs of whitespace, so the prefix tests below work whatever the
        // indentation.
        const QString line = QString::fromLatin1(raw).simplified();
        if (line.startsWith(QStringLiteral("lease")) && line.endsWith(QLatin1Char('{'))) {
            // A new block start discards any unclosed block, and a block never closed by "}" is
            // dropped.
            lease = DhcpLease();
        } else if (line == QStringLiteral("}")) {
            if (lease)
                leases << *lease;
            lease.reset();
        } else if (lease) {
            // Statements outside a block are ignored. A statement repeated within a block keeps
            // its last value.
            if (line.startsWith(kInterface + QLatin1Char(' ')))
                lease->interfaceName = statementValue(line, kInterface);
            else if (line.startsWith(kAddress + QLatin1Char(' ')))
                lease->address = statementValue(line, kAddress);
            else if (line.startsWith(kServer + QLatin1Char(' ')))
                lease->server = statementValue(line, kServer);
        }
    }
    return leases;
}

std::optional<DhcpLease> parseKeyValueLease(const QByteArray &text, const QString &fileName)
{
    static const QRegularExpression numbered(QStringLiteral("^[0-9]+$"));
    static const QRegularExpression named(
        QStringLiteral("^internal-[0-9a-fA-F]{8}(-[0-9a-fA-F]{4}){3}-[0-9a-fA-F]{12}-(.+)\\.lease$"));
    DhcpLease lease;
    // The file name alone decides the interface, and an unmatched name gives nullopt without the
    // text being read.
    if (numbered.match(fileName).hasMatch()) {
        // A number too large for int converts to 0, an index that sameInterface never matches.
        lease.interfaceIndex = fileName.toInt();
    } else if (const auto m = named.match(fileName); m.hasMatch()) {
        // Capture 2 is what follows the uuid: for a name ending "-eth0.lease" it is eth0.
        lease.interfaceName = m.captured(2);
    } else {
        return std::nullopt;
    }
    for (const QByteArray &raw : text.split('\n')) {
        const QString line = QString::fromLatin1(raw).trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Comment lines and lines with no '=' or with '=' first are skipped. Text with neither key
        // still gives a lease with only its interface set.
        if (line.startsWith(QLatin1Char('#')) || eq <= 0)
            continue;
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1).trimmed();
        if (key == QStringLiteral("ADDRESS"))
            lease.address = value;
        else if (key == QStringLiteral("SERVER_ADDRESS"))
            lease.server = value;
    }
    return lease;
}

QList<PcAdapterRecord> buildList(const QList<InterfaceFacts> &interfaces, const QHash<QString, QString> &gateways,
                                 const QList<DhcpLease> &leases)
{
    QList<PcAdapterRecord> list;
    for (const InterfaceFacts &i : interfaces) {
        if (i.loopback)
            continue;
        PcAdapterRecord r;
        r.description = i.description.isEmpty() ? i.name : i.description;
        const InterfaceFacts::Ipv4 first = i.ipv4.isEmpty() ? InterfaceFacts::Ipv4() : i.ipv4.first();
        r.ipAddress = first.ip.isEmpty() ? kNoAddress : first.ip;
        r.ipMask = first.mask.isEmpty() ? kNoAddress : first.mask;
        r.gateway = gateways.value(i.name, kNoAddress);
        // The newest lease for this address, else the newest for the interface.
        const DhcpLease *forAddress = nullptr;
        const DhcpLease *forInterface = nullptr;
        // Each later match overwrites the pointers, so leasesIn's oldest-first order leaves the
        // newest match in each.
        for (const DhcpLease &lease : leases) {
            if (!sameInterface(lease, i))
                continue;
            forInterface = &lease;
            if (!first.ip.isEmpty() && lease.address == first.ip)
                forAddress = &lease;
        }
        // DHCP counts as on when a lease names the current address, or when the address has a
        // lifetime. The interface's newest lease supplies the server only in the second case, so a
        // static address keeps an empty server.
        r.dhcpEnabled = forAddress || (first.dynamic && !first.ip.isEmpty());
        if (const DhcpLease *lease = forAddress ? forAddress : (r.dhcpEnabled ? forInterface : nullptr))
            r.dhcpServer = lease->server;
        list << r;
    }
    return list;
}

QStringList details(const PcAdapterRecord &a)
{
    // Always five lines, in this order.
    return {QStringLiteral("IP Address: ") + a.ipAddress, QStringLiteral("Subnet Mask: ") + a.ipMask,
            QStringLiteral("Gateway Address: ") + a.gateway,
            a.dhcpEnabled ? QStringLiteral("DHCP Enabled: Yes") : QStringLiteral("DHCP Enabled: No"),
            QStringLiteral("DHCP Server: ") + a.dhcpServer};
}

} // namespace pcadapters

QList<InterfaceFacts> PcAdapterReader::systemInterfaces()
{
    QList<InterfaceFacts> out;
    for (const QNetworkInterface &ni : QNetworkInterface::allInterfaces()) {
        InterfaceFacts f;
        f.name = ni.name();
        f.description = ni.humanReadableName();
        f.index = ni.index();
        f.loopback = ni.flags().testFlag(QNetworkInterface::IsLoopBack);
        for (const QNetworkAddressEntry &e : ni.addressEntries()) {
            if (e.ip().protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            // An address that is not permanent has a lifetime, which buildList takes as a sign of
            // DHCP.
            f.ipv4 << InterfaceFacts::Ipv4{e.ip().toString(), e.netmask().toString(), !e.isPermanent()};
        }
        out << f;
    }
    return out;
}

QList<DhcpLease> PcAdapterReader::leasesIn(const QStringList &folders)
{
    QList<DhcpLease> leases;
    for (const QString &folder : folders) {
        const QDir dir(folder);
        // Time sorts newest first and Reversed turns that into oldest first, the order buildList
        // depends on. A missing folder lists nothing.
        const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Time | QDir::Reversed);
        for (const QString &file : files) {
            const bool numbered = std::all_of(file.begin(), file.end(), [](QChar c) { return c.isDigit(); });
            if (!numbered && !file.endsWith(QStringLiteral(".lease")) && !file.endsWith(QStringLiteral(".leases")))
                continue; // only lease files are read
            const QByteArray text = readSmallFile(dir.filePath(file));
            // Text with a dhclient block header goes to that parser. Everything else is tried as
            // KEY=VALUE, which also needs a matching file name.
            if (text.contains("lease {") || text.contains("lease{"))
                leases << pcadapters::parseDhclientLeases(text);
            else if (const auto lease = pcadapters::parseKeyValueLease(text, file))
                leases << *lease;
        }
    }
    return leases;
}

QList<PcAdapterRecord> PcAdapterReader::read() const
{
    return pcadapters::buildList(systemInterfaces(), pcadapters::defaultGateways(readSmallFile(routeFile)),
                                 leasesIn(leaseFolders));
}

} // namespace veltrio
