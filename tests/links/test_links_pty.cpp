// A serial link on a real pseudo-terminal, bound to a COM slot in the
// settings group "Ports": every byte value both ways.
#include "base/settingsstore.h"
#include "base/sharedstate.h"
#include "links/links.h"
#include "links/linktexts.h"
#include "links/portdiscovery.h"
#include "links/seriallinkport.h"
#include "linksfixture.h"
#include "support/recordingmessages.h"
#include "support/filecalls.h"
#include "support/serialerrorlog.h"
#include "support/testutil.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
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

/// While it lives, \a path is a device this thread may not open, as a
/// serial adapter is to a user outside its group: its group loses access, and
/// root opens files as the user "nobody" (filesystem ids of this thread only,
/// which also drops root's right to open any file); any other user loses
/// access to its own pseudo-terminal.
class DeviceRefused
{
public:
    explicit DeviceRefused(const QString &path)
        : mPath(QFile::encodeName(path))
    {
        struct stat info{};
        ::stat(mPath.constData(), &info);
        mMode = info.st_mode & 07777;
        mRoot = ::geteuid() == 0;
        ::chmod(mPath.constData(), mRoot ? 0600 : 0);
        if (mRoot) {
            ::setfsgid(65534);
            ::setfsuid(65534);
        }
    }
    ~DeviceRefused()
    {
        if (mRoot) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
        ::chmod(mPath.constData(), mMode);
    }

private:
    QByteArray mPath;
    mode_t mMode = 0;
    bool mRoot = false;
};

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

TEST(LinksPty, DeviceTheUserMayNotUseSaysWhichGroupGivesAccessWithoutAMessage)
{
    PtyFixture f;
    ASSERT_TRUE(f.pty.ok());
    const QString group = deviceGroup(f.pty.slavePath());
    ASSERT_FALSE(group.isEmpty());
    QSignalSpy refused(&f.links, &Links::accessRefused);
    {
        DeviceRefused refuse(f.pty.slavePath());
        EXPECT_TRUE(deviceAccessDenied(f.pty.slavePath()));
        EXPECT_FALSE(f.links.openLink(0));
    }
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Unavailable"));
    EXPECT_TRUE(f.messages.texts.isEmpty());
    // The system's reason and what to do: in the tooltip and, once, for the
    // activity text.
    const QString advice = linktexts::deviceAccessAdvice(f.pty.slavePath(), group);
    const QString reason = f.links.status(0).reason;
    EXPECT_TRUE(reason.contains(QStringLiteral("ermission denied"))) << reason.toStdString();
    EXPECT_TRUE(reason.endsWith(advice)) << reason.toStdString();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(refused.at(0).at(0).toInt(), 0);
    const QString activity = refused.at(0).at(1).toString();
    EXPECT_TRUE(activity.startsWith(QStringLiteral("Port 1: "))) << activity.toStdString();
    EXPECT_TRUE(activity.contains(QStringLiteral("ermission denied"))) << activity.toStdString();
    EXPECT_TRUE(activity.endsWith(advice)) << activity.toStdString();

    // Access given again: the port opens, with nothing left to advise.
    EXPECT_FALSE(deviceAccessDenied(f.pty.slavePath()));
    EXPECT_TRUE(f.links.openLink(0)) << f.links.status(0).reason.toStdString();
    EXPECT_TRUE(f.links.status(0).reason.isEmpty());
    EXPECT_EQ(refused.size(), 1);
}

TEST(LinksPty, MissingOrBusyDeviceGivesNoGroupAdvice)
{
    PtyFixture f;
    ASSERT_TRUE(f.pty.ok());
    // Open in another port: this one is refused (the port is locked), but
    // the user may use the device.
    SerialLinkPort other;
    LinkTarget target;
    target.device = f.pty.slavePath();
    ASSERT_TRUE(other.open(target)) << other.errorText().toStdString();
    SerialLinkPort second;
    EXPECT_FALSE(second.open(target));
    EXPECT_FALSE(second.errorText().isEmpty());
    EXPECT_TRUE(second.errorAdvice().isEmpty()) << second.errorAdvice().toStdString();
    other.close();

    target.device = QStringLiteral("/dev/veltrio-no-such-port");
    EXPECT_FALSE(second.open(target));
    EXPECT_TRUE(second.errorAdvice().isEmpty());
    EXPECT_FALSE(deviceAccessDenied(target.device));
    EXPECT_TRUE(deviceGroup(target.device).isEmpty());
}

TEST(LinkTexts, DeviceAccessAdviceNamesTheGroupAndLoggingInAgain)
{
    const QString dialout = linktexts::deviceAccessAdvice(QStringLiteral("/dev/ttyUSB0"), QStringLiteral("dialout"));
    EXPECT_EQ(dialout, QStringLiteral("You may not use /dev/ttyUSB0: it belongs to the group \"dialout\". Join it "
                                      "(sudo usermod -aG dialout $USER), then log out and log in again."));
    for (const char *none : {"", "root"}) {
        const QString advice = linktexts::deviceAccessAdvice(QStringLiteral("/dev/ttyS3"), QString::fromLatin1(none));
        EXPECT_EQ(advice, QStringLiteral("You may not use /dev/ttyS3: ask your administrator for read and write "
                                         "access to it."))
            << none;
    }
    EXPECT_EQ(linktexts::accessRefusedActivity(1, QStringLiteral("Permission denied"), QStringLiteral("Join.")),
              QStringLiteral("Port 2: Permission denied. Join."));
    EXPECT_EQ(linktexts::accessRefusedActivity(0, QStringLiteral("Refused."), QStringLiteral("Join.")),
              QStringLiteral("Port 1: Refused. Join."));
}

TEST(LinksPty, BytesTheSystemHoldsAreCountedAndTheirOwnEventBringsThem)
{
    // With the window busy, bytes wait in the system without a receive
    // event. Counting them reads nothing, so the port's own event finds them
    // and the port reports no error and stays open.
    test::SerialErrorLog errors;
    PtyFixture f;
    ASSERT_TRUE(f.pty.ok());
    ASSERT_TRUE(f.links.openLink(0)) << f.links.status(0).reason.toStdString();
    const QByteArray all = everyByte();
    test::expectWaitingBytesCountedThenBrought(f.links, 0, all, [&] { f.pty.write(all); });
    EXPECT_TRUE(f.links.port(0, LinkPort::Kind::Serial)->isOpen());
    EXPECT_EQ(f.links.stateText(0), QStringLiteral("Open"));
    EXPECT_TRUE(test::SerialErrorLog::take().isEmpty());
    EXPECT_TRUE(f.messages.texts.isEmpty());
}

TEST(LinksPty, BytesTheTerminalHasNotHandedUpYetAreCounted)
{
    // A terminal hands its bytes up 4,095 at a time, the next only after a
    // read made room, from a kernel work queue. Right after the port's own
    // event has read the first part of 10,000, the rest is still on its
    // way: it is counted all the same, in every round, and then comes once.
    test::SerialErrorLog errors;
    PtyFixture f;
    ASSERT_TRUE(f.pty.ok());
    ASSERT_TRUE(f.links.openLink(0)) << f.links.status(0).reason.toStdString();
    QByteArray all(10000, '\0');
    for (qsizetype i = 0; i < all.size(); ++i)
        all[i] = char(i * 7);
    constexpr int kRounds = 300;
    int asked = 0; // rounds where the first read left bytes behind
    int uncounted = 0;
    // Asked as soon as the port's event has brought the first 4,095.
    qint64 counted = -1;
    qsizetype firstRead = 0;
    QObject context;
    QObject::connect(&f.links, &Links::rxAppended, &context, [&] {
        if (counted >= 0)
            return;
        counted = f.links.bytesWaiting(0);
        firstRead = f.links.rxBuffer(0).size();
    });
    for (int round = 0; round < kRounds; ++round) {
        counted = -1;
        f.pty.write(all);
        QElapsedTimer waited;
        waited.start();
        while (f.links.bytesWaiting(0) < 4095 && waited.elapsed() < 10000)
            QThread::usleep(200); // no event runs here; the system takes the bytes in
        ASSERT_GE(f.links.bytesWaiting(0), 4095);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !f.links.rxBuffer(0).isEmpty(); }, 10000));
        // A read takes what the terminal has handed up, and goes on while it
        // hands up more: once in a while one takes everything.
        if (firstRead < all.size()) {
            ++asked;
            uncounted += counted > 0 ? 0 : 1;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.links.rxBuffer(0).size() >= all.size(); }, 10000));
        test::runEvents();
        EXPECT_EQ(f.links.rxBuffer(0), all);
        f.links.clearRxBuffer(0);
    }
    EXPECT_GT(asked, 0);
    EXPECT_EQ(uncounted, 0) << "of " << asked << " rounds";
    EXPECT_EQ(f.links.bytesWaiting(0), 0);
    EXPECT_TRUE(f.links.port(0, LinkPort::Kind::Serial)->isOpen());
    EXPECT_TRUE(test::SerialErrorLog::take().isEmpty());
}

namespace {

/// True while this process has a descriptor open on the terminal \a device.
bool holdsTerminal(const QString &device)
{
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target == device || target == device + QStringLiteral(" (deleted)"))
            return true;
    }
    return false;
}

} // namespace

TEST(LinksPty, AClosedPortHoldsItsTerminalUntilItsLockIsGone)
{
    // The far end has gone, so the port's descriptor is the last one open on
    // the terminal. While the port's lock file is there, the terminal stays
    // this process's: the system can't give its name to the next opener,
    // who would find the lock and be refused. Another terminal is opened as
    // a serial port right as the lock goes, as a program beside us might.
    for (const bool destroyed : {false, true}) {
        const char *how = destroyed ? "port destroyed" : "port closed";
        auto far = std::make_unique<Pty>();
        ASSERT_TRUE(far->ok());
        const QString device = far->slavePath();
        auto port = std::make_unique<SerialLinkPort>();
        LinkTarget target;
        target.device = device;
        ASSERT_TRUE(port->open(target)) << port->errorText().toStdString();
        far.reset();

        // The lock of /dev/pts/N is LCK..pts_N.
        const QByteArray lock = "/LCK.." + device.mid(5).replace(QLatin1Char('/'), QLatin1Char('_')).toLocal8Bit();
        bool seen = false;
        bool held = false;
        QString next;
        QString nextError;
        {
            test::FileCallHookScope hook([&](test::FileCall call, test::When when, const QByteArray &path) {
                if (call != test::FileCall::Unlink || when != test::When::Before || !path.endsWith(lock))
                    return;
                seen = true;
                held = holdsTerminal(device);
                Pty other;
                if (!other.ok())
                    return;
                next = other.slavePath();
                SerialLinkPort otherPort;
                LinkTarget otherTarget;
                otherTarget.device = next;
                if (!otherPort.open(otherTarget))
                    nextError = otherPort.errorText();
            });
            if (destroyed)
                port.reset();
            else
                port->close();
        }
        EXPECT_TRUE(seen) << how;
        EXPECT_TRUE(held) << how;
        EXPECT_TRUE(nextError.isEmpty()) << how << ": " << next.toStdString() << ": " << nextError.toStdString();
        EXPECT_FALSE(holdsTerminal(device)) << how;
    }
}
