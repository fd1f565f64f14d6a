// The Configure page selectors: link, view switch, memory area and the
// remote options.
#include "editorfixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

using namespace veltrio;
using namespace veltrio::test;

namespace {

// Frames Frame9_0 to Frame9_5 alternate: even indices are GUI frames and odd ones editor frames.
// Returns true when every editor frame is shown and every GUI frame hidden; the && stops looking
// up frames after the first mismatch.
bool editorFramesShown(EditorFixture &f)
{
    bool all = true;
    for (int i = 0; i < 6; ++i)
        all = all && f.get(QStringLiteral("Frame9_%1").arg(i))->isHidden() == (i % 2 == 0);
    return all;
}

// The opposite pattern: every GUI frame shown, every editor frame hidden.
bool guiFramesShown(EditorFixture &f)
{
    bool all = true;
    for (int i = 0; i < 6; ++i)
        all = all && f.get(QStringLiteral("Frame9_%1").arg(i))->isHidden() == (i % 2 == 1);
    return all;
}

} // namespace

TEST(ConfigureSelectors, PortChoiceIsMirroredOnEveryPage)
{
    EditorFixture f;
    // In the options used here, odd indices stand for port 1 and even ones for port 0; checking
    // one checks its partners on the other pages.
    f.option("Option15_7")->setChecked(true);
    EXPECT_EQ(f.state.activePort, 1);
    for (const char *name : {"Option15_1", "Option15_3", "Option15_7"})
        EXPECT_TRUE(f.option(name)->isChecked()) << name;
    f.option("Option15_2")->setChecked(true);
    EXPECT_EQ(f.state.activePort, 0);
    for (const char *name : {"Option15_0", "Option15_2", "Option15_6"})
        EXPECT_TRUE(f.option(name)->isChecked()) << name;
}

TEST(ConfigureSelectors, SwitchingBeforeAnyImageChangesOnlyTheFrames)
{
    EditorFixture f;
    // Copy of the image, compared after both switches.
    const EepromImage before = f.image;
    // With no image read, the switch shows the editor frames and mirrors the choice, but encodes
    // nothing, decodes nothing and leaves the pane empty.
    f.option("Option16_3")->setChecked(true);
    EXPECT_TRUE(editorFramesShown(f));
    EXPECT_TRUE(f.option("Option16_1")->isChecked());
    EXPECT_TRUE(f.option("Option16_5")->isChecked());
    f.option("Option16_4")->setChecked(true);
    EXPECT_TRUE(guiFramesShown(f));
    EXPECT_EQ(f.image, before);
    EXPECT_EQ(f.codec.encodes, 0);
    EXPECT_TRUE(f.codec.decoded.isEmpty());
    EXPECT_TRUE(f.editor->pane().isEmpty());
}

TEST(ConfigureSelectors, ToTheEditorViewEncodesTheGuiViewIntoThePane)
{
    EditorFixture f;
    f.readImage();
    // The codec writes this channel into byte 0x40 when it encodes, so that byte shows whether the
    // encode ran.
    f.codec.channel = 0x17;
    f.option("Option16_3")->setChecked(true);
    EXPECT_TRUE(editorFramesShown(f));
    EXPECT_EQ(f.codec.encodes, 1); // once, not once per page
    EXPECT_EQ(f.image.byte(0x40), 0x17);
    EXPECT_EQ(f.editor->pane().byteAt(0x40), 0x17);
}

TEST(ConfigureSelectors, BackToTheGuiViewTakesEveryPaneByteProtectedOnesIncluded)
{
    EditorFixture f;
    f.readImage();
    f.option("Option16_3")->setChecked(true);
    EepromPane &pane = f.editor->pane();
    // Typing 4 then 2 sets 0x81 to 0x42, and E then E sets 0x00 to 0xEE; protection does not keep
    // these bytes out of the image.
    pane.select(0x81); // a protected module address byte
    pane.keyDown(Qt::Key_4);
    pane.keyDown(Qt::Key_2);
    pane.select(0x00); // protected too
    pane.keyDown(Qt::Key_E);
    pane.keyDown(Qt::Key_E);
    f.option("Option16_0")->setChecked(true);
    EXPECT_TRUE(guiFramesShown(f));
    EXPECT_EQ(f.image.byte(0x81), 0x42);
    EXPECT_EQ(f.image.byte(0x00), 0xEE);
    // Exactly one decode, fed with the pane's bytes.
    ASSERT_EQ(f.codec.decoded.size(), 1);
    EXPECT_EQ(f.codec.decoded[0].byte(0x81), 0x42);
    EXPECT_EQ(f.codec.channel, 0x40); // the field shows the pane's byte
}

TEST(ConfigureSelectors, EncodeFailureKeepsTheGuiViewAndNamesTheField)
{
    EditorFixture f;
    f.readImage();
    const EepromImage before = f.image;
    f.codec.failField = QStringLiteral("Channel Number");
    // The encode fails on this field, so the switch is undone: GUI options 0 and 2 stay checked, 3
    // is unchecked again, the image is kept, and one message names the field in double quotes.
    f.option("Option16_3")->setChecked(true);
    EXPECT_TRUE(guiFramesShown(f));
    EXPECT_TRUE(f.option("Option16_2")->isChecked());
    EXPECT_TRUE(f.option("Option16_0")->isChecked());
    EXPECT_FALSE(f.option("Option16_3")->isChecked());
    EXPECT_EQ(f.image, before);
    ASSERT_EQ(f.messages.texts.size(), 1);
    EXPECT_TRUE(f.messages.texts[0].contains(QStringLiteral("\"Channel Number\"")));
    // Once corrected, the switch goes through.
    f.codec.failField.clear();
    f.option("Option16_3")->setChecked(true);
    EXPECT_TRUE(editorFramesShown(f));
}

TEST(ConfigureSelectors, ReadOfAStaticAreaShowsTheEditorWithoutEncoding)
{
    EditorFixture f;
    f.readImage();
    f.codec.channel = 0x17;
    // With false there is no encode: byte 0x40 keeps the counting image's 0x40 although the codec
    // would write 0x17.
    f.selectors->showEditorView(false);
    EXPECT_TRUE(editorFramesShown(f));
    EXPECT_EQ(f.codec.encodes, 0);
    EXPECT_EQ(f.image.byte(0x40), 0x40);
}

TEST(ConfigureSelectors, ActivationRunsTheGuiViewAgainWithoutEncoding)
{
    EditorFixture f;
    f.readImage();
    // A pane byte changed directly is decoded into the image; the GUI fields are not encoded
    // first.
    f.editor->pane().setByte(0x40, 0x33);
    f.selectors->reselectGuiView();
    EXPECT_EQ(f.codec.encodes, 0);
    EXPECT_EQ(f.image.byte(0x40), 0x33);
    EXPECT_EQ(f.codec.decoded.size(), 1);
}

TEST(ConfigureSelectors, MemoryAreaOptionsSteerTheViewAndTheWriteButton)
{
    EditorFixture f;
    f.readImage();
    auto *write = f.get<QPushButton>(QStringLiteral("Button_Write2_1"));
    auto *gui = f.option("Option16_2");
    // One step per area option: the option to check, then whether the write button and the GUI
    // option 16_2 should end up enabled.
    struct Step
    {
        const char *option;
        bool writeEnabled;
        bool guiEnabled;
    };
    // Trace: areas 1 and 2 disable both controls, area 3 keeps the write button but not the GUI
    // view, and area 0 enables both; the run ends on area 0.
    for (const Step &s : {Step{"Option17_1", false, false}, Step{"Option17_0", true, true},
                          Step{"Option17_2", false, false}, Step{"Option17_3", true, false},
                          Step{"Option17_0", true, true}}) {
        f.option(s.option)->setChecked(true);
        EXPECT_EQ(write->isEnabled(), s.writeEnabled) << s.option;
        EXPECT_EQ(gui->isEnabled(), s.guiEnabled) << s.option;
        EXPECT_TRUE(editorFramesShown(f)) << s.option; // "EE" leaves the editor view shown
    }
    EXPECT_EQ(f.selectors->memoryArea(), 0);
}

TEST(ConfigureSelectors, HiddenAreaFallsBackToEe)
{
    EditorFixture f;
    f.option("Option17_3")->setChecked(true);
    EXPECT_EQ(f.selectors->memoryArea(), 3);
    f.option("Option17_1")->hide(); // not the chosen one: nothing changes
    EXPECT_EQ(f.selectors->memoryArea(), 3);
    f.option("Option17_3")->hide(); // "Extra" is not offered for this product
    EXPECT_EQ(f.selectors->memoryArea(), 0);
    // Falling back to area 0 leaves the write button and the GUI option enabled.
    EXPECT_TRUE(f.get<QPushButton>(QStringLiteral("Button_Write2_1"))->isEnabled());
    EXPECT_TRUE(f.option("Option16_2")->isEnabled());
}

TEST(RemoteOptions, RemoteBoxEnablesItsEightFields)
{
    EditorFixture f;
    // The eight fields stay disabled until Check4 is on, then follow it both ways.
    const char *fields[] = {"Label14_0", "Label14_1", "Label14_2", "Text7_0", "Text7_1", "Combo3",
                            "Label_GenerateData_4", "Label_GenerateData_5"};
    for (const char *name : fields)
        EXPECT_FALSE(f.get(QString::fromLatin1(name))->isEnabled()) << name;
    auto *remote = f.get<QCheckBox>(QStringLiteral("Check4"));
    remote->setChecked(true);
    for (const char *name : fields)
        EXPECT_TRUE(f.get(QString::fromLatin1(name))->isEnabled()) << name;
    remote->setChecked(false);
    for (const char *name : fields)
        EXPECT_FALSE(f.get(QString::fromLatin1(name))->isEnabled()) << name;
}

struct BoxCase
{
    // Index n of the box Text7_n under test.
    int box;
    // Text set before the box gets the focus.
    const char *start;
    bool selectAll;   // as after getting the focus
    // Keys to type: '\x1b' is sent as Escape and '\b' as Backspace, any other character as itself.
    const char *typed;
    const char *after; // text once the box is left
    // The one message expected once the box is left, or null for none.
    const char *message;
};

class RemoteBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(RemoteBoxes, TakeDigitsAndCheckTheirRange)
{
    const BoxCase c = GetParam();
    EditorFixture f;
    // The boxes are enabled only with Check4 on; the window is shown and made active so that focus
    // changes produce real focus events.
    f.get<QCheckBox>(QStringLiteral("Check4"))->setChecked(true);
    f.root->show();
    QApplication::setActiveWindow(f.root.get());
    auto *box = f.get<QLineEdit>(QStringLiteral("Text7_%1").arg(c.box));
    box->setText(QString::fromLatin1(c.start));
    box->setFocus();
    QApplication::processEvents(); // the queued select-all
    if (!c.selectAll)
        box->end(false);
    for (const char *k = c.typed; *k; ++k) {
        if (*k == '\x1b')
            QTest::keyClick(box, Qt::Key_Escape);
        else if (*k == '\b')
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClick(box, *k);
    }
    // Moving focus to Combo3 leaves the box, which runs its range check.
    f.get(QStringLiteral("Combo3"))->setFocus();
    EXPECT_EQ(box->text(), QString::fromLatin1(c.after)) << c.typed;
    if (c.message) {
        ASSERT_EQ(f.messages.texts.size(), 1);
        EXPECT_EQ(f.messages.texts[0], QString::fromLatin1(c.message));
    } else {
        EXPECT_TRUE(f.messages.texts.isEmpty());
    }
}

// Box 0 takes 1 to 256 and box 1 takes 0 to 9999. Out-of-range, emptied or escaped entries restore
// the start text, leading zeros are dropped ("0256" becomes 256), and box 1 holds at most four
// digits: "10000" becomes 1000, and a 5 typed at the end of a full "1234" changes nothing.
INSTANTIATE_TEST_SUITE_P(Table, RemoteBoxes, ::testing::Values(
    BoxCase{0, "3", true, "0", "3", "Select a value between 1 and 256."},
    BoxCase{0, "3", true, "257", "3", "Select a value between 1 and 256."},
    BoxCase{0, "3", true, "0256", "256", nullptr},
    BoxCase{0, "3", true, "007", "7", nullptr},
    BoxCase{0, "3", true, "1a2", "12", nullptr},         // letters are dropped
    BoxCase{0, "3", true, "\b", "3", nullptr},           // emptied: restored silently
    BoxCase{0, "3", true, "45\x1b", "3", nullptr},       // Esc restores
    BoxCase{1, "16", true, "9999", "9999", nullptr},
    BoxCase{1, "16", true, "10000", "1000", nullptr},    // a fifth digit cannot be typed
    BoxCase{1, "1234", false, "5", "1234", nullptr},     // full box, caret at its end
    BoxCase{1, "1234", true, "5", "5", nullptr},         // selected text is replaced
    BoxCase{1, "16", true, "0", "0", nullptr}));

TEST(RemoteOptions, PastedTextThatIsNoNumberIsRefused)
{
    EditorFixture f;
    f.get<QCheckBox>(QStringLiteral("Check4"))->setChecked(true);
    f.root->show();
    QApplication::setActiveWindow(f.root.get());
    auto *box = f.get<QLineEdit>(QStringLiteral("Text7_1"));
    box->setFocus();
    // setText goes around the key filtering, so the letter reaches the box; leaving it restores
    // the value it held before, 16, and reports box 1's range.
    box->setText(QStringLiteral("12x")); // as a paste from the context menu leaves it
    f.get(QStringLiteral("Combo3"))->setFocus();
    EXPECT_EQ(box->text(), QStringLiteral("16"));
    ASSERT_EQ(f.messages.texts.size(), 1);
    EXPECT_EQ(f.messages.texts[0], QStringLiteral("Select a value between 0 and 9999."));
}
