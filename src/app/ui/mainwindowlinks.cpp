// The main window's two links: the link layer, the COM slot discovery, the
// PC Settings page's services and the link state in StatusBar1 and Label7.
#include "app/ui/mainwindow.h"

#include "app/ui/pcsettingspage.h"
#include "base/programsettings.h"
#include "base/settingsstore.h"
#include "gateway/ui/gatewaysetup.h"
#include "links/links.h"
#include "links/portdiscovery.h"
#include "links/serialdevicesource.h"
#include "links/ui/lineerrorreport.h"
#include "links/ui/linkstatusview.h"
#include "radio/transactionlink.h"
#include "testpages/rangetestengine.h"
#include "testpages/ui/rangetestpage.h"

namespace veltrio {

void MainWindow::buildLinks()
{
    if (!mOptions.serialDevices)
        mOwnSerialDevices = std::make_unique<SystemSerialDevices>();
    SerialDeviceSource *devices = mOptions.serialDevices ? mOptions.serialDevices : mOwnSerialDevices.get();
    mDiscovery = std::make_unique<PortDiscovery>(mSettings.get(), devices);

    // A child of the window made after the pages: it goes after them.
    mLinks = new Links(&mState, this);
    mLinks->setMessages(mMessages);
    mLinks->setDeviceResolver([this](int slot) { return mDiscovery->devicePath(slot); });
    if (mOptions.linkPorts)
        mLinks->setPortFactory(mOptions.linkPorts);

    mLinkView = new LinkStatusView(mLinks, mStatusBar1, this);
    // A serial device the user may not use: why, and what to do, in the
    // activity text.
    connect(mLinks, &Links::accessRefused, this, [this](int, const QString &text) { setActivityText(text); });
    mLineErrors = new LineErrorReport(mLinks, &mState, this);

    // The Range Test page runs on the links; a line error during a test
    // takes its partial packet and adds to its error count.
    RangeTestPage::Services range;
    range.state = &mState;
    range.links = new LinksTransactionLink(mLinks, this);
    range.messages = mMessages;
    range.activity = [this](const QString &text) { setActivityText(text); };
    mRangeTest->attach(range);
    mLineErrors->takePartialPacket = [this](int link) { return mRangeTest->engine()->takePartialPacket(link); };
    mLineErrors->countError = [this] { mRangeTest->engine()->countError(); };

    PcSettingsPage::Services services;
    services.links = mLinks;
    services.discovery = mDiscovery.get();
    services.statusView = mLinkView;
    services.messages = mMessages;
    // The gateway search and settings dialog work on the page's gateway lists.
    mGateway = mOptions.gateway;
    if (!mGateway) {
        GatewaySetup::Parts gateway;
        gateway.messages = mMessages;
        gateway.settings = mSettings.get();
        gateway.window = this;
        mPcSettings->gatewayControls(gateway.lists, gateway.octets);
        GatewaySetup::Options timing;
        timing.search = mOptions.gatewaySearch;
        mGateway = new GatewaySetup(gateway, timing, this);
    }
    services.gateway = mGateway;
    services.state = &mState;
    mPcSettings->setServices(services);
}

void MainWindow::findComPorts()
{
    mPcSettings->findComPorts();
}

void MainWindow::openLink(int link)
{
    // The serial port's handshaking as the settings keep it ("Handshaking").
    if (mProgramSettings)
        mLinks->setHandshaking(link, Handshaking(qBound(0, mProgramSettings->handshaking(link), 3)));
    mLinks->openLink(link);
}

void MainWindow::closeLink(int link)
{
    mLinks->closeLink(link);
}

void MainWindow::setRtsLine(bool on, int link)
{
    mLinks->setRtsLine(on, link);
}

} // namespace veltrio
