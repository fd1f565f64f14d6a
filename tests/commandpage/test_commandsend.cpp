// Send Comm against the module simulator over TCP and a pseudo-terminal:
// with and without AT command mode, the end-of-send action of Timer4
// (leaving command mode or the soft reset CC FF) restarted by replies, and
// the reply dumps.
#include "commandwindow.h"

#include "base/timers.h"
#include "radio/radiostatus.h"

#include <memory>
using namespace veltrio;
using namespace veltrio::test;

namespace {

const QByteArray kEnter("AT+++\r");
const QByteArray kExit("\xCC" "ATO\r");
const QByteArray kReset("\xCC\xFF");
const QByteArray kRead4 = QByteArray::fromHex("ccc00004");

/// Timer4 as it stood each time a reply arrived on Port 1.
struct Timer4AtReplies
{
    explicit Timer4AtReplies(CommandWindow &w)
    {
        QObject::connect(w.sender(), &CommandSender::replyChanged, &context, [this, &w](int port) {
            if (port == 0)
                seen.append(w.timer4()->isActive() ? w.timer4()->interval() : -1);
        });
    }
    QObject context;
    QList<int> seen;
};

/// The reply bytes of the dump's rows (the header line left out).
QByteArray dumpBytes(const QString &dump)
{
    QByteArray out;
    const QStringList lines = dump.split(QLatin1Char('\n'));
    for (const QString &line : lines.mid(1))
        out += QByteArray::fromHex(line.mid(5).toLatin1());
    return out;
}

class CommandSend : public ::testing::TestWithParam<Transport>
{
};

TEST_P(CommandSend, WithoutCommandModeTheCommandGoesOutAlone)
{
    CommandWindow w(QM7380, GetParam());
    Timer4AtReplies timer4(w);
    w.useRow(4, "ccc00004");
    w.send();
    EXPECT_TRUE(w.timer4()->isActive());
    EXPECT_EQ(w.timer4()->interval(), CommandSender::kSendWaitMs);
    EXPECT_EQ(w.state().commandModeState, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dumpBytes(w.dump(0)).size() == 7; }, CommandWindow::kWaitMs))
        << w.dump(0).toStdString();
    EXPECT_TRUE(w.dump(0).startsWith(QStringLiteral("       0  1  2")));
    EXPECT_TRUE(dumpBytes(w.dump(0)).startsWith(QByteArray::fromHex("cc0004")));
    EXPECT_TRUE(w.dump(1).isEmpty());
    // The reply restarted Timer4 with 500 ms; its tick has nothing to do.
    ASSERT_FALSE(timer4.seen.isEmpty());
    EXPECT_EQ(timer4.seen.last(), CommandSender::kReplyPauseMs);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.timer4()->isActive(); }, CommandWindow::kWaitMs));
    // A second send shows that nothing went out in between.
    w.send();
    w.hears(kRead4 + kRead4);
}

TEST_P(CommandSend, CommandModeIsEnteredAndLeftAfterTheReplies)
{
    CommandWindow w(QM7310, GetParam());
    Timer4AtReplies timer4(w);
    w.tick("Check1", true);
    w.useRow(0, "ccc00004");
    w.send();
    EXPECT_EQ(w.state().commandModeState, 1);
    EXPECT_EQ(w.timer4()->interval(), CommandSender::kSendWaitMs);
    ASSERT_TRUE(w.hears(kEnter + kRead4 + kExit));
    EXPECT_EQ(w.state().commandModeState, 0);
    // Only the command's own reply is shown: the command-mode replies
    // belonged to their exchanges.
    const QByteArray reply = dumpBytes(w.dump(0));
    EXPECT_EQ(reply.size(), 7) << reply.toHex(' ').constData();
    EXPECT_TRUE(reply.startsWith(QByteArray::fromHex("cc0004")));
    EXPECT_EQ(timer4.seen.value(0), CommandSender::kReplyPauseMs);
    EXPECT_TRUE(w.radio.messages.texts.isEmpty());
}

TEST_P(CommandSend, ResetReplacesLeavingCommandMode)
{
    CommandWindow w(QM7310, GetParam());
    w.tick("Check1", true);
    w.tick("Check5", true);
    w.useRow(0, "ccc00004");
    w.send();
    EXPECT_EQ(w.state().commandModeState, 2);
    ASSERT_TRUE(w.hears(kEnter + kRead4 + kReset));
    // The module answers the reset; the answer joins the reply.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dumpBytes(w.dump(0)).endsWith(kReset); }, CommandWindow::kWaitMs));
    EXPECT_EQ(dumpBytes(w.dump(0)).size(), 9);
    EXPECT_EQ(w.state().commandModeState, 0);
}

INSTANTIATE_TEST_SUITE_P(Links, CommandSend, ::testing::Values(Transport::Tcp, Transport::Pty),
                         [](const auto &info) { return std::string(transportName(info.param)); });

TEST(CommandSendFaults, FailedCommandModeSendsNothingElse)
{
    CommandWindow w(QM7310, Transport::Tcp, {QStringLiteral("--silent")});
    auto *box = w.radio.get<QPlainTextEdit>(QStringLiteral("Text_Comm_Rx_0"));
    box->setPlainText(QStringLiteral("earlier reply"));
    w.tick("Check1", true);
    w.useRow(0, "ccc00004");
    w.send();
    EXPECT_EQ(w.radio.messages.texts, QStringList{QString::fromLatin1(kEnterCommandModeFailed)});
    EXPECT_EQ(w.state().commandModeState, 0);
    EXPECT_FALSE(w.timer4()->isActive());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("earlier reply"));
    EXPECT_EQ(w.state().radioStatus, RadioStatusCode::Success); // no trace for Read Radio
    w.hears(kEnter);
}

TEST(CommandSendFaults, Qm6430CommandsCarryTheirChecksum)
{
    CommandWindow w(QM6430, Transport::Tcp);
    w.useRow(2, "cc0041");
    w.send();
    w.hears(QByteArray::fromHex("cc00418d"));
}

TEST(CommandSendFaults, EmptyAndBrokenRowsSendNothing)
{
    CommandWindow w(QM7310, Transport::Tcp);
    w.tick("Check1", true);
    w.radio.get<QRadioButton>(QStringLiteral("Option1_7"))->setChecked(true);
    w.radio.get<QLineEdit>(QStringLiteral("Text8_7"))->setText(QStringLiteral("  "));
    w.send();
    EXPECT_FALSE(w.timer4()->isActive());
    EXPECT_EQ(w.state().commandModeState, 0);
    EXPECT_TRUE(w.radio.messages.texts.isEmpty());

    w.radio.get<QLineEdit>(QStringLiteral("Text8_7"))->setText(QStringLiteral("4G   "));
    w.send();
    EXPECT_EQ(w.radio.messages.texts, QStringList{QString::fromLatin1(kBadCommandRowMessage)});
    EXPECT_FALSE(w.timer4()->isActive());
    // The next good row goes out alone: nothing was sent before it.
    w.tick("Check1", false);
    w.useRow(7, "41");
    w.send();
    w.hears(QByteArray("A"));
}

TEST(CommandSendFaults, ClearEmptiesBothReplies)
{
    CommandWindow w(QM7380, Transport::Tcp);
    w.useRow(0, "ccc00002");
    w.send();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.dump(0).isEmpty(); }, CommandWindow::kWaitMs));
    w.radio.get<QPushButton>(QStringLiteral("Command11"))->click();
    EXPECT_TRUE(w.dump(0).isEmpty());
    EXPECT_TRUE(w.sender()->reply(0).isEmpty());
}

TEST(CommandSendRadioBusy, EndOfSendWaitsForAnotherOperationAndRunsOnce)
{
    // Each pending action, its tick coming while another radio operation
    // holds the link: it runs after that operation ends, once.
    struct Case { bool commandMode; bool reset; QByteArray before; QByteArray action; };
    const Case cases[] = {
        {false, true, kRead4, kReset},
        {true, false, kEnter + kRead4, kExit},
        {true, true, kEnter + kRead4, kReset},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action.toHex(' ').constData());
        CommandWindow w(QM7310, Transport::Tcp);
        w.tick("Check1", c.commandMode);
        w.tick("Check5", c.reset);
        w.useRow(0, "ccc00004");
        w.send();
        const int pending = w.state().commandModeState;
        ASSERT_NE(pending, 0);
        // Another radio operation starts before Timer4's tick (2000 ms after
        // the send, or 500 ms after a reply).
        auto other = std::make_unique<RadioOperationGuard>(&w.state());
        ASSERT_TRUE(other->acquired());
        // Timer4 ticks while the other operation runs: the action waits.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !w.timer4()->isActive(); }, CommandWindow::kWaitMs));
        EXPECT_TRUE(w.sender()->actionWaiting());
        EXPECT_EQ(w.state().commandModeState, pending);
        ASSERT_TRUE(w.hears(c.before));
        other.reset();
        ASSERT_TRUE(w.hears(c.before + c.action));
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.state().commandModeState == 0; }, CommandWindow::kWaitMs));
        EXPECT_FALSE(w.sender()->actionWaiting());
        // Exactly once: another operation's end brings nothing more, and a
        // plain send shows that nothing went out in between.
        { RadioOperationGuard again(&w.state()); }
        w.tick("Check1", false);
        w.tick("Check5", false);
        w.useRow(1, "41");
        w.send();
        EXPECT_TRUE(w.hears(c.before + c.action + "A"));
    }
}

TEST(CommandSendRadioBusy, SendCommIsLockedWhileAnyRadioOperationRuns)
{
    CommandWindow w(QM7310, Transport::Tcp);
    auto *send = w.radio.get<QPushButton>(QStringLiteral("Button_Send_Comm"));
    EXPECT_TRUE(send->isEnabled());
    {
        RadioOperationGuard other(&w.state());
        ASSERT_TRUE(other.acquired());
        EXPECT_FALSE(send->isEnabled());
        w.useRow(0, "41");
        w.send(); // a click on the locked button does nothing
        EXPECT_FALSE(w.timer4()->isActive());
    }
    EXPECT_TRUE(send->isEnabled());
    w.useRow(1, "42");
    w.send();
    EXPECT_TRUE(w.hears("B"));
}

} // namespace
