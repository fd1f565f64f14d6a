// Save Settings' sequence against a simulated gateway, timed by a clock the
// test moves: write, DHCP, restart, poll until the gateway answers again.
#include "simfixture.h"

#include "base/flag.h"
#include "gateway/gatewaysave.h"
#include "gateway/gatewaytexts.h"
#include "support/recordingmessages.h"

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::macOf;
using veltrio::test::simGateway;

namespace {

// Wires a GatewaySave to an AddpClient aimed at two simulated gateways, with a clock and a pause
// that the test drives, so no real time passes.
struct Save
{
    test::SimGateways gateways;
    test::RecordingMessages messages;
    AddpClient client;
    Flag stop;
    GatewaySave save{&client, &messages, &stop};
    // The clock starts at 1000, yet progress begins at 0, so progress follows the time elapsed
    // since the start.
    qint64 now = 1000;
    qint64 step = 500; ///< what each pause moves the clock on
    QList<int> progress;
    int pauses = 0;

    // pollDeadlineMs defaults to 2000. Tests of silent gateways pass 50 so that each unanswered
    // poll ends quickly.
    explicit Save(int pollDeadlineMs = 2000)
    {
        gateways.sim.devices = {simGateway(1), simGateway(2)};
        client.setTarget(gateways.target());
        GatewaySave::Timing t;
        t.pollDeadlineMs = pollDeadlineMs;
        save.setTiming(t);
        save.setClock([this] { return now; });
        save.setPause([this](int ms) {
            // Every pause the save makes must ask for 500 ms; each one moves the clock on by step.
            EXPECT_EQ(ms, 500);
            ++pauses;
            now += step;
        });
        save.progress = [this](int p) { progress << p; };
    }

    GatewaySaveRequest request(int n, const char *password = "qtnr") const
    {
        GatewaySaveRequest r;
        r.mac = macOf(simGateway(n));
        r.ip = addressFromOctets(10, 0, 0, 9);
        r.mask = addressFromOctets(255, 255, 0, 0);
        r.gateway = addressFromOctets(10, 0, 0, 1);
        r.password = password;
        return r;
    }

    // Devices are numbered from 1, so device(n) matches simGateway(n).
    const gatewaysim::Device &device(int n) const { return gateways.sim.devices[n - 1]; }
};

} // namespace

TEST(GatewaySave, WritesRestartsAndReportsTheGatewayAnsweringAgain)
{
    Save s;
    GatewayRecord current;
    EXPECT_EQ(s.save.run(s.request(2), &current), GatewaySave::Outcome::Saved);
    // Addresses, DHCP off, restart, then a search for that gateway alone.
    EXPECT_EQ(s.gateways.sim.requestTypes, (QList<int>{3, 7, 5, 1}));
    // Byte 8, the first after the header, is the DHCP request's mode byte, and 0 means off.
    EXPECT_EQ(s.gateways.sim.received[1].mid(8, 1), QByteArray(1, '\0'));
    // The poll's payload is only gateway 2's MAC, so it searches for that gateway alone.
    EXPECT_EQ(s.gateways.sim.received[3].mid(8), s.device(2).mac);
    EXPECT_EQ(s.device(2).ip, QByteArray::fromHex("0a000009"));
    EXPECT_EQ(s.device(2).reboots, 1);
    EXPECT_EQ(s.device(1).reboots, 0);
    // The first poll is answered: reported at once, with the gateway's record.
    EXPECT_EQ(s.pauses, 1);
    // The progress figures fit a 60-second wait: one 500 ms pause is 500 of 60000, which rounds to
    // 1, and the answer then takes progress to 100.
    EXPECT_EQ(s.progress, (QList<int>{0, 1, 100}));
    EXPECT_EQ(s.messages.texts, QStringList{QString::fromLatin1(gatewaytexts::kUpdated)});
    EXPECT_EQ(addressText(current.ip), QStringLiteral("10.0.0.9"));
    EXPECT_EQ(current.mac, macOf(simGateway(2)));
}

TEST(GatewaySave, DhcpChosenStillWritesTheAddressesFirst)
{
    Save s;
    GatewaySaveRequest r = s.request(1);
    r.dhcp = true;
    GatewayRecord current;
    EXPECT_EQ(s.save.run(r, &current), GatewaySave::Outcome::Saved);
    EXPECT_EQ(s.gateways.sim.requestTypes, (QList<int>{3, 7, 5, 1}));
    // With DHCP chosen the mode byte is 1, yet request 3 still wrote the addresses first.
    EXPECT_EQ(s.gateways.sim.received[1].mid(8, 1), QByteArray(1, '\x01'));
    EXPECT_TRUE(s.device(1).dhcp);
    EXPECT_EQ(s.device(1).ip, QByteArray::fromHex("0a000009"));
    EXPECT_TRUE(current.dhcp);
}

TEST(GatewaySave, RefusedWritesStopBeforeTheRestart)
{
    struct Case
    {
        const char *what;
        const char *password;
        bool refuse;
        QList<int> requests;
        const char *answer;
    };
    // Both cases stop after request 3: in one the unit rejects the password, in the other it
    // refuses the settings. Each message quotes the gateway's answer.
    const Case cases[] = {
        {"wrong password", "dbps", false, {3}, "Incorrect Password"},
        {"addresses refused", "qtnr", true, {3}, "Couldn't modify network settings"},
    };
    for (const Case &c : cases) {
        Save s;
        s.gateways.sim.devices[0].refuseSettings = c.refuse;
        GatewayRecord current;
        // 42 marks current so the checks can show that a failed save leaves it unchanged.
        current.ip = 42;
        EXPECT_EQ(s.save.run(s.request(1, c.password), &current), GatewaySave::Outcome::Failed) << c.what;
        EXPECT_EQ(s.gateways.sim.requestTypes, c.requests) << c.what;
        EXPECT_EQ(s.device(1).reboots, 0) << c.what;
        EXPECT_EQ(s.messages.texts, QStringList{gatewaytexts::saveFailed(QString::fromLatin1(c.answer))}) << c.what;
        // No restart means no polling, so no progress is reported.
        EXPECT_TRUE(s.progress.isEmpty()) << c.what;
        EXPECT_EQ(current.ip, 42u) << c.what;
    }
}

TEST(GatewaySave, FailureMessageNamesTheScopeAndTheGatewaysAnswer)
{
    EXPECT_EQ(gatewaytexts::saveFailed(QString()),
              QStringLiteral("Failed to communicate with Lanquay.\r\nMake sure IP Address, Subnet Mask and Gateway "
                             "Address are all within a valid network scope."));
    EXPECT_TRUE(gatewaytexts::saveFailed(QStringLiteral("Incorrect Password"))
                    .endsWith(QStringLiteral("\r\nThe Lanquay answered: Incorrect Password")));
}

TEST(GatewaySave, AGatewaySilentAfterItsRestartTimesOut)
{
    // Nothing is meant to arrive after the restart: the polls wait briefly.
    struct Case
    {
        qint64 step;
        QList<int> progress;
    };
    const Case cases[] = {
        {20000, {0, 33, 67, 100}},
        {25000, {0, 42, 83, 100}}, // the last poll ends beyond the limit: still 100
    };
    for (const Case &c : cases) {
        // Save(50) ends each silent poll after 50 ms, while step moves the clock 20 or 25 seconds
        // at each pause.
        Save s(50);
        s.step = c.step;
        // quietAfterReboot set to -1 keeps the gateway silent for every poll.
        s.gateways.sim.devices[0].quietAfterReboot = -1;
        GatewayRecord current;
        EXPECT_EQ(s.save.run(s.request(1), &current), GatewaySave::Outcome::TimedOut);
        // With step 20000, the pauses at 20, 40 and 60 seconds give 33, 67 and 100. With step
        // 25000 they give 42 and 83, then 75 seconds, which is capped at 100.
        EXPECT_EQ(s.progress, c.progress);
        EXPECT_EQ(s.messages.texts, QStringList{QString::fromLatin1(gatewaytexts::kRebootTimeout)});
        EXPECT_EQ(s.device(1).reboots, 1);
    }
}

TEST(GatewaySave, AGatewayThatAnswersLateIsStillUpdated)
{
    Save s;
    s.step = 30000;
    // With 30-second steps, the unanswered poll at 30 s reports 50, the poll at 60 s is answered
    // and reports 100, and the finish reports 100 again.
    s.gateways.sim.devices[0].quietAfterReboot = 1; // one poll goes unanswered
    GatewayRecord current;
    EXPECT_EQ(s.save.run(s.request(1), &current), GatewaySave::Outcome::Saved);
    EXPECT_EQ(s.progress, (QList<int>{0, 50, 100, 100}));
    EXPECT_EQ(s.messages.texts, QStringList{QString::fromLatin1(gatewaytexts::kUpdated)});

    // Answered by the poll that reaches the limit: the gateway is back, so it
    // is reported updated rather than timed out.
    Save late;
    late.step = 60000;
    late.gateways.sim.devices[0].quietAfterReboot = 0;
    EXPECT_EQ(late.save.run(late.request(1), &current), GatewaySave::Outcome::Saved);
    EXPECT_EQ(late.messages.texts, QStringList{QString::fromLatin1(gatewaytexts::kUpdated)});
}

TEST(GatewaySave, AStopEndsItWithoutAMessage)
{
    Save s(50);
    s.gateways.sim.devices[0].quietAfterReboot = -1;
    // This pause ignores the duration it is asked for and raises the stop flag during the first
    // wait after the restart.
    s.save.setPause([&](int) {
        s.now += 500;
        s.stop.turnOn(); // the window closes during the wait
    });
    GatewayRecord current;
    EXPECT_EQ(s.save.run(s.request(1), &current), GatewaySave::Outcome::Stopped);
    EXPECT_TRUE(s.messages.texts.isEmpty());
}

TEST(GatewaySave, ASocketThatCannotOpenIsReportedAndNothingSent)
{
    Save s;
    s.client.setLocalAddress(QHostAddress(QStringLiteral("192.0.2.1")));
    GatewayRecord current;
    EXPECT_EQ(s.save.run(s.request(1), &current), GatewaySave::Outcome::NotOpened);
    EXPECT_EQ(s.messages.texts, QStringList{QString::fromLatin1(gatewaytexts::kNoHandle)});
    EXPECT_TRUE(s.gateways.sim.received.isEmpty());
}

TEST(GatewaySave, ARefusedRestartIsAFailureWithTheGatewaysAnswer)
{
    Save s;
    s.gateways.sim.devices[0].refuseReboot = true;
    GatewayRecord current;
    current.ip = 42;
    bool windowsUpdated = false;
    // saved is the hook that updates the windows, and a refused restart must not call it.
    s.save.saved = [&](const GatewayRecord &) { windowsUpdated = true; };
    EXPECT_EQ(s.save.run(s.request(1), &current), GatewaySave::Outcome::Failed);
    EXPECT_EQ(s.gateways.sim.requestTypes, (QList<int>{3, 7, 5})); // no polls
    EXPECT_EQ(s.messages.texts, QStringList{gatewaytexts::rebootRefused(QStringLiteral("Reboot refused"))});
    EXPECT_TRUE(s.progress.isEmpty());
    EXPECT_FALSE(windowsUpdated);
    EXPECT_EQ(current.ip, 42u);
}

TEST(GatewaySave, ARestartLeftUnansweredIsJudgedByThePolls)
{
    // A gateway may go down before its answer to the restart is out.
    Save s;
    // The restart gets no answer, and 50 ms keeps that wait short; the outcome then depends on the
    // polls.
    s.client.setReplyDeadlineMs(50); // nothing is meant to arrive
    s.gateways.sim.devices[0].rebootUnanswered = true;
    GatewayRecord current;
    EXPECT_EQ(s.save.run(s.request(1), &current), GatewaySave::Outcome::Saved);
    EXPECT_EQ(s.gateways.sim.requestTypes, (QList<int>{3, 7, 5, 1}));
    EXPECT_EQ(s.messages.texts, QStringList{QString::fromLatin1(gatewaytexts::kUpdated)});
}

TEST(GatewaySave, AGatewayThatDoesNotReportWhatWasWrittenIsNotSaved)
{
    struct Case
    {
        const char *what;
        std::function<void(gatewaysim::Device &)> gateway;
        bool dhcp;
        GatewaySave::Outcome outcome;
        QString reported; ///< what the failure quotes; empty when saved
    };
    // old is what the gateway reports when it ignores the write, and the failure message quotes
    // it.
    const QString old = QStringLiteral("IP Address 192.168.1.11, Subnet Mask 255.255.255.0, Gateway Address "
                                       "192.168.1.1, DHCP off");
    const Case cases[] = {
        {"keeps its old settings", [](gatewaysim::Device &d) { d.ignoreSettings = true; }, false,
         GatewaySave::Outcome::NotApplied, old},
        {"keeps DHCP off", [](gatewaysim::Device &d) { d.ignoreSettings = true; }, true,
         GatewaySave::Outcome::NotApplied, old},
        // A unit that reads no mode byte turns DHCP on for a manual save too.
        {"turns DHCP on regardless", [](gatewaysim::Device &d) { d.dhcpAlwaysOn = true; }, false,
         GatewaySave::Outcome::NotApplied,
         QStringLiteral("IP Address 10.0.0.9, Subnet Mask 255.255.0.0, Gateway Address 10.0.0.1, DHCP on")},
        // Answers with its old settings until its restart took effect.
        {"answers stale first", [](gatewaysim::Device &d) { d.staleAfterReboot = 2; }, false,
         GatewaySave::Outcome::Saved, QString()},
        // With DHCP on its addresses are the DHCP server's: only the choice counts.
        {"DHCP on, a leased address", [](gatewaysim::Device &d) { d.leaseIp = QByteArray::fromHex("c0a80163"); },
         true, GatewaySave::Outcome::Saved, QString()},
    };
    for (const Case &c : cases) {
        // With 20-second steps, the pauses at 20, 40 and 60 seconds allow three polls before the
        // time is up.
        Save s;
        s.step = 20000;
        // In "answers stale first" the first two polls return the old settings and the third
        // returns the written ones, so the save succeeds.
        c.gateway(s.gateways.sim.devices[0]);
        GatewaySaveRequest r = s.request(1);
        r.dhcp = c.dhcp;
        GatewayRecord current;
        int updates = 0;
        s.save.saved = [&](const GatewayRecord &) { ++updates; };
        EXPECT_EQ(s.save.run(r, &current), c.outcome) << c.what;
        if (c.reported.isEmpty()) {
            EXPECT_EQ(s.messages.texts, QStringList{QString::fromLatin1(gatewaytexts::kUpdated)}) << c.what;
            EXPECT_EQ(updates, 1) << c.what;
            EXPECT_EQ(current.dhcp, c.dhcp) << c.what;
            EXPECT_EQ(addressText(current.ip), c.dhcp ? QStringLiteral("192.168.1.99") : QStringLiteral("10.0.0.9"))
                << c.what;
        } else {
            // Polled until the time was up, then the gateway's answer is quoted.
            EXPECT_EQ(s.progress, (QList<int>{0, 33, 67, 100})) << c.what;
            ASSERT_EQ(s.messages.texts.size(), 1) << c.what;
            EXPECT_EQ(s.messages.texts[0], QStringLiteral("The Lanquay restarted but does not report the settings "
                                                          "that were written.\r\nThe Lanquay answered: ")
                                               + c.reported)
                << c.what;
            EXPECT_EQ(updates, 0) << c.what;
        }
    }
}

TEST(GatewaySave, TheWindowsAreUpdatedBeforeTheSuccessMessage)
{
    Save s;
    QStringList order;
    // saved and onShow both append to order, which records the order in which they run.
    s.save.saved = [&](const GatewayRecord &current) {
        order << QStringLiteral("updated ") + addressText(current.ip);
    };
    s.messages.onShow = [&](const QString &text) { order << text; };
    GatewayRecord current;
    EXPECT_EQ(s.save.run(s.request(1), &current), GatewaySave::Outcome::Saved);
    EXPECT_EQ(order, (QStringList{QStringLiteral("updated 10.0.0.9"), QString::fromLatin1(gatewaytexts::kUpdated)}));
}
