// The radio exchanges over the program's real links against the module
// simulator, over TCP and over a pseudo-terminal.
#include "modsimprocess.h"

#include "base/products.h"
#include "base/sharedstate.h"
#include "base/waiter.h"
#include "links/links.h"
#include "radio/apiframe.h"
#include "radio/apiframereceiver.h"
#include "radio/commandmode.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::ModsimProcess;

namespace {

enum class Transport { Tcp, Pty };

/// The simulator's pattern image (--image pattern): byte i is i*7+3, with
/// the module's address bytes at its address place.
QByteArray patternImage(int addressAt, const QByteArray &address)
{
    // 256 bytes are filled, each i*7+3 kept to its low byte. For example, i=2 gives 17, and i=0x80
    // gives 899 & 0xFF = 0x83.
    QByteArray ee(256, '\0');
    for (int i = 0; i < 256; ++i)
        ee[i] = char((i * 7 + 3) & 0xFF);
    // Six bytes are replaced by six, so the image stays 256 bytes long.
    ee.replace(addressAt, 6, address);
    return ee;
}

// The explicit length 6 is needed because the address starts with a NUL byte; without it the
// QByteArray would stop there and be empty.
const QByteArray kFirstAddress("\x00\xA8\x3C\x00\x00\x01", 6);
const QByteArray kSecondAddress("\x00\xA8\x3C\x0F\x0F\x0F", 6);

/// The program's side: shared state, the two links and an exchange.
struct Program
{
    // links is built from &state by its member initializer, and adapter from &links. Both are
    // declared before t, so t gets a finished adapter.
    Program() : adapter(&links), t(&adapter, &state, RadioTransaction::kDefaultDeadlineMs) {}

    bool open(int link, Transport transport, const ModsimProcess &sim, int module)
    {
        LinkConfig &c = links.config(link);
        if (transport == Transport::Tcp) {
            c.tcp = true;
            const char *octets[] = {"127", "0", "0", "1"};
            for (int i = 0; i < 4; ++i)
                c.octets[i] = QString::fromLatin1(octets[i]);
            c.tcpPort = QString::number(sim.port(module));
        } else {
            c.tcp = false;
            // The com port number is the link index plus one, and the resolver subtracts one. So
            // link 0 opens paths[0] and link 1 opens paths[1]. The resolver captures this, so it
            // reads the Program's own paths array.
            c.serial.comPort = qint16(link + 1);
            paths[link] = sim.pty(module);
            links.setDeviceResolver([this](int slot) { return paths[slot - 1]; });
        }
        return links.openLink(link);
    }

    bool exchange(int link, const QByteArray &request, const QByteArray &expected, int trailing,
                  QByteArray *reply = nullptr)
    {
        // The RTS level is chosen from the product set in state.
        return t.sendAndExpect(link, commandmode::rtsLevelFor(state.productIndex), request, expected,
                               int(expected.size()) + 1, reply, trailing);
    }

    SharedState state;
    Links links{&state};
    LinksTransactionLink adapter;
    RadioTransaction t;
    QString paths[2];
};

class EndToEnd : public ::testing::TestWithParam<Transport>
{
protected:
    /// The module's front-end, and the pattern image the reads are held against.
    QStringList front(const char *prefix = "") const
    {
        const QString p = QString::fromLatin1(prefix);
        const QStringList image{QStringLiteral("--%1image").arg(p), QStringLiteral("pattern")};
        // With the prefix second-, the same options are addressed to the simulator's second
        // module. Over TCP, port 0 is passed, and the actual port is read back through sim.port.
        return (GetParam() == Transport::Tcp ? QStringList{QStringLiteral("--%1tcp").arg(p), QStringLiteral("0")}
                                             : QStringList{QStringLiteral("--%1pty").arg(p)})
            + image;
    }
};

} // namespace

TEST_P(EndToEnd, CommandModeAndBlockReadPerCcProduct)
{
    // Each product gets a fresh simulator process and a fresh Program.
    for (int product : {int(QM7310), int(QM7380), int(QM6410), int(QM8150), int(QM8110)}) {
        ModsimProcess sim(QStringList{QStringLiteral("--product"), QString::number(product)} + front());
        ASSERT_TRUE(sim.ready());
        Program p;
        p.state.productIndex = product;
        ASSERT_TRUE(p.open(0, GetParam(), sim, 0)) << product;

        EXPECT_TRUE(enterCommandMode(p.t, 0)) << product;
        QByteArray data;
        // This reads 0x40 bytes at 0x80: the head CC 80 40 comes back, followed by 64 data bytes.
        // Those bytes begin with the six address bytes, because the address sits at 0x80.
        EXPECT_TRUE(p.exchange(0, QByteArray("\xCC\xC0\x80\x40"), QByteArray("\xCC\x80\x40"), 64, &data));
        EXPECT_EQ(data, patternImage(0x80, kFirstAddress).mid(0x80, 64)) << product;
        // A block write whose data look like commands, then read back.
        const QByteArray block = QByteArray("AT+++\r\xCC\xFF" "e", 9).leftJustified(64, '\xCC');
        // The block is written at 0x40 and its length is 0x40. The expected reply has no data
        // after it.
        EXPECT_TRUE(p.exchange(0, QByteArray("\xCC\xC1\x40\x40") + block, QByteArray("\x40\x40\xCC"), 0));
        EXPECT_TRUE(p.exchange(0, QByteArray("\xCC\xC0\x40\x40"), QByteArray("\xCC\x40\x40"), 64, &data));
        EXPECT_EQ(data, block) << product;
        EXPECT_TRUE(exitCommandMode(p.t, 0)) << product;
        EXPECT_EQ(p.state.radioStatus, RadioStatusCode::Success) << product;
    }
}

TEST_P(EndToEnd, ConfigurationModePerProduct)
{
    struct Case
    {
        int product;
        int length; // bytes per read
    };
    // QM6490 and QM5910 read one byte per request; the other products read 64.
    for (const Case &c : {Case{QM7310, 64}, Case{QM6410, 64}, Case{QM8150, 64}, Case{QM6490, 1},
                          Case{QM5910, 1}}) {
        ModsimProcess sim(QStringList{QStringLiteral("--product"), QString::number(c.product)} + front());
        ASSERT_TRUE(sim.ready());
        Program p;
        p.state.productIndex = c.product;
        ASSERT_TRUE(p.open(0, GetParam(), sim, 0));
        EXPECT_TRUE(configEnter(p.t, 0)) << c.product;
        // This is a read head for offset 0 with the given length. It is built with an explicit
        // length because it holds a NUL byte, and the reply echoes the same head.
        const QByteArray head = QByteArray("\xC0\x00", 2) + char(c.length);
        QByteArray data;
        EXPECT_TRUE(p.exchange(0, head, head, c.length, &data)) << c.product;
        // The bytes read lie before the address at 0x80, so they are the plain pattern, starting
        // 03 0A 11.
        EXPECT_EQ(data, patternImage(0x80, kFirstAddress).left(c.length)) << c.product;
        const QByteArray write("\xC1\x10\x01\x99", 4);
        EXPECT_TRUE(p.exchange(0, write, write, 0)) << c.product;
        EXPECT_TRUE(configExit(p.t, 0)) << c.product;
        // The pattern byte at 0x10 is 16*7+3 = 0x73, so reading 0x99 shows the write reached the
        // simulator's EEPROM.
        EXPECT_EQ(quint8(sim.eeprom()[0x10]), 0x99) << c.product;
    }
}

TEST_P(EndToEnd, Qm6430RegistersAndFrames)
{
    ModsimProcess sim(QStringList{QStringLiteral("--product"), QStringLiteral("QM6430")} + front());
    ASSERT_TRUE(sim.ready());
    Program p;
    p.state.productIndex = QM6430;
    ASSERT_TRUE(p.open(0, GetParam(), sim, 0));
    // On QM6430 the address sits at 0x28.
    const QByteArray image = patternImage(0x28, kFirstAddress);

    EXPECT_TRUE(enterCommandMode(p.t, 0));
    QByteArray reply;
    // With no expected head, the whole three-byte answer comes back in reply.
    EXPECT_TRUE(p.t.sendAndExpect(0, true, "ATW2D?\r", QByteArray(), 1, &reply, 3));
    EXPECT_EQ(reply, "01\r");
    EXPECT_TRUE(p.t.sendAndExpect(0, true, "ATW0B=0F\r", QByteArray(), 1, &reply, 3));
    EXPECT_EQ(reply, "OK\r");
    EXPECT_TRUE(exitCommandMode(p.t, 0));

    // 257 bytes follow the reply head, and only the first 256 are compared with the image.
    EXPECT_TRUE(p.exchange(0, apiframe::eepromReadRequest(), apiframe::eepromReadReplyHead(), 257, &reply));
    QByteArray expected = image;
    // Register 0B set to 0F above must show up at EEPROM offset 0x0B, where the pattern would be
    // 11*7+3 = 0x50.
    expected[0x0B] = '\x0F';
    EXPECT_EQ(reply.left(256), expected);
    EXPECT_TRUE(p.exchange(0, apiframe::reset(), apiframe::resetReply(), 0));
}

TEST_P(EndToEnd, RemoteReadThroughTheAir)
{
    ModsimProcess sim(QStringList{QStringLiteral("--product"), QStringLiteral("QM7380"),
                                  QStringLiteral("--second-image"), QStringLiteral("pattern")}
                      + front());
    ASSERT_TRUE(sim.ready());
    Program p;
    p.state.productIndex = QM7380;
    ASSERT_TRUE(p.open(0, GetParam(), sim, 0));
    // The last three bytes of this prefix match the last three bytes of kSecondAddress.
    const QByteArray prefix("\xCC\xCC\x0F\x0F\x0F", 5);
    QByteArray data;
    EXPECT_TRUE(p.exchange(0, prefix + QByteArray("\xCC\xC0\xC0\x40"),
                           QByteArray("\xCC\x01") + prefix + QByteArray("\xCC\xC0\x40"), 64, &data));
    // Offset 0xC0 lies past the address, so these bytes are the plain pattern of the second image.
    EXPECT_EQ(data, patternImage(0x80, kSecondAddress).mid(0xC0, 64));
}

TEST_P(EndToEnd, FaultsGiveFailuresNotHangs)
{
    {
        ModsimProcess sim(QStringList{QStringLiteral("--product"), QStringLiteral("QM7310"),
                                      QStringLiteral("--silent")} + front());
        Program p;
        p.state.productIndex = QM7310;
        // A short deadline keeps the silent case quick; the failure must also leave waitExpired
        // on.
        p.t.setDeadlineMs(200);
        ASSERT_TRUE(p.open(0, GetParam(), sim, 0));
        EXPECT_FALSE(enterCommandMode(p.t, 0));
        EXPECT_EQ(p.state.radioStatus, RadioStatusCode::EnterCommandModeFailed);
        EXPECT_TRUE(p.state.waitExpired.isOn());
    }
    {
        // A late answer misses its exchange; its bytes do not spoil the next
        // one. The answer comes long after the deadline, so that even a busy
        // machine sees the deadline pass first.
        ModsimProcess sim(QStringList{QStringLiteral("--product"), QStringLiteral("QM7380"),
                                      QStringLiteral("--late"), QStringLiteral("2000"),
                                      QStringLiteral("--late-at"), QStringLiteral("1")} + front());
        Program p;
        p.state.productIndex = QM7380;
        p.t.setDeadlineMs(200);
        ASSERT_TRUE(p.open(0, GetParam(), sim, 0));
        EXPECT_FALSE(p.exchange(0, QByteArray("\xCC\x0A\x00", 3), QByteArray("\xCC"), 1));
        // The test waits up to ten seconds for at least two late bytes. The next exchange then
        // starts with them still in the buffer, so its success shows the stale bytes are not taken
        // as its reply.
        Waiter late(10000);
        late.wakeOn(&p.adapter, &TransactionLink::rxAppended);
        ASSERT_EQ(late.wait([&] { return p.links.rxBuffer(0).size() >= 2; }), Waiter::Result::Done);
        p.t.setDeadlineMs(RadioTransaction::kDefaultDeadlineMs);
        QByteArray b;
        EXPECT_TRUE(p.exchange(0, QByteArray("\xCC\x0A\x01", 3), QByteArray("\xCC"), 1, &b));
        EXPECT_EQ(b, QByteArray("\x5B"));
    }
    {
        // A garbled reply does not match.
        ModsimProcess sim(QStringList{QStringLiteral("--product"), QStringLiteral("QM6430"),
                                      QStringLiteral("--garble"), QStringLiteral("1")} + front());
        Program p;
        p.state.productIndex = QM6430;
        // With a short deadline the garbled reply fails entry. After the default deadline is
        // restored, a second entry succeeds.
        p.t.setDeadlineMs(200);
        ASSERT_TRUE(p.open(0, GetParam(), sim, 0));
        EXPECT_FALSE(enterCommandMode(p.t, 0));
        p.t.setDeadlineMs(RadioTransaction::kDefaultDeadlineMs);
        EXPECT_TRUE(enterCommandMode(p.t, 0));
    }
}

TEST_P(EndToEnd, ApiRangeTestFramesBetweenTwoModules)
{
    ModsimProcess sim(QStringList{QStringLiteral("--product"), QStringLiteral("QM6430"),
                                  QStringLiteral("--second-module")} + front() + front("second-"));
    ASSERT_TRUE(sim.ready());
    Program p;
    p.state.productIndex = QM6430;
    ASSERT_TRUE(p.open(0, GetParam(), sim, 0));
    ASSERT_TRUE(p.open(1, GetParam(), sim, 1));
    ApiReceiveState rx;
    ApiFrameReceiver receiver(&p.adapter, &rx);

    // Both buffers are cleared first, so only the frames caused by this send are parsed.
    p.links.clearRxBuffer(0);
    p.links.clearRxBuffer(1);
    ASSERT_TRUE(p.links.sendTxData(0, apiframe::sendData(QByteArray(6, '\xFF'), kFirstAddress, "ping 1")));
    Waiter w(2000);
    w.wakeOn(&p.links, &Links::rxAppended);
    // On each arrival, frames are taken from both links. The wait ends when link 0 has a transmit
    // status and link 1 has data. Its result is not checked, so the EXPECTs below report a
    // timeout.
    w.wait([&] {
        receiver.takeFrames(0);
        receiver.takeFrames(1);
        return rx.apiTxStatus != 0 && !rx.rxAccumulator[1].isEmpty();
    });
    EXPECT_EQ(rx.apiTxStatus, 1);
    EXPECT_EQ(rx.rxAccumulator[1], "ping 1");
    // The frame on link 1 carries the first module's address as its source.
    EXPECT_EQ(rx.portApiMac[1], kFirstAddress);

    // The EEPROM reply lands in the receiver's own buffer for the link.
    ASSERT_TRUE(p.links.sendTxData(1, apiframe::eepromReadRequest()));
    Waiter w2(2000);
    w2.wakeOn(&p.links, &Links::rxAppended);
    w2.wait([&] {
        receiver.takeFrames(1);
        return rx.eepromReplySeen[1];
    });
    // The reply is the second module's whole 256-byte image, with its address at 0x28.
    EXPECT_EQ(rx.eepromReply[1], patternImage(0x28, kSecondAddress));
}

// googletest expands instantiations when the tests run, so RangeTestFarEnd, defined below, also
// runs over both transports.
INSTANTIATE_TEST_SUITE_P(Links, EndToEnd, ::testing::Values(Transport::Tcp, Transport::Pty),
                         [](const ::testing::TestParamInfo<Transport> &info) {
                             return info.param == Transport::Tcp ? std::string("Tcp") : std::string("Pty");
                         });

TEST_P(EndToEnd, RangeTestFarEnd)
{
    {
        // QM6490: "UUU:", two length bytes and the data go out of one module;
        // the other gives out the length bytes and the data.
        ModsimProcess sim(QStringList{QStringLiteral("--product"), QStringLiteral("QM6490"),
                                      QStringLiteral("--second-module")} + front() + front("second-"));
        ASSERT_TRUE(sim.ready());
        Program p;
        p.state.productIndex = QM6490;
        ASSERT_TRUE(p.open(0, GetParam(), sim, 0));
        ASSERT_TRUE(p.open(1, GetParam(), sim, 1));
        p.links.clearRxBuffer(1);
        // The explicit length 11 keeps the NUL length byte. The far end must give out exactly 00
        // 05 and hello, which is 7 bytes.
        ASSERT_TRUE(p.links.sendTxData(0, QByteArray("UUU:\x00\x05hello", 11)));
        Waiter w(2000);
        w.wakeOn(&p.links, &Links::rxAppended);
        EXPECT_EQ(w.wait([&] { return p.links.rxBuffer(1).size() >= 7; }), Waiter::Result::Done);
        EXPECT_EQ(p.links.rxBuffer(1), QByteArray("\x00\x05hello", 7));
    }
    {
        // Loop-back: with --echo the far end sends the data back to the sender.
        ModsimProcess sim(QStringList{QStringLiteral("--product"), QStringLiteral("QM7310"),
                                      QStringLiteral("--switch"), QStringLiteral("normal"),
                                      QStringLiteral("--echo")} + front());
        ASSERT_TRUE(sim.ready());
        Program p;
        p.state.productIndex = QM7310;
        ASSERT_TRUE(p.open(0, GetParam(), sim, 0));
        p.links.clearRxBuffer(0);
        // With echo, the 20 bytes come back on the same link they were sent from.
        ASSERT_TRUE(p.links.sendTxData(0, "0123456789ABCDEFGHIJ"));
        Waiter w(2000);
        w.wakeOn(&p.links, &Links::rxAppended);
        EXPECT_EQ(w.wait([&] { return p.links.rxBuffer(0).size() >= 20; }), Waiter::Result::Done);
        EXPECT_EQ(p.links.rxBuffer(0), "0123456789ABCDEFGHIJ");
    }
}
