// The About box and its hidden modes, and "What's This?" on the Configure
// pages, in the program's main window.
#include "app/ui/aboutbox.h"
#include "app/ui/mainwindow.h"
#include "app/ui/whatsthishelp.h"
#include "base/products.h"
#include "base/settingsstore.h"
#include "params/ui/configurepage.h"
#include "support/chmimage.h"
#include "support/productwindow.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>

#include <functional>
#include <memory>

using namespace veltrio;
using veltrio::test::child;

namespace {

struct Window : test::ProductWindow
{
    using ProductWindow::ProductWindow;

    QString option(const char *key)
    {
        SettingsStore s(test::settingsFileIn(dir));
        return s.read(QStringLiteral("Options"), QString::fromLatin1(key), QStringLiteral("<none>"));
    }

    AboutBox *openAbout()
    {
        w<QPushButton>("Button_About")->click();
        AboutBox *about = window->aboutBox();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a void function; callers
        // assert on the returned pointer.
        EXPECT_NE(about, nullptr);
        return about;
    }

    /// Types \a text into the About box, as keys on its focused button.
    void type(AboutBox *about, const char *text)
    {
        // Characters go one at a time, so a code can build up across several calls unless
        // something breaks it, as the Esc test shows.
        QTest::keyClicks(about->findChild<QPushButton *>(QStringLiteral("Okay")), QString::fromLatin1(text));
    }
};

/// Runs \a onMenu on the pop-up menu once it is open, while \a open (which
/// opens it and waits for it) runs; false when no menu came.
bool withPopupMenu(const std::function<void()> &open, const std::function<void(QMenu *)> &onMenu)
{
    // The timer fires only while an event loop runs, in practice the nested loop that open() waits
    // in while the menu is up. The first tick that finds an active QMenu stops polling and hands
    // the menu to onMenu, which must close it for open() to return. If no menu comes, the timer
    // never finds one and the result is false.
    bool seen = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            poll.stop();
            seen = true;
            onMenu(menu);
        }
    });
    poll.start();
    open();
    poll.stop();
    return seen;
}

void rightClick(QWidget *w)
{
    QTest::mouseClick(w, Qt::RightButton, {}, w->rect().center());
}

void choose(QMenu *menu, const char *item)
{
    // Checks the menu and item names and the item caption, then picks the item with the keyboard:
    // it is made the active action and Return is pressed.
    EXPECT_EQ(menu->objectName(), QStringLiteral("Menu_Whats_This"));
    auto *action = menu->findChild<QAction *>(QString::fromLatin1(item));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("What's This?"));
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
}

} // namespace

TEST(AboutBox, SlidesInAndShowsTheVersion)
{
    Window win(QM6430);
    AboutBox *about = win.openAbout();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About"));
    EXPECT_EQ(child<QLabel>(about, QStringLiteral("Label1"))->text(), QStringLiteral("Veltrio Zevezovu, Inc."));
    const QStringList lines = child<QPlainTextEdit>(about, QStringLiteral("Text1"))->toPlainText().split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines.at(6).startsWith(QStringLiteral("Version: ")));
    EXPECT_TRUE(lines.at(7).startsWith(QStringLiteral("Revision: ")));
    // The box is still sliding right after opening.
    EXPECT_TRUE(about->isSliding());

    QSignalSpy done(about, &AboutBox::slideInFinished);
    // A 1 ms step lets the slide finish quickly, and the 30 s timeout leaves room on slow
    // machines. The end positions are checked against values worked out from kSlideSteps.
    about->setSlideInterval(1);
    QTRY_VERIFY_WITH_TIMEOUT(done.count() == 1, 30000);
    EXPECT_EQ(about->labelTop(), 10);
    EXPECT_EQ(about->textLeft(), -3735 + AboutBox::kSlideSteps * 138);
    EXPECT_EQ(about->imageSize(), 1 + AboutBox::kSlideSteps * 37);
    EXPECT_GE(child<QWidget>(about, QStringLiteral("Text1"))->x(), 0);

    // OK discards it; the next "About" starts over.
    child<QPushButton>(about, QStringLiteral("Okay"))->click();
    QTRY_VERIFY(win.window->aboutBox() == nullptr);
    AboutBox *again = win.openAbout();
    ASSERT_NE(again, nullptr);
    // A new box starts from its first position, so nothing of the last slide is kept.
    EXPECT_EQ(again->labelTop(), -550);
    EXPECT_TRUE(again->isSliding());
}

TEST(AboutBox, EscIsPassedOnAndOnlyOkOrClosingEndsIt)
{
    Window win(QM6430);
    AboutBox *about = win.openAbout();
    ASSERT_NE(about, nullptr);
    QPointer<AboutBox> guard(about);
    auto *okay = child<QPushButton>(about, QStringLiteral("Okay"));
    // Esc is sent both to the focused button and to the box itself; the box must still be open and
    // still be the window's About box afterwards.
    QTest::keyClick(okay, Qt::Key_Escape);
    QTest::keyClick(about, Qt::Key_Escape);
    QCoreApplication::processEvents();
    ASSERT_FALSE(guard.isNull());
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(win.window->aboutBox(), about);
    // A code typed with an Esc in between: the Esc breaks it like any other key.
    win.type(about, "OPENHAR");
    QTest::keyClick(okay, Qt::Key_Escape);
    win.type(about, "BECK");
    // Without the Esc the two parts would form a complete code; no message means the Esc broke it.
    EXPECT_TRUE(win.messages.texts.isEmpty());
    about->close();
    QTRY_VERIFY(win.window->aboutBox() == nullptr);
}

TEST(AboutBox, CodesSwitchModesAndTheWindowFollows)
{
    Window win(QM6430);
    AboutBox *about = win.openAbout();
    ASSERT_NE(about, nullptr);
    // The sweep threshold box stays hidden until the first mode is switched on.
    auto *sweep = win.w<QLineEdit>("Sweep_Threshold_Box");
    ASSERT_TRUE(sweep->isHidden());

    // Each opening code must show its message, write its option, set the matching state flag and
    // reveal its widgets.
    win.type(about, "openharbeck"); // lower case works
    EXPECT_EQ(win.messages.texts, QStringList{QStringLiteral("Harbeck mode now enabled.")});
    EXPECT_EQ(win.option("HarbeckMode"), QStringLiteral("True"));
    EXPECT_TRUE(win.window->state().customerModeFlag);
    EXPECT_FALSE(sweep->isHidden());

    win.type(about, "OPENPROBERQ");
    EXPECT_FALSE(win.w<QWidget>("Frame5")->isHidden());
    win.type(about, "OPENHEAT!");
    EXPECT_FALSE(win.w<QWidget>("Prgm_Temp")->isHidden());
    win.type(about, "OPENPANEL!");
    EXPECT_FALSE(win.w<QWidget>("Frame8_22")->isHidden());

    win.type(about, "#ZKWORKBENCH+926");
    EXPECT_EQ(win.option("Build"), QStringLiteral("Sys_WorkBench52863"));
    EXPECT_TRUE(win.window->state().labBuildMode);
    EXPECT_FALSE(win.w<QRadioButton>("Option17_0")->isHidden());
    // The lab build adds extra rates to the baud box; a found index means the entry is listed.
    EXPECT_GE(win.w<QComboBox>("Settings_Baud_Box_0")->findText(QStringLiteral("460800")), 0);

    // Each closing code in turn; the messages must arrive opening ones first, then closing ones,
    // in typing order.
    for (const char *off : {"SHUTHARBECK", "SHUTPROBERQ", "SHUTHEAT!", "SHUTPANEL!", "#ZKWORKBENCH-926"})
        win.type(about, off);
    EXPECT_EQ(win.messages.texts,
              (QStringList{QStringLiteral("Harbeck mode now enabled."), QStringLiteral("Tester mode now enabled."),
                           QStringLiteral("Temp mode now enabled."), QStringLiteral("Security Frame now visible."),
                           QStringLiteral("Lab Build now enabled."), QStringLiteral("Harbeck mode now disabled."),
                           QStringLiteral("Tester mode now disabled."), QStringLiteral("Temp mode now disabled."),
                           QStringLiteral("Security Frame now hidden."), QStringLiteral("Lab Build now disabled.")}));
    // The closing codes remove the options rather than writing a false value, so each key reads
    // back as absent.
    for (const char *key : {"HarbeckMode", "TesterEnable", "TempEnable", "SecurityVisible", "Build"})
        EXPECT_EQ(win.option(key), QStringLiteral("<none>")) << key;
    EXPECT_TRUE(sweep->isHidden());
    EXPECT_TRUE(win.w<QWidget>("Frame5")->isHidden());
    EXPECT_TRUE(win.w<QWidget>("Frame8_22")->isHidden());
    EXPECT_FALSE(win.window->state().labBuildMode);
    EXPECT_LT(win.w<QComboBox>("Settings_Baud_Box_0")->findText(QStringLiteral("460800")), 0);
}

TEST(AboutBox, ModeSwitchKeepsUnsavedOptions)
{
    Window win(QM6430);
    // Options changed since start-up and not saved yet.
    win.w<QLineEdit>("Text5")->setText(QStringLiteral("250"));
    win.w<QCheckBox>("Check_Array_2")->setChecked(true);
    auto *protection = win.w<QCheckBox>("Check_Array_4");
    protection->setChecked(true);

    AboutBox *about = win.openAbout();
    ASSERT_NE(about, nullptr);
    win.type(about, "OPENPROBERQ");
    EXPECT_EQ(win.w<QLineEdit>("Text5")->text(), QStringLiteral("250"));
    EXPECT_TRUE(win.w<QCheckBox>("Check_Array_2")->isChecked());
    EXPECT_TRUE(protection->isChecked());

    // "SHUTPANEL!" unticks "Disable EEPROM Protection" though the frame was never shown.
    win.type(about, "SHUTPANEL!");
    EXPECT_FALSE(protection->isChecked());
    EXPECT_EQ(win.messages.texts.last(), QStringLiteral("Security Frame now hidden."));
}

TEST(AboutBox, ConfiguredCodesReplaceTheBuiltInOnes)
{
    // Settings written before the window starts: a configured customer code, a configured lab
    // build value, and a Build option holding the built-in value.
    Window win(QM6430, [](SettingsStore &s) {
        s.write(QStringLiteral("Hidden Modes"), QStringLiteral("CustomerOnCode"), QStringLiteral("Q7"));
        s.write(QStringLiteral("Hidden Modes"), QStringLiteral("LabBuildValue"), QStringLiteral("Bench-9"));
        s.write(QStringLiteral("Options"), QStringLiteral("Build"), QStringLiteral("Sys_WorkBench52863"));
    });
    // The built-in value no longer means a lab build.
    EXPECT_FALSE(win.window->state().labBuildMode);
    AboutBox *about = win.openAbout();
    ASSERT_NE(about, nullptr);
    win.type(about, "OPENHARBECK");
    // The built-in customer code no longer switches the mode once a configured one exists.
    EXPECT_FALSE(win.window->state().customerModeFlag);
    win.type(about, "xq7"); // x empties what OPENHARBECK left
    // Lower case "q7" matches the configured "Q7".
    EXPECT_TRUE(win.window->state().customerModeFlag);
    win.type(about, "#ZKWORKBENCH+926");
    EXPECT_TRUE(win.window->state().labBuildMode);
    // The lab build code still works, but it now writes the configured value.
    EXPECT_EQ(win.option("Build"), QStringLiteral("Bench-9"));
}

TEST(WhatsThis, RightClickOffersTheTopicOfTheLabel)
{
    Window win(QM6430);
    QTemporaryDir helpDir;
    const QString helpPath = helpDir.filePath(QStringLiteral("QM7310 Diagnostics.chm"));
    {
        QFile f(helpPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // A small help file holding a context map for id 558, a string table naming channel.htm,
        // and that page with a script in its head.
        f.write(test::chmImage({{"/#IVB", test::contextMap({{558, 1}})},
                                {"/#STRINGS", QByteArray("\0channel.htm\0", 13)},
                                {"/channel.htm", "<html><head><title>RF Channel</title>"
                                                 "<script>document.write('x')</script></head>"
                                                 "<body><p>The channel the module hops on.</p></body></html>"}}));
    }
    win.window->state().helpFile = helpPath;
    auto *label = win.w<QLabel>("Generic_Label_558");
    ASSERT_EQ(ConfigurePage::helpId(label), 558);
    // The spy records each topic shown; argument 1 is the topic text.
    QSignalSpy shown(&win.window->whatsThis(), &WhatsThisHelp::topicShown);

    // Esc closes the menu and shows nothing.
    EXPECT_TRUE(withPopupMenu([&] { rightClick(label); }, [&](QMenu *menu) {
        EXPECT_EQ(win.window->whatsThis().target(), label);
        QTest::keyClick(menu, Qt::Key_Escape);
    }));
    EXPECT_EQ(shown.count(), 0);
    // The target is cleared once the menu closes, whichever way it closed.
    EXPECT_EQ(win.window->whatsThis().target(), nullptr);

    // "What's This?" shows the label's topic as text.
    EXPECT_TRUE(withPopupMenu([&] { rightClick(label); }, [](QMenu *menu) { choose(menu, "Menu_Whats_This_1"); }));
    ASSERT_EQ(shown.count(), 1);
    // Only the title and the body text remain, separated by a blank line; the script output does
    // not appear.
    EXPECT_EQ(shown.at(0).at(1).toString(), QStringLiteral("RF Channel\n\nThe channel the module hops on."));
    EXPECT_EQ(win.window->whatsThis().target(), nullptr);
    // Closes the What's This text so it does not stay up during the next steps.
    QWhatsThis::hideText();

    // A label whose id has no topic says so.
    auto *baud = win.w<QLabel>("Label43_576");
    EXPECT_TRUE(withPopupMenu([&] { rightClick(baud); }, [](QMenu *menu) { choose(menu, "Menu_Whats_This_1"); }));
    EXPECT_EQ(win.messages.texts,
              QStringList{QStringLiteral("The help file \"QM7310 Diagnostics.chm\" has no topic for this item "
                                         "(help context 576).")});
    // No topic is shown for the missing id; only the message appears.
    EXPECT_EQ(shown.count(), 1);
}

TEST(WhatsThis, NoMenuForOtherButtonsOrLabelsWithoutHelp)
{
    Window win(QM6430);
    auto *label = win.w<QLabel>("Generic_Label_558");
    // A left click must open no menu; onMenu closes any menu that does appear, so the test cannot
    // hang on it.
    EXPECT_FALSE(withPopupMenu([&] { QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center()); },
                               [](QMenu *menu) { menu->close(); }));

    // A caption without a topic (id 0).
    ConfigurePage::setHelpId(label, 0);
    EXPECT_FALSE(withPopupMenu([&] { rightClick(label); }, [](QMenu *menu) { menu->close(); }));
    EXPECT_TRUE(win.messages.texts.isEmpty());
}

TEST(WhatsThis, MissingHelpFileIsNamed)
{
    Window win(QM6430);
    QTemporaryDir empty;
    win.window->state().helpFile = empty.filePath(QStringLiteral("QM7310 Diagnostics.chm"));
    auto *label = win.w<QLabel>("Generic_Label_558");
    EXPECT_TRUE(withPopupMenu([&] { rightClick(label); }, [](QMenu *menu) { choose(menu, "Menu_Whats_This_1"); }));
    // The message names the file and the directory it was looked for in, in native separators.
    EXPECT_EQ(win.messages.texts,
              QStringList{QStringLiteral("Help is not available: the help file \"QM7310 Diagnostics.chm\" was not "
                                         "found in ")
                          + QDir::toNativeSeparators(empty.path()) + QLatin1Char('.')});
}

TEST(WhatsThis, TopicTextKeepsOnlyTheWords)
{
    // The title and paragraph text survive. The style, the script and the image are all dropped.
    EXPECT_EQ(WhatsThisHelp::topicText(QStringLiteral(
                  "<html><head><title>Baud</title><style>p{color:red}</style></head><body>"
                  "<p>The interface rate.</p><img src=\"file:///etc/passwd\">"
                  "<script type=\"text/javascript\">alert(1)</script></body></html>")),
              QStringLiteral("Baud\n\nThe interface rate."));
}
