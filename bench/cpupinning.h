#pragma once

// Keeps a round-trip measurement steady: the benchmark's thread and the
// simulator on one CPU, taking turns on it. Left to the scheduler, or kept
// on two CPUs of their own, each round trip also pays for waking a sleeping
// CPU, and what that costs on a virtual machine changes with its host's
// load by a third from one run to the next, more for the side that leaves
// the simulator asleep longer. On one CPU a round trip costs the work the
// two sides and the system do for it, which is what the figures compare.

#include <QDir>
#include <QString>

#include <sched.h>
#include <sys/types.h>

namespace veltrio::bench {

/// Puts the calling thread and every thread of process \a pid on one CPU,
/// the last of those the benchmark was allowed at the first call; says
/// where as "cpu=N", or "cpu=any" when the system refused.
inline QString pinTogether(qint64 pid)
{
    // What the benchmark was allowed before any pinning.
    static const auto start = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0)
            CPU_ZERO(&set);
        return set;
    }();
    int cpu = CPU_SETSIZE - 1;
    while (cpu >= 0 && !CPU_ISSET(cpu, &start))
        --cpu;
    if (cpu < 0 || pid <= 0)
        return QStringLiteral("cpu=any");
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    bool ok = sched_setaffinity(0, sizeof one, &one) == 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks)
        ok = sched_setaffinity(pid_t(task.toLongLong()), sizeof one, &one) == 0 && ok;
    if (!ok || tasks.isEmpty()) {
        cpu_set_t all = start;
        sched_setaffinity(0, sizeof all, &all);
        for (const QString &task : tasks)
            sched_setaffinity(pid_t(task.toLongLong()), sizeof all, &all);
        return QStringLiteral("cpu=any");
    }
    return QStringLiteral("cpu=%1").arg(cpu);
}

} // namespace veltrio::bench
