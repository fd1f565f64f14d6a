// The QM6430 frame builder and the frame receiver.
#include "support/fakeradiolink.h"

#include "base/eepromimage.h"
#include "base/sharedstate.h"
#include "base/utilities.h"
#include "radio/apiframe.h"
#include "radio/apiframereceiver.h"

#include <QRandomGenerator>

#include <cstdio>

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

TEST(ApiFrameReceiver, NothingInsideAGoodFrameIsReadAsAFrame)
{
    // Payloads that hold whole frames (a transmit status, a reset): a good
    // frame around them is taken whole. A frame whose XOR is wrong may be
    // noise in front of the frames it seems to hold: only its type byte is
    // dropped and the bytes behind it are read again, so the frames inside
    // it are taken.
    const QByteArray inner = apiframe::build(0x82, QByteArray(1, '\0')) + apiframe::reset();
    const QByteArray data = QByteArray(5000 - inner.size(), 'x') + inner;
    QByteArray badXor = apiframe::build(0x83, QByteArray(6, '\0') + mac(4) + data);
    badXor[badXor.size() - 1] = char(0x41); // wrong, and no type byte
    ASSERT_FALSE(checksumMatches(badXor));
    struct Case
    {
        const char *name;
        QByteArray frame;
        QByteArray taken; ///< what the accumulator gets
        bool innerRead;   ///< the status and the reset inside were taken
    };
    const Case cases[] = {
        {"83h of 5,000 data bytes", apiframe::build(0x83, QByteArray(6, '\0') + mac(4) + data), data, false},
        {"83h of 5,000 data bytes, XOR wrong", badXor, {}, true},
        {"83h of a few bytes", apiframe::build(0x83, QByteArray(6, '\0') + mac(4) + inner), inner, false},
        {"85h of 10,011 bytes", apiframe::build(0x85, QByteArray(10011 - inner.size(), 'y') + inner), {}, false},
        {"8Bh of 9,000 bytes", apiframe::build(0x8B, inner + QByteArray(9000, 'z')), {}, false},
        {"our own 81h of 10,011 bytes", apiframe::build(0x81, QByteArray(10011 - inner.size(), 'y') + inner), {}, false},
    };
    for (const Case &c : cases) {
        Rx t;
        t.link.rx[0] = c.frame + apiframe::query();
        EXPECT_EQ(t.receiver.takeFrames(0), c.innerRead ? 3 : 2) << c.name;
        EXPECT_EQ(t.rx.apiTxStatus, c.innerRead ? 1 : 0) << c.name;
        EXPECT_EQ(t.rx.apiResetSeen, c.innerRead) << c.name;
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

namespace {

/// A stream as a test sends it: its bytes, where the good frames lie, and
/// after which bytes the link falls silent (or a waiter's deadline comes).
struct Stream
{
    QByteArray bytes;
    QList<std::pair<qsizetype, qsizetype>> frames; ///< start and size of each good frame
    QList<qsizetype> silences;                     ///< ends of the bytes before each silence
    QList<bool> deadline;                          ///< the silence is a deadline instead
    QByteArray data;                               ///< the 83h data of the good frames, in order
    int goodFrames = 0;

    void noise(const QByteArray &b) { bytes += b; }
    void frame(const QByteArray &f, const QByteArray &payloadData)
    {
        frames.append({bytes.size(), f.size()});
        bytes += f;
        data += payloadData;
        ++goodFrames;
    }
    void silence(bool isDeadline)
    {
        silences.append(bytes.size());
        deadline.append(isDeadline);
    }

    /// A noise byte that, with the bytes behind it, forms a frame with a
    /// good XOR whole before the next silence: a frame no framing without a
    /// start byte can tell from a real one.
    bool noiseFormsAFrame() const
    {
        qsizetype nextFrame = 0;
        qsizetype nextSilence = 0;
        for (qsizetype p = 0; p < bytes.size(); ++p) {
            if (nextFrame < frames.size() && p == frames[nextFrame].first) {
                p += frames[nextFrame].second - 1; // a good frame is never read inside
                ++nextFrame;
                continue;
            }
            while (nextSilence < silences.size() && silences[nextSilence] <= p)
                ++nextSilence;
            const qsizetype until = nextSilence < silences.size() ? silences[nextSilence] : bytes.size();
            const apiframe::Scan s = apiframe::scan(QByteArrayView(bytes).first(until).sliced(p));
            if (s.status == apiframe::Scan::Frame)
                return true;
        }
        return false;
    }
};

} // namespace

TEST(ApiFrameReceiver, StrayBytesNeverCostTheGoodFramesBehindThem)
{
    // Random streams of good frames of 1 to 9,999 data bytes, with stray
    // bytes before and between them (type bytes 81h, 83h, 85h, 8Bh above
    // all, false heads, frames with a wrong XOR, frames cut short), arriving
    // in random pieces on a clock the test moves; each frame is followed by
    // a silence (now and then a waiter's deadline instead). Every good frame
    // is taken once, in order, and nothing else. Left out: streams where
    // stray bytes and the bytes behind them form a frame with a good XOR.
    QRandomGenerator rng(36);
    qint64 now = 0;
    auto bytes = [&rng](qsizetype n) {
        QByteArray b(n, '\0');
        for (char &c : b)
            c = char(rng.bounded(256));
        return b;
    };
    auto dataSize = [&rng] {
        const int pick = int(rng.bounded(10));
        return pick == 0 ? 9999 : pick <= 2 ? 1 + int(rng.bounded(9999)) : 1 + int(rng.bounded(300));
    };
    const quint8 strayTypes[] = {0x81, 0x83, 0x85, 0x8B};
    auto strays = [&] {
        QByteArray b;
        const int n = 1 + int(rng.bounded(4));
        for (int i = 0; i < n; ++i)
            b += char(rng.bounded(4) != 0 ? strayTypes[rng.bounded(4)] : rng.bounded(256));
        return b;
    };
    int rounds = 0;
    int coincidences = 0;
    int goodFrames = 0;
    while (rounds < 400) {
        Stream st;
        const int items = 1 + int(rng.bounded(6));
        for (int i = 0; i < items; ++i) {
            switch (rng.bounded(8)) {
            case 0:
            case 1:
            case 2:
                st.noise(strays());
                break;
            case 3: // a false head: a type byte and any length
                st.noise(QByteArray(1, char(strayTypes[rng.bounded(4)])) + bytes(2));
                break;
            case 4: { // a damaged frame
                QByteArray f = apiframe::build(0x83, bytes(12) + bytes(dataSize()));
                f[f.size() - 1] = char(f.back() ^ (1 + rng.bounded(255)));
                st.noise(f);
                break;
            }
            case 5: // a frame cut short, then the link falls silent
                st.noise(apiframe::build(strayTypes[rng.bounded(4)], bytes(12 + dataSize())).left(1 + rng.bounded(40)));
                st.silence(rng.bounded(4) == 0);
                break;
            default:
                break;
            }
            if (rng.bounded(6) == 0) { // a good frame that gives no data
                const quint8 types[] = {0x85, 0x8B};
                st.frame(apiframe::build(types[rng.bounded(2)], bytes(dataSize())), {});
            } else {
                const QByteArray data = bytes(dataSize());
                st.frame(apiframe::build(0x83, bytes(6) + mac(5) + data), data);
            }
            st.silence(rng.bounded(5) == 0);
        }
        if (rng.bounded(2) == 0) { // strays after the last frame too
            st.noise(strays());
            st.silence(rng.bounded(2) == 0);
        }
        if (st.noiseFormsAFrame()) {
            ++coincidences;
            continue;
        }
        ++rounds;
        goodFrames += st.goodFrames;

        Rx t;
        t.receiver.setClock([&now] { return now; });
        const int silenceMs = t.receiver.silenceMs(0);
        int taken = 0;
        qsizetype at = 0;
        for (qsizetype k = 0; k < st.silences.size(); ++k) {
            const qsizetype end = st.silences[k];
            while (at < end) {
                const qsizetype piece =
                    qMin<qsizetype>(end - at, rng.bounded(3) == 0 ? 1 + rng.bounded(3) : 1 + rng.bounded(3000));
                now += rng.bounded(silenceMs); // a pause shorter than a silence
                t.link.rx[0] += st.bytes.mid(at, piece);
                at += piece;
                taken += t.receiver.takeFrames(0);
            }
            if (st.deadline[k]) {
                taken += t.receiver.takeFramesAtDeadline(0);
            } else {
                now += silenceMs - 1;
                taken += t.receiver.takeFrames(0); // not yet
                now += 1 + rng.bounded(100);
                taken += t.receiver.takeFrames(0);
            }
            ASSERT_TRUE(t.link.rx[0].isEmpty()) << "round " << rounds << ", silence " << k;
        }
        ASSERT_EQ(at, st.bytes.size());
        ASSERT_EQ(taken, st.goodFrames) << "round " << rounds;
        ASSERT_EQ(t.rx.rxAccumulator[0].size(), st.data.size()) << "round " << rounds;
        ASSERT_EQ(t.rx.rxAccumulator[0], st.data) << "round " << rounds;
        EXPECT_EQ(t.rx.apiTxStatus, 0) << "round " << rounds;
        EXPECT_FALSE(t.rx.apiQuerySeen) << "round " << rounds;
        EXPECT_FALSE(t.rx.apiResetSeen) << "round " << rounds;
    }
    // How often stray bytes happened to form a frame with a good XOR.
    ::testing::Test::RecordProperty("streams", rounds);
    ::testing::Test::RecordProperty("goodFrames", goodFrames);
    ::testing::Test::RecordProperty("coincidencesLeftOut", coincidences);
    std::printf("%d streams, %d good frames; %d streams left out where stray bytes formed a frame with a good XOR\n",
                rounds, goodFrames, coincidences);
}

TEST(ApiFrameReceiver, PartialFrameIsWaitedForThroughPausesShorterThanASilence)
{
    // A head waits for the rest of its frame while bytes keep coming and
    // through pauses shorter than a silence; once the link stays silent for
    // a whole silence, it is noise, and the bytes behind it are read again.
    const QByteArray frame = apiframe::build(0x83, QByteArray(6, '\0') + mac(3) + QByteArray(100, 'd'));
    qint64 now = 0;
    Rx t;
    t.receiver.setClock([&now] { return now; });
    const int silence = t.receiver.silenceMs(0);
    EXPECT_EQ(silence, ApiFrameReceiver::kSilenceMs); // a link without a rate of its own
    t.link.rx[0] = apiframe::query() + frame.left(50);
    EXPECT_EQ(t.receiver.takeFrames(0), 1);
    now += silence - 1;
    EXPECT_EQ(t.receiver.takeFrames(0), 0);
    t.link.rx[0] += frame.mid(50, 20);
    now += silence - 1;
    EXPECT_EQ(t.receiver.takeFrames(0), 0);
    EXPECT_EQ(t.link.rx[0], frame.left(70)); // kept for the rest
    t.link.rx[0] += frame.mid(70);
    EXPECT_EQ(t.receiver.takeFrames(0), 1);
    EXPECT_EQ(t.rx.rxAccumulator[0], QByteArray(100, 'd'));

    // A stray 83h in front of a whole frame of 10 data bytes: 83 83 16
    // announces 5,763 bytes. The false head is waited for until the silence,
    // then dropped, and the frame behind it is taken.
    const QByteArray ten = apiframe::build(0x83, QByteArray(6, '\0') + mac(3) + "0123456789");
    ASSERT_EQ(ten.left(3), hex("83 16 00"));
    t.rx.rxAccumulator[0].clear();
    t.link.rx[0] = QByteArray(1, '\x83') + ten;
    EXPECT_EQ(t.receiver.takeFrames(0), 0);
    now += silence - 1;
    EXPECT_EQ(t.receiver.takeFrames(0), 0);
    now += 1;
    EXPECT_EQ(t.receiver.takeFrames(0), 1);
    EXPECT_EQ(t.rx.rxAccumulator[0], "0123456789");
    EXPECT_TRUE(t.link.rx[0].isEmpty());

    // The same at a waiter's deadline, before any silence.
    t.rx.rxAccumulator[0].clear();
    t.link.rx[0] = QByteArray(1, '\x83') + ten;
    EXPECT_EQ(t.receiver.takeFrames(0), 0);
    EXPECT_EQ(t.receiver.takeFramesAtDeadline(0), 1);
    EXPECT_EQ(t.rx.rxAccumulator[0], "0123456789");
}

TEST(ApiFrameReceiver, SilenceGrowsWithTheByteTimeOfASlowLink)
{
    struct SlowLink : FakeRadioLink
    {
        double ms = 0;
        double byteTimeMs(int) const override { return ms; }
    };
    SharedState state;
    SlowLink link;
    ApiReceiveState rx;
    ApiFrameReceiver receiver(&link, &state, &rx);
    // 50 ms and four byte times: none over TCP, 115,200 and 1,200 baud, a slow line.
    const std::pair<double, int> cases[] = {{0, 50}, {10.0 / 115.2, 51}, {11.0 / 1.2, 87}, {100, 450}};
    for (const auto &[byteMs, silence] : cases) {
        link.ms = byteMs;
        EXPECT_EQ(receiver.silenceMs(0), silence) << byteMs;
    }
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
