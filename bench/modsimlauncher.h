#pragma once

// Starting and stopping the simulators (modules, gateways) from a benchmark.

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace veltrio::bench {

/// Starts the simulator \a program with \a args and returns what it printed
/// up to its "ready" line; empty when it did not start or never got ready.
inline QByteArray startUntilReady(QProcess *p, const QString &program, const QStringList &args)
{
    p->start(program, args);
    if (!p->waitForStarted(5000))
        return {};
    QByteArray out;
    while (!out.contains("ready\n")) {
        if (!p->waitForReadyRead(5000))
            return {};
        out += p->readAllStandardOutput();
    }
    return out;
}

/// Starts modsim with \a args and reads the TCP ports it announces for its
/// modules 1 and 2 into \a ports.
inline bool startModsim(QProcess *p, const QStringList &args, quint16 ports[2])
{
    const QByteArray out = startUntilReady(p, QStringLiteral(VELTRIO_MODSIM_PATH), args);
    static const QRegularExpression re(QStringLiteral("m(\\d) listening on 127\\.0\\.0\\.1:(\\d+)"));
    auto it = re.globalMatch(QString::fromLatin1(out));
    while (it.hasNext()) {
        const auto m = it.next();
        ports[m.captured(1).toInt() - 1] = m.captured(2).toUShort();
    }
    return ports[0] != 0;
}

/// Asks modsim to quit, and ends it when it doesn't.
inline void stopModsim(QProcess *p)
{
    p->write("quit\n");
    if (!p->waitForFinished(2000))
        p->kill();
    p->waitForFinished(2000);
}

} // namespace veltrio::bench
