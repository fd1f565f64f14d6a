// 1 MB arriving at the Terminal/Chat page over TCP in bursts: the time until
// all of it is shown in the pane, against a minimal reader that appends the
// same stream to a plain text widget as it comes, in the same run; and the
// longest stall of the event loop while the page draws.
#include "base/flag.h"
#include "base/pagemonitor.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "links/links.h"
#include "locallink.h"
#include "stallprobe.h"
#include "testpages/ui/terminaldisplay.h"
#include "testpages/ui/terminalpage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextCursor>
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
    return bench::runUntil(done, 60000);
}

constexpr qsizetype kBytes = 1024 * 1024;
constexpr qsizetype kBurst = 32 * 1024;
constexpr int kRounds = 5;

/// Lines of 62 characters (one of them a TAB, a control byte) and CR LF.
QByteArray payload()
{
    QByteArray p;
    p.reserve(kBytes);
    for (int line = 0; p.size() < kBytes; ++line) {
        QByteArray text = QByteArray::number(line).rightJustified(8, '0') + ": ";
        while (text.size() < 61)
            text += char('a' + (text.size() + line) % 26);
        text.insert(30, '\t');
        p += text + "\r\n";
    }
    p.truncate(kBytes);
    return p;
}

/// What a pane shows of \a bytes: one character a byte, CR LF one break.
qsizetype shownLength(const QByteArray &bytes)
{
    return bytes.size() - bytes.count("\r\n");
}

/// Lets a widget that was just shown lay itself out and paint once, so the
/// measurement covers the data only.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(100, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Writes \a data to \a peer in bursts, each after the events waiting then.
void sendInBursts(QTcpSocket *peer, const QByteArray &data)
{
    auto offset = std::make_shared<qsizetype>(0);
    auto *timer = new QTimer(peer);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, peer, [=] {
        peer->write(data.mid(*offset, kBurst));
        *offset += kBurst;
        if (*offset >= data.size())
            timer->stop();
    });
    timer->start();
}

struct Result
{
    qint64 us = -1;
    qint64 stallMs = 0;
};

/// Sends \a data from \a peer in bursts and runs the event loop until
/// \a pane shows all of it: the time that took and the longest stall.
Result measure(QTcpSocket *peer, const QByteArray &data, QPlainTextEdit *pane)
{
    const qsizetype expected = shownLength(data);
    auto shown = [pane] { return pane->document()->characterCount() - 1; };
    StallProbe probe;
    QElapsedTimer t;
    probe.start();
    t.start();
    sendInBursts(peer, data);
    const bool done = runUntil([&] { return shown() >= expected; });
    Result r;
    r.us = t.nsecsElapsed() / 1000;
    r.stallMs = probe.stop();
    if (!done || shown() != expected)
        r.us = -1;
    return r;
}

Result throughPage(QTcpServer &server, const QByteArray &data)
{
    SharedState state;
    state.productIndex = QM7310;
    Links links(&state);
    bench::aimAtLocalPort(links, 0, server.serverPort());
    if (!links.openLink(0) || !runUntil([&] { return server.hasPendingConnections(); }))
        return {};
    QTcpSocket *peer = server.nextPendingConnection();

    TerminalPage page;
    PageMonitor monitor(QStringLiteral("TerminalMonitor"), &state.stopLoops);
    page.attach({&links, &state, nullptr, &monitor, [] { return QStringLiteral("bench"); }});
    page.resize(1000, 700);
    page.show();
    settle();
    monitor.start();
    const Result r = measure(peer, data, page.pane(0));
    state.stopLoops.turnOn();
    delete peer;
    return r;
}

Result throughPlainReader(QTcpServer &server, const QByteArray &data)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), server.serverPort());
    if (!runUntil([&] { return client.state() == QAbstractSocket::ConnectedState && server.hasPendingConnections(); }))
        return {};
    QTcpSocket *peer = server.nextPendingConnection();
    QPlainTextEdit pane;
    pane.setReadOnly(true);
    pane.resize(500, 700);
    pane.show();
    settle();
    QObject::connect(&client, &QTcpSocket::readyRead, &pane, [&] {
        QTextCursor cursor(pane.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QString::fromLatin1(client.readAll()));
        pane.moveCursor(QTextCursor::End);
    });
    const Result r = measure(peer, data, &pane);
    delete peer;
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QTcpServer server;
    if (!server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0)) {
        std::printf("BENCH terminal_flood ratio=nan goal=1.5 error=no-local-server\n");
        return 1;
    }
    const QByteArray data = payload();
    qint64 bestPage = -1;
    qint64 bestPlain = -1;
    qint64 worstStall = 0;
    qint64 plainStall = 0;
    for (int round = 0; round < kRounds; ++round) {
        // Alternate the order so neither side always runs warm.
        const bool pageFirst = round % 2 == 0;
        const Result a = pageFirst ? throughPage(server, data) : throughPlainReader(server, data);
        const Result b = pageFirst ? throughPlainReader(server, data) : throughPage(server, data);
        const Result &page = pageFirst ? a : b;
        const Result &plain = pageFirst ? b : a;
        if (page.us < 0 || plain.us < 0) {
            std::printf("BENCH terminal_flood ratio=nan goal=1.5 error=transfer-failed\n");
            return 1;
        }
        bestPage = bestPage < 0 ? page.us : std::min(bestPage, page.us);
        bestPlain = bestPlain < 0 ? plain.us : std::min(bestPlain, plain.us);
        worstStall = std::max(worstStall, page.stallMs);
        plainStall = std::max(plainStall, plain.stallMs);
    }
    const double ratio = double(bestPage) / double(std::max<qint64>(bestPlain, 1));
    std::printf("BENCH terminal_flood ratio=%.3f goal=1.5 kb=%lld page_us=%lld plain_us=%lld rounds=%d\n", ratio,
                static_cast<long long>(kBytes / 1024), static_cast<long long>(bestPage),
                static_cast<long long>(bestPlain), kRounds);
    std::printf("BENCH terminal_flood_stall ratio=%.3f goal=1.0 longest_stall_ms=%lld limit_ms=100 "
                "plain_reader_stall_ms=%lld\n",
                double(worstStall) / 100.0, static_cast<long long>(worstStall), static_cast<long long>(plainStall));
    return 0;
}
