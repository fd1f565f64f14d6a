// A serial link on a real pseudo-terminal, bound to a COM slot in the
// settings group "Ports": every byte value both ways.
#include "base/settingsstore.h"
#include "base/sharedstate.h"
#include "links/links.h"
#include "links/linktexts.h"
#include "links/portdiscovery.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

using namespace veltrio;

namespace {

/// The far end of a pseudo-terminal: the test plays the module on the master
/// side; the program opens the slave path as its serial port.
class Pty
{
public:
    Pty()
    {
        mMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (mMaster < 0 || ::grantpt(mMaster) != 0 || ::unlockpt(mMaster) != 0)
            return;
        ::fcntl(mMaster, F_SETFL, ::fcntl(mMaster, F_GETFL) | O_NONBLOCK);
        mSlave = QString::fromLocal8Bit(::ptsname(mMaster));
    }
    ~Pty()
    {
        if (mMaster >= 0)
            ::close(mMaster);
    }
    bool ok() const { return mMaster >= 0 && !mSlave.isEmpty(); }
    QString slavePath() const { return mSlave; }

    void write(const QByteArray &bytes)
    {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(mMaster, bytes.constData() + done, size_t(bytes.size() - done));
            if (n > 0)
                done += n;
            else if (errno != EAGAIN)
                return;
        }
    }

    /// Reads until \a count bytes came or \a ms passed, letting events run.
    QByteArray read(qsizetype count, int ms = 5000)
    {
        QByteArray got;
        (void)QTest::qWaitFor(
            [&] {
                char buf[512];
                ssize_t n;
                while ((n = ::read(mMaster, buf, sizeof buf)) > 0)
                    got.append(buf, n);
                return got.size() >= count;
            },
            ms);
        return got;
    }

private:
    int mMaster = -1;
    QString mSlave;
};

QByteArray everyByte()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    return all;
}

struct PtyFixture
{
    QTemporaryDir dir;
    SettingsStore store{test::settingsFileIn(dir)};
    SystemSerialDevices devices;
    PortDiscovery discovery{&store, &devices};
    SharedState state;
    test::RecordingMessages messages;
    Links links{&state};
    Pty pty;

    PtyFixture()
    {
        store.write(QStringLiteral("Ports"), QStringLiteral("COM5"), pty.slavePath());
        links.setMessages(&messages);
        links.setDeviceResolver([this](int slot) { return discovery.devicePath(slot); });
        links.config(0).serial.comPort = 5;
        links.config(0).serial.baud = 9600;
        state.stopRequested.turnOn();
    }
};

} // namespace

TEST(LinksPty, EveryByteBothWaysThroughABoundComSlot)
{
    PtyFixture f;
    ASSERT_TRUE(f.pty.ok());

    const PortDiscovery::Scan scan = f.discovery.scan();
    EXPECT_EQ(scan.entries.at(4), f.pty.slavePath() + QStringLiteral(" (COM5)"));
    EXPECT_GE(scan.count, 1);

    ASSERT_TRUE(f.links.openLink(0)) << f.links.status(0).reason.toStdString();
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Open"));
    EXPECT_EQ(f.links.status(0).statePanel, QStringLiteral("Port1: Open"));

    const QByteArray all = everyByte();
    ASSERT_TRUE(f.links.sendTxData(0, all));
    EXPECT_EQ(f.pty.read(all.size()), all);

    f.pty.write(all);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.links.rxBuffer(0).size() >= all.size(); }, 5000));
    EXPECT_EQ(f.links.rxBuffer(0), all);

    // A pseudo-terminal has no modem lines: RTS and break do nothing and
    // the link stays open.
    f.links.setRtsLine(true, 0);
    EXPECT_EQ(f.links.status(0).rtsPanel, QStringLiteral("RTS Port1: Low"));
    f.links.sendBreak(0, 5);
    f.links.setRtsLine(false, 0);
    EXPECT_EQ(f.links.status(0).rtsPanel, QStringLiteral("RTS Port1: High"));
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Open"));
    EXPECT_TRUE(f.messages.texts.isEmpty());

    // Still carries bytes after the modem-line calls.
    f.links.clearRxBuffer(0);
    ASSERT_TRUE(f.links.sendTxData(0, QByteArrayLiteral("\x00\xff\r\n")));
    EXPECT_EQ(f.pty.read(4), QByteArrayLiteral("\x00\xff\r\n"));

    f.links.closeLink(0);
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Closed"));
    EXPECT_EQ(f.links.status(0).statePanel, QStringLiteral("Port1: Closed"));
}

TEST(LinksPty, EveryListedBaudRateOpens)
{
    PtyFixture f;
    ASSERT_TRUE(f.pty.ok());
    for (int baud : {110, 300, 1200, 2400, 4800, 9600, 14400, 19200, 28800, 38400, 57600, 115200, 460800}) {
        f.links.config(0).serial.baud = baud;
        EXPECT_TRUE(f.links.openLink(0)) << baud << " " << f.links.status(0).reason.toStdString();
    }
    f.links.config(0).serial.parity = QStringLiteral("M");
    f.links.config(0).serial.stopBits = 2;
    EXPECT_TRUE(f.links.openLink(0)) << f.links.status(0).reason.toStdString();
}

TEST(LinksPty, MissingDeviceIsUnavailableWithTheSystemsReason)
{
    PtyFixture f;
    f.store.write(QStringLiteral("Ports"), QStringLiteral("COM5"), QStringLiteral("/dev/veltrio-no-such-port"));
    QSignalSpy panels(&f.links, &Links::panelsEnabledChanged);
    EXPECT_FALSE(f.links.openLink(0));
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Unavailable"));
    EXPECT_EQ(f.links.status(0).statePanel, QStringLiteral("Port1: Unavailable"));
    EXPECT_FALSE(f.links.status(0).reason.isEmpty());
    ASSERT_EQ(panels.size(), 1);
    EXPECT_FALSE(panels.at(0).at(1).toBool());
    EXPECT_TRUE(f.messages.texts.isEmpty());

    // A send then tries once more, and says so when the port stays away.
    f.state.stopRequested.turnOff();
    EXPECT_FALSE(f.links.sendTxData(0, QByteArrayLiteral("x")));
    EXPECT_EQ(f.messages.texts, QStringList{QString::fromLatin1(linktexts::kPortNotOpen)});
    EXPECT_TRUE(f.state.stopRequested.isOn());
    EXPECT_TRUE(f.state.stopLoops.isOn());
}
