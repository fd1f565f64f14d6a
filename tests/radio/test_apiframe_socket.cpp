// The frame receiver on real links while the window is busy: a TCP socket,
// and a pseudo-terminal opened through the serial port class. A silence, and
// a wait's deadline, are the link's, whatever order the event loop takes a
// late timer and a waiting descriptor in; and deciding them never harms the
// port. Run under both of Qt's event dispatchers on this system: glib's and
// its own (QT_NO_GLIB=1), in a child process.
#include "peerlink.h"

#include "base/flag.h"
#include "links/links.h"
#include "radio/apiframe.h"
#include "radio/apiframereceiver.h"
#include "radio/transactionlink.h"
#include "support/dispatchers.h"
#include "support/serialerrorlog.h"
#include "testpages/rangewaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>

using namespace veltrio;

namespace {

constexpr int kRounds = 20;

using test::Transport;

/// What the busy window outlasts.
enum class Busy {
    Silence,  ///< a silence, well within the wait's deadline
    Deadline, ///< the wait's deadline, within a silence
};

struct Outcome
{
    int lost = 0;       ///< rounds where the frame was not taken whole
    int timerFirst = 0; ///< rounds where a timer (the silence's, the deadline's) came before the link's bytes
    QStringList portErrors;
    bool open = true;   ///< the link's port was open after every round
};

/// One link to a local peer that sends a data frame in two pieces 20 ms
/// apart, while the window is busy right after the first piece, for longer
/// than a silence or than the wait's deadline. Cut after its first seven
/// bytes the frame reads 83 LL 00 80 00 00 80: a stray head in front of a
/// whole 80h frame, were the link silent there. It never is; and the rest
/// of the frame came before the deadline, even where the window was busy
/// past it.
Outcome busyWindowRounds(Transport transport, Busy busyFor)
{
    Outcome out;
    test::SerialErrorLog errors;
    test::PeerLink peer(transport);
    if (!peer.ok)
        return out;
    Links &links = peer.links;
    const auto send = [&peer](const QByteArray &bytes) { peer.send(bytes); };

    LinksTransactionLink link(&links);
    ApiReceiveState rx;
    ApiFrameReceiver receiver(&link, &rx);
    const int silence = receiver.silenceMs(0);
    // Across a deadline, the window is busy for less than a silence.
    const int deadlineMs = busyFor == Busy::Silence ? 3000 : silence / 2 + 5;
    const int busyMs = busyFor == Busy::Silence ? silence + 40 : silence - 5;
    const QByteArray data = "the packet's data, twenty-nine";
    const QByteArray frame =
        apiframe::build(apiframe::ReceiveData, QByteArray::fromHex("800000800000") + QByteArray("\x00\xA8\x3C\x00\x00\x02", 6) + data);
    const qsizetype cut = 7;

    for (int round = 0; round < kRounds; ++round) {
        rx = ApiReceiveState();
        bool busyDone = false;
        bool decided = false;
        bool timerFirst = false;
        const qint64 base = links.rxReceived(0);
        // Right after the receiver has taken the first piece, in the same
        // handling of the arrival, the window is busy; the rest comes 20 ms
        // into it.
        QMetaObject::Connection first = QObject::connect(&links, &Links::rxAppended, &links, [&] {
            if (busyDone)
                return;
            busyDone = true;
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 20) {
            }
            send(frame.mid(cut));
            while (busy.elapsed() < busyMs) {
            }
        });
        // The first thing after the busy window is a timer, the silence's
        // or the deadline's, that comes before the link's second piece.
        auto note = [&] {
            if (!busyDone || std::exchange(decided, true))
                return;
            timerFirst = links.rxReceived(0) - base < frame.size();
        };
        QMetaObject::Connection told = QObject::connect(&receiver, &ApiFrameReceiver::silenceEnded, &links, note);
        send(frame.left(cut));
        Flag stop;
        const Waiter::Result result = rangewaits::forFrames(link, receiver, 0, deadlineMs, stop, [&] {
            note();
            return rx.apiQuerySeen || !rx.rxAccumulator[0].isEmpty();
        });
        QObject::disconnect(first);
        QObject::disconnect(told);
        const bool whole = result == Waiter::Result::Done && rx.rxAccumulator[0] == data && !rx.apiQuerySeen
                           && rx.droppedFrames == 0;
        out.lost += whole ? 0 : 1;
        out.timerFirst += timerFirst ? 1 : 0;
        out.open = out.open && peer.portOpen();
        links.clearRxBuffer(0);
        // What the round left queued runs before the next one starts.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    out.portErrors = test::SerialErrorLog::take();
    return out;
}

/// The rounds across a silence and across a deadline under this process's
/// dispatcher. In the child, under Qt's own, which runs a late timer before
/// a waiting descriptor, the timer comes first: the case is really met.
void checkBusyWindows(Transport transport)
{
    const char *dispatcher = test::dispatcherName();
    for (Busy busy : {Busy::Silence, Busy::Deadline}) {
        const char *what = busy == Busy::Silence ? "across a silence" : "across the deadline";
        const Outcome o = busyWindowRounds(transport, busy);
        std::printf("%s, busy %s: %d of %d rounds lost the frame; in %d a timer came before the link's bytes\n",
                    dispatcher, what, o.lost, kRounds, o.timerFirst);
        EXPECT_EQ(o.lost, 0) << dispatcher << ", " << what;
        EXPECT_TRUE(o.portErrors.isEmpty()) << dispatcher << ", " << what << ": "
                                            << o.portErrors.join(QStringLiteral("; ")).toStdString();
        EXPECT_TRUE(o.open) << dispatcher << ", " << what;
        if (test::isQtDispatcherChild()) {
            EXPECT_GT(o.timerFirst, 0) << dispatcher << ", " << what;
        }
    }
    if (!test::isQtDispatcherChild())
        test::runUnderQtsOwnDispatcher();
}

} // namespace

TEST(ApiFrameReceiverSocket, ABusyWindowIsNoSilenceOnTheLink)
{
    checkBusyWindows(Transport::Tcp);
}

TEST(ApiFrameReceiverPty, ABusyWindowIsNoSilenceOnTheLinkAndLeavesThePortWhole)
{
    checkBusyWindows(Transport::Pty);
}
