// A TCP link to a local server on 127.0.0.1: every byte value both ways,
// a peer that closes, a port where nobody listens.
#include "base/sharedstate.h"
#include "base/waiter.h"
#include "links/links.h"
#include "links/linktexts.h"
#include "links/tcplinkport.h"
#include "linksfixture.h"
#include "support/recordingmessages.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <sys/socket.h>

using namespace veltrio;

namespace {

QByteArray everyByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    return all;
}

struct TcpFixture
{
    SharedState state;
    test::RecordingMessages messages;
    Links links{&state};
    QTcpServer server;

    TcpFixture()
    {
        links.setMessages(&messages);
        state.stopRequested.turnOn();
        server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0);
        point(1, server.serverPort());
    }

    void point(int link, quint16 port)
    {
        LinkConfig &c = links.config(link);
        c.tcp = true;
        const char *octets[4] = {"127", "0", "0", "1"};
        for (int k = 0; k < 4; ++k)
            c.octets[k] = QString::fromLatin1(octets[k]);
        c.tcpPort = QString::number(port);
    }

    /// The server's end of the connection the link made.
    QTcpSocket *accept()
    {
        if (!server.hasPendingConnections())
            server.waitForNewConnection(2000);
        return server.nextPendingConnection();
    }
};

QByteArray readAtLeast(QTcpSocket *s, qsizetype count, int deadlineMs = 5000)
{
    QByteArray got;
    (void)QTest::qWaitFor(
        [&] {
            got += s->readAll();
            return got.size() >= count;
        },
        deadlineMs);
    return got;
}

} // namespace

TEST(LinksTcp, EveryByteBothWaysThroughALocalServer)
{
    TcpFixture f;
    ASSERT_TRUE(f.server.isListening());
    ASSERT_TRUE(f.links.openLink(1)) << f.links.status(1).reason.toStdString();
    EXPECT_EQ(f.links.stateText(1), QStringLiteral("Connected"));
    EXPECT_EQ(f.links.status(1).statePanel, QStringLiteral("Port2: Connected"));
    QTcpSocket *peer = f.accept();
    ASSERT_NE(peer, nullptr);

    const QByteArray all = everyByte();
    ASSERT_TRUE(f.links.sendTxData(1, all));
    EXPECT_EQ(readAtLeast(peer, all.size()), all);

    QSignalSpy appended(&f.links, &Links::rxAppended);
    peer->write(all);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.links.rxBuffer(1).size() >= all.size(); }, 5000));
    EXPECT_EQ(f.links.rxBuffer(1), all);
    EXPECT_GE(appended.size(), 1);
    EXPECT_EQ(appended.first().at(0).toInt(), 1);

    // Nothing waits: a read finds nothing, twice.
    EXPECT_TRUE(f.links.readRxData(1).isEmpty());
    EXPECT_TRUE(f.links.readRxData(1).isEmpty());
    EXPECT_TRUE(f.messages.texts.isEmpty());

    // RTS and break mean nothing on TCP.
    f.links.setRtsLine(true, 1);
    EXPECT_EQ(f.links.status(1).rtsPanel, QStringLiteral("RTS Port2: High"));
    f.links.sendBreak(1, 1000);

    f.links.closeLink(1);
    EXPECT_EQ(f.links.stateText(1), QStringLiteral("Closed"));
    EXPECT_EQ(f.links.status(1).statePanel, QStringLiteral("Port2: Closed"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return peer->state() == QAbstractSocket::UnconnectedState; }, 3000));
}

TEST(LinksTcp, PeerThatClosesIsNoticedAtOnceAndReported)
{
    TcpFixture f;
    ASSERT_TRUE(f.links.openLink(1));
    QTcpSocket *peer = f.accept();
    ASSERT_NE(peer, nullptr);
    peer->write(QByteArrayLiteral("goodbye\xff"));
    peer->flush();
    peer->disconnectFromHost();

    EXPECT_TRUE(QTest::qWaitFor([&] { return f.links.stateText(1) == QStringLiteral("Closed"); }, 5000));
    EXPECT_EQ(f.links.status(1).statePanel, QStringLiteral("Port2: Closed"));
    EXPECT_EQ(f.links.rxBuffer(1), QByteArrayLiteral("goodbye\xff"));
    EXPECT_TRUE(f.messages.texts.isEmpty());

    f.state.stopRequested.turnOff(); // a test runs
    EXPECT_FALSE(f.links.sendTxData(1, QByteArrayLiteral("anyone?")));
    EXPECT_EQ(f.messages.texts, QStringList{QString::fromLatin1(linktexts::kTcpUnableToOpen)});
    EXPECT_TRUE(f.state.stopRequested.isOn());
    EXPECT_TRUE(f.state.stopLoops.isOn());
}

TEST(LinksTcp, NobodyListeningEndsClosedWithoutAMessage)
{
    TcpFixture f;
    const quint16 port = f.server.serverPort();
    f.server.close();
    f.point(0, port);
    const QString cts = f.links.status(0).ctsPanel;
    EXPECT_FALSE(f.links.openLink(0));
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Closed"));
    EXPECT_EQ(f.links.status(0).statePanel, QStringLiteral("Port1: Closed"));
    EXPECT_EQ(f.links.status(0).ctsPanel, cts);
    EXPECT_FALSE(f.links.status(0).reason.isEmpty());
    EXPECT_TRUE(f.messages.texts.isEmpty());
}

TEST(LinksTcp, OpenPortReconnects)
{
    TcpFixture f;
    ASSERT_TRUE(f.links.openLink(1));
    std::unique_ptr<QTcpSocket> first(f.accept());
    f.links.openPortByHand(1);
    EXPECT_EQ(f.links.stateText(1), QStringLiteral("Connected"));
    std::unique_ptr<QTcpSocket> second(f.accept());
    ASSERT_NE(second, nullptr);
    ASSERT_TRUE(f.links.sendTxData(1, QByteArrayLiteral("again")));
    EXPECT_EQ(readAtLeast(second.get(), 5), QByteArrayLiteral("again"));
}

TEST(LinksTcp, BytesLeaveBeforeControlReturnsToTheEventLoop)
{
    // A radio exchange sends its request and then sets up its wait: the
    // request must already be on its way, not held until the event loop
    // runs. The peer waits on its own socket only; nothing else runs here.
    TcpFixture f;
    ASSERT_TRUE(f.links.openLink(1));
    QTcpSocket *peer = f.accept();
    ASSERT_NE(peer, nullptr);
    ASSERT_TRUE(f.links.sendTxData(1, QByteArrayLiteral("\xCC\xC0\x00\x40")));
    EXPECT_EQ(f.links.outputCount(1), 0);
    ASSERT_TRUE(peer->waitForReadyRead(5000));
    EXPECT_EQ(peer->readAll(), QByteArrayLiteral("\xCC\xC0\x00\x40"));
}

TEST(LinksTcp, WhatTheSystemCannotTakeAtOnceFollowsInOrder)
{
    // More than the system buffers of a loopback connection hold while the
    // peer reads nothing: the rest waits in the link's own buffer, and the
    // next send goes behind it, not ahead of it.
    TcpFixture f;
    ASSERT_TRUE(f.links.openLink(1));
    QTcpSocket *peer = f.accept();
    ASSERT_NE(peer, nullptr);
    QByteArray pattern(65521, Qt::Uninitialized); // a prime length: no shift of it hides
    for (qsizetype i = 0; i < pattern.size(); ++i)
        pattern[i] = char((i * 7 + i / 251) & 0xFF);
    const QByteArray big = pattern.repeated(48 * 1024 * 1024 / pattern.size());
    const QByteArray tail = QByteArrayLiteral("tail\x00\xff");
    ASSERT_TRUE(f.links.sendTxData(1, big));
    EXPECT_GT(f.links.outputCount(1), 0); // the system took only part of it
    ASSERT_TRUE(f.links.sendTxData(1, tail));
    const QByteArray got = readAtLeast(peer, big.size() + tail.size(), 60000);
    ASSERT_EQ(got.size(), big.size() + tail.size());
    EXPECT_TRUE(got.startsWith(big));
    EXPECT_TRUE(got.endsWith(tail));
}

TEST(LinksTcp, BytesThatComeWhileAnArrivalIsStillHandledAreTakenThenAndLater)
{
    // A handler of arriving bytes that waits in turn (a wait of its own, a
    // message box) must still get the bytes that come meanwhile, and the
    // link must go on taking bytes once that handler has returned.
    TcpFixture f;
    ASSERT_TRUE(f.links.openLink(1));
    QTcpSocket *peer = f.accept();
    ASSERT_NE(peer, nullptr);
    Waiter::Result nested = Waiter::Result::Expired;
    bool handled = false;
    QObject guard;
    QObject::connect(&f.links, &Links::rxAppended, &guard, [&](int link) {
        if (link != 1 || handled)
            return;
        handled = true;
        peer->write(QByteArrayLiteral("two"));
        Waiter w(5000);
        w.wakeOn(&f.links, &Links::rxAppended);
        nested = w.wait([&] { return f.links.rxBuffer(1).contains("two"); });
    });
    peer->write(QByteArrayLiteral("one"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return handled; }, 5000));
    EXPECT_EQ(nested, Waiter::Result::Done);
    peer->write(QByteArrayLiteral("three"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.links.rxBuffer(1).endsWith("three"); }, 5000));
    EXPECT_EQ(f.links.rxBuffer(1), QByteArrayLiteral("onetwothree"));
}

TEST(LinksTcp, MoreThanOneReadTakesArrivesWholeAndInOrder)
{
    TcpFixture f;
    ASSERT_TRUE(f.links.openLink(1));
    QTcpSocket *peer = f.accept();
    ASSERT_NE(peer, nullptr);
    QByteArray big(TcpLinkPort::kMostPerRead * 2 + TcpLinkPort::kFirstRead + 7, Qt::Uninitialized);
    f.links.setRxBufferCap(big.size());
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char((i * 13 + i / 509) & 0xFF);
    peer->write(big);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.links.rxBuffer(1).size() >= big.size(); }, 10000));
    EXPECT_EQ(f.links.rxBuffer(1), big);
    EXPECT_EQ(f.links.rxReceived(1), big.size());
}

TEST(LinksTcp, PeerThatResetsTheConnectionIsNoticedAndReported)
{
    // Noticed by the read its arrival prompts, or by the next send when that
    // comes first.
    for (const bool sendFirst : {false, true}) {
        SCOPED_TRACE(sendFirst ? "send first" : "read first");
        TcpFixture f;
        ASSERT_TRUE(f.links.openLink(1));
        QTcpSocket *peer = f.accept();
        ASSERT_NE(peer, nullptr);
        // Closing with a zero linger time resets the connection.
        const linger reset{1, 0};
        ASSERT_EQ(::setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset), 0);
        peer->abort();

        f.state.stopRequested.turnOff(); // a test runs
        if (!sendFirst) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return f.links.stateText(1) == QStringLiteral("Closed"); }, 5000));
        }
        EXPECT_FALSE(f.links.sendTxData(1, QByteArrayLiteral("anyone?")));
        EXPECT_EQ(f.links.stateText(1), QStringLiteral("Closed"));
        EXPECT_FALSE(f.links.status(1).reason.isEmpty());
        EXPECT_EQ(f.messages.texts, QStringList{QString::fromLatin1(linktexts::kTcpUnableToOpen)});
    }
}

TEST(LinksTcp, BytesTheSystemHoldsAreCountedAndTheirOwnEventBringsThem)
{
    // With the window busy, bytes wait in the system without a receive
    // event: counting them reads nothing; the socket's own event brings them.
    TcpFixture f;
    ASSERT_TRUE(f.links.openLink(1));
    QTcpSocket *peer = f.accept();
    ASSERT_NE(peer, nullptr);
    const QByteArray all = everyByte();
    test::expectWaitingBytesCountedThenBrought(f.links, 1, all, [&] {
        peer->write(all);
        peer->flush();
    });
    EXPECT_EQ(f.links.stateText(1), QStringLiteral("Connected"));
    EXPECT_TRUE(f.messages.texts.isEmpty());
}
