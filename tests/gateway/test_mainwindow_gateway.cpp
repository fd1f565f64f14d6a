// The main window brings its own gateway setup when none is given.
#include "simfixture.h"

#include "app/ui/mainwindow.h"
#include "base/settingsstore.h"
#include "gateway/gatewaysettings.h"
#include "links/linktexts.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::child;
using veltrio::test::simGateway;

TEST(MainWindowGateway, FindPortsOnATcpPortListsTheGateways)
{
    QTemporaryDir dir;
    test::SimGateways gateways;
    gateways.sim.devices = {simGateway(4)};
    const QString file = test::settingsFileIn(dir);
    {
        SettingsStore store(file);
        const QString section = QString::fromLatin1(GatewaySettings::kSection);
        store.write(section, QString::fromLatin1(GatewaySettings::kAddressKey), QStringLiteral("127.0.0.1"));
        store.write(section, QString::fromLatin1(GatewaySettings::kPortKey), QString::number(gateways.sim.port()));
        store.sync();
    }
    test::RecordingMessages messages;
    MainWindowOptions options;
    options.messages = &messages;
    options.settingsFile = file;
    options.gatewaySearch.quietMs = 200; // the simulator answers within it even on a loaded machine
    options.gatewaySearch.maxMs = 2000;
    MainWindow w(options);
    ASSERT_TRUE(w.load());
    // Drops what load() reported, so the check below sees only the search's messages.
    messages.texts.clear();
    child<QRadioButton>(&w, QStringLiteral("TCPSelect_0"))->setChecked(true);
    child<QPushButton>(&w, QStringLiteral("FindPort_0"))->click();
    EXPECT_EQ(messages.texts, QStringList{linktexts::foundGateways(1)});
    for (const char *list : {"TCP_DropList_0", "TCP_DropList_1"}) {
        auto *l = child<QComboBox>(&w, QString::fromLatin1(list));
        ASSERT_EQ(l->count(), 1);
        EXPECT_EQ(l->itemText(0), QStringLiteral("192.168.1.14"));
    }
    // Closing must leave the window fully shut down.
    w.close();
    EXPECT_TRUE(w.isShutDown());
}
