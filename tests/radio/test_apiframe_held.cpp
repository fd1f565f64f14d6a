// Frames the system holds for a link when a wait's deadline comes, on real
// links: a pseudo-terminal opened through the serial port class, and a TCP
// socket. A terminal hands its bytes up at most 4,095 at a time, the next
// only after those were read; a frame longer than that, or many frames in
// front of the one awaited, is let in whole before the verdict all the same.
// What is let in is what the system holds: each round checks that the far
// end had given it every byte of its stream by then. A pseudo-terminal
// whose reader does not read takes 9.5 KB in one write (its buffers'
// limit), and up to 4 KB more as the kernel hands bytes up meanwhile; so a
// stream on it is at most 8.3 KB (three reads of a terminal), and larger
// ones go over TCP. Run under both of Qt's event dispatchers on this system.
#include "peerlink.h"

#include "base/flag.h"
#include "radio/apiframe.h"
#include "radio/apiframereceiver.h"
#include "radio/transactionlink.h"
#include "support/dispatchers.h"
#include "support/fakeradiolink.h"
#include "support/serialerrorlog.h"
#include "testpages/rangewaits.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <thread>
#include <unistd.h>

using namespace veltrio;
using test::PeerLink;
using test::Transport;

namespace {

constexpr int kRounds = 8;
constexpr int kDeadlineMs = 100;
/// From the first bytes' arrival: past the deadline, and past a silence.
constexpr int kBusyMs = kDeadlineMs + 60;

/// A data frame of \a size bytes in all whose first address reads
/// 80 00 00 80: a whole 80h frame, were its head taken for noise.
QByteArray dataFrame(qsizetype size, int seed)
{
    QByteArray data(size - 16, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 31 + seed * 7) & 0xFF);
    return apiframe::build(apiframe::ReceiveData,
                           QByteArray::fromHex("800000800000") + QByteArray("\x00\xA8\x3C\x00\x00\x02", 6) + data);
}

struct Outcome
{
    int lost = 0;          ///< rounds where the wait did not end with what it waited for
    int falseFrames = 0;   ///< rounds where a frame was acted on that the far end never sent
    int notOnce = 0;       ///< rounds where the bytes given out did not arrive exactly once
    int notHeld = 0;       ///< rounds where the system had not taken every byte of the stream by the verdict
    QStringList portErrors;
    bool open = true;
};

/// Rounds on one link: the far end gives out the first seven bytes of
/// \a stream; taken in, they hold the window past the wait's deadline (and
/// a silence), and the rest of \a stream comes 20 ms into that. The wait
/// is for \a done; \a expected checks what the receiver made of it.
Outcome heldRounds(Transport transport, const QByteArray &stream, const std::function<bool(const ApiReceiveState &)> &done,
                   const std::function<bool(const ApiReceiveState &)> &expected, int rounds = kRounds,
                   qsizetype cut = 7)
{
    Outcome out;
    test::SerialErrorLog errors;
    PeerLink peer(transport);
    if (!peer.ok)
        return out;
    LinksTransactionLink link(&peer.links);
    ApiReceiveState rx;
    ApiFrameReceiver receiver(&link, &rx);
    for (int round = 0; round < rounds; ++round) {
        rx = ApiReceiveState();
        const qint64 base = peer.links.rxReceived(0);
        bool busyDone = false;
        qint64 notGiven = -1;
        QObject context;
        QObject::connect(&peer.links, &Links::rxAppended, &context, [&] {
            if (std::exchange(busyDone, true))
                return;
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 20) {
            }
            peer.send(stream.mid(cut));
            while (busy.elapsed() < kBusyMs) {
            }
            notGiven = peer.notGiven();
        });
        peer.send(stream.left(cut));
        Flag stop;
        const Waiter::Result result =
            rangewaits::forFrames(link, receiver, 0, kDeadlineMs, stop, [&] { return done(rx); });
        const bool taken = result == Waiter::Result::Done && expected(rx);
        out.notHeld += notGiven == 0 ? 0 : 1;
        out.lost += taken ? 0 : 1;
        out.falseFrames += rx.apiQuerySeen ? 1 : 0;
        // Whatever the wait left, every byte comes in the end, once.
        const bool all = QTest::qWaitFor([&] { return peer.links.rxReceived(0) - base >= stream.size(); }, 10000);
        QCoreApplication::processEvents();
        out.notOnce += all && peer.links.rxReceived(0) - base == stream.size() ? 0 : 1;
        out.open = out.open && peer.portOpen();
        peer.links.clearRxBuffer(0);
    }
    out.portErrors = test::SerialErrorLog::take();
    return out;
}

void expectWhole(const Outcome &o, const std::string &what)
{
    const char *dispatcher = test::dispatcherName();
    std::printf("%s, %s: %d lost it, %d acted on a false frame, %d not every byte once\n", dispatcher,
                what.c_str(), o.lost, o.falseFrames, o.notOnce);
    EXPECT_EQ(o.notHeld, 0) << dispatcher << ", " << what
                            << ": the system had not taken every byte of the stream by the verdict";
    EXPECT_EQ(o.lost, 0) << dispatcher << ", " << what;
    EXPECT_EQ(o.falseFrames, 0) << dispatcher << ", " << what;
    EXPECT_EQ(o.notOnce, 0) << dispatcher << ", " << what;
    EXPECT_TRUE(o.portErrors.isEmpty()) << dispatcher << ", " << what << ": "
                                        << o.portErrors.join(QStringLiteral("; ")).toStdString();
    EXPECT_TRUE(o.open) << dispatcher << ", " << what;
}

} // namespace

TEST(ApiFramesHeld, AFrameLongerThanOneReadOfATerminalIsTakenAtTheDeadline)
{
    // Up to 4,095 bytes a terminal hands over at once; the largest frame
    // carries 9,999 bytes of data (10,015 in all), more than a terminal
    // surely holds: that one goes over TCP.
    const qsizetype sizes[] = {4095, 4096, 4216, 6016, 8316, 10015};
    for (const Transport transport : {Transport::Pty, Transport::Tcp}) {
        for (const qsizetype size : sizes) {
            // One read of a socket takes all it holds.
            if (transport == Transport::Tcp ? size != 4096 && size != 10015 : size > 8316)
                continue;
            const QByteArray frame = dataFrame(size, int(size));
            const QByteArray data = frame.mid(15, frame.size() - 16);
            const Outcome o = heldRounds(
                transport, frame, [](const ApiReceiveState &rx) { return rx.apiQuerySeen || !rx.rxAccumulator[0].isEmpty(); },
                [&](const ApiReceiveState &rx) { return rx.rxAccumulator[0] == data && rx.droppedFrames == 0; });
            expectWhole(o, std::string(test::transportName(transport)) + ", a frame of " + std::to_string(size) + " bytes");
        }
    }
    if (!test::isQtDispatcherChild())
        test::runUnderQtsOwnDispatcher();
}

TEST(ApiFramesHeld, ManyFramesInFrontOfTheAwaitedOneAreAllTaken)
{
    // Whole data frames of assorted sizes, more of them than a terminal
    // hands over at once (three of its reads; over TCP up to 20 KB), and
    // behind them the transmit status the wait is for.
    for (const Transport transport : {Transport::Pty, Transport::Tcp}) {
        const QList<qsizetype> sizes = transport == Transport::Pty ? QList<qsizetype>{4500, 6000, 8300}
                                                                     : QList<qsizetype>{4500, 12000, 20000};
        for (const qsizetype inFront : sizes) {
            QByteArray stream, data;
            for (int k = 0; stream.size() < inFront; ++k) {
                const QByteArray frame = dataFrame(qMin<qsizetype>(16 + 97 + (k * 331) % 1500, inFront - stream.size() + 16), k);
                stream += frame;
                data += frame.mid(15, frame.size() - 16);
            }
            stream += apiframe::build(apiframe::TxStatus, QByteArray(1, '\0'));
            const Outcome o = heldRounds(
                transport, stream, [](const ApiReceiveState &rx) { return rx.apiTxStatus != 0; },
                [&](const ApiReceiveState &rx) {
                    return rx.apiTxStatus == 1 && rx.rxAccumulator[0] == data && rx.droppedFrames == 0;
                });
            expectWhole(o, std::string(test::transportName(transport)) + ", " + std::to_string(stream.size() - 6)
                               + " bytes of frames in front");
        }
    }
    if (!test::isQtDispatcherChild())
        test::runUnderQtsOwnDispatcher();
}

TEST(ApiFramesHeld, RandomStreamsHeldAtTheDeadlineGiveWhatOneWholeScanGives)
{
    // Streams of whole data frames of random sizes (1 to 9,999 bytes of
    // data) and a transmit status behind them, cut at a random byte of the
    // first frame's head or fields: up to 8.3 KB on a pseudo-terminal (what
    // it surely holds), up to 24 KB over TCP. Every frame was whole, so one scan of
    // the whole stream takes each, in order: so must the receiver, whatever
    // the cut.
    const quint32 seed = QRandomGenerator::global()->generate();
    std::printf("seed %u\n", seed);
    QRandomGenerator random(seed);
    constexpr int kStreams = 12;
    for (const Transport transport : {Transport::Pty, Transport::Tcp}) {
        const qsizetype most = transport == Transport::Pty ? 8300 - 22 : 24 * 1024;
        for (int n = 0; n < kStreams; ++n) {
            const qsizetype total = 1 + random.bounded(int(most));
            QByteArray stream, data;
            for (int k = 0; stream.size() < total; ++k) {
                const qsizetype size = 16 + 1 + (random.bounded(4) == 0 ? random.bounded(9999) : random.bounded(400));
                const QByteArray frame = dataFrame(qMin(size, total - stream.size() + 16), k + n);
                stream += frame;
                data += frame.mid(15, frame.size() - 16);
            }
            stream += apiframe::build(apiframe::TxStatus, QByteArray(1, '\0'));
            const qsizetype cut = 1 + random.bounded(15); // within the first frame's head and addresses
            const Outcome o = heldRounds(
                transport, stream, [](const ApiReceiveState &rx) { return rx.apiTxStatus != 0; },
                [&](const ApiReceiveState &rx) {
                    return rx.apiTxStatus == 1 && rx.rxAccumulator[0] == data && rx.droppedFrames == 0;
                },
                1, cut);
            expectWhole(o, std::string(test::transportName(transport)) + ", seed " + std::to_string(seed) + ", stream "
                               + std::to_string(n) + " of " + std::to_string(stream.size()) + " bytes cut after "
                               + std::to_string(cut));
        }
    }
    if (!test::isQtDispatcherChild())
        test::runUnderQtsOwnDispatcher();
}

TEST(ApiFramesHeld, BytesThatComeAfterTheDeadlineAreStillNoPartOfIt)
{
    // What the system did not hold at the deadline is not waited for: the
    // rest of a frame that comes 200 ms after it finds its head judged
    // noise at the deadline, as before; the bytes still come, once.
    for (const Transport transport : {Transport::Pty, Transport::Tcp}) {
        SCOPED_TRACE(test::transportName(transport));
        test::SerialErrorLog errors;
        PeerLink peer(transport);
        ASSERT_TRUE(peer.ok);
        LinksTransactionLink link(&peer.links);
        ApiReceiveState rx;
        ApiFrameReceiver receiver(&link, &rx);
        const QByteArray frame = dataFrame(6016, 3);
        peer.send(frame.left(7));
        QObject context;
        QTimer::singleShot(kDeadlineMs + 200, &context, [&] { peer.send(frame.mid(7)); });
        Flag stop;
        const Waiter::Result result = rangewaits::forFrames(link, receiver, 0, kDeadlineMs, stop,
                                                            [&] { return !rx.rxAccumulator[0].isEmpty(); });
        EXPECT_EQ(result, Waiter::Result::Expired);
        EXPECT_TRUE(rx.rxAccumulator[0].isEmpty());
        EXPECT_GE(rx.droppedFrames, 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return peer.links.rxReceived(0) >= frame.size(); }, 10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(peer.links.rxReceived(0), frame.size());
        EXPECT_TRUE(test::SerialErrorLog::take().isEmpty());
    }
}

namespace {

/// Gives bytes out on \a fd without a pause, from a thread of its own,
/// until it goes.
class Streamer
{
public:
    explicit Streamer(int fd)
        : mFd(fd), mThread([this] { run(); })
    {
    }
    ~Streamer()
    {
        mStop = true;
        mThread.join();
    }
    qint64 written() const { return mWritten; }

private:
    void run()
    {
        char chunk[4096];
        for (size_t i = 0; i < sizeof chunk; ++i)
            chunk[i] = char(i);
        while (!mStop) {
            pollfd ready{mFd, POLLOUT, 0};
            if (::poll(&ready, 1, 10) <= 0)
                continue;
            const ssize_t n = ::write(mFd, chunk, sizeof chunk);
            if (n > 0)
                mWritten += n;
        }
    }

    int mFd;
    std::atomic<bool> mStop{false};
    std::atomic<qint64> mWritten{0};
    std::thread mThread;
};

} // namespace

TEST(ApiFramesHeld, ALinkThatGoesOnReceivingStillGetsItsVerdict)
{
    // Bytes never stop coming: the let-in at the deadline ends all the same,
    // while the far end still gives bytes out, having let in at most its
    // share (one read past its limit of bytes).
    for (const Transport transport : {Transport::Pty, Transport::Tcp}) {
        SCOPED_TRACE(test::transportName(transport));
        test::SerialErrorLog errors;
        int fd = -1;
        int ptyMaster = -1;
        std::unique_ptr<PeerLink> peer;
        SharedState state;
        Links links(&state);
        test::RecordingMessages messages;
        links.setMessages(&messages);
        state.stopRequested.turnOn();
        if (transport == Transport::Tcp) {
            peer = std::make_unique<PeerLink>(transport);
            ASSERT_TRUE(peer->ok);
            fd = ::dup(int(peer->peer->socketDescriptor()));
        } else {
            ptyMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
            ASSERT_GE(ptyMaster, 0);
            ASSERT_EQ(::grantpt(ptyMaster), 0);
            ASSERT_EQ(::unlockpt(ptyMaster), 0);
            ::fcntl(ptyMaster, F_SETFL, ::fcntl(ptyMaster, F_GETFL) | O_NONBLOCK);
            const QString path = QString::fromLocal8Bit(::ptsname(ptyMaster));
            links.setDeviceResolver([path](int) { return path; });
            links.config(0).serial.comPort = 1;
            ASSERT_TRUE(links.openLink(0)) << links.status(0).reason.toStdString();
            fd = ptyMaster;
        }
        Links &on = peer ? peer->links : links;
        LinksTransactionLink link(&on);
        qint64 letIn = 0;
        bool streaming = false;
        {
            Streamer streamer(fd);
            ASSERT_TRUE(QTest::qWaitFor([&] { return on.rxReceived(0) > 100000; }, 10000));
            Flag stop;
            const qint64 before = on.rxReceived(0);
            EXPECT_TRUE(rangewaits::letWaitingBytesIn(link, 0, stop));
            letIn = on.rxReceived(0) - before;
            const qint64 written = streamer.written();
            streaming = QTest::qWaitFor([&] { return streamer.written() > written; }, 10000);
        }
        std::printf("%s: %lld bytes let in\n", test::transportName(transport), (long long)letIn);
        EXPECT_TRUE(streaming);
        // One read of a terminal takes at most 4,095 bytes; one of a socket
        // at most what its receive buffer holds.
        EXPECT_LE(letIn, rangewaits::kLetInBytes + (transport == Transport::Pty ? 4095 : 64 << 20));
        EXPECT_TRUE(test::SerialErrorLog::take().isEmpty());
        if (transport == Transport::Tcp)
            ::close(fd);
        else
            links.closeLink(0);
        if (ptyMaster >= 0)
            ::close(ptyMaster);
    }
}

namespace {

/// A link that never pauses, on a clock of the test's: whenever the let-in
/// finds bytes waiting, the next pass of the event loop brings \a chunk of
/// them and moves the clock on \a stepMs. It holds bytes until \a budget have
/// come or the clock reads \a lastMs, far past what the let-in may take.
struct EndlessLink
{
    qint64 chunk = 0;
    qint64 stepMs = 0;
    qint64 budget = 0;
    qint64 lastMs = 0;

    test::FakeRadioLink link;
    qint64 now = 0;
    int passes = 0;
    bool coming = false;

    void attach()
    {
        link.waiting = [this](int port) -> qint64 {
            if (port != 0 || link.received[0] >= budget || now >= lastMs)
                return 0;
            if (!std::exchange(coming, true)) {
                QTimer::singleShot(0, &link, [this] {
                    coming = false;
                    ++passes;
                    link.arrive(0, QByteArray(chunk, '\x55'));
                    link.rx[0].clear(); // what the receiver would have taken
                    now += stepMs;
                });
            }
            return chunk;
        };
    }
};

} // namespace

TEST(ApiFramesHeld, TheLetInEndsAtItsBoundsOnALinkThatNeverPauses)
{
    // Its limits are looked at between passes: no pass starts once
    // kLetInMs have gone by, or once kLetInBytes have come in; the pass
    // under way ends first, with one read of the link.
    // As the README states them.
    constexpr qint64 kMiB = 1 << 20;
    constexpr qint64 kMs = 250;
    struct Row
    {
        const char *what;
        qint64 chunk, stepMs;
        qint64 passes, letIn, endsAtMs;
    };
    const Row rows[] = {
        // A terminal's read at a time on a fast clock: the bytes end it, at
        // the first pass that reaches 1 MiB.
        {"terminal reads, no time passing", 4095, 0, (kMiB + 4094) / 4095, (kMiB + 4094) / 4095 * 4095, 0},
        // One read of a socket holds more than the limit: that one read.
        {"one socket read of 3 MiB", 3 * kMiB, 1, 1, 3 * kMiB, 1},
        // A few bytes a pass: the time ends it, at the first pass that
        // starts at or past kLetInMs...
        {"a byte every 10 ms", 1, 10, kMs / 10, kMs / 10, kMs},
        // ... the one under way then ending past it.
        {"a byte every 7 ms", 1, 7, (kMs + 6) / 7, (kMs + 6) / 7, (kMs + 6) / 7 * 7},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EndlessLink e;
        e.chunk = row.chunk;
        e.stepMs = row.stepMs;
        e.budget = 8 * kMiB + row.chunk;
        e.lastMs = 100 * kMs;
        e.attach();
        Flag stop;
        EXPECT_TRUE(rangewaits::letWaitingBytesIn(e.link, 0, stop, [&e] { return e.now; }));
        // Whatever the pass that ended it had set going has run.
        QCoreApplication::processEvents();
        EXPECT_EQ(e.passes, row.passes);
        EXPECT_EQ(e.link.received[0], row.letIn);
        EXPECT_EQ(e.now, row.endsAtMs);
        // The link had more: the let-in ended by its bounds, not for want of bytes.
        EXPECT_TRUE(e.link.received[0] < e.budget && e.now < e.lastMs);
    }
}

TEST(ApiFramesHeld, BytesJustGivenToTheTerminalEndTheSilence)
{
    // A silence has passed behind seven bytes that read as a stray head in
    // front of a whole 80h frame; the rest of the frame has just been given
    // to the terminal, which hands it up from a kernel work queue that may
    // not have run yet. The link is not silent: the head waits, and the
    // frame is taken whole, in every round.
    for (const Transport transport : {Transport::Pty, Transport::Tcp}) {
        test::SerialErrorLog errors;
        PeerLink peer(transport);
        ASSERT_TRUE(peer.ok);
        LinksTransactionLink link(&peer.links);
        ApiReceiveState rx;
        ApiFrameReceiver receiver(&link, &rx);
        qint64 now = 0;
        receiver.setClock([&now] { return now; });
        const QByteArray frame = dataFrame(16 + 29, 1);
        constexpr int kSilenceRounds = 200;
        int lost = 0;
        for (int round = 0; round < kSilenceRounds; ++round) {
            rx = ApiReceiveState();
            peer.send(frame.left(7));
            ASSERT_TRUE(QTest::qWaitFor([&] { return peer.links.rxBuffer(0).size() >= 7; }, 10000));
            receiver.takeFrames(0);
            now += receiver.silenceMs(0);
            peer.send(frame.mid(7));
            receiver.takeFrames(0); // the silence's timer, before any event
            ASSERT_TRUE(QTest::qWaitFor([&] {
                receiver.takeFrames(0);
                return rx.apiQuerySeen || !rx.rxAccumulator[0].isEmpty() || peer.links.rxBuffer(0).isEmpty();
            }, 10000));
            lost += rx.rxAccumulator[0] == frame.mid(15, frame.size() - 16) && !rx.apiQuerySeen ? 0 : 1;
            receiver.takeFramesAtDeadline(0);
            peer.links.clearRxBuffer(0);
        }
        std::printf("%s: %d of %d rounds took a false frame for the silence's\n", test::transportName(transport), lost,
                    kSilenceRounds);
        EXPECT_EQ(lost, 0) << test::transportName(transport);
        EXPECT_TRUE(test::SerialErrorLog::take().isEmpty());
    }
}
