// The discovery client against simulated gateways on 127.0.0.1.
#include "simfixture.h"

#include "base/flag.h"
#include "gateway/addpclient.h"

#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::macOf;
using veltrio::test::simGateway;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

/// Replies a gateway should never be taken for, whatever is waiting.
QList<QByteArray> junk()
{
    return {
        hex("44564b54 0002 0008 0106 00409d221a63"),      // another magic
        hex("44494749 0002 0009 0106 00409d221a63"),      // length says more
        hex("44494749 0002 0006 0106 00409d22"),          // field runs past the end
        hex("44494749 0002 0007 0105 00409d221a"),        // MAC of five bytes
        hex("44494749 0002 0006 0204 c0a80163"),          // no MAC
        hex("44494749 0001 0006 ffffffffffff"),           // a search, heard back
        hex("44494749 0006 0008 0106 00409d221a63"),      // an answer of another kind
        hex("4449"),                                      // a scrap
    };
}

struct Client
{
    test::SimGateways gateways;
    AddpClient client;

    Client()
    {
        client.setTarget(gateways.target());
        EXPECT_TRUE(client.open());
    }
};

} // namespace

TEST(AddpClient, SearchListsEveryGatewayOnceInTheOrderTheyAnswer)
{
    Client c;
    c.gateways.sim.devices = {simGateway(3), simGateway(1), simGateway(2)};
    c.gateways.sim.devices[1].dhcp = true;
    c.gateways.sim.repeats = 3; // each heard three times, as through several adapters
    ASSERT_EQ(c.client.search(200, 2000), 3);
    const QList<GatewayRecord> &found = c.client.searchResults();
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(addressText(found[0].ip), QStringLiteral("192.168.1.13"));
    EXPECT_EQ(addressText(found[1].ip), QStringLiteral("192.168.1.11"));
    EXPECT_EQ(addressText(found[2].ip), QStringLiteral("192.168.1.12"));
    EXPECT_EQ(macText(found[1].mac), QStringLiteral("00:40:9D:22:1A:01"));
    EXPECT_TRUE(found[1].dhcp);
    EXPECT_FALSE(found[0].dhcp);
    EXPECT_EQ(addressText(found[0].mask), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(addressText(found[0].gateway), QStringLiteral("192.168.1.1"));
    // One search request, to every gateway.
    EXPECT_EQ(c.gateways.sim.received, QList<QByteArray>{hex("44494749 0001 0006 ffffffffffff")});
}

TEST(AddpClient, SearchWithoutGatewaysFindsNone)
{
    Client c; // nothing answers: the search ends at its limit
    EXPECT_EQ(c.client.search(50, 100), 0);
    EXPECT_TRUE(c.client.searchResults().isEmpty());
}

TEST(AddpClient, MalformedAndStrayRepliesAreIgnored)
{
    Client c;
    c.gateways.sim.devices = {simGateway(1)};
    c.gateways.sim.junkFirst = junk();
    ASSERT_EQ(c.client.search(200, 2000), 1);
    EXPECT_EQ(macText(c.client.searchResults()[0].mac), QStringLiteral("00:40:9D:22:1A:01"));

    // A query about one gateway takes only that gateway's answer.
    c.gateways.sim.junkFirst << hex("44494749 0002 000e 0106 00409d221a63 0204 0a000063");
    GatewayRecord r;
    ASSERT_EQ(c.client.deviceInfo(macOf(simGateway(1)), &r, 2000), AddpClient::Done);
    EXPECT_EQ(addressText(r.ip), QStringLiteral("192.168.1.11"));
}

TEST(AddpClient, SettingsGoToTheGatewayWithItsPassword)
{
    Client c;
    c.gateways.sim.devices = {simGateway(1), simGateway(2)};
    const MacAddress mac = macOf(simGateway(2));
    EXPECT_EQ(c.client.setNetwork(mac, addressFromOctets(10, 0, 0, 9), addressFromOctets(255, 0, 0, 0),
                                  addressFromOctets(10, 0, 0, 1), "qtnr"),
              AddpClient::Done);
    EXPECT_EQ(c.client.lastMessage(), QStringLiteral("Operation Successful"));
    EXPECT_EQ(c.client.setDhcp(mac, true, "qtnr"), AddpClient::Done);
    EXPECT_EQ(c.client.reboot(mac, "qtnr"), AddpClient::Done);
    const gatewaysim::Device &d = c.gateways.sim.devices[1];
    EXPECT_EQ(d.ip, hex("0a000009"));
    EXPECT_EQ(d.mask, hex("ff000000"));
    EXPECT_EQ(d.router, hex("0a000001"));
    EXPECT_TRUE(d.dhcp);
    EXPECT_EQ(d.reboots, 1);
    EXPECT_EQ(c.gateways.sim.devices[0].reboots, 0);
    EXPECT_EQ(c.gateways.sim.requestTypes, (QList<int>{3, 7, 5}));

    GatewayRecord r;
    ASSERT_EQ(c.client.deviceInfo(mac, &r, 2000), AddpClient::Done);
    EXPECT_EQ(addressText(r.ip), QStringLiteral("10.0.0.9"));
    EXPECT_TRUE(r.dhcp);
}

TEST(AddpClient, WrongPasswordIsRefusedWithTheGatewaysAnswer)
{
    Client c;
    c.gateways.sim.devices = {simGateway(1)};
    const MacAddress mac = macOf(simGateway(1));
    EXPECT_EQ(c.client.setNetwork(mac, 1, 2, 3, "dbps"), AddpClient::Refused);
    EXPECT_EQ(c.client.lastMessage(), QStringLiteral("Incorrect Password"));
    EXPECT_EQ(c.client.setDhcp(mac, false, "qtnr2"), AddpClient::Refused);
    EXPECT_EQ(c.gateways.sim.devices[0].ip, hex("c0a8010b")); // unchanged

    c.gateways.sim.devices[0].refuseSettings = true;
    EXPECT_EQ(c.client.setNetwork(mac, 1, 2, 3, "qtnr"), AddpClient::Refused);
    EXPECT_EQ(c.client.lastMessage(), QStringLiteral("Couldn't modify network settings"));
}

TEST(AddpClient, SilenceAndStopsEndTheWait)
{
    Client c;
    c.gateways.sim.devices = {simGateway(1)};
    c.gateways.sim.devices[0].silent = true;
    const MacAddress mac = macOf(simGateway(1));
    c.client.setReplyDeadlineMs(50); // nothing is meant to arrive
    EXPECT_EQ(c.client.setNetwork(mac, 1, 2, 3, "qtnr"), AddpClient::NoAnswer);
    EXPECT_EQ(c.client.lastMessage(), QString());
    GatewayRecord r;
    r.ip = 77;
    EXPECT_EQ(c.client.deviceInfo(mac, &r, 50), AddpClient::NoAnswer);
    EXPECT_EQ(r.ip, 77u); // left as it was

    Flag stop;
    c.client.setStopFlag(&stop);
    c.client.setReplyDeadlineMs(60000);
    QTimer::singleShot(0, &stop, [&] { stop.turnOn(); });
    EXPECT_EQ(c.client.reboot(mac, "qtnr"), AddpClient::Stopped);
}

TEST(AddpClient, NothingIsSentUntilItIsOpen)
{
    test::SimGateways gateways;
    gateways.sim.devices = {simGateway(1)};
    AddpClient client;
    client.setTarget(gateways.target());
    GatewayRecord r;
    EXPECT_EQ(client.search(50, 100), AddpClient::NotOpen);
    EXPECT_EQ(client.deviceInfo(macOf(simGateway(1)), &r, 50), AddpClient::NotOpen);
    EXPECT_EQ(client.setNetwork(macOf(simGateway(1)), 1, 2, 3, "qtnr"), AddpClient::NotOpen);
    // An address that is not this machine's cannot be bound: the open says why.
    client.setLocalAddress(QHostAddress(QStringLiteral("192.0.2.1")));
    EXPECT_FALSE(client.open());
    EXPECT_FALSE(client.isOpen());
    EXPECT_FALSE(client.errorString().isEmpty());
    EXPECT_TRUE(gateways.sim.received.isEmpty());
}

namespace {

/// A search answer from the made-up gateway \a n (MAC 02:00:00:00:nn:nn).
QByteArray answerFrom(int n)
{
    QByteArray frame = hex("44494749 0002 0008 0106 020000000000");
    frame[14] = char(n >> 8);
    frame[15] = char(n & 0xFF);
    return frame;
}

/// Sends \a count answers from made-up gateways to the client's port, at once.
void burst(QUdpSocket *from, const AddpClient &to, int count)
{
    for (int n = 0; n < count; ++n)
        from->writeDatagram(answerFrom(n), QHostAddress(QHostAddress::LocalHost), to.localPort());
}

} // namespace

TEST(AddpClient, AFloodIsReadAFewDatagramsAtATimeBetweenOtherEvents)
{
    // Answers waiting before a poll starts: the window's other events (a
    // timer due at once, here) get their turn long before all are read.
    Client c;
    c.gateways.sim.devices = {simGateway(1)};
    QUdpSocket flooder;
    constexpr int kWaiting = 300; // what the socket's buffer surely holds
    burst(&flooder, c.client, kWaiting);
    qint64 readWhenTheTimerRan = -1;
    QTimer::singleShot(0, [&] { readWhenTheTimerRan = c.client.datagramsRead(); });
    GatewayRecord r;
    const MacAddress nobody = {0x02, 0xFF, 0, 0, 0, 0};
    EXPECT_EQ(c.client.deviceInfo(nobody, &r, 200), AddpClient::NoAnswer);
    // A few passes (before the wait, and on the socket's signal) at most.
    EXPECT_GE(readWhenTheTimerRan, 0);
    EXPECT_LE(readWhenTheTimerRan, 6 * AddpClient::kDatagramsPerPass);
    EXPECT_LT(readWhenTheTimerRan, kWaiting);
}

TEST(AddpClient, ABurstLargerThanOnePassIsReadWhole)
{
    Client c;
    c.gateways.sim.devices = {simGateway(1)};
    QUdpSocket flooder;
    constexpr int kBurst = 6 * AddpClient::kDatagramsPerPass;
    // Sent once the search is listening, all in one go.
    QTimer::singleShot(0, [&] { burst(&flooder, c.client, kBurst); });
    ASSERT_EQ(c.client.search(1000, 20000), kBurst + 1);
    EXPECT_EQ(c.client.datagramsRead(), kBurst + 1);
}
