// The QM6430 frame builder and the frame receiver.
#include "support/fakeradiolink.h"

#include "base/eepromimage.h"
#include "base/flag.h"
#include "base/utilities.h"
#include "radio/apiframe.h"
#include "radio/apiframereceiver.h"
#include "testpages/rangewaits.h"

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

/// The receiver on a fake link, waited on as the range test waits for frames.
struct Rx
{
    Rx() : receiver(&link, &rx) {}
    FakeRadioLink link;
    ApiReceiveState rx;
    ApiFrameReceiver receiver;
    Flag stop;

    Waiter::Result waitFor(int port, int deadlineMs, const std::function<bool()> &done)
    {
        return rangewaits::forFrames(link, receiver, port, deadlineMs, stop, done);
    }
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
    EXPECT_EQ(t.waitFor(0, 100, [&] { return t.rx.apiTxStatus != 0; }), Waiter::Result::Done);
    EXPECT_EQ(t.rx.apiTxStatus, 1);
    EXPECT_EQ(t.rx.portApiMac[0], mac(7));
    EXPECT_EQ(t.rx.rxAccumulator[0], "hello");
    EXPECT_TRUE(t.link.rx[0].isEmpty());
}

TEST(ApiFrameReceiver, FrameSplitAcrossReceiveEvents)
{
    Rx t;
    const QByteArray frame = apiframe::build(0x83, QByteArray(6, '\0') + mac(2)); // no data
    t.link.arrive(0, frame.left(2));
    t.link.arriveLater(0, frame.mid(2, 5), 5);
    t.link.arriveLater(0, frame.mid(7), 10);
    EXPECT_EQ(t.waitFor(0, 2000, [&] { return !t.rx.portApiMac[0].isEmpty(); }), Waiter::Result::Done);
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
        EXPECT_EQ(t.waitFor(0, 100, [&] { return t.rx.apiQuerySeen; }), Waiter::Result::Done) << c.name;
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
        EXPECT_EQ(t.waitFor(0, 100, [&] { return t.rx.apiResetSeen; }), Waiter::Result::Done) << n;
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

/// One byte's time on the links the receiver meets: a gateway (TCP, no rate
/// of its own), 115,200, 9,600 and 1,200 baud (8N1), and 110 baud.
struct Rate
{
    const char *name;
    double byteMs;
};
const Rate kRates[] = {{"TCP", 0}, {"115200 baud", 10 / 115.2}, {"9600 baud", 10 / 9.6}, {"1200 baud", 10 / 1.2}};

/// The bytes of a frame head that belong to the frame itself whatever it
/// carries: type, length and the fields its type always has.
int ownFields(quint8 type)
{
    int min = 0, max = 0;
    return apiframe::payloadLimits(type, &min, &max) ? 3 + min : 1;
}

/// Whole frames with a right XOR, one after another, from \a from up to
/// exactly \a to: read the simplest way, one apiframe::scan() after another.
bool framesRun(const QByteArray &bytes, qsizetype from, qsizetype to)
{
    qsizetype p = from;
    while (p < to) {
        const apiframe::Scan s = apiframe::scan(QByteArrayView(bytes).first(to).sliced(p));
        if (s.status != apiframe::Scan::Frame)
            return false;
        p += s.size;
    }
    return p == to && to > from;
}

/// A stream as a test sends it: its bytes, where the good frames lie, and
/// where each step of a test ends (its deadline).
struct Stream
{
    QByteArray bytes;
    QList<std::pair<qsizetype, qsizetype>> frames; ///< start and size of each good frame
    QList<qsizetype> stepEnds;                     ///< ends of the bytes of each step
    QList<int> framesBy;                           ///< good frames up to each step's end
    QByteArray data;                               ///< the 83h data of the good frames, in order
    QList<qsizetype> dataBy;                       ///< data bytes up to each step's end

    void noise(const QByteArray &b) { bytes += b; }
    void frame(const QByteArray &f, const QByteArray &payloadData)
    {
        frames.append({bytes.size(), f.size()});
        bytes += f;
        data += payloadData;
    }
    void endStep()
    {
        stepEnds.append(bytes.size());
        framesBy.append(int(frames.size()));
        dataBy.append(data.size());
    }
    bool insideAGoodFrame(qsizetype p) const
    {
        for (const auto &[start, size] : frames) {
            if (p >= start && p < start + size)
                return true;
        }
        return false;
    }

    /// A noise byte that, with the bytes behind it, forms a frame with a
    /// good XOR within its step: a frame no framing without a start byte can
    /// tell from a real one.
    bool noiseFormsAFrame() const
    {
        qsizetype stepStart = 0;
        for (const qsizetype stepEnd : stepEnds) {
            for (qsizetype p = stepStart; p < stepEnd; ++p) {
                if (!insideAGoodFrame(p)
                    && apiframe::scan(QByteArrayView(bytes).first(stepEnd).sliced(p)).status == apiframe::Scan::Frame)
                    return true;
            }
            stepStart = stepEnd;
        }
        return false;
    }

    /// A good frame that pauses for a silence at \a pauses where whole
    /// frames with a right XOR run from inside its own fields to the pause:
    /// to the receiver the frame then looks like a stray head in front of
    /// them.
    bool ownFieldsHoldFramesAtAPause(const QList<qsizetype> &pauses) const
    {
        for (const auto &[start, size] : frames) {
            for (const qsizetype at : pauses) {
                if (at <= start || at >= start + size)
                    continue;
                const qsizetype ownEnd = qMin(start + ownFields(quint8(bytes[start])), at);
                for (qsizetype q = start + 1; q < ownEnd; ++q) {
                    if (framesRun(bytes, q, at))
                        return true;
                }
            }
        }
        return false;
    }
};

/// Brings \a bytes in on a link at the pace of a busy test: \a piece gives
/// the size of each piece and \a pause the time before it. During a long
/// pause the receiver looks whenever its silence would end, as the
/// silence's timer wakes it.
struct Arrival
{
    Rx &t;
    qint64 &now;

    int take(qint64 pauseMs)
    {
        const int silence = t.receiver.silenceMs(0);
        int taken = 0;
        for (qint64 left = pauseMs; left > 0;) {
            const qint64 step = qMin<qint64>(left, qMax(1, silence / 2));
            now += step;
            left -= step;
            taken += t.receiver.takeFrames(0);
        }
        return taken;
    }
};

} // namespace

TEST(ApiFrameReceiver, StrayBytesNeverCostTheGoodFramesBehindThem)
{
    // Random streams of good frames of 1 to 9,999 data bytes, with stray
    // bytes before and between them (type bytes 81h, 83h, 85h, 8Bh above
    // all, false heads, frames with a wrong XOR, frames cut short), on links
    // of every rate, arriving in random pieces on a clock the test moves.
    // The pieces pause anywhere, inside good frames too, now and then for up
    // to ten silences. The stream falls into steps, each ending at a
    // waiter's deadline after all its bytes are in. At each deadline, every
    // good frame so far has been taken once, in order, and nothing else.
    // Left out, and counted: streams where stray bytes and the bytes behind
    // them form a frame with a good XOR, and those where a good frame's own
    // fields start whole frames that run to where it pauses.
    QRandomGenerator rng(41);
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
    int strayFrames = 0;
    int ownFieldFrames = 0;
    int goodFrames = 0;
    int stepsBeforeTheDeadline = 0;
    int steps = 0;
    while (rounds < 400) {
        Stream st;
        const int stepCount = 1 + int(rng.bounded(3));
        for (int step = 0; step < stepCount; ++step) {
            const int items = 1 + int(rng.bounded(4));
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
                case 5: // a frame cut short
                    st.noise(apiframe::build(strayTypes[rng.bounded(4)], bytes(12 + dataSize())).left(1 + rng.bounded(40)));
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
            }
            if (rng.bounded(3) == 0) // strays after the step's last frame
                st.noise(strays());
            st.endStep();
        }

        // The pieces and the pauses before them.
        const Rate rate = kRates[rng.bounded(4)];
        Rx t;
        t.link.byteMs = rate.byteMs;
        const int silence = t.receiver.silenceMs(0);
        QList<std::pair<qsizetype, qint64>> pieces; // size, pause before it
        QList<qsizetype> longPauses;                // where the link falls silent
        {
            qsizetype at = 0;
            qsizetype step = 0;
            while (at < st.bytes.size()) {
                while (st.stepEnds[step] <= at)
                    ++step;
                const qsizetype size = qMin<qsizetype>(st.stepEnds[step] - at,
                                                       rng.bounded(3) == 0 ? 1 + rng.bounded(3) : 1 + rng.bounded(3000));
                const qint64 pause = rng.bounded(8) == 0 ? silence / 2 + rng.bounded(10 * silence) : rng.bounded(silence);
                if (pause >= silence && at > 0)
                    longPauses.append(at);
                pieces.append({size, pause});
                at += size;
            }
        }
        // The silence before each step's deadline counts as a pause too.
        for (const qsizetype end : std::as_const(st.stepEnds))
            longPauses.append(end);
        if (st.noiseFormsAFrame()) {
            ++strayFrames;
            continue;
        }
        if (st.ownFieldsHoldFramesAtAPause(longPauses)) {
            ++ownFieldFrames;
            continue;
        }
        ++rounds;
        goodFrames += int(st.frames.size());

        qint64 now = 0;
        t.receiver.setClock([&now] { return now; });
        Arrival arrive{t, now};
        int taken = 0;
        qsizetype at = 0;
        qsizetype step = 0;
        for (const auto &[size, pause] : std::as_const(pieces)) {
            taken += arrive.take(pause);
            t.link.rx[0] += st.bytes.mid(at, size);
            at += size;
            taken += t.receiver.takeFrames(0);
            // Nothing is taken before its bytes are all in.
            qsizetype whole = 0;
            for (const auto &[start, frameSize] : std::as_const(st.frames))
                whole += start + frameSize <= at ? 1 : 0;
            ASSERT_LE(taken, whole) << "round " << rounds << ", " << rate.name;
            if (at == st.stepEnds[step]) {
                // The link falls silent, for some silences or none, then
                // the step's deadline comes.
                taken += arrive.take(rng.bounded(3) * silence);
                stepsBeforeTheDeadline += taken == st.framesBy[step] ? 1 : 0;
                ++steps;
                taken += t.receiver.takeFramesAtDeadline(0);
                ASSERT_TRUE(t.link.rx[0].isEmpty()) << "round " << rounds << ", step " << step;
                ASSERT_EQ(taken, st.framesBy[step]) << "round " << rounds << ", step " << step << ", " << rate.name;
                ASSERT_EQ(t.rx.rxAccumulator[0], st.data.left(st.dataBy[step]))
                    << "round " << rounds << ", step " << step << ", " << rate.name;
                ++step;
            }
        }
        ASSERT_EQ(at, st.bytes.size());
        EXPECT_EQ(t.rx.apiTxStatus, 0) << "round " << rounds;
        EXPECT_FALSE(t.rx.apiQuerySeen) << "round " << rounds;
        EXPECT_FALSE(t.rx.apiResetSeen) << "round " << rounds;
    }
    ::testing::Test::RecordProperty("streams", rounds);
    ::testing::Test::RecordProperty("goodFrames", goodFrames);
    ::testing::Test::RecordProperty("strayFramesLeftOut", strayFrames);
    ::testing::Test::RecordProperty("ownFieldFramesLeftOut", ownFieldFrames);
    std::printf("%d streams, %d good frames; left out: %d where stray bytes formed a frame with a good XOR, "
                "%d where a frame's own fields started frames running to its pause; %d of %d steps had every "
                "frame before the deadline\n",
                rounds, goodFrames, strayFrames, ownFieldFrames, stepsBeforeTheDeadline, steps);
}

TEST(ApiFrameReceiver, PausesInsideAFrameNeverCostIt)
{
    // A frame cut after 1, 2, 3 or 100 bytes pauses for half a silence to
    // ten silences, then its rest comes, long before any deadline: it is
    // taken, on every link, with and without a stray type byte in front of
    // it (which is dropped). The data hold whole frames and type bytes, as a
    // ping file of API frames does; 200 bytes, and the largest packet.
    for (const int size : {200, 9999}) {
        QByteArray data = QByteArray::fromHex(QByteArray("800000808C00008C83AA").repeated(1000)).left(size);
        data[size / 2] = char(data[size / 2] ^ 1); // so that no stray 83h makes a frame of its first 7,047 bytes
        const QByteArray frame = apiframe::build(0x83, QByteArray(6, '\xFF') + mac(1) + data);
        for (const Rate &rate : kRates) {
            for (const double silences : {0.5, 1.0, 2.0, 4.0, 10.0}) {
                for (const int cut : {1, 2, 3, 100}) {
                    for (const QByteArray &stray : {QByteArray(), QByteArray("\x83", 1)}) {
                        // Were the stray byte to form a frame with a right
                        // XOR with the frame's bytes, any reader would take it.
                        if (!stray.isEmpty())
                            ASSERT_NE(apiframe::scan(stray + frame).status, apiframe::Scan::Frame) << size;
                        const std::string name = std::to_string(size) + " data bytes, " + rate.name
                            + ", pause of " + std::to_string(silences) + " silences after "
                            + std::to_string(cut) + " bytes" + (stray.isEmpty() ? "" : ", stray 83 in front");
                        Rx t;
                        t.link.byteMs = rate.byteMs;
                        qint64 now = 0;
                        t.receiver.setClock([&now] {return now;});
                        Arrival arrive {t, now};
                        int taken = 0;
                        t.link.rx[0] = stray + frame.left(cut);
                        taken += t.receiver.takeFrames(0);
                        taken += arrive.take(qint64(silences * t.receiver.silenceMs(0)));
                        EXPECT_EQ(taken, 0) << name;
                        t.link.rx[0] += frame.mid(cut);
                        taken += t.receiver.takeFrames(0);
                        taken += arrive.take(2 * t.receiver.silenceMs(0));
                        EXPECT_EQ(taken, 1) << name;
                        EXPECT_EQ(t.rx.rxAccumulator[0], data) << name;
                        EXPECT_EQ(t.rx.droppedFrames, stray.size()) << name;
                        EXPECT_TRUE(t.link.rx[0].isEmpty()) << name;
                    }
                }
            }
        }
    }
}

TEST(ApiFrameReceiver, BytesPacedAt110BaudThroughAGatewayAreTaken)
{
    // A gateway whose serial side runs at 110 baud hands over a byte every
    // 91 ms, longer than the silence of a TCP link: every frame is taken.
    for (const int size : {1, 10, 200}) {
        Rx t;
        qint64 now = 0;
        t.receiver.setClock([&now] { return now; });
        Arrival arrive{t, now};
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char(0x80 + i % 16);
        const QByteArray frames = apiframe::build(0x82, QByteArray(1, '\0'))
                                  + apiframe::build(0x83, QByteArray(6, '\xFF') + mac(2) + data);
        int taken = 0;
        for (const char byte : frames) {
            taken += arrive.take(91);
            t.link.rx[0] += byte;
            taken += t.receiver.takeFrames(0);
        }
        EXPECT_EQ(taken, 2) << size;
        EXPECT_EQ(t.rx.apiTxStatus, 1) << size;
        EXPECT_EQ(t.rx.rxAccumulator[0], data) << size;
        EXPECT_EQ(t.rx.droppedFrames, 0) << size;
    }
}

TEST(ApiFrameReceiver, StrayHeadsInFrontOfWholeFramesAreDroppedAfterOneSilence)
{
    // A stray type byte in front of frames that have all come reads their
    // first bytes as its length and seems to start a frame. Once the link
    // has been silent for a silence, the whole frames behind it, beginning
    // inside its length or addresses, show it false: it is dropped and they
    // are taken, not one byte time before. On the sending port the frame
    // behind it is the transmit status.
    const char *const strays[] = {"83", "81", "85", "8B", "84", "87", "83 16", "83 1B 27", "83 85", "85 83",
                                  "81 00 01 00 00 00", "83 10 27 11 22 33 44 55 66 77 88 99 00 01"};
    for (const int size : {10, 244, 9999}) {
        QByteArray data(size, '\0');
        for (int i = 0; i < size; ++i)
            data[i] = char(i * 13);
        const QByteArray dataFrame = apiframe::build(0x83, QByteArray(6, '\xFF') + mac(1) + data);
        const QByteArray status = apiframe::build(0x82, QByteArray(1, '\0'));
        for (const QByteArray &frames : {dataFrame, status, status + dataFrame}) {
            for (const char *text : strays) {
                const QByteArray stray = hex(text);
                const std::string name = std::to_string(size) + " data bytes, " + std::to_string(frames.size())
                                         + " bytes of frames, stray " + text;
                Rx t;
                qint64 now = 0;
                t.receiver.setClock([&now] { return now; });
                t.link.rx[0] = stray + frames;
                int taken = t.receiver.takeFrames(0);
                const int whole = frames == dataFrame || frames == status ? 1 : 2;
                if (taken < whole) {
                    now += t.receiver.silenceMs(0) - 1;
                    EXPECT_EQ(t.receiver.takeFrames(0), 0) << name;
                    now += 1;
                    taken += t.receiver.takeFrames(0);
                }
                EXPECT_EQ(taken, whole) << name;
                EXPECT_TRUE(t.link.rx[0].isEmpty()) << name;
                EXPECT_EQ(t.rx.rxAccumulator[0], frames.contains(dataFrame) ? data : QByteArray()) << name;
                EXPECT_EQ(t.rx.apiTxStatus, frames.startsWith(status) ? 1 : 0) << name;
            }
        }
    }
}

TEST(ApiFrameReceiver, AStrayHeadWhoseFieldsAreAllStraysWaitsForTheDeadline)
{
    // An 85h or 8Bh head has no fields but its length: when stray bytes make
    // that length, the frames behind it begin where frames it carried would,
    // and nothing tells it from such a frame that pauses. It is kept until
    // the deadline, where it is noise and the frames behind it are taken.
    const QByteArray dataFrame = apiframe::build(0x83, QByteArray(6, '\xFF') + mac(1) + "0123456789");
    for (const char *text : {"85 12 01", "8B 00 02 77"}) {
        Rx t;
        qint64 now = 0;
        t.receiver.setClock([&now] { return now; });
        t.link.rx[0] = hex(text) + dataFrame;
        EXPECT_EQ(t.receiver.takeFrames(0), 0) << text;
        now += 10 * t.receiver.silenceMs(0);
        EXPECT_EQ(t.receiver.takeFrames(0), 0) << text;
        EXPECT_EQ(t.receiver.takeFramesAtDeadline(0), 1) << text;
        EXPECT_EQ(t.rx.rxAccumulator[0], "0123456789") << text;
        EXPECT_TRUE(t.link.rx[0].isEmpty()) << text;
    }
}

TEST(ApiFrameReceiver, AFrameWhoseDataHoldsFramesIsWaitedForWhenItPausesAfterOne)
{
    // A ping file of API frames travels inside an 83h frame. When the link
    // pauses right after one of the frames inside, the bytes held end in
    // whole frames with a right XOR, as they would behind a stray head; but
    // they begin in the data, after the frame's own fields, so the frame is
    // waited for and taken whole, and nothing inside it is read as a frame.
    // Only when the frame's own fields (its length, its addresses) start
    // frames that run to the pause can it not be told from a stray head in
    // front of them: such cases are counted, and the random addresses below
    // make them possible.
    QRandomGenerator rng(4141);
    int cases = 0;
    int cannotTell = 0;
    for (int round = 0; round < 300; ++round) {
        QByteArray data;
        QList<qsizetype> innerEnds;
        const int inner = 1 + int(rng.bounded(12));
        const quint8 types[] = {0x80, 0x82, 0x83, 0x84, 0x85, 0x8B, 0x8C, 0xAA};
        for (int i = 0; i < inner; ++i) {
            const quint8 type = types[rng.bounded(8)];
            int min = 0, max = 0;
            apiframe::payloadLimits(type, &min, &max);
            QByteArray payload(min + int(rng.bounded(qMin(max - min, 300) + 1)), '\0');
            for (char &c : payload)
                c = char(rng.bounded(256));
            if (rng.bounded(4) == 0)
                data += char(rng.bounded(256)); // a byte between frames
            data += apiframe::build(type, payload);
            innerEnds.append(data.size());
        }
        data += QByteArray(int(rng.bounded(3)), 'z');
        QByteArray addresses(12, '\0');
        for (char &c : addresses)
            c = char(rng.bounded(4) == 0 ? types[rng.bounded(8)] : rng.bounded(256));
        const QByteArray frame = apiframe::build(0x83, addresses + data);
        const Rate rate = kRates[rng.bounded(4)];
        for (const qsizetype innerEnd : std::as_const(innerEnds)) {
            const qsizetype cut = 15 + innerEnd; // the frame's bytes up to the end of a frame inside it
            if (cut >= frame.size())
                continue;
            ++cases;
            const bool ownFieldsHoldFrames = [&] {
                for (qsizetype q = 1; q < 15; ++q) {
                    if (framesRun(frame.left(cut), q, cut))
                        return true;
                }
                return false;
            }();
            Rx t;
            t.link.byteMs = rate.byteMs;
            qint64 now = 0;
            t.receiver.setClock([&now] { return now; });
            Arrival arrive{t, now};
            t.link.rx[0] = frame.left(cut);
            int taken = t.receiver.takeFrames(0);
            taken += arrive.take(3 * t.receiver.silenceMs(0));
            t.link.rx[0] += frame.mid(cut);
            taken += t.receiver.takeFrames(0);
            taken += t.receiver.takeFramesAtDeadline(0);
            const bool whole = taken == 1 && t.rx.rxAccumulator[0] == data && t.rx.droppedFrames == 0;
            if (ownFieldsHoldFrames) {
                ++cannotTell;
                continue;
            }
            EXPECT_TRUE(whole) << "round " << round << ", cut after " << cut << " bytes: " << taken << " taken, "
                               << t.rx.droppedFrames << " dropped";
        }
    }
    ::testing::Test::RecordProperty("cases", cases);
    ::testing::Test::RecordProperty("cannotTell", cannotTell);
    std::printf("%d pauses after a frame inside a frame; %d where the frame's own fields started frames that ran "
                "to the pause\n",
                cases, cannotTell);
}

TEST(ApiFrameReceiver, SilenceGrowsWithTheByteTimeOfASlowLink)
{
    FakeRadioLink link;
    ApiReceiveState rx;
    ApiFrameReceiver receiver(&link, &rx);
    // 50 ms and four byte times: none over TCP, 115,200 and 1,200 baud, a slow line.
    const std::pair<double, int> cases[] = {{0, 50}, {10.0 / 115.2, 51}, {11.0 / 1.2, 87}, {100, 450}};
    for (const auto &[byteMs, silence] : cases) {
        link.byteMs = byteMs;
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
    EXPECT_EQ(t.waitFor(0, 80, [&] { return t.rx.apiResetSeen; }), Waiter::Result::Done);
    EXPECT_TRUE(t.rx.apiResetSeen);
}

TEST(ApiFrameReceiver, StopDuringTheWait)
{
    Rx t;
    t.link.rx[0] = hex("83 40");
    QTimer::singleShot(10, &t.link, [&] { t.stop.turnOn(); });
    EXPECT_EQ(t.waitFor(0, 60000, [&] { return t.rx.apiTxStatus != 0; }), Waiter::Result::Stopped);
    EXPECT_EQ(t.link.rx[0], hex("83 40"));
}

// At a wait's deadline the bytes the system holds for the link (they came
// while the window was busy) are let in by the link's own receive event
// before the verdict: the frame they complete is taken, not cut at its
// head. A stop while they are let in ends the wait as stopped, for the
// frame receiver's wait and for the range test's scan of received bytes,
// and decides nothing.
TEST(ApiFrameReceiver, BytesHeldAtTheDeadlineAreLetInBeforeTheVerdict)
{
    const QByteArray frame = apiframe::build(0x83, QByteArray(6, '\0') + mac(4) + "late");
    enum class AtTheDeadline { Arrive, Stop };
    for (const AtTheDeadline what : {AtTheDeadline::Arrive, AtTheDeadline::Stop}) {
        for (const bool scan : {false, true}) {
            SCOPED_TRACE(testing::Message() << (what == AtTheDeadline::Arrive ? "arrive" : "stop")
                                            << (scan ? ", scan" : ", frames"));
            Rx t;
            t.link.rx[0] = frame.left(5);
            QByteArray held = frame.mid(5);
            int asked = 0;
            // The system holds the rest until the first look at it, which
            // comes only at the deadline (no silence ends within 40 ms).
            t.link.waiting = [&](int link) -> qint64 {
                ++asked;
                if (link != 0 || held.isEmpty())
                    return 0;
                const qint64 n = held.size();
                QTimer::singleShot(0, &t.link, [&] {
                    if (what == AtTheDeadline::Stop) {
                        t.stop.turnOn();
                    } else {
                        t.link.arrive(0, held);
                        held.clear();
                    }
                });
                return n;
            };
            const auto done = [&] { return !t.rx.rxAccumulator[0].isEmpty(); };
            Waiter::Result result;
            if (!scan) {
                result = t.waitFor(0, 40, done);
            } else {
                rangewaits::Scan s;
                s.take = [&] { t.receiver.takeFrames(0); };
                // The received bytes are work until a slice has looked at them.
                bool found = false;
                s.slice = [&](QDeadlineTimer) { return found = done(); };
                s.workLeft = [&] { return !found && done(); };
                s.atDeadline = [&] { rangewaits::takeFramesAtDeadline(t.link, t.receiver, 0, t.stop); };
                s.frames = &t.receiver;
                result = rangewaits::forScan(t.link, 40, t.stop, s);
            }
            EXPECT_GE(asked, 1);
            if (what == AtTheDeadline::Arrive) {
                EXPECT_EQ(result, Waiter::Result::Done);
                EXPECT_EQ(t.rx.rxAccumulator[0], "late");
                EXPECT_EQ(t.rx.droppedFrames, 0);
            } else {
                EXPECT_EQ(result, Waiter::Result::Stopped);
                EXPECT_TRUE(t.rx.rxAccumulator[0].isEmpty());
                EXPECT_EQ(t.link.rx[0], frame.left(5)); // nothing judged
            }
        }
    }
}

TEST(ApiFrameReceiver, EepromReplyGoesToWhoeverAsked)
{
    Rx t;
    QByteArray image(256, '\0');
    for (int i = 0; i < 256; ++i)
        image[i] = char(i ^ 0xA5);
    t.link.rx[1] = apiframe::build(0x87, QByteArray(1, '\x02') + image) + apiframe::eepromWriteReply();
    EXPECT_EQ(t.waitFor(1, 100, [&] { return t.rx.eepromWriteStatus >= 0; }), Waiter::Result::Done);
    EXPECT_TRUE(t.rx.eepromReplySeen[1]);
    EXPECT_FALSE(t.rx.eepromReplySeen[0]);
    EXPECT_EQ(t.rx.eepromReply[1], image);
    EXPECT_EQ(t.rx.eepromWriteStatus, 0);
    EXPECT_TRUE(t.link.rx[1].isEmpty());
}

TEST(ApiFrameReceiver, AWaitWhoseFrameNeverEndsExpiresAndReadsWhatIsBehindItsHead)
{
    // A head that stays incomplete to the deadline is noise then: the frame
    // behind it is taken before the wait gives its verdict. (An 85h head has
    // no fields but its length, so no silence before the deadline drops it.)
    Rx t;
    t.link.rx[0] = hex("85 40 00") + apiframe::reset();
    EXPECT_EQ(t.waitFor(0, 60, [&] { return t.rx.apiQuerySeen; }), Waiter::Result::Expired);
    EXPECT_TRUE(t.rx.apiResetSeen);
    EXPECT_TRUE(t.link.rx[0].isEmpty());
}
