// The stall probe at rest: while the stall benchmarks wait for the code they
// measure, the probe's own wait must sleep, or it takes a CPU from that code.
// CPU time of the process over a 1 s wait with the probe running and nothing
// else to do, against the wall time; and the probe still sees a stall of the
// event loop, so it goes on measuring while it sleeps.
#include "stallprobe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cstdio>
#include <ctime>

using veltrio::bench::StallProbe;

namespace {

constexpr int kIdleMs = 1000;
constexpr int kStallMs = 40;

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);

    // At rest: the probe ticks, runUntil waits for a condition that never
    // comes true and gives up at its safety net.
    StallProbe probe;
    probe.start();
    QElapsedTimer wall;
    const double cpu0 = cpuMs();
    wall.start();
    const bool conditionMet = veltrio::bench::runUntil([] { return false; }, kIdleMs);
    const double cpu = cpuMs() - cpu0;
    const qint64 wallMs = wall.elapsed();
    const qint64 idleGap = probe.stop();
    const double ratio = cpu / double(wallMs);

    // A handler that holds the event loop for kStallMs: the probe sees it.
    probe.start();
    bool stalled = false;
    QTimer::singleShot(50, [&] {
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < kStallMs) {
        }
        stalled = true;
    });
    const bool sawHandler = veltrio::bench::runUntil([&] { return stalled; }, 5000);
    const qint64 seen = probe.stop();

    std::printf("BENCH stallprobe_idle_cpu ratio=%.4f goal=0.10 cpu_ms=%.1f wall_ms=%lld "
                "longest_idle_gap_ms=%lld injected_stall_ms=%d seen_stall_ms=%lld%s\n",
                ratio, cpu, static_cast<long long>(wallMs), static_cast<long long>(idleGap), kStallMs,
                static_cast<long long>(seen),
                (!conditionMet && sawHandler && seen >= kStallMs) ? "" : " probe_failed=1");
    return 0;
}
