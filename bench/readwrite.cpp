// Read Radio and Write Radio per family over TCP against the module simulator:
//  - paced at 9600 and 115200 baud: the program's time against the time the
//    module's replies take on a line of that rate (the simulator paces them;
//    the requests cross at once), for the read and for the write with its
//    verify read; beside it the time a minimal client takes for the same
//    exchanges with a module paced alike, since the simulator sends a short
//    reply no sooner than its pacing step allows; at 115200 baud the
//    figures are the medians of a few reads and writes;
//  - unpaced: the program against a minimal client that makes the very same
//    exchanges with a blocking socket, in interleaved rounds. A round repeats
//    the read and write until it lasts long enough to measure; the figure is
//    the median of the rounds' ratios.
// The benchmark and the simulator share one CPU (cpupinning.h).
//
// Arguments, if any, pick the rows whose names contain one of them
// ("unpaced", "qm6490", "readradio_qm7380_9600").
#include "base/eepromimage.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "links/links.h"
#include "radio/familyread.h"
#include "radio/familywrite.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"

#include "cpupinning.h"
#include "modsimlauncher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

using namespace veltrio;

namespace {

using veltrio::bench::startModsim;
using veltrio::bench::stopModsim;

/// Unpaced rounds per family (odd, so the median is one of them), and how
/// long the program's part of a round lasts at least.
constexpr int kUnpacedRounds = 31;
/// Paced reads and writes at 115200 baud per family: at least this many,
/// and more (up to the most) until the program's part lasts long enough that
/// the simulator's pacing in whole milliseconds is lost in it. Odd, for the
/// median.
constexpr int kPacedFastReps = 5;
constexpr int kPacedFastMostReps = 31;
constexpr qint64 kPacedFastNs = 300'000'000;
constexpr qint64 kUnpacedRoundNs = 20'000'000;

QStringList gFilters;

bool wanted(const QString &row)
{
    if (gFilters.isEmpty())
        return true;
    return std::any_of(gFilters.cbegin(), gFilters.cend(), [&](const QString &f) { return row.contains(f); });
}

struct Family
{
    const char *name;
    int product;
    bool at;
    ReadProcedure read;
    WriteProcedure write;
};

const Family kFamilies[] = {
    {"qm7310_at", QM7310, true, ReadProcedure::QM7310, WriteProcedure::QM7310},
    {"qm7310_config", QM7310, false, ReadProcedure::QM7310, WriteProcedure::QM7310},
    {"qm7380", QM7380, false, ReadProcedure::QM7380, WriteProcedure::QM7380},
    {"qm8110_extra", QM8110, true, ReadProcedure::ExtraQM8110, WriteProcedure::ExtraQM8110},
    {"qm6410_at", QM6410, true, ReadProcedure::QM7310, WriteProcedure::QM6410},
    {"qm6430_at", QM6430, true, ReadProcedure::QM6430, WriteProcedure::QM6430},
    {"qm6430_frames", QM6430, false, ReadProcedure::QM6430, WriteProcedure::QM6430},
    {"qm6490", QM6490, false, ReadProcedure::QM6490, WriteProcedure::QM6490},
};

/// The program's link, counting the bytes and noting every exchange: the
/// request and how many reply bytes came for it. The bytes that reach the
/// link between one request and the next belong to the first, whatever the
/// exchange later takes from the buffer; they are counted from the link's
/// running total when the next request goes out (or at settle()), so the
/// measured exchanges carry no extra work of the benchmark's own.
class RecordingLink : public LinksTransactionLink
{
public:
    explicit RecordingLink(Links *links) : LinksTransactionLink(links), mLinks(links) {}

    struct Exchange
    {
        QByteArray request;
        int replyBytes = 0;
    };

    bool sendTxData(int link, const QByteArray &data) override
    {
        settle();
        sent += data.size();
        exchanges.append({data, 0});
        return LinksTransactionLink::sendTxData(link, data);
    }
    /// Counts what has arrived since the last look for the latest request.
    void settle()
    {
        const qint64 total = mLinks->rxReceived(0) + mLinks->rxReceived(1);
        const qint64 n = total - mSeen;
        mSeen = total;
        received += n;
        if (!exchanges.isEmpty())
            exchanges.last().replyBytes += int(n);
    }
    void reset()
    {
        settle();
        sent = received = 0;
        exchanges.clear();
    }

    qint64 sent = 0;
    qint64 received = 0;
    QList<Exchange> exchanges;

private:
    Links *mLinks;
    qint64 mSeen = 0;
};

/// The minimal client: send each request and read exactly the bytes that
/// answered it, with a blocking socket.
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
    bool replay(const QList<RecordingLink::Exchange> &exchanges)
    {
        char buf[1024];
        for (const auto &e : exchanges) {
            if (::send(fd, e.request.constData(), size_t(e.request.size()), 0) != e.request.size())
                return false;
            int got = 0;
            while (got < e.replyBytes) {
                const ssize_t n = ::recv(fd, buf, size_t(qMin<int>(int(sizeof buf), e.replyBytes - got)), 0);
                if (n <= 0)
                    return false;
                got += int(n);
            }
        }
        return true;
    }
    ~PlainClient()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

/// The program's side: state, a TCP link to \a port and an exchange.
struct Program
{
    explicit Program(quint16 port) : link(&links), t(&link, &state)
    {
        LinkConfig &c = links.config(0);
        c.tcp = true;
        const char *octets[] = {"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            c.octets[i] = QString::fromLatin1(octets[i]);
        c.tcpPort = QString::number(port);
        open = links.openLink(0);
    }
    RadioJob job(const Family &f)
    {
        state.productIndex = f.product;
        RadioJob j;
        j.transaction = &t;
        j.options.atMode = f.at;
        return j;
    }
    /// A read, then a write of the image read with a few bytes changed; the
    /// exchanges of each go to \a exchanges.
    bool readAndWrite(const Family &f, qint64 *readNs, qint64 *writeNs, qint64 *readRx, qint64 *writeRx,
                      QList<RecordingLink::Exchange> exchanges[2])
    {
        RadioJob j = job(f);
        EepromImage image;
        link.reset();
        QElapsedTimer timer;
        timer.start();
        const bool read = readEeprom(j, f.read, &image, false, false);
        *readNs = timer.nsecsElapsed();
        link.settle();
        *readRx = link.received;
        exchanges[0] = link.exchanges;
        for (int a : {0x10, 0x41, 0x7E})
            image.setByte(a, quint8(image.byte(a) + 1));
        link.reset();
        timer.start();
        const bool written = read && writeEeprom(j, f.write, image);
        *writeNs = timer.nsecsElapsed();
        link.clearRxBuffer(0);
        link.settle();
        *writeRx = link.received;
        exchanges[1] = link.exchanges;
        return written;
    }

    SharedState state;
    Links links{&state};
    RecordingLink link;
    RadioTransaction t;
    bool open = false;
};

void paced(const Family &f, int baud)
{
    QProcess sim;
    quint16 ports[2] = {0, 0};
    const QString label = QStringLiteral("%1_%2").arg(QLatin1String(f.name)).arg(baud);
    if (!wanted(QStringLiteral("readradio_") + label) && !wanted(QStringLiteral("writeradio_") + label))
        return;
    const QString rate = QString::number(baud);
    if (!startModsim(&sim, {QStringLiteral("--product"), QString::number(f.product), QStringLiteral("--tcp"),
                            QStringLiteral("0"), QStringLiteral("--slow"), rate, QStringLiteral("--second-tcp"),
                            QStringLiteral("0"), QStringLiteral("--second-slow"), rate},
                     ports)) {
        std::printf("BENCH readradio_%s ratio=nan goal=1.15 error=modsim_did_not_start\n", qPrintable(label));
        return;
    }
    const QString cpus = bench::pinTogether(sim.processId());
    Program p(ports[0]);
    PlainClient plain;
    const bool connected = p.open && plain.connect(ports[1]);
    // A read and write at 115200 baud lasts from a hundredth of a second to
    // a few tenths: the figures are the medians of several, each against
    // the client's own.
    const bool fast = baud >= 115200;
    int reps = 0;
    QList<double> toWire[2], toClient[2];
    qint64 ns[2] = {0, 0}, rx[2] = {0, 0}, clientNs[2] = {0, 0};
    bool ok = connected;
    const auto enough = [&] {
        if (reps == 0 || !fast || reps >= kPacedFastMostReps)
            return reps > 0;
        return reps >= kPacedFastReps && ns[0] + ns[1] >= kPacedFastNs && reps % 2 == 1;
    };
    while (connected && !enough()) {
        ++reps;
        qint64 repNs[2] = {0, 0}, repRx[2] = {0, 0}, repClientNs[2] = {0, 0};
        QList<RecordingLink::Exchange> exchanges[2];
        ok = p.readAndWrite(f, &repNs[0], &repNs[1], &repRx[0], &repRx[1], exchanges) && ok;
        // The same exchanges from the minimal client, on a module paced alike.
        QElapsedTimer timer;
        for (int i = 0; i < 2; ++i) {
            timer.start();
            ok = plain.replay(exchanges[i]) && ok;
            repClientNs[i] = timer.nsecsElapsed();
        }
        for (int i = 0; i < 2; ++i) {
            ns[i] += repNs[i];
            rx[i] += repRx[i];
            clientNs[i] += repClientNs[i];
            toWire[i] << repNs[i] / 1e6 / (repRx[i] * 10000.0 / baud);
            toClient[i] << double(repNs[i]) / double(qMax<qint64>(repClientNs[i], 1));
        }
    }
    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values.isEmpty() ? std::nan("") : values.at(values.size() / 2);
    };
    const double msPerByte = 10000.0 / baud;
    const char *names[] = {"readradio", "writeradio"};
    for (int i = 0; i < 2; ++i) {
        std::printf("BENCH %s_%s ratio=%.3f goal=1.15 program_ms=%.1f wire_ms=%.1f reply_bytes=%lld "
                    "client_ms=%.1f program_vs_client=%.3f reps=%d ok=%d %s\n",
                    names[i], qPrintable(label), median(toWire[i]), ns[i] / 1e6, rx[i] * msPerByte,
                    static_cast<long long>(rx[i]), clientNs[i] / 1e6, median(toClient[i]), reps, int(ok),
                    qPrintable(cpus));
    }
    stopModsim(&sim);
}

/// One read and write of \a f by the program, then the same exchanges by
/// the minimal client; each side's time is added to its total.
bool unpacedCycle(Program &p, PlainClient &plain, const Family &f, int cycle, qint64 *programNs,
                  qint64 *plainNs, bool *plainOk)
{
    QElapsedTimer timer;
    RadioJob j = p.job(f);
    EepromImage image;
    p.link.reset();
    timer.start();
    bool ok = readEeprom(j, f.read, &image, false, false);
    image.setByte(0x41, quint8(image.byte(0x41) + cycle + 1));
    ok = ok && writeEeprom(j, f.write, image);
    *programNs += timer.nsecsElapsed();
    p.link.clearRxBuffer(0);
    p.link.settle();
    const QList<RecordingLink::Exchange> exchanges = p.link.exchanges;

    timer.start();
    *plainOk = plain.replay(exchanges);
    *plainNs += timer.nsecsElapsed();
    return ok;
}

void unpaced(const Family &f)
{
    const QString row = QStringLiteral("readwrite_unpaced_") + QLatin1String(f.name);
    if (!wanted(row))
        return;
    QProcess sim;
    quint16 ports[2] = {0, 0};
    if (!startModsim(&sim, {QStringLiteral("--product"), QString::number(f.product), QStringLiteral("--tcp"),
                            QStringLiteral("0"), QStringLiteral("--second-module"), QStringLiteral("--second-tcp"),
                            QStringLiteral("0")},
                     ports)) {
        std::printf("BENCH %s ratio=nan goal=1.3 error=modsim_did_not_start\n", qPrintable(row));
        return;
    }
    const QString cpus = bench::pinTogether(sim.processId());
    Program p(ports[0]);
    PlainClient plain;
    const bool connected = p.open && plain.connect(ports[1]);
    qint64 programNs = 0, plainNs = 0;
    int programOk = 0, plainOk = 0, cycles = 0, perRound = 1;
    QList<double> ratios;
    if (connected) {
        // A first round, not counted, warms both sides up and says how many
        // cycles make a round long enough to measure.
        qint64 warmNs = 0, warmPlainNs = 0;
        bool warmPlainOk = false;
        perRound = 0;
        while (warmNs < kUnpacedRoundNs && perRound < 1000) {
            unpacedCycle(p, plain, f, cycles++, &warmNs, &warmPlainNs, &warmPlainOk);
            ++perRound;
        }
    }
    for (int round = 0; connected && round < kUnpacedRounds; ++round) {
        qint64 roundProgramNs = 0, roundPlainNs = 0;
        for (int i = 0; i < perRound; ++i) {
            bool ok = false;
            programOk += unpacedCycle(p, plain, f, cycles++, &roundProgramNs, &roundPlainNs, &ok);
            plainOk += ok;
        }
        programNs += roundProgramNs;
        plainNs += roundPlainNs;
        ratios << double(roundProgramNs) / double(qMax<qint64>(roundPlainNs, 1));
    }
    std::sort(ratios.begin(), ratios.end());
    const double median = ratios.isEmpty() ? std::nan("") : ratios.at(ratios.size() / 2);
    const double low = ratios.isEmpty() ? std::nan("") : ratios.first();
    const double high = ratios.isEmpty() ? std::nan("") : ratios.last();
    const int counted = kUnpacedRounds * perRound;
    std::printf("BENCH %s ratio=%.3f goal=1.3 min=%.3f max=%.3f program_ms=%.1f plain_ms=%.1f rounds=%d "
                "cycles_per_round=%d program_ok=%d/%d plain_ok=%d/%d %s\n",
                qPrintable(row), median, low, high, programNs / 1e6, plainNs / 1e6, connected ? kUnpacedRounds : 0,
                perRound, programOk, connected ? counted : 0, plainOk, connected ? counted : 0, qPrintable(cpus));
    stopModsim(&sim);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    gFilters = app.arguments().mid(1);
    for (const Family &f : kFamilies) {
        for (int baud : {9600, 115200})
            paced(f, baud);
    }
    for (const Family &f : kFamilies)
        unpaced(f);
    return 0;
}
