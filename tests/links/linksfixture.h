#pragma once

#include "base/sharedstate.h"
#include "links/fakelinkport.h"
#include "links/links.h"
#include "support/recordingmessages.h"

#include <QCoreApplication>
#include <QSignalSpy>

namespace veltrio::test {

/// Both links on fake ports; every COM slot has a device.
struct FakeLinks
{
    SharedState state;
    RecordingMessages messages;
    Links links{&state};
    FakeLinkPort *serial[2] = {};
    FakeLinkPort *tcp[2] = {};

    FakeLinks()
    {
        links.setMessages(&messages);
        links.setDeviceResolver([](int slot) { return QStringLiteral("/dev/fake%1").arg(slot); });
        links.setPortFactory([this](int link, LinkPort::Kind kind) {
            auto port = std::make_unique<FakeLinkPort>(kind);
            (kind == LinkPort::Kind::Tcp ? tcp : serial)[link] = port.get();
            return port;
        });
        for (int i = 0; i < 2; ++i) {
            links.port(i, LinkPort::Kind::Serial);
            links.port(i, LinkPort::Kind::Tcp);
        }
        state.stopRequested.turnOn(); // nothing running
    }

    /// Opens \a link as a serial link; the port is then open.
    void openSerial(int link)
    {
        links.config(link).tcp = false;
        links.openLink(link);
    }

    void useTcp(int link)
    {
        links.config(link).tcp = true;
        for (int k = 0; k < 4; ++k)
            links.config(link).octets[k] = QString::number(k == 0 ? 127 : k == 3 ? 1 : 0);
    }
};

/// Lets queued events run once.
inline void runEvents()
{
    QCoreApplication::processEvents();
}

} // namespace veltrio::test
