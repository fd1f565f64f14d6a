// The frame receiver on a real TCP link while the window is busy: a
// silence is the link's, whatever order the event loop takes a late timer
// and a waiting socket in. Run under both of Qt's event dispatchers on this
// system: glib's and its own (QT_NO_GLIB=1), in a child process.
#include "base/flag.h"
#include "base/sharedstate.h"
#include "links/links.h"
#include "radio/apiframe.h"
#include "radio/apiframereceiver.h"
#include "radio/transactionlink.h"
#include "support/recordingmessages.h"
#include "testpages/rangewaits.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <cstdio>

using namespace veltrio;

namespace {

constexpr int kRounds = 20;
const char *const kChildVariable = "VELTRIO_BUSY_WINDOW_CHILD";

struct Outcome
{
    int lost = 0;          ///< rounds where the frame was not taken whole
    int silenceFirst = 0;  ///< rounds where the receiver's silence ended before the link's bytes were read
};

/// One link to a local peer that sends a data frame in two pieces 20 ms
/// apart, while the window is busy for longer than a silence right after
/// the first piece. Cut after its first seven bytes the frame reads
/// 83 LL 00 80 00 00 80: a stray head in front of a whole 80h frame, were
/// the link silent there. It never is.
Outcome busyWindowRounds()
{
    Outcome out;
    SharedState state;
    test::RecordingMessages messages;
    Links links(&state);
    links.setMessages(&messages);
    state.stopRequested.turnOn();
    QTcpServer server;
    EXPECT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
    LinkConfig &c = links.config(0);
    c.tcp = true;
    const char *octets[4] = {"127", "0", "0", "1"};
    for (int k = 0; k < 4; ++k)
        c.octets[k] = QString::fromLatin1(octets[k]);
    c.tcpPort = QString::number(server.serverPort());
    EXPECT_TRUE(links.openLink(0));
    if (!server.hasPendingConnections())
        server.waitForNewConnection(5000);
    QTcpSocket *peer = server.nextPendingConnection();
    EXPECT_NE(peer, nullptr);
    if (!peer)
        return out;

    LinksTransactionLink link(&links);
    ApiReceiveState rx;
    ApiFrameReceiver receiver(&link, &rx);
    const int silence = receiver.silenceMs(0);
    const QByteArray data = "the packet's data, twenty-nine";
    const QByteArray frame =
        apiframe::build(apiframe::ReceiveData, QByteArray::fromHex("800000800000") + QByteArray("\x00\xA8\x3C\x00\x00\x02", 6) + data);
    const qsizetype cut = 7;

    for (int round = 0; round < kRounds; ++round) {
        rx = ApiReceiveState();
        bool busyDone = false;
        bool silenceBeforeBytes = false;
        const qint64 base = links.rxReceived(0);
        // Right after the receiver has taken the first piece, in the same
        // handling of the arrival, the window is busy for longer than a
        // silence; the rest comes 20 ms into it.
        QMetaObject::Connection first = QObject::connect(&links, &Links::rxAppended, &links, [&] {
            if (busyDone)
                return;
            busyDone = true;
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 20) {
            }
            peer->write(frame.mid(cut));
            peer->flush();
            while (busy.elapsed() < silence + 40) {
            }
        });
        // The silence's timer ends it before the link's second piece was read.
        QMetaObject::Connection told = QObject::connect(&receiver, &ApiFrameReceiver::silenceEnded, &links, [&] {
            if (links.rxReceived(0) - base < frame.size())
                silenceBeforeBytes = true;
        });
        peer->write(frame.left(cut));
        peer->flush();
        Flag stop;
        const Waiter::Result result = rangewaits::forFrames(link, receiver, 0, 3000, stop, [&] {
            return rx.apiQuerySeen || !rx.rxAccumulator[0].isEmpty();
        });
        QObject::disconnect(first);
        QObject::disconnect(told);
        const bool whole = result == Waiter::Result::Done && rx.rxAccumulator[0] == data && !rx.apiQuerySeen
                           && rx.droppedFrames == 0;
        out.lost += whole ? 0 : 1;
        out.silenceFirst += silenceBeforeBytes ? 1 : 0;
        links.clearRxBuffer(0);
        // What the round left queued runs before the next one starts.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    links.closeLink(0);
    return out;
}

} // namespace

TEST(ApiFrameReceiverSocket, ABusyWindowIsNoSilenceOnTheLink)
{
    const char *dispatcher = QAbstractEventDispatcher::instance()->metaObject()->className();
    if (qEnvironmentVariableIsSet(kChildVariable)) {
        const Outcome o = busyWindowRounds();
        std::printf("%s: %d of %d rounds lost the frame; in %d the silence's timer came before the link's bytes\n",
                    dispatcher, o.lost, kRounds, o.silenceFirst);
        EXPECT_EQ(o.lost, 0) << dispatcher;
        // Here the late timer does come first: the case is really met.
        EXPECT_GT(o.silenceFirst, 0) << dispatcher;
        return;
    }

    // This process's own dispatcher (glib's, where Qt has it).
    const Outcome here = busyWindowRounds();
    std::printf("%s: %d of %d rounds lost the frame; in %d the silence's timer came before the link's bytes\n",
                dispatcher, here.lost, kRounds, here.silenceFirst);
    EXPECT_EQ(here.lost, 0) << dispatcher;

    // Qt's own dispatcher, which runs a late timer before a waiting socket:
    // the silence's timer comes first in every round, and still no frame
    // is lost.
    const testing::TestInfo *self = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()))});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    std::printf("%s", output.constData());
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) << output.constData();
    EXPECT_TRUE(output.contains("Unix")) << output.constData();
}
