#pragma once

// The real main window with Port 1 on a pseudo-terminal and Port 2 on a TCP
// connection to a peer on 127.0.0.1, a product chosen and the Terminal/Chat
// page ready: what the test writes on the far ends arrives on the links, and
// what the program sends can be read there.
#include "app/ui/mainwindow.h"
#include "base/settingsstore.h"
#include "support/ptydevices.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"
#include "testpages/ui/terminalpage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <memory>

namespace veltrio::test {

class ChatWindow
{
public:
    static constexpr int kWaitMs = 5000;

    explicit ChatWindow(int product = 1)
    {
        mMaster = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        EXPECT_GE(mMaster, 0);
        EXPECT_EQ(::grantpt(mMaster), 0);
        EXPECT_EQ(::unlockpt(mMaster), 0);
        store("Ports", "COM1", QString::fromLocal8Bit(::ptsname(mMaster)));
        EXPECT_TRUE(mServer.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0));
        store("Settings", "Port2Enabled", QStringLiteral("1"));
        store("Settings", "Port2 USB", QStringLiteral("False"));
        store("Settings", "Port2 TCP", QStringLiteral("True"));
        const char *octets[] = {"127", "0", "0", "1"};
        for (int i = 0; i < 4; ++i)
            store("Settings", QStringLiteral("Port2 TCP%1").arg(i + 1).toLatin1().constData(),
                  QString::fromLatin1(octets[i]));
        store("Settings", "TCP PortNumber1", QString::number(mServer.serverPort()));

        MainWindowOptions o;
        o.messages = &messages;
        o.settingsFile = settingsFileIn(mDir);
        o.serialDevices = &mDevices;
        o.userName = [this] { return user; };
        window = std::make_unique<MainWindow>(o);
        window->load();
        get<QPushButton>(QStringLiteral("OpenPort_1"))->click();
        EXPECT_TRUE(QTest::qWaitFor([this] { return mServer.hasPendingConnections(); }, kWaitMs));
        peer.reset(mServer.nextPendingConnection());
        EXPECT_TRUE(peer);
        if (peer)
            peer->setParent(nullptr); // the test owns it
        EXPECT_EQ(window->links().stateText(0), QStringLiteral("Open"));
        EXPECT_EQ(window->links().stateText(1), QStringLiteral("Connected"));
        auto *list = get<QComboBox>(QStringLiteral("Combo1"));
        list->setCurrentIndex(list->findData(product));
        messages.texts.clear();
    }

    ~ChatWindow()
    {
        window.reset();
        if (mMaster >= 0)
            ::close(mMaster);
    }

    template<typename T = QWidget>
    T *get(const QString &name) { return child<T>(window.get(), name); }

    TerminalPage *page() { return window->findChild<TerminalPage *>(QStringLiteral("TerminalPage")); }
    QPlainTextEdit *pane(int port) { return get<QPlainTextEdit>(QStringLiteral("Text_Terminal_%1").arg(port)); }
    void showTerminal() { get<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(MainWindow::TabTerminal); }
    void showTab(int tab) { get<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(tab); }

    /// Bytes from the far end of \a port: the module on the pty, or the peer.
    void arrive(int port, const QByteArray &bytes)
    {
        if (port == 0) {
            EXPECT_EQ(::write(mMaster, bytes.constData(), size_t(bytes.size())), bytes.size());
        } else {
            peer->write(bytes);
            peer->flush();
        }
    }

    /// Waits until the far end of \a port has received \a count bytes and
    /// returns everything it received so far.
    QByteArray received(int port, qsizetype count)
    {
        const bool complete = QTest::qWaitFor([&] {
            collect();
            return mReceived[port].size() >= count;
        }, kWaitMs);
        EXPECT_TRUE(complete) << "port " << port << " got " << mReceived[port].size() << " of " << count;
        return mReceived[port];
    }

    /// Waits until pane \a port shows \a text (its plain text).
    bool paneShows(int port, const QString &text)
    {
        return QTest::qWaitFor([&] { return pane(port)->toPlainText() == text; }, kWaitMs);
    }

    RecordingMessages messages;
    QString user = QStringLiteral("tester");
    std::unique_ptr<QTcpSocket> peer;
    std::unique_ptr<MainWindow> window;

private:
    void collect()
    {
        char chunk[4096];
        for (ssize_t n; (n = ::read(mMaster, chunk, sizeof chunk)) > 0;)
            mReceived[0].append(chunk, n);
        mReceived[1] += peer->readAll();
    }

    void store(const char *section, const char *key, const QString &value)
    {
        SettingsStore s(settingsFileIn(mDir));
        s.write(QString::fromLatin1(section), QString::fromLatin1(key), value);
        s.sync();
    }

    QTemporaryDir mDir;
    PtyDevicesOnly mDevices;
    QTcpServer mServer;
    int mMaster = -1;
    QByteArray mReceived[2];
};

} // namespace veltrio::test
