/*
 * Tests MainWindow's start-up sequence, F10 handling, activation, shutdown, help button, PC
 * Settings captions and window icon, plus the RadioTimers watchdog and command-page ticks. Each
 * window test builds its options from Fixture, which routes messages to a recorder and settings
 * into a temporary directory. It also hooks every start-up step, so a test can see the order the
 * steps ran in and make one of them throw. load() runs before a window is shown or closed. close()
 * sets the stop flags that Waiter instances watch, and the shutdown tests check that its work
 * finishes only once a running wait has returned.
 */
#include "app/ui/mainwindow.h"
#include "base/settingsstore.h"
#include "base/timers.h"
#include "base/waiter.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

#include <stdexcept>

using namespace veltrio;
using veltrio::test::RecordingMessages;
using veltrio::test::child;

namespace {

// Per-test setup; each test declares it before the window, so the temporary directory holding the
// settings file outlives the window.
struct Fixture
{
    QTemporaryDir dir;
    RecordingMessages messages;
    // Every step name the hook saw, in order, including a step that then threw, so the failed step
    // is always the last entry.
    QStringList ran;
    // Set to one of the step names to make the hook throw std::runtime_error just before that step
    // runs.
    QString failAt;

    MainWindowOptions options()
    {
        MainWindowOptions o;
        o.messages = &messages;
        o.settingsFile = test::settingsFileIn(dir);
        // The hook runs before each start-up step; it records the name first and throws second, so
        // a failure still shows in ran.
        o.beforeStartupStep = [this](const QString &step) {
            ran.append(step);
            if (step == failAt)
                throw std::runtime_error("injected");
        };
        return o;
    }
};

} // namespace

TEST(MainWindowLoad, RunsEveryStepInOrder)
{
    Fixture f;
    MainWindow w(f.options());
    EXPECT_TRUE(w.load());
    // All seventeen steps in the order load() must run them; any step added, dropped or reordered
    // breaks this comparison.
    const QStringList expected = {
        QStringLiteral("GetProgramDirectory"), QStringLiteral("HelpFile"),
        QStringLiteral("LoadProgramSettings"), QStringLiteral("ConfigureProductGui"),
        QStringLiteral("BuildByteDescTable"), QStringLiteral("EepromLastAddress"),
        QStringLiteral("StopRequested"), QStringLiteral("IsNtPlatform"),
        QStringLiteral("DefineProductFields"), QStringLiteral("StatusIdle"),
        QStringLiteral("SelectFamilyTab"), QStringLiteral("RangeTestView"),
        QStringLiteral("GeneratePingData"), QStringLiteral("ErrorBar"),
        QStringLiteral("FindComPorts"), QStringLiteral("OpenPort1"), QStringLiteral("OpenPort2")};
    EXPECT_EQ(f.ran, expected);
    EXPECT_EQ(w.activityText(), QStringLiteral("Communications idle"));
    EXPECT_EQ(w.state().eepromLastAddress, 255);
    EXPECT_TRUE(w.state().stopRequested.isOn());
    EXPECT_TRUE(w.state().helpFile.endsWith(QStringLiteral("/QM7310 Diagnostics.chm")));
    EXPECT_FALSE(f.messages.texts.contains(QStringLiteral("An unknown error has occured.  Shut down program and retry.")));
    // Generated data of the default packet size fills both panes.
    auto *pane = child<QPlainTextEdit>(&w, QStringLiteral("Ping_TXTerminalGenerate_1"));
    // Text2 holds the packet size; after a clean load the generated pane holds 64 characters.
    EXPECT_EQ(pane->toPlainText().size(), 64);
    EXPECT_TRUE(child<QRadioButton>(&w, QStringLiteral("Option_Port1View_0"))->isChecked());
    EXPECT_EQ(child<QFrame>(&w, QStringLiteral("Shape1"))->width(), 0);
}

// BuildByteDescTable is the fifth step, so four steps succeed and twelve never run.
TEST(MainWindowLoad, FailurePartWayShowsOneMessageAndSkipsTheRest)
{
    Fixture f;
    f.failAt = QStringLiteral("BuildByteDescTable");
    MainWindow w(f.options());
    EXPECT_FALSE(w.load());
    // One start-up message (the greeting of a store without a product may come before it).
    EXPECT_EQ(f.messages.texts.count(QString::fromLatin1(kStartupErrorMessage)), 1);
    // Checking last() as well as the count shows that nothing was reported after the failure.
    EXPECT_EQ(f.messages.texts.last(), QString::fromLatin1(kStartupErrorMessage));
    EXPECT_EQ(f.ran.last(), QStringLiteral("BuildByteDescTable"));
    EXPECT_FALSE(f.ran.contains(QStringLiteral("StatusIdle")));
    EXPECT_FALSE(f.ran.contains(QStringLiteral("OpenPort1")));
    EXPECT_NE(w.activityText(), QStringLiteral("Communications idle"));
    // EepromLastAddress is the step right after the failing one, so 255 being absent shows the
    // later steps were skipped.
    EXPECT_NE(w.state().eepromLastAddress, 255);
    // The window still opens with what was set up.
    w.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.close();
}

TEST(MainWindowLoad, APacketSizeTheGeneratorCannotUseStopsStartupAtGeneratedData)
{
    // A stored size the box can't hold is replaced by the load (see the
    // settings tests); should the box still hold no number when the data is
    // generated, that step fails like any other and the later ones don't run.
    Fixture f;
    MainWindowOptions o = f.options();
    // The hook needs the window, but the window needs the options first; the pointer is filled in
    // after construction and only dereferenced once load() reaches GeneratePingData.
    MainWindow *window = nullptr;
    o.beforeStartupStep = [&](const QString &step) {
        f.ran.append(step);
        // The hook leaves text that is not a number in the size box just before the generator
        // reads it, so that step throws.
        if (step == QLatin1String("GeneratePingData"))
            child<QLineEdit>(window, QStringLiteral("Text2"))->setText(QStringLiteral("lots"));
    };
    MainWindow w(o);
    window = &w;
    EXPECT_FALSE(w.load());
    EXPECT_EQ(w.startup().failedStep(), QStringLiteral("GeneratePingData"));
    EXPECT_EQ(f.messages.texts.count(QString::fromLatin1(kStartupErrorMessage)), 1);
    // FindComPorts comes after GeneratePingData, so its absence shows that startup stopped there.
    EXPECT_FALSE(f.ran.contains(QStringLiteral("FindComPorts")));
}

TEST(MainWindowKeys, F10RunsOnlyOnRangeTestWhileIdle)
{
    Fixture f;
    MainWindow w(f.options());
    w.load();
    // Set after load() and before showing, so the tab changes below actually stay on the chosen
    // page.
    w.state().productIndex = 1; // without a product every tab leads back to PC Settings
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto *tabs = child<QTabWidget>(&w, QStringLiteral("SSTab1"));
    auto *run = child<QPushButton>(&w, QStringLiteral("Button_Run"));
    auto *text2 = child<QLineEdit>(&w, QStringLiteral("Text2"));
    // F10 acts by clicking the Run button, so counting clicked signals shows whether the key was
    // taken.
    QSignalSpy clicks(run, &QPushButton::clicked);

    tabs->setCurrentIndex(MainWindow::TabPcSettings);
    // On any page but Range Test, F10 is ignored.
    QTest::keyRelease(tabs, Qt::Key_F10);
    EXPECT_EQ(clicks.count(), 0);

    tabs->setCurrentIndex(MainWindow::TabRangeTest);
    // What F10 starts is one short step that sends nothing.
    child<QRadioButton>(&w, QStringLiteral("Test_Selection_Option_5"))->setChecked(true);
    child<QRadioButton>(&w, QStringLiteral("TestType_Option_3"))->setChecked(true);
    child<QLineEdit>(&w, QStringLiteral("Text3"))->setText(QStringLiteral("50"));
    // Only F10 runs a test; F9 on the same text box clicks nothing.
    QTest::keyRelease(text2, Qt::Key_F9);
    EXPECT_EQ(clicks.count(), 0);
    QTest::keyRelease(text2, Qt::Key_F10); // from a text box of the page
    EXPECT_EQ(clicks.count(), 1);

    w.state().stopRequested.turnOff(); // a test is running
    // With stopRequested off, F10 leaves the click count at one.
    QTest::keyRelease(text2, Qt::Key_F10);
    EXPECT_EQ(clicks.count(), 1);
    // Restores the idle value that load() set, before the window is closed.
    w.state().stopRequested.turnOn();
    w.close();
}

TEST(MainWindowActivate, RemoteBoxEndsUntickedAndGuiViewChosen)
{
    Fixture f;
    MainWindow w(f.options());
    w.load();
    auto *remote = child<QCheckBox>(&w, QStringLiteral("Check4"));
    QSignalSpy toggles(remote, &QCheckBox::toggled);
    // Two toggles that end unticked mean activate() ticks Check4 and then unticks it, running its
    // handler each time.
    w.activate();
    EXPECT_EQ(toggles.count(), 2); // its handler ran twice
    EXPECT_FALSE(remote->isChecked());
    EXPECT_TRUE(child<QRadioButton>(&w, QStringLiteral("Option16_0"))->isChecked());
}

TEST(MainWindowShutdown, SetsStopFlagsSavesAndDropsTempEnable)
{
    Fixture f;
    const QString file = test::settingsFileIn(f.dir);
    {
        SettingsStore s(file);
        s.write(QStringLiteral("Options"), QStringLiteral("TempEnable"), QStringLiteral("True"));
        s.sync();
    }
    {
        MainWindow w(f.options());
        w.load();
        w.close();
        EXPECT_TRUE(w.isShutDown());
        EXPECT_TRUE(w.state().stopLoops.isOn());
        EXPECT_TRUE(w.state().stopRequested.isOn());
    }
    SettingsStore s(file);
    // Shutdown removes the TempEnable key entirely rather than writing False, and records SaveExit
    // as 1.
    EXPECT_FALSE(s.contains(QStringLiteral("Options"), QStringLiteral("TempEnable")));
    EXPECT_EQ(s.read(QStringLiteral("Settings"), QStringLiteral("SaveExit")), QStringLiteral("1"));
}

TEST(MainWindowShutdown, CloseDuringWaitFinishesAfterTheWaitUnwinds)
{
    Fixture f;
    MainWindow w(f.options());
    w.load();
    w.show();
    // Starts true so the final check fails if the timer callback never ran.
    bool closedInsideWait = true;
    QTimer::singleShot(10, &w, [&] {
        Waiter wait(5000);
        wait.stopOn(&w.state().stopLoops);
        // The close fires from inside wait.sleep(), which keeps handling events while it waits.
        QTimer::singleShot(10, &w, [&] { w.close(); });
        // close() sets stopLoops, which ends the 5000 ms wait early with Stopped.
        EXPECT_EQ(wait.sleep(), Waiter::Result::Stopped);
        // Still false here: the shutdown is put off until the callback holding the wait has
        // returned.
        closedInsideWait = w.isShutDown();
    });
    // qWaitFor keeps the event loop running for up to 3000 ms, which lets the deferred shutdown
    // complete.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isShutDown(); }, 3000));
    EXPECT_FALSE(closedInsideWait);
}

TEST(MainWindowShutdown, CloseThatMeetsALaterWaitStillFinishes)
{
    Fixture f;
    MainWindow w(f.options());
    w.load();
    w.show();
    QTimer::singleShot(10, &w, [&] {
        Waiter first(5000);
        first.stopOn(&w.state().stopLoops);
        QTimer::singleShot(10, &w, [&] { w.close(); });
        EXPECT_EQ(first.sleep(), Waiter::Result::Stopped);
        // Tidying up after the stop: one more short wait that no flag ends,
        // during which the put-off close comes back.
        Waiter second(50);
        // The put-off close comes back during this second wait but still does not finish the
        // shutdown while the callback is on the stack.
        second.sleep();
        EXPECT_FALSE(w.isShutDown());
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.isShutDown(); }, 3000));
}

TEST(Timers, WatchdogTickReportsSilentModule)
{
    SharedState state;
    RecordingMessages messages;
    RadioTimers timers(&state, &messages);
    QStringList activity;
    QObject::connect(&timers, &RadioTimers::activityText, [&](const QString &t) { activity << t; });
    // A 5 ms interval makes the watchdog fire almost at once, as if the module had stayed silent.
    timers.timer2()->setInterval(5);
    timers.timer2()->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return state.waitExpired.isOn(); }, 3000));
    // On firing, the watchdog stops itself, sets waitExpired, emits one activity text and shows
    // exactly one message.
    EXPECT_FALSE(timers.timer2()->isActive());
    EXPECT_EQ(activity, QStringList{QStringLiteral("Communication Failure")});
    ASSERT_EQ(messages.texts.size(), 1);
    EXPECT_EQ(messages.texts[0], QStringLiteral("Radio is not responding. Press the reset button.\r\n"
                                                 "Make sure Program/Normal switch is set to Program."));
    // The text is not taken as milliseconds: 300 gives an interval of 33333.
    EXPECT_TRUE(timers.applyWatchdogInterval(QStringLiteral("300")));
    EXPECT_EQ(timers.timer2()->interval(), 33333);
    // Empty text is refused, and the earlier interval stays.
    EXPECT_FALSE(timers.applyWatchdogInterval(QString()));
    EXPECT_EQ(timers.timer2()->interval(), 33333);
}

TEST(Timers, CommandPageTickRunsPendingActionOnce)
{
    SharedState state;
    RecordingMessages messages;
    RadioTimers timers(&state, &messages);
    QList<int> actions;
    bool ranNow = true;
    // The action records the state it was given; its return value says whether it ran at this
    // tick.
    timers.commandPageAction = [&](int s) {
        actions << s;
        return ranNow;
    };
    // pending state, whether the action ran at the tick, the state after it
    struct Case { int pending; bool ran; int after; };
    // Traced: state 0 never calls the action; 1 or 2 with the action run goes to 0; 2 or 1 with
    // the action not run keeps its value. So the action sees 1, 2, 2, 1.
    const Case cases[] = {{0, true, 0}, {1, true, 0}, {2, true, 0}, {2, false, 2}, {1, false, 1}};
    for (const Case &c : cases) {
        state.commandModeState = c.pending;
        ranNow = c.ran;
        // Restarted each round; the wait below ends because the timer stops itself after one tick.
        timers.timer4()->setInterval(1);
        timers.timer4()->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !timers.timer4()->isActive(); }, 3000));
        // An action that waits its turn keeps its state for when it runs.
        EXPECT_EQ(state.commandModeState, c.after) << c.pending << c.ran;
    }
    EXPECT_EQ(actions, (QList<int>{1, 2, 2, 1}));
}

TEST(Timers, WaitsInMillisecondsNeverEndEarly)
{
    // A coarse timer may fire up to 5% early: Timer4's 500 ms after the last
    // reply, the watchdog and the wait timer are all precise.
    SharedState state;
    RecordingMessages messages;
    RadioTimers timers(&state, &messages);
    for (QTimer *t : {timers.timer2(), timers.timer3(), timers.timer4()})
        EXPECT_EQ(t->timerType(), Qt::PreciseTimer);
}

TEST(MainWindowHelp, HelpButtonAnswersUnavailable)
{
    Fixture f;
    MainWindow w(f.options());
    w.load();
    // Load may already have recorded messages, so clearing them lets the help button's reply be
    // the only one.
    f.messages.texts.clear();
    child<QPushButton>(&w, QStringLiteral("Button_Help"))->click();
    EXPECT_EQ(f.messages.texts, QStringList{QStringLiteral("Unavailable at this time.")});
}

TEST(PcSettingsPage, CaptionsShowTheirAccessKeyNotAnAmpersand)
{
    Fixture f;
    MainWindow w(f.options());
    w.load();
    auto *page = child<QWidget>(&w, QStringLiteral("PcSettingsPage"));
    // A label draws its "&" as an underline only when it has a buddy.
    for (auto *label : page->findChildren<QLabel *>()) {
        const QString text = label->text();
        // Rich text is skipped, and so is a caption whose only ampersands are doubled "&&" pairs,
        // which show as a literal '&'.
        if (label->textFormat() == Qt::RichText || !QString(text).remove(QStringLiteral("&&")).contains(QLatin1Char('&')))
            continue;
        // A single '&' is drawn as an underlined access key only when the label has a buddy;
        // otherwise the ampersand shows as text.
        EXPECT_NE(label->buddy(), nullptr) << label->objectName().toStdString() << " shows " << text.toStdString();
    }
    for (const char *name : {"Label6_0", "Label6_1"}) {
        auto *status = child<QLabel>(page, QString::fromLatin1(name));
        EXPECT_EQ(status->text(), QStringLiteral("&Port Status:")) << name;
        QLabel plain(QStringLiteral("Port Status:"));
        plain.setFont(status->font());
        // An equal width to "Port Status:" in the same font shows the ampersand is drawn as an
        // underline and not as a character.
        EXPECT_EQ(status->sizeHint().width(), plain.sizeHint().width()) << name;
    }
}

TEST(MainWindowIcon, IsThePackagedIconInABuildFolderToo)
{
    Fixture f;
    MainWindow w(f.options());
    w.load();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Taken from the source tree, so the test also holds when run from a build folder.
    const QIcon packaged(QStringLiteral(VELTRIO_SOURCE_DIR "/data/veltrio-oem.svg"));
    ASSERT_FALSE(packaged.isNull()) << "Qt's SVG plugins (libqt6svg6) are missing";
    // What the window list is given: the window's icon and its platform window's.
    for (const QIcon &icon : {w.windowIcon(), w.windowHandle()->icon()}) {
        ASSERT_FALSE(icon.isNull());
        for (int side : {16, 32, 48, 64, 128}) {
            // Both images are converted to ARGB32 so that a difference in pixel format cannot fail
            // the comparison.
            const QImage drawn = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
            ASSERT_EQ(drawn.size(), QSize(side, side));
            // The packaged picture, opaque in the middle, at every size.
            EXPECT_EQ(drawn, packaged.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32))
                << side;
            // The centre pixel must be fully opaque at every size.
            EXPECT_EQ(qAlpha(drawn.pixel(side / 2, side / 2)), 255) << side;
        }
    }
}
