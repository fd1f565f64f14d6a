// A range-test receive step whose expected packet is a long wildcard
// pattern, matched against a long stretch of received bytes that holds the
// packet only at its very end: the longest stall of the event loop while
// the step looks for it. Two patterns: 65,000 "?" then "X" against 130,000
// bytes, and 20,000 "[AB]" then "X" against 40,000 bytes (every position
// compares the whole pattern before it fails).
#include "locallink.h"
#include "stallprobe.h"
#include "printedmessages.h"
#include "quietrangeview.h"

#include "base/products.h"
#include "base/sharedstate.h"
#include "links/links.h"
#include "radio/transactionlink.h"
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
Result measure(QTcpServer &server, const QByteArray &pattern, const QByteArray &data, qsizetype burst)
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
              && view.records[0].packet->size() == qsizetype(pattern.count('?') + pattern.count("[AB]") + 1);
    links.closeLink(0);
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
        Result result;
    };
    Case cases[] = {
        {"question", QByteArray(65000, '?') + "X", QByteArray(130000, 'A') + "X", kBurst, {}},
        {"set", sets + "X", QByteArray(40000, 'A') + "X", kBurst, {}},
        {"question_4k", QByteArray(65000, '?') + "X", QByteArray(130000, 'A') + "X", kPiece, {}},
        {"set_4k", sets + "X", QByteArray(40000, 'A') + "X", kPiece, {}},
    };
    qint64 worst = 0;
    QByteArray detail;
    for (Case &c : cases) {
        c.result = measure(server, c.pattern, c.data, c.burst);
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
    return 0;
}
