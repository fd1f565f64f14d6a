// 256 simulated gateways on 127.0.0.1 (the gateway simulator, run as its own
// process as gateways on a network are) answer one "Find Ports" search, each
// answer heard twice: every gateway must be listed in both port lists
// exactly once, and the window must keep running meanwhile. Prints the
// search's time as a share of its window (the longest a search may listen)
// and the longest stall of the window's event loop as a share of 100 ms.
#include "base/waiter.h"

#include "gatewaywindow.h"
#include "modsimlauncher.h"
#include "stallprobe.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>

using namespace veltrio;

namespace {

constexpr int kGateways = 256;
constexpr double kStallGoalMs = 100.0;

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QProcess sim;
    const quint16 simPort = bench::startGatewaySim(
        &sim, {QStringLiteral("--count"), QString::number(kGateways), QStringLiteral("--repeats"), QStringLiteral("2")});
    if (simPort == 0) {
        std::printf("BENCH gateway_search ratio=nan goal=1.0 error=gatewaysim_did_not_start\n");
        sim.kill();
        sim.waitForFinished(2000);
        return 1;
    }

    bench::GatewayWindow w(simPort);
    GatewaySetup &setup = *w.setup;
    PcSettingsPage *page = w.page;

    // The window's pulse: the longest gap between ticks of a 1 ms timer is
    // the longest the window stood still.
    bench::StallProbe probe;
    // One search first, so neither process pays for its first start-up
    // (socket, lazy symbol binding, first allocations) in the measured one.
    setup.findGateways();
    probe.start();
    Waiter(50).sleep();
    probe.start();

    QElapsedTimer search;
    search.start();
    const int found = setup.findGateways();
    const qint64 searchMs = search.elapsed();
    Waiter(50).sleep(); // the pulse after the lists were filled
    const qint64 longestGap = probe.stop();

    int listed = 0;
    bool eachOnce = true;
    for (int i = 0; i < 2; ++i) {
        QSet<QString> seen;
        QComboBox *list = page->gatewayList(i);
        for (int n = 0; n < list->count(); ++n)
            seen.insert(list->itemText(n));
        eachOnce = eachOnce && seen.size() == list->count();
        listed = i == 0 ? list->count() : std::min(listed, int(list->count()));
    }
    const int window_ms = GatewaySearch::Timing().maxMs;
    std::printf("BENCH gateway_search ratio=%.3f goal=1.0 search_ms=%lld window_ms=%d gateways=%d found=%d "
                "listed=%d each_once=%s\n",
                double(searchMs) / window_ms, static_cast<long long>(searchMs), window_ms, kGateways, found,
                listed, eachOnce ? "yes" : "no");
    std::printf("BENCH gateway_search_stall ratio=%.3f goal=1.0 longest_stall_ms=%lld limit_ms=%.0f\n",
                double(longestGap) / kStallGoalMs, static_cast<long long>(longestGap), kStallGoalMs);
    sim.kill();
    sim.waitForFinished(2000);
    return found == kGateways && listed == kGateways && eachOnce ? 0 : 1;
}
