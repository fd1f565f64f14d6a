// gatewaysim: Lanquay gateways on 127.0.0.1 for trying the program by hand.
//   gatewaysim [--port N] [--count N] [--repeats N] [--flood MS [--flood-after N]]
// Prints "listening on 127.0.0.1:<port>" and then "ready"; set the settings
// keys DiscoveryAddress=127.0.0.1 and DiscoveryPort=<port> in section
// "Gateway" and press "Find Ports" on a TCP port.
#include "engine/gatewaysim.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("UDP port (0: any free one)."),
                                  QStringLiteral("port"), QStringLiteral("0"));
    const QCommandLineOption count(QStringLiteral("count"), QStringLiteral("How many gateways (1 to 256)."),
                                   QStringLiteral("count"), QStringLiteral("2"));
    const QCommandLineOption repeats(QStringLiteral("repeats"),
                                     QStringLiteral("How many times each answer goes out (1 to 8)."),
                                     QStringLiteral("repeats"), QStringLiteral("1"));
    const QCommandLineOption flood(QStringLiteral("flood"),
                                   QStringLiteral("After a search, flood the searcher with answers for MS ms."),
                                   QStringLiteral("ms"), QStringLiteral("0"));
    const QCommandLineOption floodAfter(QStringLiteral("flood-after"),
                                        QStringLiteral("How many searches are answered before the flood."),
                                        QStringLiteral("searches"), QStringLiteral("0"));
    parser.addOptions({port, count, repeats, flood, floodAfter});
    parser.process(app);

    gatewaysim::Simulator sim;
    // A non-numeric value makes toInt return 0, which is then raised to 1; values above 256 become
    // 256.
    const int n = qBound(1, parser.value(count).toInt(), 256);
    for (int i = 0; i < n; ++i) {
        gatewaysim::Device d;
        // Only the last MAC byte differs from the default, so every one of up to 256 devices gets
        // a distinct MAC.
        d.mac[5] = char(i);
        d.ip = QByteArray::fromHex("0a010000");
        // The third and fourth address bytes come from i: i = 0 gives 0 and 1, and i = 205 gives 1
        // and 6. The fourth byte stays between 1 and 200, so it is never 0.
        d.ip[2] = char(i / 200);
        d.ip[3] = char(1 + i % 200);
        sim.devices << d;
    }
    sim.repeats = qBound(1, parser.value(repeats).toInt(), 8);
    // Negative values become 0, which turns the flood off; the length is capped at one minute.
    sim.floodMs = qBound(0, parser.value(flood).toInt(), 60000);
    sim.floodAfter = qMax(0, parser.value(floodAfter).toInt());
    // Prints the totals after the flood. The flush makes the line appear at once when stdout is a
    // pipe.
    QObject::connect(&sim, &gatewaysim::Simulator::flooded, [&sim] {
        std::printf("flood sent %lld in %lld ms\n", static_cast<long long>(sim.floodSent),
                    static_cast<long long>(sim.floodTookMs));
        std::fflush(stdout);
    });
    // The value is cut to 16 bits; 0 lets the system pick the port. If binding fails, the program
    // exits with 1.
    if (!sim.listen(quint16(parser.value(port).toUInt()))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1\n");
        return 1;
    }
    // Reports the port that was actually bound, which is the only way to learn it when 0 was
    // given.
    std::printf("listening on 127.0.0.1:%u\nready\n", unsigned(sim.port()));
    std::fflush(stdout);
    return app.exec();
}
