// A host on 127.0.0.1 (the gateway simulator, run as its own process) floods
// the program with search answers as fast as it can send them for 3 s. The
// "Find Ports" searches made meanwhile must each end within their window
// plus 100 ms, and the window's event loop must never stand still for more
// than 100 ms. A poll of one gateway (as the save makes) under the same kind
// of flood must end within its deadline plus 100 ms.
#include "base/waiter.h"
#include "gateway/addpclient.h"

#include "gatewaywindow.h"
#include "modsimlauncher.h"
#include "stallprobe.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <cstdio>

using namespace veltrio;

namespace {

constexpr int kFloodMs = 3000;
constexpr double kOverrunMs = 100.0;
constexpr int kPollDeadlineMs = 1000;

/// Starts the simulator with a flood after \a floodAfter searches; its port, or 0.
quint16 startFlooder(QProcess *sim, int floodMs, int floodAfter)
{
    return bench::startGatewaySim(sim, {QStringLiteral("--count"), QStringLiteral("2"), QStringLiteral("--flood"),
                                        QString::number(floodMs), QStringLiteral("--flood-after"),
                                        QString::number(floodAfter)});
}

/// "flood sent <n> in <ms> ms" from the simulator's output, as a rate per second.
double floodRate(const QByteArray &out, qint64 *sent)
{
    static const QRegularExpression re(QStringLiteral("flood sent (\\d+) in (\\d+) ms"));
    const auto m = re.match(QString::fromLatin1(out));
    *sent = m.captured(1).toLongLong();
    const double ms = m.captured(2).toDouble();
    return ms > 0 ? double(*sent) * 1000.0 / ms : 0.0;
}

void stop(QProcess *sim)
{
    sim->kill();
    sim->waitForFinished(2000);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    // Searches through the window while the flood lasts.
    QProcess sim;
    const quint16 simPort = startFlooder(&sim, kFloodMs, 1);
    if (simPort == 0) {
        std::printf("BENCH gateway_search_flood ratio=nan goal=1.0 error=gatewaysim_did_not_start\n");
        stop(&sim);
        return 1;
    }
    QByteArray simOut;
    QObject::connect(&sim, &QProcess::readyReadStandardOutput, [&] { simOut += sim.readAllStandardOutput(); });

    bench::GatewayWindow w(simPort);
    GatewaySetup &setup = *w.setup;

    // The window's pulse: the longest gap between ticks of a 1 ms timer is
    // the longest the window stood still.
    bench::StallProbe probe;

    setup.findGateways(); // answered as usual; the next search starts the flood
    probe.start();
    Waiter(50).sleep();
    probe.start();

    int searches = 0;
    qint64 longestSearch = 0;
    int found = 0;
    QElapsedTimer all;
    all.start();
    while (!simOut.contains("flood sent") && all.elapsed() < kFloodMs + 5000) {
        QElapsedTimer search;
        search.start();
        found = std::max(found, setup.findGateways());
        longestSearch = std::max(longestSearch, search.elapsed());
        ++searches;
    }
    const qint64 floodSeenMs = all.elapsed();
    Waiter(50).sleep();
    const qint64 longestGap = probe.stop();
    qint64 sent = 0;
    const double rate = floodRate(simOut, &sent);
    stop(&sim);

    const int windowMs = GatewaySearch::Timing().maxMs;
    std::printf("BENCH gateway_search_flood ratio=%.3f goal=1.0 longest_search_ms=%lld limit_ms=%.0f searches=%d "
                "flood_ms=%lld flood_sent=%lld flood_rate_per_s=%.0f most_found=%d\n",
                double(longestSearch) / (windowMs + kOverrunMs), static_cast<long long>(longestSearch),
                windowMs + kOverrunMs, searches, static_cast<long long>(floodSeenMs), static_cast<long long>(sent),
                rate, found);
    std::printf("BENCH gateway_search_flood_stall ratio=%.3f goal=1.0 longest_stall_ms=%lld limit_ms=%.0f\n",
                double(longestGap) / kOverrunMs, static_cast<long long>(longestGap), kOverrunMs);

    // One poll of a gateway that does not answer, flooded by everyone else.
    QProcess poller;
    const quint16 pollPort = startFlooder(&poller, kPollDeadlineMs + 1000, 0);
    AddpClient client;
    AddpClient::Target target;
    target.address = QHostAddress(QHostAddress::LocalHost);
    target.port = pollPort;
    client.setTarget(target);
    qint64 pollMs = -1;
    if (pollPort != 0 && client.open()) {
        client.search(50, 100); // starts the flood
        GatewayRecord record;
        const MacAddress nobody = {0x02, 0, 0, 0, 0, 0x01};
        QElapsedTimer poll;
        poll.start();
        client.deviceInfo(nobody, &record, kPollDeadlineMs);
        pollMs = poll.elapsed();
    }
    stop(&poller);
    std::printf("BENCH gateway_poll_flood ratio=%.3f goal=1.0 poll_ms=%lld limit_ms=%.0f datagrams_read=%lld\n",
                pollMs < 0 ? qQNaN() : double(pollMs) / (kPollDeadlineMs + kOverrunMs),
                static_cast<long long>(pollMs), kPollDeadlineMs + kOverrunMs,
                static_cast<long long>(client.datagramsRead()));
    return searches > 0 && found > 0 && pollMs >= 0 ? 0 : 1;
}
