// The QM6430 frame builder and the frame receiver.
#include "support/fakeradiolink.h"

#include "base/eepromimage.h"
#include "base/sharedstate.h"
#include "radio/apiframe.h"
#include "radio/apiframereceiver.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::FakeRadioLink;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray mac(char last)
{
    return QByteArray("\x00\xA8\x3C\x00\x00", 5) + last;
}

struct Rx
{
    Rx() : receiver(&link, &state, &rx) {}
    SharedState state;
    FakeRadioLink link;
    ApiReceiveState rx;
    ApiFrameReceiver receiver;
};

} // namespace

TEST(ApiFrame, BuilderExamples)
{
    EXPECT_EQ(apiframe::query(), hex("80 00 00 80"));
    EXPECT_EQ(apiframe::reset(), hex("AA 00 00 AA"));
    EXPECT_EQ(apiframe::eepromReadRequest(), hex("86 05 00 02 00 00 FF 00 7E"));
    EXPECT_EQ(apiframe::eepromWriteReply(), hex("87 02 00 09 00 8C"));
    EXPECT_EQ(apiframe::resetReply(), hex("AA 01 00 00 AB"));

    EepromImage image;
    for (int i = 0; i < 256; ++i)
        image.setByte(i, quint8(i));
    const QByteArray write = apiframe::eepromWriteRequest(image);
    ASSERT_EQ(write.size(), 265);
    EXPECT_EQ(write.left(8), hex("86 05 01 09 00 00 FF 00"));
    EXPECT_EQ(write.mid(8, 256), image.bytes());
    quint8 x = 0;
    for (char c : write.left(264))
        x ^= quint8(c);
    EXPECT_EQ(quint8(write.back()), x);

    // Range-test send: 81, data + 12 low byte first, destination, own, data, XOR.
    const QByteArray send = apiframe::sendData(QByteArray(6, '\xFF'), mac(1), "AB");
    EXPECT_EQ(send.size(), 18);
    EXPECT_EQ(send.left(3), hex("81 0E 00"));
    EXPECT_EQ(send.mid(3, 6), QByteArray(6, '\xFF'));
    EXPECT_EQ(send.mid(9, 6), mac(1));
    EXPECT_EQ(send.mid(15, 2), "AB");
}

TEST(ApiFrameReceiver, FramesArrivingTogether)
{
    Rx t;
    const QByteArray status = apiframe::build(0x82, QByteArray(1, '\0'));
    const QByteArray data = apiframe::build(0x83, QByteArray(6, '\0') + mac(7) + "hello");
    t.link.rx[0] = status + data;
    t.receiver.receiveApiFrame(0, 100);
    EXPECT_EQ(t.rx.apiTxStatus, 1);
    EXPECT_EQ(t.rx.portApiMac[0], mac(7));
    EXPECT_EQ(t.rx.rxAccumulator[0], "hello");
    EXPECT_TRUE(t.link.rx[0].isEmpty());
    EXPECT_FALSE(t.state.waitExpired.isOn());
}

TEST(ApiFrameReceiver, FrameSplitAcrossReceiveEvents)
{
    Rx t;
    const QByteArray frame = apiframe::build(0x83, QByteArray(6, '\0') + mac(2)); // no data
    t.link.arrive(0, frame.left(2));
    t.link.arriveLater(0, frame.mid(2, 5), 5);
    t.link.arriveLater(0, frame.mid(7), 10);
    t.receiver.receiveApiFrame(0, 2000);
    EXPECT_EQ(t.rx.portApiMac[0], mac(2));
    EXPECT_TRUE(t.rx.rxAccumulator[0].isEmpty());
    EXPECT_TRUE(t.link.rx[0].isEmpty());
}

TEST(ApiFrameReceiver, BadFramesAreDroppedAloneAndTheRestHandled)
{
    struct Case
    {
        const char *name;
        QByteArray bad;
    };
    QByteArray badXor = apiframe::build(0x82, QByteArray(1, '\0'));
    badXor[badXor.size() - 1] = char(badXor.back() ^ 0x55);
    const Case cases[] = {
        {"bad XOR", badXor},
        {"unknown type 41", hex("41 00 00 41")},
        {"unknown type 9F", hex("9F 01 00 00 9E")},
        {"length beyond the type's limit", hex("84 FF 7F")},
        {"EEPROM reply shorter than an image", apiframe::build(0x87, hex("02 01 02 03"))},
        {"our own request coming back", apiframe::eepromReadRequest()},
    };
    for (const Case &c : cases) {
        Rx t;
        t.link.rx[0] = c.bad + apiframe::reset() + apiframe::query();
        t.receiver.receiveApiFrame(0, 100);
        EXPECT_TRUE(t.rx.apiResetSeen) << c.name;
        EXPECT_TRUE(t.rx.apiQuerySeen) << c.name;
        EXPECT_EQ(t.rx.apiTxStatus, 0) << c.name;
        EXPECT_GE(t.rx.droppedFrames, 1) << c.name;
        EXPECT_FALSE(t.rx.eepromReplySeen[0]) << c.name;
        EXPECT_TRUE(t.link.rx[0].isEmpty()) << c.name;
    }
}

TEST(ApiFrameReceiver, DataFramesOfEveryLengthARangeTestSends)
{
    // The range test sends API data up to 9,999 bytes: every such frame,
    // coming back as an 83h frame, is taken whole.
    for (const int n : {0, 4084, 4085, 4096, 5000, 9998, 9999}) {
        Rx t;
        QByteArray data(n, '\0');
        for (int i = 0; i < n; ++i)
            data[i] = char(i * 7);
        t.link.rx[0] = apiframe::build(0x83, QByteArray(6, '\0') + mac(3) + data) + apiframe::reset();
        t.receiver.receiveApiFrame(0, 100);
        EXPECT_EQ(t.rx.rxAccumulator[0].size(), n);
        EXPECT_EQ(t.rx.rxAccumulator[0], data) << n;
        EXPECT_EQ(t.rx.portApiMac[0], mac(3)) << n;
        EXPECT_TRUE(t.rx.apiResetSeen) << n;
        EXPECT_EQ(t.rx.droppedFrames, 0) << n;
        EXPECT_TRUE(t.link.rx[0].isEmpty()) << n;
    }
}

TEST(ApiFrameReceiver, NothingInsideAFrameIsReadAsAFrame)
{
    // Payloads that hold whole frames (a transmit status, a reset): the
    // frame around them is taken or dropped whole, and the frame behind it
    // is handled.
    const QByteArray inner = apiframe::build(0x82, QByteArray(1, '\0')) + apiframe::reset();
    const QByteArray data = QByteArray(5000 - inner.size(), 'x') + inner;
    QByteArray badXor = apiframe::build(0x83, QByteArray(6, '\0') + mac(4) + data);
    badXor[badXor.size() - 1] = char(badXor.back() ^ 0x01);
    struct Case
    {
        const char *name;
        QByteArray frame;
        QByteArray taken; ///< what the accumulator gets
    };
    const Case cases[] = {
        {"83h of 5,000 data bytes", apiframe::build(0x83, QByteArray(6, '\0') + mac(4) + data), data},
        {"83h of 5,000 data bytes, XOR wrong", badXor, {}},
        {"83h of a few bytes", apiframe::build(0x83, QByteArray(6, '\0') + mac(4) + inner), inner},
        {"85h of 10,011 bytes", apiframe::build(0x85, QByteArray(10011 - inner.size(), 'y') + inner), {}},
        {"8Bh of 9,000 bytes", apiframe::build(0x8B, inner + QByteArray(9000, 'z')), {}},
        {"our own 81h of 10,011 bytes", apiframe::build(0x81, QByteArray(10011 - inner.size(), 'y') + inner), {}},
    };
    for (const Case &c : cases) {
        Rx t;
        t.link.rx[0] = c.frame + apiframe::query();
        t.receiver.receiveApiFrame(0, 100);
        EXPECT_EQ(t.rx.apiTxStatus, 0) << c.name;
        EXPECT_FALSE(t.rx.apiResetSeen) << c.name;
        EXPECT_EQ(t.rx.rxAccumulator[0], c.taken) << c.name;
        EXPECT_TRUE(t.rx.apiQuerySeen) << c.name;
        EXPECT_TRUE(t.link.rx[0].isEmpty()) << c.name;
    }
}

TEST(ApiFrame, DataFramesLongerThanTheLargestRangeTestPacketAreNoise)
{
    // No range-test packet holds more than 9,999 data bytes, so no frame of
    // type 81h, 83h, 85h or 8Bh the program causes has a payload over
    // 9,999 + 12 bytes. A longer one is noise: its type byte is skipped as
    // soon as its length can be read, and the scan goes on from the next
    // byte. Up to that length a frame is waited for, and taken or dropped
    // whole by its XOR.
    using apiframe::Scan;
    constexpr int kLargest = 9999 + 12;
    auto header = [](quint8 type, int n) {
        QByteArray h(1, char(type));
        h += char(n & 0xFF);
        h += char(n >> 8);
        return h;
    };
    struct Case
    {
        QByteArray name;
        QByteArray bytes;
        Scan::Status status;
        int size;
    };
    QList<Case> cases;
    for (const quint8 type : {0x81, 0x83, 0x85, 0x8B}) {
        const QByteArray t = QByteArray::number(type, 16) + "h ";
        const QByteArray largest = apiframe::build(type, QByteArray(kLargest, 'y'));
        QByteArray largestBadXor = largest;
        largestBadXor[largestBadXor.size() - 1] = char(largestBadXor.back() ^ 0x20);
        const QByteArray oneMore = apiframe::build(type, apiframe::query() + QByteArray(kLargest + 1 - 4, 'y'));
        cases.append(QList<Case>{
            {t + "largest, whole", largest, Scan::Frame, kLargest + 4},
            {t + "largest, then more", largest + apiframe::query(), Scan::Frame, kLargest + 4},
            {t + "largest, XOR wrong", largestBadXor, Scan::BadFrame, kLargest + 4},
            {t + "largest, its length only", header(type, kLargest), Scan::Incomplete, 0},
            {t + "largest, all but its XOR", largest.chopped(1), Scan::Incomplete, 0},
            {t + "type and one length byte", header(type, 0xFFFF).left(2), Scan::Incomplete, 0},
            {t + "one more, its length only", header(type, kLargest + 1), Scan::Garbage, 3},
            {t + "one more, then a frame", header(type, kLargest + 1) + apiframe::query(), Scan::Garbage, 3},
            {t + "FF FF", header(type, 0xFFFF), Scan::Garbage, 3},
            {t + "FF FF, then a frame", header(type, 0xFFFF) + apiframe::reset(), Scan::Garbage, 3},
            // The low length byte 80h could start a frame: only the type byte goes.
            {t + "80 27", header(type, 0x2780) + QByteArray(8, 'y'), Scan::Garbage, 1},
            // A whole frame one byte too long: what it holds is scanned.
            {t + "one more, whole", oneMore, Scan::Garbage, 3},
        });
    }
    cases.append(QList<Case>{
        {"83h of less than two addresses", apiframe::build(0x83, QByteArray(11, 'y')), Scan::Garbage, 15},
        {"83h of two addresses", apiframe::build(0x83, QByteArray(12, 'y')), Scan::Frame, 16},
        {"81h of less than two addresses", apiframe::build(0x81, QByteArray(11, 'y')), Scan::Garbage, 15},
        {"85h empty", apiframe::build(0x85, {}), Scan::Frame, 4},
        {"8Bh empty", apiframe::build(0x8B, {}), Scan::Frame, 4},
    });
    for (const Case &c : cases) {
        const Scan s = apiframe::scan(c.bytes);
        EXPECT_EQ(s.status, c.status) << c.name.constData();
        EXPECT_EQ(s.size, c.size) << c.name.constData();
    }
}

TEST(ApiFrameReceiver, StrayHeadersNeverHoldBackTheFramesBehindThem)
{
    // Random streams of data frames (up to the largest a range test causes),
    // frames with a wrong XOR, frames the receiver takes silently, stray
    // bytes and stray frame headers announcing more than any range-test
    // frame holds, arriving in random pieces. However they arrive, the
    // receiver takes exactly the data of the good 83h frames, in order, and
    // nothing is left waiting once the stream is in.
    QRandomGenerator rng(31);
    auto bytes = [&rng](int n) {
        QByteArray b(n, '\0');
        for (char &c : b)
            c = char(rng.bounded(256));
        return b;
    };
    auto dataSize = [&rng] {
        const int pick = int(rng.bounded(20));
        return pick == 0 ? 9999 : pick == 1 ? int(rng.bounded(10000)) : int(rng.bounded(40));
    };
    auto couldStartAFrame = [](quint8 b) {
        int min = 0, max = 0;
        return apiframe::payloadLimits(b, &min, &max);
    };
    const quint8 dataTypes[] = {0x81, 0x83, 0x85, 0x8B};
    for (int round = 0; round < 300; ++round) {
        QByteArray stream;
        QByteArray expected;
        const int items = 1 + int(rng.bounded(12));
        for (int i = 0; i < items; ++i) {
            switch (rng.bounded(6)) {
            case 0: { // a stray header: its two length bytes start no frame
                const quint8 type = dataTypes[rng.bounded(4)];
                int n = 0;
                do
                    n = 9999 + 13 + int(rng.bounded(0xFFFF - 9999 - 12));
                while (couldStartAFrame(quint8(n & 0xFF)) || couldStartAFrame(quint8(n >> 8)));
                stream += char(type);
                stream += char(n & 0xFF);
                stream += char(n >> 8);
                break;
            }
            case 1: { // bytes that start no frame
                QByteArray noise = bytes(1 + int(rng.bounded(5)));
                for (char &c : noise)
                    c = char(quint8(c) & 0x7F);
                stream += noise;
                break;
            }
            case 2: { // a data frame with its XOR wrong: dropped whole
                QByteArray f = apiframe::build(0x83, bytes(12) + bytes(dataSize()));
                f[f.size() - 1] = char(f.back() ^ (1 + rng.bounded(255)));
                stream += f;
                break;
            }
            case 3: { // a frame that gives no data, holding anything
                const quint8 types[] = {0x81, 0x85, 0x8B};
                stream += apiframe::build(types[rng.bounded(3)], bytes(12) + bytes(dataSize()));
                break;
            }
            default: { // a good data frame
                const QByteArray data = bytes(dataSize());
                stream += apiframe::build(0x83, bytes(6) + mac(5) + data);
                expected += data;
                break;
            }
            }
        }
        Rx t;
        for (qsizetype at = 0; at < stream.size();) {
            const qsizetype piece = rng.bounded(4) == 0 ? 1 + rng.bounded(3) : 1 + rng.bounded(3000);
            t.link.rx[0] += stream.mid(at, piece);
            at += piece;
            t.receiver.takeFrames(0);
        }
        ASSERT_EQ(t.rx.rxAccumulator[0].size(), expected.size()) << "round " << round;
        ASSERT_EQ(t.rx.rxAccumulator[0], expected) << "round " << round;
        ASSERT_TRUE(t.link.rx[0].isEmpty()) << "round " << round;
        EXPECT_EQ(t.rx.apiTxStatus, 0) << "round " << round;
    }
}

TEST(ApiFrameReceiver, PartialFrameAtTheDeadlineIsLeftAndReturns)
{
    Rx t;
    const QByteArray frame = apiframe::build(0x83, QByteArray(6, '\0') + mac(3) + QByteArray(100, 'd'));
    t.link.rx[0] = apiframe::query() + frame.left(50);
    t.receiver.receiveApiFrame(0, 60);
    EXPECT_TRUE(t.rx.apiQuerySeen);
    EXPECT_TRUE(t.state.waitExpired.isOn());
    EXPECT_EQ(t.link.rx[0], frame.left(50)); // kept for whoever reads next
    // The rest comes later: the next call finishes it.
    t.link.rx[0] += frame.mid(50);
    t.receiver.receiveApiFrame(0, 60);
    EXPECT_EQ(t.rx.rxAccumulator[0], QByteArray(100, 'd'));
}

TEST(ApiFrameReceiver, FrameCompletedAsTheDeadlinePassesCounts)
{
    Rx t;
    const QByteArray frame = apiframe::reset();
    t.link.rx[0] = frame.left(2);
    // The last bytes land without a receive event; only the deadline's last look sees them.
    QTimer::singleShot(20, &t.link, [&] { t.link.rx[0] += frame.mid(2); });
    t.receiver.receiveApiFrame(0, 80);
    EXPECT_TRUE(t.rx.apiResetSeen);
    EXPECT_FALSE(t.state.waitExpired.isOn());
}

TEST(ApiFrameReceiver, StopDuringTheWait)
{
    Rx t;
    Flag stop;
    t.receiver.setStopFlag(&stop);
    t.link.rx[0] = hex("83 40");
    QTimer::singleShot(10, &t.link, [&] { stop.turnOn(); });
    t.receiver.receiveApiFrame(0, 60000);
    EXPECT_TRUE(stop.isOn());
    EXPECT_FALSE(t.state.waitExpired.isOn());
    EXPECT_EQ(t.link.rx[0], hex("83 40"));
}

TEST(ApiFrameReceiver, EepromReplyGoesToWhoeverAsked)
{
    Rx t;
    QByteArray image(256, '\0');
    for (int i = 0; i < 256; ++i)
        image[i] = char(i ^ 0xA5);
    t.link.rx[1] = apiframe::build(0x87, QByteArray(1, '\x02') + image) + apiframe::eepromWriteReply();
    t.receiver.receiveApiFrame(1, 100);
    EXPECT_TRUE(t.rx.eepromReplySeen[1]);
    EXPECT_FALSE(t.rx.eepromReplySeen[0]);
    EXPECT_EQ(t.rx.eepromReply[1], image);
    EXPECT_EQ(t.rx.eepromWriteStatus, 0);
    EXPECT_TRUE(t.link.rx[1].isEmpty());
}

TEST(ApiFrameReceiver, EmptyBufferReturnsAtOnce)
{
    Rx t;
    t.receiver.receiveApiFrame(0, 60000);
    EXPECT_FALSE(t.state.waitExpired.isOn());
}
