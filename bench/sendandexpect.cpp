// Radio exchanges over TCP against the module simulator:
//  - 2000 SendAndExpect round trips through the program's links, against a
//    minimal client doing the same exchanges with plain blocking sockets, in
//    the same run: short interleaved rounds, each side first in every other
//    one, so both see the same machine; the figure is the median of the
//    rounds' ratios. The benchmark and the simulator share one CPU
//    (cpupinning.h);
//  - the CPU time of one unanswered exchange waiting out its 2 s deadline.
#include "base/sharedstate.h"
#include "links/links.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"

#include "cpupinning.h"
#include "locallink.h"
#include "modsimlauncher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

using namespace veltrio;

namespace {

using veltrio::bench::startModsim;
using veltrio::bench::stopModsim;

constexpr int kExchanges = 2000;
constexpr int kPerRound = 20;

const QByteArray kExpected("\xCC\x40\x40", 3);
constexpr int kTrailing = 64;

QByteArray request(int i)
{
    QByteArray r("\xCC\xC0\x00\x40", 4);
    r[2] = char((i % 4) * 0x40);
    return r;
}

QByteArray expected(int i)
{
    QByteArray e("\xCC\x00\x40", 3);
    e[1] = char((i % 4) * 0x40);
    return e;
}


/// The baseline: a blocking socket, send, read until the whole reply is in.
struct PlainClient
{
    int fd = -1;
    bool connect(quint16 port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        return ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    }
    bool exchange(const QByteArray &req, const QByteArray &exp)
    {
        if (::send(fd, req.constData(), size_t(req.size()), 0) != req.size())
            return false;
        char buf[256];
        qsizetype got = 0;
        const qsizetype want = exp.size() + kTrailing;
        while (got < want) {
            const ssize_t n = ::recv(fd, buf + got, size_t(want - got), 0);
            if (n <= 0)
                return false;
            got += n;
        }
        return QByteArray(buf, int(exp.size())) == exp;
    }
    ~PlainClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QProcess sim;
    quint16 ports[2] = {0, 0};
    if (!startModsim(&sim, {QStringLiteral("--product"), QStringLiteral("QM7380"), QStringLiteral("--tcp"),
                            QStringLiteral("0"), QStringLiteral("--second-module"), QStringLiteral("--second-tcp"),
                            QStringLiteral("0")},
                     ports)) {
        std::printf("BENCH sendandexpect_tcp ratio=nan goal=1.2 error=modsim_did_not_start\n");
        return 1;
    }

    const QString cpus = bench::pinTogether(sim.processId());

    SharedState state;
    Links links(&state);
    bench::aimAtLocalPort(links, 0, ports[0]);
    if (!links.openLink(0)) {
        std::printf("BENCH sendandexpect_tcp ratio=nan goal=1.2 error=link_did_not_open\n");
        return 1;
    }
    LinksTransactionLink adapter(&links);
    RadioTransaction t(&adapter, &state);
    PlainClient plain;
    if (!plain.connect(ports[1])) {
        std::printf("BENCH sendandexpect_tcp ratio=nan goal=1.2 error=plain_client_did_not_connect\n");
        return 1;
    }

    qint64 programNs = 0, plainNs = 0;
    int programOk = 0, plainOk = 0;
    QList<double> ratios;
    QElapsedTimer timer;
    for (int round = 0; round < kExchanges / kPerRound; ++round) {
        qint64 roundNs[2] = {0, 0}; // program, plain
        for (int side = 0; side < 2; ++side) {
            const bool program = (side == 0) == (round % 2 == 0);
            timer.start();
            for (int i = 0; i < kPerRound; ++i) {
                if (program) {
                    QByteArray reply;
                    programOk += t.sendAndExpect(0, true, request(i), expected(i), 4, &reply, kTrailing);
                } else {
                    plainOk += plain.exchange(request(i), expected(i));
                }
            }
            roundNs[program ? 0 : 1] = timer.nsecsElapsed();
        }
        programNs += roundNs[0];
        plainNs += roundNs[1];
        ratios << double(roundNs[0]) / double(qMax<qint64>(roundNs[1], 1));
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("BENCH sendandexpect_tcp ratio=%.3f goal=1.2 exchanges=%d program_ms=%.1f plain_ms=%.1f "
                "whole_run_ratio=%.3f program_ok=%d plain_ok=%d %s\n",
                ratios.at(ratios.size() / 2), kExchanges, programNs / 1e6, plainNs / 1e6,
                double(programNs) / double(qMax<qint64>(plainNs, 1)), programOk, plainOk, qPrintable(cpus));

    // An exchange nobody answers: it should sleep through its 2 s deadline.
    QElapsedTimer wall;
    const std::clock_t c0 = std::clock();
    wall.start();
    const bool answered = t.sendAndExpect(0, true, QByteArray("AT+++X", 6), QByteArray("never"), 0, nullptr, 0);
    const double cpuMs = double(std::clock() - c0) * 1000.0 / CLOCKS_PER_SEC;
    std::printf("BENCH sendandexpect_unanswered_cpu ratio=%.4f goal=0.02 cpu_ms=%.1f wall_ms=%lld answered=%d\n",
                cpuMs / double(wall.elapsed()), cpuMs, static_cast<long long>(wall.elapsed()), int(answered));

    stopModsim(&sim);
    return 0;
}
