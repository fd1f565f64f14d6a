// A long loop-back range test against the module simulator, whose module
// gives the echoed packets out paced as a 115200 baud line carries them:
// the bytes that came back as a share of what the line can carry in the
// run's time, and the program's CPU time as a share of that time.
#include "locallink.h"
#include "modsimlauncher.h"
#include "printedmessages.h"
#include "quietrangeview.h"

#include "base/messages.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "links/links.h"
#include "radio/transactionlink.h"
#include "testpages/pingdata.h"
#include "testpages/rangetestengine.h"
#include "testpages/rangetestview.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <sys/resource.h>

#include <cstdio>

using namespace veltrio;

namespace {

// The line carries kBaud / 10 bytes a second below, ten bit times per byte: 11,520 bytes a second
// at 115200 baud.
constexpr int kBaud = 115200;
constexpr int kPacket = 2000;
// Each run echoes one kPacket-byte packet, so 60 runs bring back 120,000 bytes, about 10.4 s of
// line at 11,520 bytes a second.
constexpr int kRuns = 60; // about ten seconds of line time

// Counts records by heading: one with no heading counts as a packet, any other as an error record.
// The packet it hands out is the data main sets.
class CountingView : public bench::QuietRangeView
{
public:
    QByteArray data;
    qint64 packets = 0;
    qint64 errorRecords = 0;

    QByteArray generatedData(int) const override { return data; }
    void addRecord(int, const RangeRecord &r) override
    {
        if (r.heading == RangeRecord::Heading::None)
            ++packets;
        else
            ++errorRecords;
    }
};

// User plus system CPU time of the whole process, all its threads, in seconds with the
// microseconds added as a fraction.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Prints both figures with ratio nan, so a run that could not start still reports each one with
// its reason.
void fail(const char *why)
{
    std::printf("BENCH rangetest_loopback ratio=nan goal=0.95 error=%s\n", why);
    std::printf("BENCH rangetest_cpu ratio=nan goal=0.10 error=%s\n", why);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QProcess sim;
    quint16 ports[2] = {0, 0};
    // The simulator echoes what it receives, paced at kBaud. startModsim fails unless module 1
    // announced its TCP port, which ports[0] then holds.
    if (!bench::startModsim(&sim, {QStringLiteral("--product"), QStringLiteral("QM7310"), QStringLiteral("--tcp"),
                                   QStringLiteral("0"), QStringLiteral("--switch"), QStringLiteral("normal"),
                                   QStringLiteral("--echo"), QStringLiteral("--slow"), QString::number(kBaud)},
                            ports)) {
        fail("modsim-did-not-start");
        return 1;
    }

    SharedState state;
    state.productIndex = QM7310;
    state.stopRequested.turnOn();
    Links links(&state);
    bench::PrintedMessages messages;
    links.setMessages(&messages);
    bench::aimAtLocalPort(links, 0, ports[0]);
    if (!links.openLink(0)) {
        fail("link-did-not-open");
        bench::stopModsim(&sim);
        return 1;
    }
    LinksTransactionLink rangeLinks(&links);

    CountingView view;
    view.data = generatedPingData(kPacket);
    view.opts.direction = 3;  // Port 1 Loopback
    view.opts.testType = 2;   // Number of Runs
    view.opts.runs = QString::number(kRuns);
    view.opts.txDelay = QStringLiteral("0");
    view.opts.rxTimeout = QStringLiteral("5000");
    view.opts.onlyErrors = true;
    SteadyRangeClock clock;
    RangeTestEngine engine(state, rangeLinks, view, messages, clock);

    QElapsedTimer wall;
    // CPU time is read just before the run starts, so the cpu figure covers only the run and not
    // the start-up.
    const double cpuBefore = cpuSeconds();
    wall.start();
    engine.run();
    const double seconds = double(wall.nsecsElapsed()) / 1e9;
    const double cpu = cpuSeconds() - cpuBefore;
    bench::stopModsim(&sim);

    const qint64 errors = engine.session().errors;
    // Only runs without errors count as bytes back. For example, 60 clean runs give 120,000 bytes,
    // and in 10.5 s the ratio is 120000 / (10.5 × 11520) ≈ 0.99.
    const qint64 received = (kRuns - errors) * qint64(kPacket);
    const double lineBytesPerSecond = kBaud / 10.0;
    const double ratio = double(received) / (seconds * lineBytesPerSecond);
    std::printf("BENCH rangetest_loopback ratio=%.3f goal=0.95 baud=%d packet=%d runs=%d errors=%lld seconds=%.2f\n",
                ratio, kBaud, kPacket, kRuns, static_cast<long long>(errors), seconds);
    std::printf("BENCH rangetest_cpu ratio=%.3f goal=0.10 cpu_seconds=%.2f wall_seconds=%.2f (lower is better)\n",
                cpu / seconds, cpu, seconds);
    // The exit status is 1 when any run had errors, whatever the ratios.
    return errors == 0 ? 0 : 1;
}
