#pragma once

// Link 0 of the program's links to a far end played here: a TCP connection
// to a server of the test's, or a pseudo-terminal opened through the serial
// port class.
#include "base/sharedstate.h"
#include "engine/ptyfrontend.h"
#include "links/links.h"
#include "support/recordingmessages.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace veltrio::test {

enum class Transport { Tcp, Pty };

inline const char *transportName(Transport transport)
{
    return transport == Transport::Tcp ? "TCP" : "pseudo-terminal";
}

struct PeerLink
{
    SharedState state;
    RecordingMessages messages;
    Links links{&state};
    QTcpServer server;
    QTcpSocket *peer = nullptr;
    modsim::PtyFrontend pty;
    Transport transport;
    bool ok = false;

    explicit PeerLink(Transport t)
        : transport(t)
    {
        links.setMessages(&messages);
        state.stopRequested.turnOn(); // nothing running
        LinkConfig &c = links.config(0);
        if (transport == Transport::Tcp) {
            EXPECT_TRUE(server.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
            c.tcp = true;
            const char *octets[4] = {"127", "0", "0", "1"};
            for (int k = 0; k < 4; ++k)
                c.octets[k] = QString::fromLatin1(octets[k]);
            c.tcpPort = QString::number(server.serverPort());
            EXPECT_TRUE(links.openLink(0));
            if (!server.hasPendingConnections())
                server.waitForNewConnection(5000);
            peer = server.nextPendingConnection();
            EXPECT_NE(peer, nullptr);
            ok = peer != nullptr;
        } else {
            QString error;
            EXPECT_TRUE(pty.open(&error)) << error.toStdString();
            links.setDeviceResolver([this](int) { return pty.path(); });
            c.serial.comPort = 1;
            ok = links.openLink(0);
            EXPECT_TRUE(ok) << links.status(0).reason.toStdString();
        }
    }

    ~PeerLink() { links.closeLink(0); }

    /// The far end gives \a bytes out: into the system, as far as it takes
    /// them now; the rest as soon as it takes more.
    void send(const QByteArray &bytes)
    {
        if (peer) {
            peer->write(bytes);
            peer->flush();
        } else {
            pty.write(bytes);
        }
    }

    /// Bytes given out that the system has not taken yet.
    qint64 notGiven() const { return peer ? peer->bytesToWrite() : pty.pendingBytes(); }

    LinkPort::Kind kind() const
    {
        return transport == Transport::Tcp ? LinkPort::Kind::Tcp : LinkPort::Kind::Serial;
    }

    bool portOpen() { return links.port(0, kind())->isOpen(); }
};

} // namespace veltrio::test
