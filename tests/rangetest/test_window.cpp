// Range tests from the real window against the module simulator (a process
// of its own) on both ports, over TCP and over pseudo-terminals: every
// direction, the test types, Stop, Break on Error, a script, and the
// QM6430 (API) and QM6490 framings.
#include "../readwrite/windowfixture.h"

#include "testpages/rangetestengine.h"
#include "testpages/ui/rangetestpage.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTimer>
#include <QTextEdit>

using namespace veltrio;
using namespace veltrio::test;

namespace {

/// The window with Port 1 on module 1 and Port 2 on module 2 of \a sim,
/// on the Range Test page.
class RangeWindow : public RadioWindow
{
public:
    // Builds on RadioWindow with two modules, or one when twoModules is false, then opens the
    // Range Test tab and fixes the inputs the tests rely on, so each test starts from the same
    // values.
    RangeWindow(ModsimProcess &sim, Transport transport, int product, bool twoModules = true)
        : RadioWindow(sim, transport, product, 1500, twoModules ? 2 : 1)
    {
        get<QTabWidget>(QStringLiteral("SSTab1"))->setCurrentIndex(MainWindow::TabRangeTest);
        // An answer is expected within the usual reply deadline.
        get<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("2000"));
        get<QLineEdit>(QStringLiteral("Text5"))->setText(QStringLiteral("0"));
        choose("Option_TXSelection", 0);
        // Messages from the set-up are dropped so that checks on messages.texts later in a test
        // see only what the range test itself raised.
        messages.texts.clear();
    }

    void choose(const char *option, int index)
    {
        // The radio button's object name is the option name joined to the index, so
        // choose("TestType_Option", 2) checks "TestType_Option_2".
        get<QRadioButton>(QStringLiteral("%1_%2").arg(QString::fromLatin1(option)).arg(index))->setChecked(true);
    }
    void runs(int n)
    {
        // Test type 2 runs the count typed into Text4_1; Label_RunNum then reads that count after
        // run(), unless earlier runs were not cleared, since the counter keeps adding up until
        // Button_Clear is clicked.
        choose("TestType_Option", 2);
        get<QLineEdit>(QStringLiteral("Text4_1"))->setText(QString::number(n));
    }
    // run() returns only after the test has ended while still handling events, which is why timers
    // started before it fire during the run.
    void run() { get<QPushButton>(QStringLiteral("Button_Run"))->click(); }
    QString label(const char *name) { return get<QLabel>(QString::fromLatin1(name))->text(); }
    // The index is 0-based: pane(0) is Port 1's pane and pane(1) is Port 2's.
    QTextDocument *pane(int port) { return get<QTextEdit>(QStringLiteral("Ping_Terminal_%1").arg(port))->document(); }
    RangeTestPage *page() { return window->findChild<RangeTestPage *>(QStringLiteral("RangeTestPage")); }
    /// Clicks Stop once \a port's pane holds \a blocks lines.
    void stopWhen(int port, int blocks)
    {
        // The lambda runs on every change to the document, so Stop may be queued more than once;
        // window.get() as context drops the connection with the window.
        QObject::connect(pane(port), &QTextDocument::contentsChanged, window.get(), [this, port, blocks] {
            // Strictly more than blocks: with blocks 4 the click is queued once the fifth line
            // appears.
            if (pane(port)->blockCount() > blocks)
                QMetaObject::invokeMethod(get<QPushButton>(QStringLiteral("Button_Stop")), &QPushButton::click,
                                          Qt::QueuedConnection);
        });
    }
    QString write(const char *name, const QByteArray &bytes)
    {
        // The file lives in mFiles, so it lasts exactly as long as this RangeWindow.
        const QString path = mFiles.filePath(QString::fromLatin1(name));
        QFile f(path);
        // f is closed when it goes out of scope at the return, so the bytes are on disk before the
        // caller hands the path on.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }

private:
    // QTemporaryDir removes the directory and the scripts written into it when the window is
    // destroyed.
    QTemporaryDir mFiles;
};

/// modsim with both modules on the transport, switches on Normal.
QStringList twoModules(int product, Transport t, const QStringList &more = {})
{
    // The second module runs on the same transport as the first, either on TCP with "--second-tcp
    // 0" or on its own pseudo-terminal; extra arguments in more come last.
    QStringList args = simArgs(product, t, {QStringLiteral("--switch"), QStringLiteral("normal"),
                                            QStringLiteral("--second-switch"), QStringLiteral("normal")});
    args += t == Transport::Tcp ? QStringList{QStringLiteral("--second-tcp"), QStringLiteral("0")}
                                : QStringList{QStringLiteral("--second-pty")};
    return args + more;
}

// Runs every test once per transport, as instantiated at the end of the file.
class RangeWindowTest : public ::testing::TestWithParam<Transport>
{
};

} // namespace

TEST_P(RangeWindowTest, EveryDirectionBetweenTwoModules)
{
    struct Case
    {
        int direction;
        int records[2]; ///< packets each pane shows after three runs
    };
    // Direction 0 sends Port 1 to Port 2, so only Port 2's pane (index 1) shows the three packets;
    // direction 1 is the reverse, and direction 2 fills both panes.
    const Case cases[] = {{0, {0, 3}}, {1, {3, 0}}, {2, {3, 3}}};
    ModsimProcess sim(twoModules(QM7310, GetParam()));
    ASSERT_TRUE(sim.ready());
    RangeWindow w(sim, GetParam(), QM7310);
    w.runs(3);
    for (const Case &c : cases) {
        // Clear resets the counters and empties the panes; without it, Port 2's three packets from
        // direction 0 would still be counted in the direction 1 case, which expects none there.
        w.get<QPushButton>(QStringLiteral("Button_Clear"))->click();
        w.choose("Test_Selection_Option", c.direction);
        w.run();
        EXPECT_EQ(w.label("Label_RunNum"), QStringLiteral("3")) << c.direction;
        EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("0")) << c.direction;
        EXPECT_EQ(w.label("Label_PercentageGood"), QStringLiteral("100%")) << c.direction;
        EXPECT_EQ(w.label("Label13"), QStringLiteral("0")) << c.direction;
        // The generated packet text is counted as a substring of each pane, so each packet that
        // was shown is counted once.
        const QString packet = w.get<QPlainTextEdit>(QStringLiteral("Ping_TXTerminalGenerate_0"))->toPlainText();
        for (int port = 0; port < 2; ++port)
            EXPECT_EQ(w.pane(port)->toPlainText().count(packet), c.records[port]) << c.direction << " " << port;
    }
    EXPECT_TRUE(w.messages.texts.isEmpty()) << w.messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.window->activityText(), QStringLiteral("Communications Idle"));
}

TEST_P(RangeWindowTest, LoopbackSendOnlyAndReceiveOnly)
{
    // A single module that echoes what it receives, so Port 1 can test against itself; RangeWindow
    // is built with one module.
    ModsimProcess sim(simArgs(QM8150, GetParam(), {QStringLiteral("--switch"), QStringLiteral("normal"),
                                                   QStringLiteral("--echo")}));
    ASSERT_TRUE(sim.ready());
    RangeWindow w(sim, GetParam(), QM8150, false);
    w.runs(2);
    w.choose("Test_Selection_Option", 3);
    w.run();
    // No Clear runs between the loopback and send-only tests, so the run counter goes from 2 to 4,
    // and to 5 after the receive-only run.
    EXPECT_EQ(w.label("Label_RunNum"), QStringLiteral("2"));
    EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("0"));

    w.choose("Test_Selection_Option", 4);
    w.run();
    EXPECT_EQ(w.label("Label_RunNum"), QStringLiteral("4"));
    EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("0"));

    // Receive only: the echo of what the test itself sends comes in.
    w.choose("Test_Selection_Option", 5);
    // In receive-only mode the page sends nothing itself, so a timer sends the packet through Port
    // 1 50 ms into the run and the echo brings it back to be received.
    w.choose("TestType_Option", 3);
    const QByteArray packet = w.get<QPlainTextEdit>(QStringLiteral("Ping_TXTerminalGenerate_0"))->toPlainText().toLatin1();
    QTimer::singleShot(50, w.window.get(), [&w, packet] { w.window->links().sendTxData(0, packet); });
    w.run();
    EXPECT_EQ(w.label("Label_RunNum"), QStringLiteral("5"));
    EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("0"));
}

TEST_P(RangeWindowTest, TimedContinuousStopAndBreakOnError)
{
    // The second module never answers, so any test waiting on Port 2 for a reply can only time
    // out.
    ModsimProcess sim(twoModules(QM7380, GetParam(), {QStringLiteral("--second-silent")}));
    ASSERT_TRUE(sim.ready());
    RangeWindow w(sim, GetParam(), QM7380);

    // Continuous, Port 1 Send Only: goes on until Stop, here once a few
    // sends went out... the run counter shows them.
    w.choose("Test_Selection_Option", 4);
    w.choose("TestType_Option", 0);
    w.get<QLineEdit>(QStringLiteral("Text5"))->setText(QStringLiteral("100"));
    // Continuous runs until Stop, so a timer clicks Stop after 400 ms; by then at least one send
    // has been counted.
    QTimer::singleShot(400, w.window.get(), [&w] { w.get<QPushButton>(QStringLiteral("Button_Stop"))->click(); });
    w.run();
    EXPECT_FALSE(w.page()->engine()->isRunning());
    EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("0"));
    EXPECT_NE(w.label("Label_RunNum"), QStringLiteral("0"));

    // Timed, 1 s: ends by itself.
    w.get<QPushButton>(QStringLiteral("Button_Clear"))->click();
    w.choose("TestType_Option", 1);
    w.get<QLineEdit>(QStringLiteral("Text4_0"))->setText(QStringLiteral("1"));
    w.run();
    // Label13 reads 00:00:00 once the timed test has ended by itself after its 1 s.
    EXPECT_EQ(w.label("Label13"), QStringLiteral("00:00:00"));
    EXPECT_NE(w.label("Label_RunNum"), QStringLiteral("0"));

    // Stop while a packet is awaited from a module that never answers.
    w.get<QPushButton>(QStringLiteral("Button_Clear"))->click();
    w.choose("Test_Selection_Option", 1);
    w.choose("TestType_Option", 0);
    // A 9999 reply wait outlasts the 300 ms Stop, so the run is stopped while still waiting: one
    // run counted and no error.
    w.get<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("9999"));
    QTimer::singleShot(300, w.window.get(), [&w] { w.get<QPushButton>(QStringLiteral("Button_Stop"))->click(); });
    w.run();
    EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("0")); // a stopped receive writes nothing
    EXPECT_EQ(w.label("Label_RunNum"), QStringLiteral("1"));

    // Break on Error: Port 1 -> Port 2 into the silent module times out once.
    w.get<QPushButton>(QStringLiteral("Button_Clear"))->click();
    w.choose("Test_Selection_Option", 0);
    w.choose("TestType_Option", 4);
    // A short wait makes the expected timeout come quickly; Break on Error (type 4) ends the test
    // on that first error, giving one run, one error and 0%.
    w.get<QLineEdit>(QStringLiteral("Text3"))->setText(QStringLiteral("200")); // nothing is meant to come
    w.run();
    EXPECT_EQ(w.label("Label_RunNum"), QStringLiteral("1"));
    EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("1"));
    EXPECT_EQ(w.label("Label_PercentageGood"), QStringLiteral("0%"));
    EXPECT_TRUE(w.pane(1)->toPlainText().contains(QStringLiteral("Data Timeout")));
}

TEST_P(RangeWindowTest, ContinuousRunStoppedMidway)
{
    ModsimProcess sim(twoModules(QM6410, GetParam()));
    ASSERT_TRUE(sim.ready());
    RangeWindow w(sim, GetParam(), QM6410);
    w.choose("Test_Selection_Option", 2);
    w.choose("TestType_Option", 0);
    // Stop is clicked once Port 1's pane has more than four lines, so at least four runs were
    // counted before it.
    w.stopWhen(0, 4);
    w.run();
    EXPECT_FALSE(w.page()->engine()->isRunning());
    EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("0"));
    EXPECT_GE(w.label("Label_RunNum").toInt(), 4);
    EXPECT_TRUE(w.window->state().stopRequested.isOn());
    // After the stop neither port's receive buffer holds leftover bytes.
    EXPECT_EQ(w.window->links().rxBuffer(0).size() + w.window->links().rxBuffer(1).size(), 0);
}

TEST_P(RangeWindowTest, ScriptBetweenTwoModules)
{
    ModsimProcess sim(twoModules(QM8110, GetParam()));
    ASSERT_TRUE(sim.ready());
    RangeWindow w(sim, GetParam(), QM8110);
    // T1 sends 30 31 32 33 with an XOR checksum appended, and R2 matches it using a wildcard in
    // the second byte; S2 then sends 34 35 without a checksum, and C1 expects those two bytes with
    // no checksum added.
    const QString script = w.write("Exchange.rtc", "Two modules\r\n"
                                                   "*T1 0\r\n30 31 32 33\r\n*\r\n"
                                                   "*R2 2000\r\n30 ?? 32 33\r\n*\r\n"
                                                   "*S2 0\r\n34 35\r\n*\r\n"
                                                   "*C1 2000\r\n34 35\r\n*\r\n"
                                                   "*D 10\r\n"
                                                   "*B\r\n");
    // The load dialog is replaced by a function that returns the script's path, so no file chooser
    // opens.
    w.page()->chooseLoadFile = [&](const QString &, const QString &, int) { return script; };
    w.get<QPushButton>(QStringLiteral("Button_Load"))->click();
    EXPECT_EQ(w.label("Label_filename"), QStringLiteral("&Filename:  Exchange.rtc"));
    w.choose("TestType_Option", 0);
    w.run();
    EXPECT_EQ(w.messages.texts, QStringList{QStringLiteral("End of Script.")});
    EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("0"));
    // T adds its checksum; R adds one too, any byte where a wildcard hides the sum.
    EXPECT_TRUE(w.pane(1)->toPlainText().contains(QStringLiteral("0123")));
    EXPECT_TRUE(w.pane(0)->toPlainText().contains(QStringLiteral("45")));
    EXPECT_EQ(w.get<QLineEdit>(QStringLiteral("Text3"))->text(), QStringLiteral("2000"));
}

TEST_P(RangeWindowTest, Qm6430ApiFramesBetweenTwoModules)
{
    ModsimProcess sim(twoModules(QM6430, GetParam()));
    ASSERT_TRUE(sim.ready());
    RangeWindow w(sim, GetParam(), QM6430);
    // API framing for the ping packets; each port then records the address of the module its
    // packets arrived from.
    w.get<QCheckBox>(QStringLiteral("APIPingCheck"))->setChecked(true);
    w.runs(2);
    w.choose("Test_Selection_Option", 2);
    w.run();
    EXPECT_EQ(w.label("Label_RunNum"), QStringLiteral("2"));
    EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("0"));
    RangeSession &session = w.page()->engine()->session();
    // These are the addresses the simulator gives its first and second module.
    EXPECT_EQ(session.moduleMac[0], QByteArray("\x00\xA8\x3C\x00\x00\x01", 6));
    EXPECT_EQ(session.moduleMac[1], QByteArray("\x00\xA8\x3C\x0F\x0F\x0F", 6));
    // Each port learned where its packets came from.
    EXPECT_EQ(session.api.portApiMac[1], session.moduleMac[0]);
    // Port 2 heard module 1 and Port 1 heard module 2, so each port's learned address is the other
    // module's.
    EXPECT_EQ(session.api.portApiMac[0], session.moduleMac[1]);
    const QString packet = w.get<QPlainTextEdit>(QStringLiteral("Ping_TXTerminalGenerate_0"))->toPlainText();
    EXPECT_EQ(w.pane(1)->toPlainText().count(packet), 2);
    // The working image was not touched by the set-up.
    EXPECT_FALSE(w.window->state().eepromImage.hasImage());
}

TEST_P(RangeWindowTest, Qm6430ApiPacketsOfTheLargestSizeBetweenTwoModules)
{
    // 9,999 bytes, the largest packet a range test sends, both ways in
    // 83h frames of 10,011 payload bytes.
    ModsimProcess sim(twoModules(QM6430, GetParam()));
    ASSERT_TRUE(sim.ready());
    RangeWindow w(sim, GetParam(), QM6430);
    // Text2 sets the size of the generated packet; Generate fills the transmit text with exactly
    // that many characters, checked before the run.
    w.get<QLineEdit>(QStringLiteral("Text2"))->setText(QStringLiteral("9999"));
    w.get<QPushButton>(QStringLiteral("Button_Generate_Data"))->click();
    const QString packet = w.get<QPlainTextEdit>(QStringLiteral("Ping_TXTerminalGenerate_0"))->toPlainText();
    ASSERT_EQ(packet.size(), 9999);
    w.get<QCheckBox>(QStringLiteral("APIPingCheck"))->setChecked(true);
    w.runs(2);
    w.choose("Test_Selection_Option", 2);
    w.run();
    EXPECT_TRUE(w.messages.texts.isEmpty()) << w.messages.texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(w.label("Label_RunNum"), QStringLiteral("2"));
    EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("0"));
    for (int port = 0; port < 2; ++port)
        EXPECT_EQ(w.pane(port)->toPlainText().count(packet), 2) << port;
}

TEST_P(RangeWindowTest, Qm6490FramingBetweenTwoModules)
{
    ModsimProcess sim(twoModules(QM6490, GetParam()));
    ASSERT_TRUE(sim.ready());
    RangeWindow w(sim, GetParam(), QM6490);
    w.runs(2);
    w.choose("Test_Selection_Option", 0);
    // With Only Show Errors off, good packets are written to the pane too, so Port 2's first line
    // is the received packet.
    w.get<QCheckBox>(QStringLiteral("Check_OnlyShowErrors"))->setChecked(false);
    w.run();
    EXPECT_EQ(w.label("Label_RunNum"), QStringLiteral("2"));
    EXPECT_EQ(w.label("Label_Errors"), QStringLiteral("0"));
    const QString packet = w.get<QPlainTextEdit>(QStringLiteral("Ping_TXTerminalGenerate_0"))->toPlainText();
    // The packet shows without its length in front.
    EXPECT_EQ(w.pane(1)->findBlockByNumber(0).text(), packet);
}

// Each instance is named with transportName, so the test names show the transport they ran over.
INSTANTIATE_TEST_SUITE_P(Transports, RangeWindowTest, ::testing::Values(Transport::Tcp, Transport::Pty),
                         [](const auto &info) { return std::string(transportName(info.param)); });
