// A range-test receive step whose expected packet is a long wildcard
// pattern, matched against a long stretch of received bytes that holds the
// packet only at its very end: the longest stall of the event loop while
// the step looks for it. Three patterns: 65,000 "?" then "X" against
// 130,000 bytes, 20,000 "[AB]" then "X" against 40,000 bytes (every
// position compares the whole pattern before it fails), and "A*", 200,000
// times "?*", then "B" against "A", 200,000 "c" and "Bzz" (the split places
// 200,000 segments, in many slices).
//
// Second line: the stars case's scan in 10 ms slices, as the page runs it,
// against one whole split of the same bytes without limits.
#include "locallink.h"
#include "stallprobe.h"
#include "printedmessages.h"
#include "quietrangeview.h"

#include "base/products.h"
#include "base/sharedstate.h"
#include "links/links.h"
#include "radio/transactionlink.h"
#include "testpages/packetscanner.h"
#include "testpages/rangetestengine.h"
#include "testpages/rangetestview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

using namespace veltrio;

namespace {

using veltrio::bench::StallProbe;

bool runUntil(const std::function<bool()> &done)
{
    return bench::runUntil(done, 30000);
}

constexpr qsizetype kBurst = 32 * 1024;
constexpr qsizetype kPiece = 4 * 1024;
constexpr int kLimitMs = 50;

class RecordView : public bench::QuietRangeView
{
public:
    QList<RangeRecord> records;

    void setRxTimeoutText(const QString &text) override { opts.rxTimeout = text; }
    void addRecord(int, const RangeRecord &r) override { records.append(r); }
};

struct Result
{
    qint64 stallMs = -1;
    qint64 ms = 0;
    bool found = false;
};

/// Runs one receive step of \a pattern while \a data arrive, \a burst
/// bytes at each pass of the event loop.
Result measure(QTcpServer &server, const QByteArray &pattern, const QByteArray &data, qsizetype burst,
               qsizetype packetSize)
{
    SharedState state;
    state.productIndex = QM7310;
    state.stopRequested.turnOn();
    state.pingFilePath = QStringLiteral("bench.rtc");
    Links links(&state);
    bench::PrintedMessages messages;
    links.setMessages(&messages);
    bench::aimAtLocalPort(links, 0, server.serverPort());
    if (!links.openLink(0) || !runUntil([&] { return server.hasPendingConnections(); }))
        return {};
    std::unique_ptr<QTcpSocket> peer(server.nextPendingConnection());
    LinksTransactionLink rangeLinks(&links);

    RecordView view;
    view.opts.loadFile = true;
    view.opts.testType = 3; // Single Step: one pass of the script
    view.opts.txDelay = QStringLiteral("0");
    SteadyRangeClock clock;
    RangeTestEngine engine(state, rangeLinks, view, messages, clock);
    engine.setScript({{0, 'C', pattern, 30000}});

    // The bytes go out in bursts, each after the events waiting then.
    auto offset = std::make_shared<qsizetype>(0);
    QTimer sender;
    sender.setInterval(0);
    QObject::connect(&sender, &QTimer::timeout, peer.get(), [&, offset] {
        peer->write(data.mid(*offset, burst));
        peer->flush();
        *offset += burst;
        if (*offset >= data.size())
            sender.stop();
    });

    StallProbe probe;
    QElapsedTimer t;
    probe.start();
    t.start();
    sender.start();
    engine.run();
    Result r;
    r.ms = t.elapsed();
    r.stallMs = probe.stop();
    r.found = view.records.size() == 1 && view.records[0].packet.has_value()
              && view.records[0].packet->size() == packetSize;
    links.closeLink(0);
    return r;
}

constexpr int kStars = 200000;

QByteArray starsPattern()
{
    QByteArray out = "A*";
    for (int i = 0; i < kStars; ++i)
        out += "?*";
    return out + "B";
}

QByteArray starsData()
{
    return "A" + QByteArray(kStars, 'c') + "Bzz";
}

struct SliceResult
{
    double boundedMs = 0;
    double wholeMs = 0;
    int slices = 0;
    qint64 longestSliceUs = 0;
    bool same = false;
};

/// The stars case's bytes scanned as the page does, one slice of at most
/// 10 ms at a time (they arrive as "A", the "c"s, "Bzz"), against one whole
/// split of them; the fastest of nine rounds each.
SliceResult sliceAgainstWhole()
{
    const PingPattern pattern(starsPattern());
    const QByteArray data = starsData();
    const qsizetype arrivals[] = {1, 1 + kStars, data.size()};
    SliceResult r;
    r.boundedMs = r.wholeMs = 1e300;
    for (int round = 0; round < 9; ++round) {
        QElapsedTimer t;
        t.start();
        const PacketSplit whole = splitPacket(pattern, data);
        r.wholeMs = std::min(r.wholeMs, t.nsecsElapsed() / 1e6);

        PacketScanner scanner(pattern);
        std::optional<PacketSplit> found;
        int slices = 0;
        qint64 longest = 0;
        t.restart();
        for (const qsizetype size : arrivals) {
            const QByteArrayView now = QByteArrayView(data).first(size);
            do {
                const qint64 sliceStart = t.nsecsElapsed();
                found = scanner.scan(now, QDeadlineTimer(10, Qt::PreciseTimer));
                longest = std::max(longest, t.nsecsElapsed() - sliceStart);
                ++slices;
            } while (!found && scanner.hasWorkLeft());
            if (found)
                break;
        }
        r.boundedMs = std::min(r.boundedMs, t.nsecsElapsed() / 1e6);
        r.slices = slices;
        r.longestSliceUs = std::max(r.longestSliceUs, longest / 1000);
        r.same = found && found->kind == whole.kind && found->unexpected == whole.unexpected
                 && found->packet == whole.packet && found->rest == whole.rest;
        if (!r.same)
            break;
    }
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTcpServer server;
    if (!server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) {
        std::printf("BENCH rangetest_scan_stall ratio=nan goal=1.0 error=no-local-server\n");
        return 1;
    }
    QByteArray sets;
    for (int i = 0; i < 20000; ++i)
        sets += "[AB]";
    struct Case
    {
        const char *name;
        QByteArray pattern;
        QByteArray data;
        qsizetype burst;
        qsizetype packetSize;
        Result result;
    };
    Case cases[] = {
        {"question", QByteArray(65000, '?') + "X", QByteArray(130000, 'A') + "X", kBurst, 65001, {}},
        {"set", sets + "X", QByteArray(40000, 'A') + "X", kBurst, 20001, {}},
        {"question_4k", QByteArray(65000, '?') + "X", QByteArray(130000, 'A') + "X", kPiece, 65001, {}},
        {"set_4k", sets + "X", QByteArray(40000, 'A') + "X", kPiece, 20001, {}},
        {"stars", starsPattern(), starsData(), kBurst, kStars + 2, {}},
    };
    qint64 worst = 0;
    QByteArray detail;
    for (Case &c : cases) {
        c.result = measure(server, c.pattern, c.data, c.burst, c.packetSize);
        if (c.result.stallMs < 0 || !c.result.found) {
            std::printf("BENCH rangetest_scan_stall ratio=nan goal=1.0 error=packet-not-found case=%s\n", c.name);
            return 1;
        }
        worst = std::max(worst, c.result.stallMs);
        detail += QByteArray(" ") + c.name + "_stall_ms=" + QByteArray::number(c.result.stallMs) + " " + c.name
                  + "_ms=" + QByteArray::number(c.result.ms);
    }
    std::printf("BENCH rangetest_scan_stall ratio=%.3f goal=1.0 longest_stall_ms=%lld limit_ms=%d%s\n",
                double(worst) / kLimitMs, static_cast<long long>(worst), kLimitMs, detail.constData());

    const SliceResult slices = sliceAgainstWhole();
    if (!slices.same) {
        std::printf("BENCH rangetest_scan_stars ratio=nan goal=2.0 error=split-differs\n");
        return 1;
    }
    std::printf("BENCH rangetest_scan_stars ratio=%.3f goal=2.0 bounded_ms=%.1f whole_split_ms=%.1f slices=%d "
                "longest_slice_ms=%.1f segments=%d\n",
                slices.boundedMs / slices.wholeMs, slices.boundedMs, slices.wholeMs, slices.slices,
                slices.longestSliceUs / 1000.0, kStars);
    return 0;
}
