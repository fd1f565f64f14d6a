// The receive path of a TCP link: a few MB from a local server through the
// link layer into the receive buffer, against a plain QTcpSocket reading the
// same bytes from the same server in the same run. Both consumers take what
// arrives as it comes, as a radio exchange or the range test does.
#include "base/sharedstate.h"
#include "links/links.h"
#include "locallink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace veltrio;

namespace {

constexpr qsizetype kBytes = 8 * 1024 * 1024;
constexpr int kRounds = 7;

QByteArray payload()
{
    QByteArray p(kBytes, Qt::Uninitialized);
    for (qsizetype i = 0; i < p.size(); ++i)
        p[i] = char(i * 7 + (i >> 8));
    return p;
}

/// Runs the event loop until \a done, or 30 s as a safety net.
void runUntil(const std::function<bool()> &done, QObject *wakeSender, const char *wakeSignal)
{
    QEventLoop loop;
    QObject::connect(wakeSender, wakeSignal, &loop, SLOT(quit()));
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    guard.start(30000);
    while (!done() && guard.isActive())
        loop.exec();
}

struct Server
{
    QTcpServer server;
    Server() { server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0); }
    QTcpSocket *accept()
    {
        server.waitForNewConnection(2000);
        return server.nextPendingConnection();
    }
};

/// Microseconds for the whole payload through the link layer, or -1.
qint64 throughLinks(Server &s, const QByteArray &data)
{
    SharedState state;
    Links links(&state);
    bench::useLocalTcp(links, 0, s.server.serverPort());
    if (!links.openLink(0))
        return -1;
    QTcpSocket *peer = s.accept();
    if (!peer)
        return -1;
    qsizetype got = 0;
    quint8 last = 0;
    QObject::connect(&links, &Links::rxAppended, [&](int link) {
        QByteArray &rx = links.rxBuffer(link);
        got += rx.size();
        last = quint8(std::as_const(rx).back());
        links.clearRxBuffer(link);
    });
    QElapsedTimer t;
    t.start();
    peer->write(data);
    runUntil([&] { return got >= data.size(); }, &links, SIGNAL(rxAppended(int)));
    const qint64 us = t.nsecsElapsed() / 1000;
    delete peer;
    return got == data.size() && last == quint8(data.back()) ? us : -1;
}

/// Microseconds for the whole payload through a plain socket, or -1.
qint64 throughSocket(Server &s, const QByteArray &data)
{
    QTcpSocket client;
    client.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), s.server.serverPort());
    // Connected through the event loop, as the link connects (a blocking
    // connect leaves the socket notably faster or slower depending on the run).
    runUntil([&] { return client.state() != QAbstractSocket::ConnectingState
                          && client.state() != QAbstractSocket::HostLookupState; },
             &client, SIGNAL(stateChanged(QAbstractSocket::SocketState)));
    if (client.state() != QAbstractSocket::ConnectedState)
        return -1;
    QTcpSocket *peer = s.accept();
    if (!peer)
        return -1;
    qsizetype got = 0;
    quint8 last = 0;
    QObject::connect(&client, &QTcpSocket::readyRead, [&] {
        const QByteArray chunk = client.readAll();
        got += chunk.size();
        if (!chunk.isEmpty())
            last = quint8(chunk.back());
    });
    QElapsedTimer t;
    t.start();
    peer->write(data);
    runUntil([&] { return got >= data.size(); }, &client, SIGNAL(readyRead()));
    const qint64 us = t.nsecsElapsed() / 1000;
    delete peer;
    return got == data.size() && last == quint8(data.back()) ? us : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    Server server;
    if (!server.server.isListening()) {
        std::printf("BENCH receive_path ratio=nan goal=1.3 error=no-local-server\n");
        return 1;
    }
    const QByteArray data = payload();
    qint64 bestLinks = -1;
    qint64 bestRaw = -1;
    for (int round = 0; round < kRounds; ++round) {
        // Alternate the order so neither side always runs warm.
        const bool linksFirst = round % 2 == 0;
        const qint64 a = linksFirst ? throughLinks(server, data) : throughSocket(server, data);
        const qint64 b = linksFirst ? throughSocket(server, data) : throughLinks(server, data);
        const qint64 viaLinks = linksFirst ? a : b;
        const qint64 viaRaw = linksFirst ? b : a;
        if (viaLinks < 0 || viaRaw < 0) {
            std::printf("BENCH receive_path ratio=nan goal=1.3 error=transfer-failed\n");
            return 1;
        }
        bestLinks = bestLinks < 0 ? viaLinks : std::min(bestLinks, viaLinks);
        bestRaw = bestRaw < 0 ? viaRaw : std::min(bestRaw, viaRaw);
    }
    const double ratio = double(bestLinks) / double(std::max<qint64>(bestRaw, 1));
    std::printf("BENCH receive_path ratio=%.3f goal=1.3 mb=%lld links_us=%lld raw_us=%lld rounds=%d\n", ratio,
                static_cast<long long>(kBytes / (1024 * 1024)), static_cast<long long>(bestLinks),
                static_cast<long long>(bestRaw), kRounds);
    return 0;
}
