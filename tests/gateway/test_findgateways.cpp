// "Find Ports" on a TCP port and "Configure": the gateway lists of both
// ports, the search's messages and which gateway the dialog opens for.
#include "windowfixture.h"

#include "base/programsettings.h"
#include "gateway/gatewaytexts.h"
#include "links/linktexts.h"

#include <QLabel>
#include <QSet>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::GatewayWindow;
using veltrio::test::simGateway;

namespace {

// Turns the char constants of the text and settings headers into QString so they can be compared
// with recorded messages.
QString text(const char *t)
{
    return QString::fromLatin1(t);
}

} // namespace

TEST(FindGateways, BothListsGetTheGatewaysInOrderWithNoEntryChosen)
{
    GatewayWindow w;
    // The devices are listed with simGateway(2) first and are given distinct addresses, so the
    // order of the lists can be checked against them.
    w.gateways.sim.devices = {simGateway(2), simGateway(1)};
    w.gateways.sim.devices[0].ip = QByteArray::fromHex("0a000100");   // 10.0.1.0
    w.gateways.sim.devices[1].ip = QByteArray::fromHex("c0a801c8");   // 192.168.1.200
    w.get<QPushButton>("FindPort_1")->click();
    // A single search message is shown, and it names the count of 2.
    EXPECT_EQ(w.messages.texts, QStringList{linktexts::foundGateways(2)});
    const QStringList expected = {QStringLiteral("10.0.1.0"), QStringLiteral("192.168.1.200")};
    EXPECT_EQ(w.entries(0), expected);
    EXPECT_EQ(w.entries(1), expected);
    // A search chooses no entry, so port 0's address boxes keep their earlier value, as the next
    // check shows.
    EXPECT_EQ(w.page->gatewayList(0)->currentIndex(), -1);
    EXPECT_EQ(w.page->gatewayList(1)->currentIndex(), -1);
    EXPECT_EQ(w.boxes(0), QStringLiteral("192.168.0.11")); // nothing chosen, nothing copied
    ASSERT_EQ(w.setup->search().list().size(), 2);
    // Entry 0 of the search's list is simGateway(2), the device that was given 10.0.1.0.
    EXPECT_EQ(macText(w.setup->search().list()[0].mac), QStringLiteral("00:40:9D:22:1A:02"));
}

TEST(FindGateways, ManyGatewaysAnsweringAtOnceAreEachListedOnce)
{
    GatewayWindow w;
    w.gateways.sim.devices.clear();
    for (int i = 0; i < 256; ++i) {
        gatewaysim::Device d = simGateway(0);
        d.mac[4] = char(i / 100);
        d.mac[5] = char(i % 100);
        d.ip = QByteArray::fromHex("0a010000");
        d.ip[2] = char(i / 200);
        d.ip[3] = char(1 + i % 200);
        w.gateways.sim.devices << d;
    }
    // Each answer arrives twice, so 512 datagrams must come down to 256 records, both in the
    // search's list and in each port's list.
    w.gateways.sim.repeats = 2; // every answer heard twice
    ASSERT_EQ(w.setup->findGateways(), 256);
    QSet<QByteArray> macs;
    for (const GatewayRecord &g : w.setup->search().list())
        macs.insert(QByteArray(reinterpret_cast<const char *>(g.mac.data()), int(g.mac.size())));
    EXPECT_EQ(macs.size(), 256);
    for (int link = 0; link < 2; ++link) {
        const QStringList entries = w.entries(link);
        ASSERT_EQ(entries.size(), 256) << link;
        EXPECT_EQ(QSet<QString>(entries.begin(), entries.end()).size(), 256) << link;
        EXPECT_EQ(entries.first(), QStringLiteral("10.1.0.1")) << link;
        EXPECT_EQ(entries.last(), QStringLiteral("10.1.1.56")) << link;
    }
}

TEST(FindGateways, AnEmptySearchEmptiesTheListsAndKeepsTheLastGatewaysFound)
{
    GatewayWindow w;
    // The first search finds the two default devices. Clearing the devices then makes the second
    // search come back empty.
    w.setup->findGateways();
    w.gateways.sim.devices.clear();
    w.messages.texts.clear();
    EXPECT_EQ(w.setup->findGateways(), 0);
    EXPECT_EQ(w.messages.texts, QStringList{text(gatewaytexts::kNoDevices)});
    EXPECT_TRUE(w.entries(0).isEmpty());
    EXPECT_TRUE(w.entries(1).isEmpty());
    // Emptying the port lists does not clear the search's own list, which still holds the two
    // devices from the first search.
    EXPECT_EQ(w.setup->search().list().size(), 2);
    // Configure then finds nothing to open, and indexes nothing.
    w.messages.texts.clear();
    w.setBoxes(0, {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("1"), QStringLiteral("11")});
    w.setup->configurePort(0);
    EXPECT_EQ(w.messages.texts, (QStringList{text(gatewaytexts::kNoDevices), text(gatewaytexts::kAddressNotFound)}));
    EXPECT_EQ(w.dialog(), nullptr);
}

TEST(FindGateways, ASocketThatCannotOpenIsReportedAndNothingIsSearched)
{
    GatewayWindow w([](GatewaySetup::Options &o) { o.localAddress = QHostAddress(QStringLiteral("192.0.2.1")); });
    // Each search opens the socket afresh and fails afresh. Every attempt gives exactly one
    // message, under the discovery title, and nothing reaches the gateways.
    for (int attempt = 0; attempt < 2; ++attempt) { // reported every time, never searched
        w.messages.texts.clear();
        w.messages.titles.clear();
        EXPECT_EQ(w.setup->findGateways(), 0);
        ASSERT_EQ(w.messages.texts.size(), 1);
        EXPECT_TRUE(w.messages.texts[0].startsWith(QStringLiteral("Unable to open the gateway discovery socket.\r\n")));
        EXPECT_EQ(w.messages.titles, QStringList{text(gatewaytexts::kDiscoveryTitle)});
    }
    EXPECT_FALSE(w.setup->isOpen());
    EXPECT_TRUE(w.gateways.sim.received.isEmpty());
}

TEST(FindGateways, UnusableSettingsAreNamedOnceAndTheirDefaultsUsed)
{
    GatewayWindow w([](GatewaySetup::Options &o) { o.localAddress = QHostAddress(QStringLiteral("192.0.2.1")); });
    const QString section = text(GatewaySettings::kSection);
    // Port 70000 is above 65535, so the stored port is unusable. The stored password has 256
    // characters, one over the 255-character limit shown in the settings test.
    w.settings.write(section, text(GatewaySettings::kPortKey), QStringLiteral("70000"));
    w.storePassword(QString(256, QLatin1Char('x')));
    w.setup->findGateways();
    // There are two searches, yet the warning appears only once and before any socket message. It
    // names only the port key, because a search does not use the password.
    w.setup->findGateways();
    // The password is not used by a search; a save refuses it (never the
    // default in its place).
    const QString warning = badSettingsMessage({text(GatewaySettings::kPortKey)});
    EXPECT_EQ(w.messages.texts.count(warning), 1);
    EXPECT_EQ(w.messages.texts.first(), warning);
}

TEST(GatewaySettings, StoredValuesAreTakenWhenUsableElseTheDefaults)
{
    // An empty settings file gives every default and reports nothing as bad.
    QTemporaryDir dir;
    SettingsStore store(test::settingsFileIn(dir));
    QStringList bad;
    GatewaySettings s = GatewaySettings::read(&store, &bad);
    EXPECT_EQ(s.target.address, QHostAddress(QStringLiteral("224.0.5.128")));
    EXPECT_EQ(s.target.port, 2362);
    EXPECT_EQ(s.password, QByteArray("qtnr"));
    EXPECT_TRUE(bad.isEmpty());

    struct Case
    {
        const char *key;
        QString stored;
        bool usable;
    };
    // An address must be an IPv4 literal, and a broadcast address counts; a hostname or an IPv6
    // address does not. A port runs from 1 to 65535. A password may be empty and keeps its spaces,
    // but it must have at most 255 characters, all of them in Latin-1, so the euro sign fails.
    const Case cases[] = {
        {GatewaySettings::kAddressKey, QStringLiteral("127.0.0.1"), true},
        {GatewaySettings::kAddressKey, QStringLiteral("192.168.1.255"), true},
        {GatewaySettings::kAddressKey, QStringLiteral("::1"), false},
        {GatewaySettings::kAddressKey, QStringLiteral("gateway.local"), false},
        {GatewaySettings::kPortKey, QStringLiteral("23620"), true},
        {GatewaySettings::kPortKey, QStringLiteral("0"), false},
        {GatewaySettings::kPortKey, QStringLiteral("65536"), false},
        {GatewaySettings::kPasswordKey, QStringLiteral(" my pass "), true},
        {GatewaySettings::kPasswordKey, QString(), true},
        {GatewaySettings::kPasswordKey, QString(255, QLatin1Char('p')), true},
        {GatewaySettings::kPasswordKey, QString(256, QLatin1Char('p')), false},
        {GatewaySettings::kPasswordKey, QStringLiteral("\u20AC"), false},
    };
    for (const Case &c : cases) {
        // Each case writes to its own file, so a value stored by one case cannot leak into the
        // next.
        QTemporaryDir d;
        SettingsStore st(test::settingsFileIn(d));
        st.write(text(GatewaySettings::kSection), text(c.key), c.stored);
        bad.clear();
        s = GatewaySettings::read(&st, &bad);
        const bool isPassword = text(c.key) == text(GatewaySettings::kPasswordKey);
        // Password problems go to passwordProblem, not to bad. An unusable password reads as
        // empty, not as the default "qtnr".
        if (isPassword) {
            // An unusable password is refused, never replaced by the default.
            EXPECT_TRUE(bad.isEmpty()) << c.stored.toStdString();
            EXPECT_EQ(s.passwordProblem.isEmpty(), c.usable) << c.stored.toStdString();
            EXPECT_EQ(s.password, c.usable ? c.stored.toLatin1() : QByteArray()) << c.stored.toStdString();
            if (!c.usable) {
                EXPECT_TRUE(s.passwordProblem.startsWith(QStringLiteral("The setting \"DevicePassword\" in section "
                                                                        "\"Gateway\" of ")))
                    << s.passwordProblem.toStdString();
            }
            continue;
        }
        EXPECT_EQ(bad.isEmpty(), c.usable) << c.key << " " << c.stored.toStdString();
        EXPECT_TRUE(s.passwordProblem.isEmpty());
        // A usable port is taken exactly as stored, for example 23620.
        if (c.usable && text(c.key) == text(GatewaySettings::kPortKey)) {
            EXPECT_EQ(s.target.port, c.stored.toUInt());
        }
        // When only the address or only the port is written and it is unusable, both come out at
        // their defaults.
        if (!c.usable) {
            EXPECT_EQ(s.target.address, QHostAddress(QStringLiteral("224.0.5.128")));
            EXPECT_EQ(s.target.port, 2362);
        }
    }
}

TEST(ConfigurePort, AChosenEntryOpensTheDialogWithoutASearch)
{
    GatewayWindow w;
    // findAndChoose(1, 1) runs a search and chooses entry 1 in port 1's list, and the page copies
    // that gateway's address into port 1's boxes.
    w.findAndChoose(1, 1);
    EXPECT_EQ(w.boxes(1), QStringLiteral("192.168.1.12")); // the page copied the entry
    w.gateways.sim.received.clear();
    w.get<QPushButton>("ConfigurePort_1")->click();
    // With an entry already chosen, Configure uses the record it has and sends no request.
    EXPECT_TRUE(w.gateways.sim.received.isEmpty());
    ASSERT_NE(w.dialog(), nullptr);
    EXPECT_TRUE(w.dialog()->isVisible());
    // The dialog is not modal, and netConfigPort records port 1 as the port it serves.
    EXPECT_FALSE(w.dialog()->isModal());
    EXPECT_EQ(w.dialog()->windowTitle(), QStringLiteral("Configure Lanquay Settings"));
    EXPECT_EQ(w.setup->netConfigPort(), 1);
    EXPECT_EQ(w.get<QLineEdit>("txtMACaddress", w.dialog())->text(), QStringLiteral("00:40:9D:22:1A:02"));
    // Rows 0 to 2 show the chosen gateway's address, mask and router.
    EXPECT_EQ(w.row(0), QStringLiteral("192.168.1.12"));
    EXPECT_EQ(w.row(1), QStringLiteral("255.255.255.0"));
    EXPECT_EQ(w.row(2), QStringLiteral("192.168.1.1"));
    EXPECT_TRUE(w.get<QRadioButton>("Option1_1", w.dialog())->isChecked());
    // A second Configure shows the same one dialog.
    NetworkParameters *first = w.dialog();
    w.get<QPushButton>("ConfigurePort_1")->click();
    EXPECT_EQ(w.dialog(), first);
}

TEST(ConfigurePort, WithoutAChoiceItSearchesAndChoosesThePortsAddress)
{
    GatewayWindow w;
    // Leading zeros are read as the number they write.
    w.setBoxes(0, {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("001"), QStringLiteral("012")});
    w.get<QPushButton>("ConfigurePort_0")->click();
    // Type 1 is the discovery request, and it is sent exactly once.
    EXPECT_EQ(w.gateways.sim.requestTypes, QList<int>{1});
    EXPECT_EQ(w.page->gatewayList(0)->currentIndex(), 1);
    EXPECT_EQ(w.page->gatewayList(1)->currentIndex(), -1);
    EXPECT_EQ(w.boxes(0), QStringLiteral("192.168.1.12"));
    ASSERT_NE(w.dialog(), nullptr);
    EXPECT_EQ(w.get<QLineEdit>("txtMACaddress", w.dialog())->text(), QStringLiteral("00:40:9D:22:1A:02"));
}

TEST(ConfigurePort, AnAddressNoGatewayHasIsReported)
{
    GatewayWindow w;
    // With every box empty no gateway matches, even though the search ran and filled the list with
    // two entries.
    w.setBoxes(0, {});
    w.get<QPushButton>("ConfigurePort_0")->click();
    EXPECT_EQ(w.messages.texts, QStringList{QStringLiteral("Lanquay IP Address not found.  Use Find Ports to locate Lanquays")});
    EXPECT_EQ(w.dialog(), nullptr);
    EXPECT_EQ(w.entries(0).size(), 2);
}

TEST(ConfigurePort, TheAdaptersAreListedAndTheFirstShown)
{
    GatewayWindow w;
    PcAdapterRecord a;
    a.description = QStringLiteral("A");
    a.ipAddress = QStringLiteral("192.168.1.20");
    a.ipMask = QStringLiteral("255.255.255.0");
    a.gateway = QStringLiteral("192.168.1.1");
    a.dhcpEnabled = true;
    a.dhcpServer = QStringLiteral("192.168.1.1");
    PcAdapterRecord b;
    b.description = QStringLiteral("B");
    b.ipAddress = QStringLiteral("10.0.0.5");
    b.ipMask = QStringLiteral("255.0.0.0");
    b.gateway = QStringLiteral("0.0.0.0");
    // Adapter a has DHCP on and a server. Adapter b has DHCP off and no server, so its details end
    // with an empty "DHCP Server:" line.
    w.adapters = {a, b};
    w.findAndChoose(0, 0);
    w.setup->configurePort(0);
    auto *list = w.get<QComboBox>("Combo1", w.dialog());
    auto *details = w.get<QTextEdit>("Text1", w.dialog());
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->itemText(0), QStringLiteral("A"));
    EXPECT_EQ(list->itemText(1), QStringLiteral("B"));
    EXPECT_EQ(details->toPlainText(), QStringLiteral("IP Address: 192.168.1.20\nSubnet Mask: 255.255.255.0\n"
                                                     "Gateway Address: 192.168.1.1\nDHCP Enabled: Yes\n"
                                                     "DHCP Server: 192.168.1.1"));
    // Choosing b in the list rewrites the details for b.
    list->setCurrentIndex(1);
    EXPECT_EQ(details->toPlainText(), QStringLiteral("IP Address: 10.0.0.5\nSubnet Mask: 255.0.0.0\n"
                                                     "Gateway Address: 0.0.0.0\nDHCP Enabled: No\nDHCP Server: "));
    // The next Configure reads them again and shows the first once more.
    w.adapters.clear();
    w.messages.texts.clear();
    w.setup->configurePort(0);
    EXPECT_EQ(w.messages.texts, QStringList{text(gatewaytexts::kNoAdapters)});
    EXPECT_EQ(list->count(), 0);
    EXPECT_TRUE(details->toPlainText().isEmpty());
}
