// QM6430 API range tests on two real serial links: pseudo-terminals that
// the program opens through its serial port class, with the two modules
// played on their far ends. Run under both of Qt's event dispatchers.
#include "apimodules.h"
#include "rangerig.h"

#include "engine/ptyfrontend.h"
#include "links/links.h"
#include "radio/apiframe.h"
#include "radio/apiframereceiver.h"
#include "radio/transactionlink.h"
#include "support/dispatchers.h"
#include "support/serialerrorlog.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <utility>

using namespace veltrio;
using namespace veltrio::test;
using Statistic = RangeTestView::Statistic;

namespace {

/// Two QM6430 modules in API mode on the far ends of two pseudo-terminals.
class PtyModules
{
public:
    modsim::PtyFrontend end[2];
    /// Every byte the modules have given out on each link.
    qint64 written[2] = {0, 0};
    /// Called for a data frame sent on \a port with the transmit status that
    /// answers it and the data frame the far module gives out: true when it
    /// gave them out itself.
    std::function<bool(int port, const QByteArray &status, const QByteArray &data)> answerData;

    bool open()
    {
        for (int port = 0; port < 2; ++port) {
            QString error;
            if (!end[port].open(&error))
                return false;
            QObject::connect(&end[port], &modsim::Frontend::received, &end[port],
                             [this, port](const QByteArray &bytes) { received(port, bytes); });
        }
        return true;
    }

    void write(int port, const QByteArray &bytes)
    {
        written[port] += bytes.size();
        end[port].write(bytes);
    }

private:
    void received(int port, const QByteArray &bytes)
    {
        QByteArray &in = mIn[port];
        in += bytes;
        while (in.size() >= 3) {
            const qsizetype size = (quint8(in[1]) | quint8(in[2]) << 8) + apiframe::kOverhead;
            if (in.size() < size)
                return;
            answer(port, in.left(size));
            in.remove(0, size);
        }
    }

    void answer(int port, const QByteArray &frame)
    {
        switch (quint8(frame[0])) {
        case apiframe::Reset:
            write(port, apiframe::resetReply());
            break;
        case apiframe::Query:
            write(port, apiframe::query());
            break;
        case apiframe::EepromRequest: {
            QByteArray image(256, '\x11');
            image.replace(0x28, 6, mac(port));
            write(port, apiframe::build(apiframe::EepromReply, QByteArray(1, '\x02') + image));
            break;
        }
        case apiframe::SendData: {
            const QByteArray status = apiframe::build(apiframe::TxStatus, QByteArray(1, '\0'));
            const QByteArray data = apiframe::build(
                apiframe::ReceiveData, QByteArray(6, '\xFF') + mac(port) + frame.mid(15, frame.size() - 16));
            if (!answerData || !answerData(port, status, data)) {
                write(port, status);
                write(1 - port, data);
            }
            break;
        }
        default:
            break;
        }
    }

    QByteArray mIn[2];
};

/// The program's two links on the pseudo-terminals, and a range test on them.
struct PtyApiRig
{
    SharedState state;
    RecordingMessages messages;
    Links links{&state};
    PtyModules modules;
    LinksTransactionLink link{&links};
    RecordingView view;
    ManualClock clock;
    RangeTestEngine engine{state, link, view, messages, clock};

    PtyApiRig()
    {
        state.productIndex = QM6430;
        state.stopRequested.turnOn();
        EXPECT_TRUE(modules.open());
        links.setMessages(&messages);
        links.setDeviceResolver([this](int slot) { return modules.end[(slot - 1) & 1].path(); });
        for (int port = 0; port < 2; ++port) {
            links.config(port).serial.comPort = port + 1;
            EXPECT_TRUE(links.openLink(port)) << links.status(port).reason.toStdString();
        }
        view.generated[0] = view.generated[1] = "0123456789";
        view.opts.api = true;
        view.opts.rxTimeout = QStringLiteral("2000");
        view.opts.txDelay = QStringLiteral("0");
    }

    bool portOpen(int port) { return links.port(port, LinkPort::Kind::Serial)->isOpen(); }
};

struct HeadCase
{
    const char *name;
    int head;    ///< the link whose transmit status comes in two pieces
    bool eagain; ///< errno is EAGAIN whenever bytes have been taken in
};

} // namespace

TEST(RangeApiPty, AFrameCompletedWhileTheWindowWasBusyLeavesBothPortsWhole)
{
    // Port 1 <-> Port 2. In each pass, the transmit status on one link comes
    // as 82 01 00 and stops; taken in, it holds the window for 150 ms,
    // three silences. Meanwhile the status's last two bytes 00 83 come on
    // that link, and 80 00 00 80 and the data frame on the other. What the
    // silence is decided on must never touch a port outside its own news:
    // no port ever reports an error, both stay open, every byte the modules
    // give out arrives once, and every packet is taken.
    std::printf("under %s\n", dispatcherName());
    SerialErrorLog errors;
    const HeadCase cases[] = {
        {"head on Port 2", 1, false},
        {"head on Port 2, errno EAGAIN", 1, true},
        {"head on Port 1", 0, false},
        {"head on Port 1, errno EAGAIN", 0, true},
    };
    constexpr int kPasses = 3;
    for (const HeadCase &c : cases) {
        PtyApiRig rig;
        rig.view.opts.direction = 2;
        rig.view.opts.testType = 2;
        rig.view.opts.runs = QString::number(kPasses);

        // The status of the send on the head's link, and the data frame the
        // other module gives out for it, once its first three bytes are out.
        QByteArray status, data;
        rig.modules.answerData = [&](int port, const QByteArray &s, const QByteArray &d) {
            if (port != c.head)
                return false;
            status = s;
            data = d;
            rig.modules.write(port, status.left(3));
            return true;
        };
        // Once the head is taken in, the window is busy; the rest comes then.
        const int head = c.head;
        QObject context;
        QObject::connect(&rig.links, &Links::rxAppended, &context, [&](int link) {
            if (link != head || status.isEmpty() || !rig.links.rxBuffer(head).endsWith(status.left(3)))
                return;
            if (c.eagain) {
                // After whatever the waits do with what came, up to the next news.
                auto set = [] { errno = EAGAIN; };
                QObject::connect(&rig.link, &TransactionLink::rxAppended, &context, set);
                const ApiFrameReceiver &receiver = rig.engine.session().receiver;
                QObject::connect(&receiver, &ApiFrameReceiver::silenceEnded, &context, set);
            }
            QElapsedTimer busy;
            busy.start();
            while (busy.elapsed() < 20) {
            }
            rig.modules.write(head, status.mid(3));
            rig.modules.write(1 - head, apiframe::query() + data);
            status.clear();
            while (busy.elapsed() < 150) {
            }
        });
        rig.engine.run();

        const QStringList portErrors = SerialErrorLog::take();
        EXPECT_TRUE(portErrors.isEmpty()) << c.name << " under " << dispatcherName() << ": "
                                          << portErrors.join(QStringLiteral("; ")).toStdString();
        for (int port = 0; port < 2; ++port) {
            EXPECT_TRUE(rig.portOpen(port)) << c.name << ", port " << port;
            const qint64 written = rig.modules.written[port];
            EXPECT_TRUE(QTest::qWaitFor([&] { return rig.links.rxReceived(port) >= written; }, 5000));
            EXPECT_EQ(rig.links.rxReceived(port), written) << c.name << ", port " << port;
            ASSERT_EQ(rig.view.of(port).size(), kPasses) << c.name << ", port " << port;
            for (const RangeRecord &r : rig.view.of(port))
                EXPECT_EQ(r.packet, QByteArray("0123456789")) << c.name;
        }
        EXPECT_EQ(rig.view.stat(Statistic::Errors), QStringLiteral("0")) << c.name;
        EXPECT_EQ(rig.view.stat(Statistic::Runs), QString::number(kPasses)) << c.name;
        EXPECT_TRUE(rig.messages.texts.isEmpty()) << c.name;
    }
    if (!isQtDispatcherChild())
        runUnderQtsOwnDispatcher();
}

TEST(RangeApiPty, APacketOfThreeTerminalReadsHeldPastTheRxTimeoutIsNoDataTimeout)
{
    // Port 1 -> Port 2 with packets of 8,284 bytes (8,300 in all: more
    // than two reads of a terminal, and within the 9.5 KB a terminal
    // surely takes before its reader reads). The far module's data frame
    // comes as seven bytes; taken in, they hold the window past the Rx
    // Timeout, and the rest of the frame comes 20 ms into that. The system
    // held all of it when the time ran out (checked in every pass), so
    // every packet is taken whole: no Data Timeout.
    std::printf("under %s\n", dispatcherName());
    SerialErrorLog errors;
    constexpr int kPasses = 8;
    constexpr int kRxTimeoutMs = 200;
    PtyApiRig rig;
    rig.view.opts.direction = 0;
    rig.view.opts.testType = 2;
    rig.view.opts.runs = QString::number(kPasses);
    rig.view.opts.rxTimeout = QString::number(kRxTimeoutMs);
    QByteArray packet(8284, '\0');
    for (qsizetype i = 0; i < packet.size(); ++i)
        packet[i] = char('0' + i % 10);
    rig.view.generated[0] = rig.view.generated[1] = packet;

    // The status at once; the data frame's head 50 ms into the wait for it.
    QByteArray rest;
    int notHeld = 0;
    QObject context;
    rig.modules.answerData = [&](int port, const QByteArray &status, const QByteArray &data) {
        rig.modules.write(port, status);
        rest = data.mid(7);
        QTimer::singleShot(50, &context, [&rig, port, data] { rig.modules.write(1 - port, data.left(7)); });
        return true;
    };
    QObject::connect(&rig.links, &Links::rxAppended, &context, [&](int link) {
        if (link != 1 || rest.isEmpty())
            return;
        QElapsedTimer busy;
        busy.start();
        while (busy.elapsed() < 20) {
        }
        rig.modules.write(1, std::exchange(rest, QByteArray()));
        while (busy.elapsed() < kRxTimeoutMs + 100) {
        }
        notHeld += rig.modules.end[1].pendingBytes() == 0 ? 0 : 1;
    });
    rig.engine.run();

    const QStringList portErrors = SerialErrorLog::take();
    EXPECT_TRUE(portErrors.isEmpty()) << portErrors.join(QStringLiteral("; ")).toStdString();
    int timeouts = 0;
    for (const RangeRecord &r : rig.view.of(1))
        timeouts += r.heading == RangeRecord::Heading::DataTimeout ? 1 : 0;
    std::printf("%d of %d packets a Data Timeout\n", timeouts, kPasses);
    EXPECT_EQ(notHeld, 0) << "the terminal had not taken every byte of a packet by the verdict";
    EXPECT_EQ(timeouts, 0);
    ASSERT_EQ(rig.view.of(1).size(), kPasses);
    for (const RangeRecord &r : rig.view.of(1))
        EXPECT_EQ(r.packet, packet);
    EXPECT_EQ(rig.view.stat(Statistic::Errors), QStringLiteral("0"));
    for (int port = 0; port < 2; ++port) {
        EXPECT_TRUE(rig.portOpen(port)) << "port " << port;
        const qint64 written = rig.modules.written[port];
        EXPECT_TRUE(QTest::qWaitFor([&] { return rig.links.rxReceived(port) >= written; }, 5000));
        EXPECT_EQ(rig.links.rxReceived(port), written) << "port " << port;
    }
    EXPECT_TRUE(rig.messages.texts.isEmpty());
    if (!isQtDispatcherChild())
        runUnderQtsOwnDispatcher();
}
