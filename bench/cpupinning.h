#pragma once

// Keeps a round-trip measurement steady: the benchmark's thread on one CPU
// and the simulator on another. Left to itself, the scheduler moves the two
// about as they take turns, and where it puts them changes a run's figures
// by a third from one run to the next, for the program and the minimal
// client alike. Both sides are measured under the same placement.

#include <QDir>
#include <QString>

#include <sched.h>
#include <sys/types.h>

namespace veltrio::bench {

/// Puts the calling thread on one CPU and every thread of process \a pid on
/// another, of those the benchmark was allowed at the first call; says where
/// as "cpus=A+B", or "cpus=any" when fewer than two were allowed or the
/// system refused.
inline QString pinApart(qint64 pid)
{
    // What the benchmark was allowed when it first asked, before any pinning.
    static const auto start = [] {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof set, &set) != 0)
            CPU_ZERO(&set);
        return set;
    }();
    cpu_set_t allowed = start;
    if (CPU_COUNT(&allowed) < 2 || pid <= 0)
        return QStringLiteral("cpus=any");
    // The last two: the first CPUs tend to take the interrupts.
    int picked[2] = {-1, -1};
    for (int cpu = CPU_SETSIZE - 1; cpu >= 0 && picked[1] < 0; --cpu) {
        if (CPU_ISSET(cpu, &allowed))
            (picked[0] < 0 ? picked[0] : picked[1]) = cpu;
    }
    cpu_set_t own, other;
    CPU_ZERO(&own);
    CPU_ZERO(&other);
    CPU_SET(picked[1], &own);
    CPU_SET(picked[0], &other);
    bool ok = sched_setaffinity(0, sizeof own, &own) == 0;
    const QStringList tasks = QDir(QStringLiteral("/proc/%1/task").arg(pid)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks)
        ok = sched_setaffinity(pid_t(task.toLongLong()), sizeof other, &other) == 0 && ok;
    if (!ok || tasks.isEmpty()) {
        sched_setaffinity(0, sizeof allowed, &allowed);
        return QStringLiteral("cpus=any");
    }
    return QStringLiteral("cpus=%1+%2").arg(picked[1]).arg(picked[0]);
}

} // namespace veltrio::bench
