// QM6430 range tests in API mode on fake modules: the set-up, the send
// frames, their status and the received data frames.
#include "apimodules.h"
#include "rangerig.h"

#include "radio/apiframe.h"
#include "radio/apiframereceiver.h"
#include "testpages/pingdata.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

using namespace veltrio;
using namespace veltrio::test;
using Statistic = RangeTestView::Statistic;

namespace {

/// A QM6430 test in API mode: \a data in \a direction between the two modules.
struct ApiRig
{
    RangeRig r{QM6430};
    ApiModules modules{r.link};

    ApiRig(const QByteArray &data, int direction)
    {
        r.create(data);
        r.view.opts.api = true;
        r.view.opts.direction = direction;
    }
};

} // namespace

TEST(RangeApi, SetUpThenFramesBetweenTwoModules)
{
    ApiRig rig("AB", 0);
    RangeRig &r = rig.r;
    ApiModules &modules = rig.modules;
    r.engine.run();

    // Each module was reset, asked and read, Port 1 first.
    for (int link = 0; link < 2; ++link) {
        ASSERT_GE(modules.requests[link].size(), 3) << link;
        EXPECT_EQ(modules.requests[link][0], apiframe::reset());
        EXPECT_EQ(modules.requests[link][1], apiframe::query());
        EXPECT_EQ(modules.requests[link][2], apiframe::eepromReadRequest());
        EXPECT_EQ(r.engine.session().moduleMac[link], mac(link));
    }
    // The send frame: 81 0E 00, to every module, from module 1, AB, the XOR.
    const QByteArray frame = modules.requests[0].last();
    EXPECT_EQ(frame, apiframe::sendData(QByteArray(6, '\xFF'), mac(0), "AB"));
    EXPECT_EQ(frame.left(3), QByteArray("\x81\x0E\x00", 3));
    ASSERT_EQ(r.view.of(1).size(), 1);
    EXPECT_EQ(r.view.of(1)[0].packet, QByteArray("AB"));
    EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("0"));
    // The receiver learns who sent it; the frame counts 18 bytes, the data 2.
    EXPECT_EQ(r.engine.session().api.portApiMac[1], mac(0));
    EXPECT_EQ(r.engine.session().throughputBytes, 18 + 2);
    // The working image is never touched by the set-up.
    EXPECT_FALSE(r.state.eepromImage.hasImage());
}

TEST(RangeApi, PacketSplitOverSeveralDataFramesComesTogether)
{
    ApiRig rig("0123456789", 0);
    RangeRig &r = rig.r;
    ApiModules &modules = rig.modules;
    modules.splitInto = 3;
    r.engine.run();
    ASSERT_EQ(r.view.of(1).size(), 1);
    EXPECT_EQ(r.view.of(1)[0].heading, RangeRecord::Heading::None);
    EXPECT_EQ(r.view.of(1)[0].packet, QByteArray("0123456789"));
}

TEST(RangeApi, SetUpWithPort2ClosedOrConnected)
{
    // Port 2 closed: only Port 1's module is set up.
    ApiRig closedRig("AB", 4);
    RangeRig &closed = closedRig.r;
    ApiModules &a = closedRig.modules;
    closed.link.state[1] = QStringLiteral("Closed");
    closed.engine.run();
    EXPECT_TRUE(a.requests[1].isEmpty());
    EXPECT_EQ(a.requests[0].size(), 4); // reset, query, read, the packet

    // Port 2 on a gateway ("Connected") is set up as well.
    ApiRig tcpRig("AB", 4);
    RangeRig &tcp = tcpRig.r;
    ApiModules &b = tcpRig.modules;
    tcp.link.state[1] = QStringLiteral("Connected");
    tcp.engine.run();
    EXPECT_EQ(b.requests[1].size(), 3);
    EXPECT_EQ(tcp.engine.session().moduleMac[1], mac(1));
}

TEST(RangeApi, SilentModuleIsAskedAgainUntilStopped)
{
    ApiRig rig("AB", 3);
    RangeRig &r = rig.r;
    ApiModules &modules = rig.modules;
    modules.silent[0] = true;
    r.stopAfter(2500); // one whole round of its 2 s wait, then a stop in the next
    r.engine.run();
    // Resets only, each a round of its own; Port 2 is never asked.
    ASSERT_GE(modules.requests[0].size(), 2);
    for (const QByteArray &req : std::as_const(modules.requests[0]))
        EXPECT_EQ(req, apiframe::reset());
    EXPECT_TRUE(modules.requests[1].isEmpty());
    EXPECT_TRUE(r.view.records.isEmpty());
}

TEST(RangeApi, MissingTransmitStatusRepeatsTheSetUp)
{
    ApiRig rig("AB", 4);
    RangeRig &r = rig.r;
    ApiModules &modules = rig.modules;
    modules.answersStatus = false;
    r.view.opts.rxTimeout = QStringLiteral("30");
    r.engine.run();
    // The send's status did not come within the Rx timeout: its output is
    // dropped and the set-up runs again before the next packet.
    EXPECT_EQ(r.link.discards[0], 1);
    const QList<QByteArray> &sent = modules.requests[0];
    ASSERT_EQ(sent.size(), 7);
    EXPECT_EQ(quint8(sent[3][0]), apiframe::SendData);
    EXPECT_EQ(sent[4], apiframe::reset());
}

TEST(RangeApi, BadFramesAreDroppedAndTheGoodOnesTaken)
{
    ApiRig rig("AB", 5);
    RangeRig &r = rig.r;
    ApiModules &modules = rig.modules;
    QByteArray bad = apiframe::build(apiframe::ReceiveData, QByteArray(6, '\xFF') + mac(1) + "XX");
    bad[bad.size() - 1] = char(bad.back() ^ 0x55); // a wrong XOR
    const QByteArray good = apiframe::build(apiframe::ReceiveData, QByteArray(6, '\xFF') + mac(1) + "AB");
    // The far module sends once Port 2's module is set up.
    modules.afterRead = [&](int link) {
        if (link == 1)
            r.link.arriveLater(0, bad + good, 10);
    };
    r.engine.run();
    const QList<RangeRecord> records = r.view.of(0);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records.first().heading, RangeRecord::Heading::None);
    EXPECT_EQ(records.first().packet, QByteArray("AB"));
    // The bad frame's type byte, then the rest of it: bytes that start no frame.
    EXPECT_EQ(r.engine.session().api.droppedFrames, 2);
}

TEST(RangeApi, StrayFrameHeadersCostNoPacket)
{
    // A stray frame header announcing more than any range-test frame holds
    // is noise: the receiver skips it at once and takes the frames behind
    // it. API data reach the compare only inside whole data frames, and
    // these stray bytes carry none, so every packet of the run is good.
    struct Case
    {
        const char *name;
        int port;
        QByteArray stray;
        int runs;
    };
    const Case cases[] = {
        {"83 FF FF on Port 2", 1, QByteArray::fromHex("83FFFF"), 40},
        {"83h, one byte longer than the largest packet's frame, on Port 2", 1, QByteArray::fromHex("831C27"), 5},
        {"81 FF FF on Port 2", 1, QByteArray::fromHex("81FFFF"), 5},
        {"85 FF FF on Port 2", 1, QByteArray::fromHex("85FFFF"), 5},
        {"8B FF 40 on Port 2", 1, QByteArray::fromHex("8BFF40"), 5},
        {"83 FF FF on Port 1, ahead of the transmit status", 0, QByteArray::fromHex("83FFFF"), 5},
        // A false head that announces less: skipped once the port falls
        // silent, well before the Rx Timeout runs out.
        {"83 on Port 2", 1, QByteArray::fromHex("83"), 5},
        {"83 on Port 1, ahead of the transmit status", 0, QByteArray::fromHex("83"), 5},
    };
    for (const Case &c : cases) {
        ApiRig rig("ping-ping", 0);
        RangeRig &r = rig.r;
        ApiModules &modules = rig.modules;
        r.view.opts.testType = 2;
        r.view.opts.runs = QString::number(c.runs);
        r.view.opts.rxTimeout = QStringLiteral("1000");
        modules.strayAtFirstData[c.port] = c.stray;
        r.engine.run();
        EXPECT_EQ(r.view.stat(Statistic::Runs), QString::number(c.runs)) << c.name;
        EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("0")) << c.name;
        const QList<RangeRecord> records = r.view.of(1);
        ASSERT_EQ(records.size(), c.runs) << c.name;
        for (const RangeRecord &rec : records) {
            EXPECT_EQ(rec.heading, RangeRecord::Heading::None) << c.name;
            EXPECT_EQ(rec.packet, QByteArray("ping-ping")) << c.name;
        }
        // Every status came in time: no send was dropped, no set-up repeated.
        EXPECT_EQ(r.link.discards[0], 0) << c.name;
        EXPECT_EQ(modules.requests[0].size(), 3 + c.runs) << c.name;
    }
}

namespace {

/// The stray bytes of the table: each comes in on Port 2 just before the
/// first data frame of a run.
const char *const kStrays[] = {"83 FF FF", "83 1C 27", "83 16", "84", "87", "", "83", "81", "85", "8B", "83 1B 27"};

QByteArray strayBytes(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

/// The data frame the far module gives Port 2 for \a data.
QByteArray dataFrame(const QByteArray &data)
{
    return apiframe::build(apiframe::ReceiveData, QByteArray(6, '\xFF') + mac(0) + data);
}

/// Stray bytes that, with the frame behind them, form a frame with a good
/// XOR: no framing without a start byte can tell that frame from a real
/// one, and the packet of that run is lost to it.
bool strayFormsAFrame(const QByteArray &stray, const QByteArray &frame)
{
    const QByteArray bytes = stray + frame;
    for (qsizetype p = 0; p < stray.size(); ++p) {
        if (apiframe::scan(QByteArrayView(bytes).sliced(p)).status == apiframe::Scan::Frame)
            return true;
    }
    return false;
}

} // namespace

TEST(RangeApi, OneStrayByteCostsNoPacketAtAnySize)
{
    // What the receiver makes of each run of the table below, for every
    // data size from 1 to 300 and for 9,999, on a clock the test moves: the
    // stray bytes come in, the whole frame 1 ms later; what is not taken
    // then is read at the step's deadline (50 ms), as the receive wait does
    // before it decides on a time-out. The 39 runs after it bring their
    // frames alone. Only runs where the stray bytes form a frame with a good
    // XOR with the frame behind them may lose their packet.
    constexpr int kRuns = 40;
    constexpr int kRxTimeoutMs = 50;
    QList<int> sizes;
    for (int n = 1; n <= 300; ++n)
        sizes.append(n);
    sizes.append(9999);
    QStringList coincidences;
    for (const int size : std::as_const(sizes)) {
        const QByteArray data = generatedPingData(size);
        const QByteArray frame = dataFrame(data);
        for (const char *strayText : kStrays) {
            const QByteArray stray = strayBytes(strayText);
            FakeRadioLink link;
            ApiReceiveState rx;
            ApiFrameReceiver receiver(&link, &rx);
            qint64 now = 0;
            receiver.setClock([&now] { return now; });
            int errors = 0;
            for (int run = 0; run < kRuns; ++run) {
                const qint64 start = now;
                if (run == 0 && !stray.isEmpty()) {
                    link.rx[1] += stray;
                    receiver.takeFrames(1);
                    now += 1;
                }
                link.rx[1] += frame;
                receiver.takeFrames(1);
                if (rx.rxAccumulator[1] != data) {
                    now = start + kRxTimeoutMs;
                    receiver.takeFramesAtDeadline(1);
                }
                errors += rx.rxAccumulator[1] == data ? 0 : 1;
                rx.rxAccumulator[1].clear();
                now += 10;
                // From an empty buffer on, each run brings its frame alone
                // as the one before did: the runs left go the same way.
                if (run >= 1 && link.rx[1].isEmpty())
                    break;
            }
            const QString name = QStringLiteral("%1 data bytes, stray %2").arg(size).arg(QLatin1String(strayText));
            if (strayFormsAFrame(stray, frame)) {
                coincidences.append(name);
                EXPECT_LE(errors, 1) << name.toStdString();
            } else {
                EXPECT_EQ(errors, 0) << name.toStdString();
            }
        }
    }
    ::testing::Test::RecordProperty("coincidences", coincidences.join(QStringLiteral("; ")).toStdString());
    std::printf("stray bytes forming a frame with a good XOR: %s\n",
                coincidences.isEmpty() ? "none" : coincidences.join(QStringLiteral("; ")).toLatin1().constData());
}

class RangeApiStrayByte : public ::testing::TestWithParam<int>
{
};

TEST_P(RangeApiStrayByte, CostsNoPacket)
{
    // QM6430 API, 40 runs, Rx Timeout 50 ms, Tx delay 0, one stray byte (or
    // a false head) on Port 2 before the first data frame, whose frame comes
    // whole right behind it. A false head that announces a frame longer than
    // the bytes that come is noise once Port 2 falls silent, or at the
    // latest at the step's deadline; one whose XOR is wrong loses its type
    // byte only. Either way the frame behind it is read, and no packet of
    // the run is lost.
    const int size = GetParam();
    {
        const QByteArray data = generatedPingData(size);
        for (const char *strayText : kStrays) {
            const QByteArray stray = strayBytes(strayText);
            const std::string name = std::to_string(size) + " data bytes, stray " + strayText;
            ASSERT_FALSE(strayFormsAFrame(stray, dataFrame(data))) << name;
            ApiRig rig(data, 0);
            RangeRig &r = rig.r;
            r.view.opts.testType = 2;
            r.view.opts.runs = QStringLiteral("40");
            r.view.opts.rxTimeout = QStringLiteral("50");
            rig.modules.strayAtFirstData[1] = stray;
            // The stray bytes and the status come in as the packet goes out,
            // the data frame a millisecond later, before any deadline: only
            // what the receiver makes of them decides the runs, however
            // busy the machine.
            rig.modules.strayAfterMs = -1;
            rig.modules.statusAfterMs = -1;
            rig.modules.dataAfterMs = 1;
            r.engine.run();
            EXPECT_EQ(r.view.stat(Statistic::Runs), QStringLiteral("40")) << name;
            EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("0")) << name;
            const QList<RangeRecord> records = r.view.of(1);
            ASSERT_EQ(records.size(), 40) << name;
            for (const RangeRecord &rec : records) {
                EXPECT_EQ(rec.heading, RangeRecord::Heading::None) << name;
                EXPECT_EQ(rec.packet, data) << name;
            }
            // Every status came in time: no send was dropped, no set-up repeated.
            EXPECT_EQ(r.link.discards[0], 0) << name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RangeApi, RangeApiStrayByte, ::testing::Values(10, 244, 9999));

namespace {

/// Data that holds whole API frames, as a ping file of frames does.
QByteArray framesAsData(int size)
{
    QByteArray data;
    for (int i = 0; data.size() < size; ++i) {
        data += apiframe::build(apiframe::TxStatus, QByteArray(1, '\0'));
        data += apiframe::build(apiframe::ReceiveData, QByteArray(12, char(i)) + "inner");
        data += apiframe::query();
    }
    return data.left(size);
}

struct LinkRate
{
    const char *name;
    const char *id; ///< the name of its test
    double byteMs;
};
const LinkRate kLinkRates[] = {{"1200 baud", "Baud1200", 10 / 1.2},
                               {"9600 baud", "Baud9600", 10 / 9.6},
                               {"115200 baud", "Baud115200", 10 / 115.2},
                               {"TCP", "TCP", 0}};

} // namespace

class RangeApiPause : public ::testing::TestWithParam<int>
{
};

TEST_P(RangeApiPause, AFrameThatPausesBeforeTheDeadlineIsTaken)
{
    // QM6430 API, 200 data bytes that hold API frames, Rx Timeout 3000 ms:
    // the far module's data frame comes in two pieces, cut after 1, 2, 3 or
    // 100 bytes, the second half a silence to ten silences after the first.
    // Every run's packet is good, on every link.
    const LinkRate rate = kLinkRates[GetParam()];
    const QByteArray data = framesAsData(200);
    for (const double silences : {0.5, 1.0, 2.0, 4.0, 10.0}) {
        for (const int cut : {1, 2, 3, 100}) {
            const std::string name = std::string(rate.name) + ", pause of " + std::to_string(silences)
                                     + " silences after " + std::to_string(cut) + " bytes";
            ApiRig rig(data, 0);
            RangeRig &r = rig.r;
            r.view.opts.testType = 2;
            r.view.opts.runs = QStringLiteral("2");
            r.view.opts.rxTimeout = QStringLiteral("3000");
            r.link.byteMs = rate.byteMs;
            rig.modules.cutAt = cut;
            rig.modules.pauseMs = int(silences * r.engine.session().receiver.silenceMs(1));
            r.engine.run();
            EXPECT_EQ(r.view.stat(Statistic::Runs), QStringLiteral("2")) << name;
            EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("0")) << name;
            const QList<RangeRecord> records = r.view.of(1);
            ASSERT_EQ(records.size(), 2) << name;
            for (const RangeRecord &rec : records) {
                EXPECT_EQ(rec.heading, RangeRecord::Heading::None) << name;
                EXPECT_EQ(rec.packet, data) << name;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(RangeApi, RangeApiPause, ::testing::Range(0, 4),
                         [](const ::testing::TestParamInfo<int> &info) { return std::string(kLinkRates[info.param].id); });

TEST(RangeApi, BytesPacedAt110BaudThroughAGatewayAreTaken)
{
    // A gateway whose serial side runs at 110 baud hands the far module's
    // data frame over a byte every 91 ms, longer than a TCP link's silence.
    ApiRig rig("AB", 0);
    RangeRig &r = rig.r;
    r.view.opts.testType = 2;
    r.view.opts.runs = QStringLiteral("2");
    r.view.opts.rxTimeout = QStringLiteral("5000");
    rig.modules.paceMs = 91;
    r.engine.run();
    EXPECT_EQ(r.view.stat(Statistic::Runs), QStringLiteral("2"));
    EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("0"));
    const QList<RangeRecord> records = r.view.of(1);
    ASSERT_EQ(records.size(), 2);
    for (const RangeRecord &rec : records)
        EXPECT_EQ(rec.packet, QByteArray("AB"));
}

TEST(RangeApi, AStrayInFrontOfFramesIsGotPastInASilenceNotAtTheDeadline)
{
    // With an Rx Timeout of a minute, each run of five still ends within a
    // silence or so of its frames: the stray head is shown false by the
    // whole frames behind it once the port falls silent. Were it kept to
    // the deadline, the stop below would come first.
    struct Case
    {
        int port;
        const char *stray;
    };
    const Case cases[] = {{1, "83"}, {1, "81"}, {1, "85"}, {1, "8B"}, {1, "83 1B 27"}, {0, "83"}};
    for (const Case &c : cases) {
        const std::string name = std::string("stray ") + c.stray + " on Port " + std::to_string(c.port + 1);
        ApiRig rig("ping-ping", 0);
        RangeRig &r = rig.r;
        r.view.opts.testType = 2;
        r.view.opts.runs = QStringLiteral("5");
        r.view.opts.rxTimeout = QStringLiteral("60000");
        rig.modules.strayAtFirstData[c.port] = strayBytes(c.stray);
        bool stopped = false;
        QTimer::singleShot(30000, &r.link, [&] {
            stopped = true;
            r.engine.stop();
        });
        r.engine.run();
        EXPECT_FALSE(stopped) << name;
        EXPECT_EQ(r.view.stat(Statistic::Runs), QStringLiteral("5")) << name;
        EXPECT_EQ(r.view.stat(Statistic::Errors), QStringLiteral("0")) << name;
        EXPECT_EQ(r.view.of(1).size(), 5) << name;
    }
}
