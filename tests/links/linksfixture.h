#pragma once

#include "base/sharedstate.h"
#include "links/fakelinkport.h"
#include "links/links.h"
#include "support/recordingmessages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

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

/// While no event runs, the bytes that \a send gives the far end of
/// \a link wait in the system: the link counts them and reads none of them.
/// Its own receive event then brings every one of them, once.
inline void expectWaitingBytesCountedThenBrought(Links &links, int link, const QByteArray &all,
                                                 const std::function<void()> &send)
{
    QSignalSpy appended(&links, &Links::rxAppended);
    send();
    QElapsedTimer waited;
    waited.start();
    while (links.bytesWaiting(link) < all.size() && waited.elapsed() < 10000)
        QThread::usleep(200); // no event runs in this loop; the system takes the bytes in
    EXPECT_EQ(links.bytesWaiting(link), all.size());
    EXPECT_TRUE(links.rxBuffer(link).isEmpty());
    EXPECT_EQ(appended.size(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return links.rxBuffer(link).size() >= all.size(); }, 10000));
    EXPECT_GE(appended.size(), 1);
    EXPECT_EQ(links.rxBuffer(link), all);
    EXPECT_EQ(links.bytesWaiting(link), 0);
    EXPECT_TRUE(links.isUsable(link));
}

/// Lets queued events run once.
inline void runEvents()
{
    QCoreApplication::processEvents();
}

} // namespace veltrio::test
