// The QM6430 frame builder and the frame receiver.
#include "support/fakeradiolink.h"

#include "base/eepromimage.h"
#include "base/sharedstate.h"
#include "radio/apiframe.h"
#include "radio/apiframereceiver.h"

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

TEST(ApiFrameReceiver, DataFramesOfEveryLengthTheFieldCarries)
{
    // The range test sends API data up to 65,523 bytes: every such frame,
    // coming back as an 83h frame, is taken whole.
    for (const int n : {0, 4084, 4085, 4096, 5000, 9999, 65523}) {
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
        {"85h of 65,535 bytes", apiframe::build(0x85, QByteArray(0xFFFF - inner.size(), 'y') + inner), {}},
        {"8Bh of 9,000 bytes", apiframe::build(0x8B, inner + QByteArray(9000, 'z')), {}},
        {"our own 81h of 65,535 bytes", apiframe::build(0x81, QByteArray(0xFFFF - inner.size(), 'y') + inner), {}},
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
