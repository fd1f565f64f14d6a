// CPU time of an idle wait: a 2 s wait with nothing arriving should sleep.
#include "base/flag.h"
#include "base/waiter.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <ctime>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    veltrio::Flag stop;
    veltrio::Waiter w(2000);
    w.stopOn(&stop);
    QElapsedTimer wall;
    const std::clock_t c0 = std::clock();
    wall.start();
    w.sleep();
    const double cpuMs = double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
    const double ratio = cpuMs / double(wall.elapsed());
    std::printf("BENCH idle_wait_cpu ratio=%.4f goal=0.02 cpu_ms=%.1f wall_ms=%lld\n", ratio, cpuMs,
                static_cast<long long>(wall.elapsed()));
    return 0;
}
