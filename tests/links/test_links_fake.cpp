// The link layer on fake ports: what a pseudo-terminal or a local socket
// cannot show (lost ports, modem lines, line errors, refusals).
#include "linksfixture.h"

#include "links/linktexts.h"

#include <QTimer>

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::FakeLinks;
using veltrio::test::runEvents;

namespace {
// The texts the link layer hands to messages when a serial port or TCP link cannot be used; they
// are kept as QString so they compare directly with f.messages.texts.
const QString kPortNotOpen = QString::fromLatin1(linktexts::kPortNotOpen);
const QString kTcpUnable = QString::fromLatin1(linktexts::kTcpUnableToOpen);
} // namespace

TEST(LinksSerial, OpenShowsOpenAndUsesTheSettings)
{
    FakeLinks f;
    QSignalSpy panels(&f.links, &Links::panelsEnabledChanged);
    QSignalSpy result(&f.links, &Links::openLinkResult);
    // The settings are edited in place before the open; openLink reads them at the time of the
    // open.
    PortSettingsRecord &s = f.links.config(0).serial;
    s.baud = 115200;
    s.parity = QStringLiteral("E");
    s.dataBits = 7;
    s.stopBits = 1.5f;
    s.comPort = 5;
    // CTS is raised before the open, and the panel then reads Low: the panels show the opposite of
    // the line level, as they do for RTS below.
    f.serial[0]->setCts(true);

    EXPECT_TRUE(f.links.openLink(0));
    ASSERT_EQ(f.serial[0]->opens.size(), 1);
    // Every setting reaches the port unchanged: parity as its letter, stop bits 1.5 as a float,
    // and comPort 5 resolved to /dev/fake5.
    const LinkTarget &t = f.serial[0]->opens.first();
    EXPECT_EQ(t.device, QStringLiteral("/dev/fake5"));
    EXPECT_EQ(t.baud, 115200);
    EXPECT_EQ(t.parity, 'E');
    EXPECT_EQ(t.dataBits, 7);
    EXPECT_EQ(t.stopBits, 1.5f);
    EXPECT_EQ(linktexts::settingsString(s), QStringLiteral("115200,E,7,1.5"));

    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Open"));
    EXPECT_EQ(f.links.status(0).statePanel, QStringLiteral("Port1: Open"));
    EXPECT_EQ(f.links.status(0).ctsPanel, QStringLiteral("CTS Port1: Low"));
    EXPECT_TRUE(f.links.isUsable(0));
    ASSERT_EQ(panels.size(), 1);
    // Argument 0 of panelsEnabledChanged is the link and argument 1 says whether its panels are
    // enabled; openLinkResult carries its result in the same position.
    EXPECT_EQ(panels.at(0).at(1).toBool(), true);
    ASSERT_EQ(result.size(), 1);
    EXPECT_EQ(result.at(0).at(1).toBool(), true);
    EXPECT_TRUE(f.messages.texts.isEmpty());
}

TEST(LinksSerial, OpenFailureShowsUnavailableWithoutAMessage)
{
    FakeLinks f;
    QSignalSpy panels(&f.links, &Links::panelsEnabledChanged);
    // A refused open keeps the port's refusal text as the reason, but it shows no message and
    // leaves stopLoops off; only operations made during a test report to the user.
    f.serial[1]->openable = false;
    f.serial[1]->refusal = QStringLiteral("Permission denied");
    EXPECT_FALSE(f.links.openLink(1));
    EXPECT_EQ(f.links.stateText(1), QStringLiteral("Unavailable"));
    EXPECT_EQ(f.links.status(1).statePanel, QStringLiteral("Port2: Unavailable"));
    EXPECT_EQ(f.links.status(1).reason, QStringLiteral("Permission denied"));
    ASSERT_EQ(panels.size(), 1);
    EXPECT_EQ(panels.at(0).at(0).toInt(), 1);
    EXPECT_FALSE(panels.at(0).at(1).toBool());
    EXPECT_TRUE(f.messages.texts.isEmpty());
    EXPECT_FALSE(f.state.stopLoops.isOn());
}

TEST(LinksSerial, SlotWithoutDeviceOrBadSettingsIsUnavailable)
{
    FakeLinks f;
    // An empty device path stops the open before the port is touched, and the reason names the
    // slot as COM1.
    f.links.setDeviceResolver([](int) { return QString(); });
    EXPECT_FALSE(f.links.openLink(0));
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Unavailable"));
    EXPECT_TRUE(f.links.status(0).reason.contains(QStringLiteral("COM1")));
    EXPECT_TRUE(f.serial[0]->opens.isEmpty());

    FakeLinks g;
    // 9 data bits are rejected before any open is tried, again with no message.
    g.links.config(0).serial.dataBits = 9;
    EXPECT_FALSE(g.links.openLink(0));
    EXPECT_TRUE(g.serial[0]->opens.isEmpty());
    EXPECT_TRUE(g.messages.texts.isEmpty());
}

TEST(LinksSerial, StatesBeforeTheFirstOperation)
{
    FakeLinks f;
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Closed"));
    // Before any operation, stateText says Closed while the panels say Unavailable; each panel's
    // text is pinned exactly as written.
    EXPECT_EQ(f.links.status(0).statePanel, QStringLiteral("Port1: Unavailable"));
    EXPECT_EQ(f.links.status(1).statePanel, QStringLiteral("Port 2: Unavailable"));
    EXPECT_EQ(f.links.status(1).rtsPanel, QStringLiteral("RTS Port2: High"));
    EXPECT_EQ(f.links.status(1).ctsPanel, QStringLiteral("CTS Port2: High"));
    // Closing a link that never opened still says "Closed".
    f.links.closeLink(1);
    EXPECT_EQ(f.links.stateText(1), QStringLiteral("Closed"));
    EXPECT_EQ(f.links.status(1).statePanel, QStringLiteral("Port2: Closed"));
}

// --- recovery after a failed send, read, break or RTS change ---

namespace {

// The operation that meets the lost port in each recovery case.
enum class Op { Send, Read, Break, Rts };

// One row of the recovery table: how the link is lost, which operation then runs, and what should
// follow.
struct RecoveryCase
{
    const char *name;
    Op op;
    bool tcp;
    bool reopens;          // the serial port opens again
    bool expectMessage;    // one message, both stop flags set
    int expectWrites;      // bytes that reached the port (sends)
};

// Each row loses the link and then runs one operation while a test runs. A lost serial port is
// reopened once; a message appears and both stop flags are set only when that reopen fails, except
// for RTS, which stays quiet even when the port is gone.
const RecoveryCase kRecovery[] = {
    {"send, port back: resent once, quietly", Op::Send, false, true, false, 1},
    {"send, port gone: one message", Op::Send, false, false, true, 0},
    {"read, port back: quiet", Op::Read, false, true, false, 0},
    {"read, port gone: one message", Op::Read, false, false, true, 0},
    {"break, port back: quiet, not repeated", Op::Break, false, true, false, 0},
    {"break, port gone: one message", Op::Break, false, false, true, 0},
    {"rts, port gone: quiet", Op::Rts, false, false, false, 0},
    {"tcp send, peer gone: one message", Op::Send, true, false, true, 0},
    {"tcp read, peer gone: one message", Op::Read, true, false, true, 0},
};

} // namespace

TEST(LinksRecovery, Table)
{
    for (const RecoveryCase &c : kRecovery) {
        SCOPED_TRACE(c.name);
        FakeLinks f;
        if (c.tcp) {
            f.useTcp(0);
        } else {
            f.openSerial(0);
            ASSERT_EQ(f.links.stateText(0), QStringLiteral("Open"));
            // lose() drops the fake port without Links knowing; openable decides whether the
            // single reopen succeeds.
            f.serial[0]->lose(); // unplugged behind the program's back
            f.serial[0]->openable = c.reopens;
        }
        // Messages and stop flags are expected only while stopRequested is off.
        f.state.stopRequested.turnOff(); // a test is running
        switch (c.op) {
        // sendTxData returns true only when the data was written after the reopen, the one case
        // with expectWrites set to 1.
        case Op::Send: EXPECT_EQ(f.links.sendTxData(0, QByteArrayLiteral("\x01\x02\xff")), c.expectWrites == 1); break;
        case Op::Read: EXPECT_TRUE(f.links.readRxData(0).isEmpty()); break;
        case Op::Break: f.links.sendBreak(0, 10); break;
        case Op::Rts: f.links.setRtsLine(true, 0); break;
        }
        const QString expectedText = c.tcp ? kTcpUnable : kPortNotOpen;
        EXPECT_EQ(f.messages.texts, c.expectMessage ? QStringList{expectedText} : QStringList{});
        EXPECT_EQ(f.state.stopRequested.isOn(), c.expectMessage);
        EXPECT_EQ(f.state.stopLoops.isOn(), c.expectMessage);
        if (!c.tcp) {
            EXPECT_EQ(f.links.stateText(0), c.reopens ? QStringLiteral("Open") : QStringLiteral("Unavailable"));
            // Exactly two opens: each operation tries the reopen once, never in a loop, whether or
            // not it succeeds.
            EXPECT_EQ(f.serial[0]->opens.size(), 2); // the first open and one re-open
            EXPECT_EQ(f.serial[0]->writes.size(), c.expectWrites);
            if (c.expectWrites) {
                EXPECT_EQ(f.serial[0]->written, QByteArrayLiteral("\x01\x02\xff"));
            }
            // A break whose port came back is not sent again, so no break call reaches the
            // reopened port.
            if (c.op == Op::Break && c.reopens) {
                EXPECT_TRUE(f.serial[0]->breakCalls.isEmpty());
            }
        }
    }
}

TEST(LinksRecovery, SendThatStillFailsAfterTheReopenIsReportedOnce)
{
    FakeLinks f;
    f.openSerial(0);
    // Two failing writes cover the first attempt and the retry after the reopen; the user still
    // gets a single message.
    f.serial[0]->failWrites = 2;
    EXPECT_FALSE(f.links.sendTxData(0, QByteArrayLiteral("AT")));
    EXPECT_EQ(f.messages.texts, QStringList{kPortNotOpen});
    EXPECT_TRUE(f.state.stopLoops.isOn());
}

// --- RTS ---

TEST(LinksRts, ActsOnlyOnAnOpenSerialLink)
{
    // RTS is ignored in every state other than an open serial port: the panel stays High, no RTS
    // or handshaking call reaches the port, and stateChanged is not emitted.
    const char *states[] = {"Unavailable", "Closed", "Connected"};
    for (const char *state : states) {
        SCOPED_TRACE(state);
        FakeLinks f;
        if (QLatin1String(state) == QLatin1String("Unavailable")) {
            f.serial[1]->openable = false;
            f.links.openLink(1);
        } else if (QLatin1String(state) == QLatin1String("Closed")) {
            f.openSerial(1);
            f.links.closeLink(1);
        } else {
            f.useTcp(1);
            f.links.openLink(1);
        }
        ASSERT_EQ(f.links.stateText(1), QString::fromLatin1(state));
        // Counted before setRtsLine, because opening or closing may already have set handshaking;
        // only new calls would count against the test.
        const int handshakes = f.serial[1]->handshakingCalls.size();
        QSignalSpy changed(&f.links, &Links::stateChanged);
        f.links.setRtsLine(true, 1);
        EXPECT_EQ(f.links.status(1).rtsPanel, QStringLiteral("RTS Port2: High"));
        EXPECT_TRUE(f.serial[1]->rtsCalls.isEmpty());
        EXPECT_EQ(f.serial[1]->handshakingCalls.size(), handshakes);
        EXPECT_EQ(changed.size(), 0);
    }
}

TEST(LinksRts, RaisingIsRtsCtsHandshakingAndThePanelSaysLow)
{
    FakeLinks f;
    f.openSerial(0);
    // Raising RTS turns on RTS/CTS handshaking and the panel reads Low; lowering it turns
    // handshaking off and the panel reads High.
    f.links.setRtsLine(true, 0);
    EXPECT_EQ(f.serial[0]->handshaking, Handshaking::RtsCts);
    EXPECT_TRUE(f.serial[0]->rts);
    EXPECT_EQ(f.links.status(0).rtsPanel, QStringLiteral("RTS Port1: Low"));
    f.links.setRtsLine(false, 0);
    EXPECT_EQ(f.serial[0]->handshaking, Handshaking::None);
    EXPECT_FALSE(f.serial[0]->rts);
    EXPECT_EQ(f.links.status(0).rtsPanel, QStringLiteral("RTS Port1: High"));
}

TEST(LinksRts, IsAppliedAgainAfterAReopen)
{
    FakeLinks f;
    f.openSerial(0);
    f.links.setRtsLine(true, 0);
    // The port is lost and its lines are reset, as a freshly opened device would be; the reopen
    // triggered by the send must restore both RTS and handshaking.
    f.serial[0]->lose();
    f.serial[0]->rts = false;
    f.serial[0]->handshaking = Handshaking::None;
    EXPECT_TRUE(f.links.sendTxData(0, QByteArrayLiteral("x")));
    EXPECT_EQ(f.serial[0]->handshaking, Handshaking::RtsCts);
    EXPECT_TRUE(f.serial[0]->rts);
    EXPECT_EQ(f.links.status(0).rtsPanel, QStringLiteral("RTS Port1: Low"));
}

TEST(LinksRts, StoredHandshakingIsUsedUntilRtsIsSet)
{
    FakeLinks f;
    // Handshaking stored before the open is applied when the port opens, and no RTS call is made
    // until setRtsLine.
    f.links.setHandshaking(0, Handshaking::XonXoff);
    f.openSerial(0);
    EXPECT_EQ(f.serial[0]->handshaking, Handshaking::XonXoff);
    EXPECT_TRUE(f.serial[0]->rtsCalls.isEmpty());
}

// --- close ---

TEST(LinksClose, SerialCloseEndsABreakAndHandshakingFirst)
{
    FakeLinks f;
    f.openSerial(0);
    f.links.setRtsLine(true, 0);
    // A break and handshaking are both on before the close; the last break call is false and
    // handshaking is None by the time the port is closed.
    f.serial[0]->setBreak(true);
    f.links.closeLink(0);
    EXPECT_EQ(f.serial[0]->breakCalls.last(), false);
    EXPECT_EQ(f.serial[0]->handshaking, Handshaking::None);
    EXPECT_FALSE(f.serial[0]->isOpen());
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Closed"));
    EXPECT_EQ(f.links.status(0).statePanel, QStringLiteral("Port1: Closed"));
}

TEST(LinksClose, SwitchingKindClosesWhatWasOpen)
{
    FakeLinks f;
    f.openSerial(0);
    // The kind flips to TCP before the close, yet closeLink still closes the serial port that is
    // open.
    f.links.config(0).tcp = true; // the option changes first, then the link closes
    f.links.closeLink(0);
    EXPECT_FALSE(f.serial[0]->isOpen());
}

// --- receive events ---

TEST(LinksReceive, AnEventOfOneSerialLinkCollectsBoth)
{
    FakeLinks f;
    f.openSerial(0);
    f.openSerial(1);
    QSignalSpy appended(&f.links, &Links::rxAppended);
    // Port 2's bytes wait without an event of their own; port 1's event reads both ports, so both
    // buffers fill and rxAppended fires once per link.
    f.serial[1]->preload(QByteArrayLiteral("two"));
    f.serial[0]->feed(QByteArrayLiteral("one\x80\xff"));
    EXPECT_EQ(f.links.rxBuffer(0), QByteArrayLiteral("one\x80\xff"));
    EXPECT_EQ(f.links.rxBuffer(1), QByteArrayLiteral("two"));
    EXPECT_EQ(appended.size(), 2);
}

TEST(LinksReceive, ReadRxDataTakesWaitingBytesOnce)
{
    FakeLinks f;
    f.openSerial(0);
    f.serial[0]->preload(QByteArrayLiteral("abc"));
    // readRxData takes the waiting bytes and rxChunk holds what that read took; a second read
    // finds nothing and clears both.
    EXPECT_EQ(f.links.readRxData(0), QByteArrayLiteral("abc"));
    EXPECT_EQ(f.links.rxChunk(0), QByteArrayLiteral("abc"));
    EXPECT_TRUE(f.links.readRxData(0).isEmpty());
    EXPECT_TRUE(f.links.rxChunk(0).isEmpty());
}

TEST(LinksReceive, OpenPortKeepsBytesAlreadyWaiting)
{
    FakeLinks f;
    f.serial[0]->preload(QByteArrayLiteral("early"));
    f.links.openPortByHand(0);
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Open"));
    EXPECT_EQ(f.links.rxBuffer(0), QByteArrayLiteral("early"));
}

TEST(LinksReceive, BufferIsCappedKeepingTheNewestBytes)
{
    FakeLinks f;
    // With a cap of 10, the 12 bytes fed drop the two oldest, '0' and '1', and rxDropped counts
    // them.
    f.links.setRxBufferCap(10);
    f.openSerial(0);
    f.serial[0]->feed(QByteArrayLiteral("012345"));
    f.serial[0]->feed(QByteArrayLiteral("6789AB"));
    EXPECT_EQ(f.links.rxBuffer(0), QByteArrayLiteral("23456789AB"));
    EXPECT_EQ(f.links.rxDropped(0), 2);
}

TEST(LinksReceive, CtsChangeRefreshesPanelThreeAndSixOnlyWhenPort2IsOpen)
{
    FakeLinks f;
    f.openSerial(0);
    // Port 2 fails to open, so its CTS change raises no event and its panel keeps High, while port
    // 1's panel follows its own line.
    f.serial[1]->openable = false;
    f.links.openLink(1);
    f.serial[1]->setCts(true); // no event: port 2 is not open
    f.serial[0]->setCts(true);
    EXPECT_EQ(f.links.status(0).ctsPanel, QStringLiteral("CTS Port1: Low"));
    EXPECT_EQ(f.links.status(1).ctsPanel, QStringLiteral("CTS Port2: High"));

    // Once port 2 is open, CTS going false and then true leaves its panel at Low.
    f.serial[1]->openable = true;
    f.links.openLink(1);
    f.serial[1]->setCts(false);
    f.serial[1]->setCts(true);
    EXPECT_EQ(f.links.status(1).ctsPanel, QStringLiteral("CTS Port2: Low"));
    f.serial[0]->setCts(false);
    EXPECT_EQ(f.links.status(0).ctsPanel, QStringLiteral("CTS Port1: High"));
}

TEST(LinksReceive, CtsOfPort2IsShownWhilePort1IsClosed)
{
    // Port 1 on a gateway, Port 2 on a local adapter.
    FakeLinks f;
    // Port 1 is TCP and port 2 serial: port 2's CTS events update only port 2's panel, and port
    // 1's text stays as it was.
    f.useTcp(0);
    f.openSerial(1);
    const QString panel3 = f.links.status(0).ctsPanel;
    f.serial[1]->setCts(true);
    EXPECT_EQ(f.links.status(1).ctsPanel, QStringLiteral("CTS Port2: Low"));
    f.serial[1]->setCts(false);
    EXPECT_EQ(f.links.status(1).ctsPanel, QStringLiteral("CTS Port2: High"));
    EXPECT_EQ(f.links.status(0).ctsPanel, panel3);
}

TEST(LinksReceive, LineErrorsAreReportedOnlyWhileATestRuns)
{
    FakeLinks f;
    f.openSerial(1);
    // stopRequested is still on from the fixture, so even a DCB event gives no lineError and no
    // message.
    QSignalSpy errors(&f.links, &Links::lineError);
    f.serial[1]->raiseLineEvent(LineEvent::Framing);
    f.serial[1]->raiseLineEvent(LineEvent::Dcb);
    EXPECT_EQ(errors.size(), 0);
    EXPECT_TRUE(f.messages.texts.isEmpty());

    f.state.stopRequested.turnOff();
    // Each reportable event code with the text lineError carries for it.
    struct { int code; const char *text; } table[] = {
        {LineEvent::Framing, "Framing Error.  Check baud rate."},
        {LineEvent::Overrun, "Overrun Error.  Shut down other programs that are running."},
        {LineEvent::RxOverflow, "Receive buffer overflow."},
        {LineEvent::Parity, "Parity error.  Check parity settings."},
        {LineEvent::TxFull, "Transmit buffer full."},
    };
    for (const auto &row : table) {
        f.serial[1]->raiseLineEvent(row.code);
        ASSERT_FALSE(errors.isEmpty());
        // Argument 0 of lineError is the link and argument 2 is the text.
        const QList<QVariant> args = errors.takeLast();
        EXPECT_EQ(args.at(0).toInt(), 1);
        EXPECT_EQ(args.at(2).toString(), QString::fromLatin1(row.text));
    }
    // Break, the other codes listed and an unknown value all raise no lineError.
    for (int quiet : {LineEvent::Break, 2, 4, 5, 6, 7, 1, 9999}) {
        f.serial[1]->raiseLineEvent(quiet);
        EXPECT_TRUE(errors.isEmpty()) << quiet;
    }
    // A DCB event goes to messages, not to lineError.
    f.serial[1]->raiseLineEvent(LineEvent::Dcb);
    EXPECT_EQ(f.messages.texts, QStringList{QStringLiteral("DCB error")});
}

// --- break ---

TEST(LinksBreak, HoldsForItsOwnTimeAndEndsOnStop)
{
    FakeLinks f;
    f.openSerial(0);
    f.state.stopRequested.turnOff();
    // A 30 ms break is turned on and then off, and waitExpired shows that its deadline passed.
    f.links.sendBreak(0, 30);
    EXPECT_EQ(f.serial[0]->breakCalls, (QList<bool>{true, false}));
    EXPECT_TRUE(f.state.waitExpired.isOn());

    // Stop already pressed: the break lasts one check only, its deadline never passes.
    f.state.stopRequested.turnOn();
    f.serial[0]->breakCalls.clear();
    f.links.sendBreak(0, 60000);
    EXPECT_EQ(f.serial[0]->breakCalls, (QList<bool>{true, false}));
    EXPECT_FALSE(f.state.waitExpired.isOn());

    // Stop pressed during the break ends it before its deadline.
    f.state.stopRequested.turnOff();
    bool breakOnAtStop = false;
    // Stop is pressed 20 ms in, while sendBreak waits with events running; breakOnAtStop shows the
    // break was still on at that moment.
    QTimer::singleShot(20, [&] {
        breakOnAtStop = f.serial[0]->isBreakOn();
        f.state.stopRequested.turnOn();
    });
    f.serial[0]->breakCalls.clear();
    f.links.sendBreak(0, 60000);
    EXPECT_TRUE(breakOnAtStop);
    EXPECT_EQ(f.serial[0]->breakCalls, (QList<bool>{true, false}));
    EXPECT_FALSE(f.state.waitExpired.isOn());
}

TEST(LinksBreak, NothingOnATcpLink)
{
    FakeLinks f;
    f.useTcp(0);
    f.links.sendBreak(0, 10);
    EXPECT_TRUE(f.serial[0]->breakCalls.isEmpty());
    EXPECT_TRUE(f.messages.texts.isEmpty());
}

// --- TCP on the fake ---

TEST(LinksTcpFake, PeerClosingIsShownAtOnceAndItsLastBytesAreKept)
{
    FakeLinks f;
    f.useTcp(0);
    ASSERT_TRUE(f.links.openLink(0));
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Connected"));
    EXPECT_EQ(f.links.status(0).statePanel, QStringLiteral("Port1: Connected"));
    EXPECT_TRUE(f.links.isUsable(0));
    // The peer's last bytes are queued before it goes; the link shows Closed at once and the bytes
    // still reach the buffer.
    f.tcp[0]->preload(QByteArrayLiteral("last words"));
    f.tcp[0]->lose();
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Closed"));
    EXPECT_EQ(f.links.status(0).statePanel, QStringLiteral("Port1: Closed"));
    EXPECT_EQ(f.links.rxBuffer(0), QByteArrayLiteral("last words"));
    f.state.stopRequested.turnOff();
    // A send during a test then finds the link closed and shows the TCP message.
    EXPECT_FALSE(f.links.sendTxData(0, QByteArrayLiteral("x")));
    EXPECT_EQ(f.messages.texts, QStringList{kTcpUnable});
}

TEST(LinksTcpFake, ConnectionThatNeverComesUpEndsClosedAfterItsDeadline)
{
    FakeLinks f;
    f.useTcp(1);
    // The gateway never answers, so the connect wait runs out; the reason gives the 2000 ms
    // deadline, the RTS panel is untouched, and no message appears because no test runs.
    f.tcp[1]->answers = false;
    f.links.status(1); // panels untouched by TCP
    const QString rts = f.links.status(1).rtsPanel;
    EXPECT_FALSE(f.links.openLink(1));
    EXPECT_TRUE(f.state.waitExpired.isOn());
    EXPECT_EQ(f.links.stateText(1), QStringLiteral("Closed"));
    EXPECT_EQ(f.links.status(1).statePanel, QStringLiteral("Port2: Closed"));
    EXPECT_EQ(f.links.status(1).rtsPanel, rts);
    EXPECT_EQ(f.links.status(1).reason, QStringLiteral("No answer within 2000 ms."));
    EXPECT_TRUE(f.messages.texts.isEmpty());
}

TEST(LinksTcpFake, OpenPortPressedAgainWhileConnectingLetsTheConnectionComeUp)
{
    FakeLinks f;
    f.useTcp(0);
    // The second press is handled inside the first one's wait, before the gateway answers.
    QTimer::singleShot(0, &f.links, [&] { f.links.openPortByHand(0); });
    f.links.openPortByHand(0);
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Connected"));
    // Only one connect was made: the second press, arriving during the wait, did not start
    // another.
    EXPECT_EQ(f.tcp[0]->opens.size(), 1);
    EXPECT_TRUE(f.messages.texts.isEmpty());
}

TEST(LinksTcpFake, ClosePortWhileConnectingEndsClosedWithoutAFailureReason)
{
    FakeLinks f;
    f.useTcp(0);
    // closeLink runs inside openLink's wait; the open returns false, with no reason and
    // waitExpired still off.
    QTimer::singleShot(0, &f.links, [&] { f.links.closeLink(0); });
    EXPECT_FALSE(f.links.openLink(0));
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Closed"));
    EXPECT_TRUE(f.links.status(0).reason.isEmpty()) << f.links.status(0).reason.toStdString();
    EXPECT_FALSE(f.state.waitExpired.isOn());
}

TEST(LinksTcpFake, AddressIsCheckedBeforeConnecting)
{
    // Each octet must be a decimal number from 0 to 255 and the port a number from 1 to 65535;
    // empty, non-numeric and negative values are refused with a reason.
    struct { const char *octets[4]; const char *port; bool ok; } table[] = {
        {{"192", "168", "0", "11"}, "2101", true},
        {{"010", "0", "0", "1"}, "1", true},     // leading zeros are decimal
        {{"255", "255", "255", "255"}, "65535", true},
        {{"256", "0", "0", "1"}, "2101", false},
        {{"1", "2", "3", ""}, "2101", false},
        {{"1", "2", "3", "x"}, "2101", false},
        {{"1", "2", "3", "-1"}, "2101", false},
        {{"1", "2", "3", "4"}, "0", false},
        {{"1", "2", "3", "4"}, "65536", false},
        {{"1", "2", "3", "4"}, "", false},
    };
    for (const auto &row : table) {
        LinkConfig c;
        for (int k = 0; k < 4; ++k)
            c.octets[k] = QString::fromLatin1(row.octets[k]);
        c.tcpPort = QString::fromLatin1(row.port);
        QString reason;
        const auto target = linktexts::tcpTarget(c, &reason);
        EXPECT_EQ(target.has_value(), row.ok) << row.octets[0] << "." << row.octets[3] << ":" << row.port;
        if (!row.ok) {
            EXPECT_FALSE(reason.isEmpty());
        }
    }
    // Only the first and last octets are set; the other two keep LinkConfig's values, giving
    // 10.168.0.7.
    LinkConfig c;
    c.octets[0] = QStringLiteral("010");
    c.octets[3] = QStringLiteral("007");
    EXPECT_EQ(linktexts::tcpTarget(c, nullptr)->host.toString(), QStringLiteral("10.168.0.7"));

    FakeLinks f;
    f.useTcp(0);
    // A bad octet stops the open before any connect is tried, and leaves a reason.
    f.links.config(0).octets[2] = QStringLiteral("300");
    EXPECT_FALSE(f.links.openLink(0));
    EXPECT_TRUE(f.tcp[0]->opens.isEmpty());
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Closed"));
    EXPECT_FALSE(f.links.status(0).reason.isEmpty());
}

// --- re-open requests of the PC Settings page ---

TEST(LinksReopen, SeveralRequestsOpenOnceAndAnOperationOpensFirst)
{
    FakeLinks f;
    // Five requests made before events run collapse into one reopen, and a second pass of events
    // opens nothing more.
    for (int k = 0; k < 5; ++k)
        f.links.requestReopen(0);
    EXPECT_TRUE(f.serial[0]->opens.isEmpty());
    runEvents();
    EXPECT_EQ(f.serial[0]->opens.size(), 1);
    runEvents();
    EXPECT_EQ(f.serial[0]->opens.size(), 1);

    f.links.config(0).serial.baud = 9600;
    f.links.requestReopen(0);
    // A send while a reopen is pending opens the port first with the new baud; the pending request
    // then does nothing.
    EXPECT_TRUE(f.links.sendTxData(0, QByteArrayLiteral("now")));
    ASSERT_EQ(f.serial[0]->opens.size(), 2);
    EXPECT_EQ(f.serial[0]->opens.last().baud, 9600);
    runEvents();
    EXPECT_EQ(f.serial[0]->opens.size(), 2);

    // A close in between wins.
    f.links.requestReopen(0);
    f.links.closeLink(0);
    runEvents();
    EXPECT_EQ(f.serial[0]->opens.size(), 2);
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Closed"));
}

TEST(LinksRangeTest, DsrOutputCountAndDiscard)
{
    FakeLinks f;
    // dsr is false before the port opens; once open, dsr and outputCount come from the port, and
    // discardOutput brings the count to 0.
    EXPECT_FALSE(f.links.dsr(0));
    f.openSerial(0);
    f.serial[0]->setDsr(true);
    f.serial[0]->setOutputCount(42);
    EXPECT_TRUE(f.links.dsr(0));
    EXPECT_EQ(f.links.outputCount(0), 42);
    f.links.discardOutput(0);
    EXPECT_EQ(f.links.outputCount(0), 0);
}
