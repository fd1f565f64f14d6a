// QM6430 range tests in API mode on fake modules: the set-up, the send
// frames, their status and the received data frames.
#include "rangerig.h"

#include "radio/apiframe.h"

#include <gtest/gtest.h>

#include <utility>

using namespace veltrio;
using namespace veltrio::test;
using Statistic = RangeTestView::Statistic;

namespace {

QByteArray mac(int link)
{
    return QByteArray("\x00\xA8\x3C\x00\x00", 5) + char(link + 1);
}

/// Two QM6430 modules in API mode behind the fake links.
struct ApiModules
{
    RangeRig &r;
    bool silent[2] = {false, false};
    bool answersQuery[2] = {true, true};
    bool answersStatus = true;
    int splitInto = 1; ///< data frames a packet is given out in
    /// Bytes that come in on each link as the first data frame goes out,
    /// ahead of its status and of the far module's data frame.
    QByteArray strayAtFirstData[2];
    QList<QByteArray> requests[2];
    /// Called when a module has given out its EEPROM.
    std::function<void(int link)> afterRead;

    explicit ApiModules(RangeRig &rig) : r(rig)
    {
        r.link.onSend = [this](int link, const QByteArray &frame) { answer(link, frame); };
    }

    void answer(int link, const QByteArray &frame)
    {
        requests[link].append(frame);
        if (silent[link])
            return;
        const quint8 type = quint8(frame[0]);
        if (type == apiframe::Reset) {
            r.link.arriveLater(link, apiframe::resetReply(), 1);
        } else if (type == apiframe::Query) {
            if (answersQuery[link])
                r.link.arriveLater(link, apiframe::query(), 1);
        } else if (type == apiframe::EepromRequest) {
            QByteArray image(256, '\x11');
            image.replace(0x28, 6, mac(link));
            r.link.arriveLater(link, apiframe::build(apiframe::EepromReply, QByteArray(1, '\x02') + image), 1);
            if (afterRead)
                afterRead(link);
        } else if (type == apiframe::SendData) {
            for (int k = 0; k < 2; ++k) {
                if (!strayAtFirstData[k].isEmpty())
                    r.link.arriveLater(k, std::exchange(strayAtFirstData[k], {}), 0);
            }
            if (answersStatus)
                r.link.arriveLater(link, apiframe::build(apiframe::TxStatus, QByteArray(1, '\0')), 1);
            const QByteArray data = frame.mid(15, frame.size() - 16);
            const qsizetype run = (data.size() + splitInto - 1) / splitInto;
            QByteArray out;
            for (qsizetype at = 0; at < data.size(); at += run)
                out += apiframe::build(apiframe::ReceiveData, QByteArray(6, '\xFF') + mac(link) + data.mid(at, run));
            r.link.arriveLater(1 - link, out, 2);
        }
    }
};

/// A QM6430 test in API mode: \a data in \a direction between the two modules.
struct ApiRig
{
    RangeRig r{QM6430};
    ApiModules modules{r};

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
    EXPECT_EQ(r.engine.session().api.droppedFrames, 1);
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
