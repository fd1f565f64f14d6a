// The field editors on real widgets, found by name.
#include "configure/ui/bytefieldeditor.h"
#include "configure/ui/formatmenu.h"
#include "configure/ui/sysideditor.h"
#include "configure/ui/timefieldeditor.h"
#include "editorfixture.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMimeData>
#include <QTimer>
#include <QMenu>
#include <QSignalSpy>

using namespace veltrio;
using namespace veltrio::test;

namespace {

// Builds page A for product 6 on editor page 1 with a 28224000 Hz crystal, then attaches the field
// editors; messages collects the texts that would be shown to the user.
class PageAEditors : public EditorFixture
{
protected:
    void SetUp() override
    {
        shared.productIndex = 6;
        shared.editorPageIndex = 1;
        shared.crystalHz = 28224000;
        window.buildPageA();
        attach();
    }

    // Returns the editable line of a combo box, which is where the field editor works.
    QLineEdit *edit(const char *comboName) { return w<QComboBox>(QString::fromLatin1(comboName))->lineEdit(); }

    // Triggers the format-menu action named item_index; these tests use 0 for decimal, 1 for
    // hexadecimal and 2 for the special form, time or characters.
    void choose(const char *itemName, int index)
    {
        QAction *action = window.findChild<QAction *>(QStringLiteral("%1_%2").arg(QLatin1String(itemName)).arg(index));
        ASSERT_NE(action, nullptr) << itemName << index;
        action->trigger();
    }

    // Puts text in the image pane; format buttons other than the system ID's do nothing without
    // it.
    void showImage() { window.pane->setPlainText(QStringLiteral("00: 00 00")); }
};

// Typing 1, 2, A and B over "00 A8 3C 0F 0F 0F" overwrites two bytes, and the caret then selects
// byte 2 at position 6. Each keystroke makes its own text change, four in all.
TEST_F(PageAEditors, DestinationTypedByteByByte)
{
    auto *box = w<QComboBox>(QStringLiteral("Dest_Addr_Box"));
    QSignalSpy changes(box->lineEdit(), &QLineEdit::textChanged);
    type(box, {{Qt::Key_1, {}}, {Qt::Key_2, {}}, {Qt::Key_A, {}}, {Qt::Key_B, {}}});
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("12 AB 3C 0F 0F 0F"));
    EXPECT_EQ(box->lineEdit()->selectionStart(), 6);
    EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("3C"));
    EXPECT_EQ(changes.count(), 4); // every replacement is a text change
}

TEST_F(PageAEditors, KeysThatChangeNothing)
{
    auto *box = w<QComboBox>(QStringLiteral("Dest_Addr_Box"));
    // None of these keys changes the text: Right only moves the selection to byte 1, and keypad
    // operators, Ctrl+X, Ctrl+Z and letters are refused.
    type(box, {{Qt::Key_Right, {}},
               {Qt::Key_Backspace, {}},
               {Qt::Key_Delete, {}},
               {Qt::Key_G, {}},
               {Qt::Key_Asterisk, Qt::KeypadModifier},
               {Qt::Key_Plus, Qt::KeypadModifier},
               {Qt::Key_X, Qt::ControlModifier},
               {Qt::Key_Z, Qt::ControlModifier},
               {Qt::Key_Down, {}},
               {Qt::Key_Return, {}}});
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("00 A8 3C 0F 0F 0F"));
    EXPECT_EQ(box->lineEdit()->selectedText(), QStringLiteral("A8"));
    EXPECT_EQ(box->count(), 0); // Enter added no list item
}

TEST_F(PageAEditors, KeypadDigitsAndHalfByteTakenBackOnLeaving)
{
    auto *box = w<QComboBox>(QStringLiteral("Dest_Addr_Box"));
    // Keypad 9 and 8 fill byte 0, and 7 fills half of byte 1 as "7 "; leaving the box takes the
    // half byte back, so A8 returns.
    type(box, {{Qt::Key_9, Qt::KeypadModifier}, {Qt::Key_8, Qt::KeypadModifier}, {Qt::Key_7, Qt::KeypadModifier}});
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("98 7  3C 0F 0F 0F"));
    leave();
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("98 A8 3C 0F 0F 0F"));
}

TEST_F(PageAEditors, EmptyBoxHoldsItsFullStringAfterAVisit)
{
    auto *box = w<QComboBox>(QStringLiteral("Dest_Addr_Box"));
    // An empty box is filled to six zero bytes by a visit, with the half-typed F taken back on
    // leaving.
    box->lineEdit()->setText(QString()); // as before any read
    type(box, {{Qt::Key_F, {}}});
    leave();
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("00 00 00 00 00 00"));
}

TEST_F(PageAEditors, PasteCannotBreakThePairForm)
{
    auto *box = w<QComboBox>(QStringLiteral("Dest_Addr_Box"));
    box->lineEdit()->selectAll();
    // Inserting non-hex text over the selection leaves the pair form untouched.
    box->lineEdit()->insert(QStringLiteral("hello")); // what a paste or a drop does
    EXPECT_EQ(box->lineEdit()->text(), QStringLiteral("00 A8 3C 0F 0F 0F"));
}

TEST_F(PageAEditors, APasteReplacesTheWholeStringOrIsRefusedNamingTheField)
{
    // Ctrl+V, Shift+Insert, a drop: the pasted text must make the box's
    // bytes (a lone digit being its value), or nothing changes.
    auto *box = w<QComboBox>(QStringLiteral("Dest_Addr_Box"));
    QLineEdit *line = box->lineEdit();
    struct Case
    {
        const char *pasted;
        const char *after; // nullptr: refused, the text stays
    };
    // A lone digit is padded (5 becomes 05); compact hex, colon separators, surrounding spaces and
    // lower case are all accepted. A single byte, five or seven bytes, a non-hex digit or a
    // three-digit group is refused.
    const Case cases[] = {
        {"12 34 5  67 89 AB", "12 34 05 67 89 AB"},
        {"001122334455", "00 11 22 33 44 55"},
        {" 12:34:56:78:9a:bc ", "12 34 56 78 9A BC"},
        {"9", nullptr},
        {"11 22 33 44 55", nullptr},
        {"11 22 33 44 55 66 77", nullptr},
        {"11 22 33 44 55 6G", nullptr},
        {"123 45 67 89 AB CD", nullptr},
    };
    for (const Case &c : cases) {
        line->setText(QStringLiteral("00 A8 3C 0F 0F 0F"));
        messages.texts.clear();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        box->setFocus(Qt::TabFocusReason);
        line->selectAll();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        if (c.after) {
            EXPECT_EQ(line->text(), QString::fromLatin1(c.after)) << c.pasted;
            EXPECT_TRUE(messages.texts.isEmpty()) << c.pasted;
        } else {
            EXPECT_EQ(line->text(), QStringLiteral("00 A8 3C 0F 0F 0F")) << c.pasted;
            ASSERT_EQ(messages.texts.size(), 1) << c.pasted;
            // The refusal message names the field and its byte count.
            EXPECT_TRUE(messages.texts[0].startsWith(QStringLiteral("Dest Addr takes 6 bytes"))) << c.pasted;
        }
        leave();
    }

    // Shift+Insert and a drop go the same way.
    QApplication::clipboard()->setText(QStringLiteral("A1 A2 A3 A4 A5 A6"));
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(line->text(), QStringLiteral("A1 A2 A3 A4 A5 A6"));
    leave();
    // The first drop is a whole string and is taken; the second carries one byte and is refused,
    // so the first drop's text stays.
    for (const char *dropped : {"B1 B2 B3 B4 B5 B6", "B1"}) {
        QMimeData mime;
        mime.setText(QString::fromLatin1(dropped));
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &drop);
    }
    EXPECT_EQ(line->text(), QStringLiteral("B1 B2 B3 B4 B5 B6")) << "the second drop was refused";
}

TEST_F(PageAEditors, TheContextMenuOffersNoCutOrDelete)
{
    auto *box = w<QComboBox>(QStringLiteral("Dest_Addr_Box"));
    QLineEdit *line = box->lineEdit();
    line->setText(QStringLiteral("11 22 33 44 55 66"));
    QApplication::clipboard()->setText(QStringLiteral("01 02 03 04 05 06"));
    QStringList offered;
    // The context menu runs its own loop inside sendEvent, so this zero-delay timer fires while
    // the menu is open; it records the offered actions and picks Paste, which pastes a whole valid
    // string.
    QTimer::singleShot(0, &window, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *a : menu->actions()) {
            if (!a->isSeparator())
                offered << a->objectName();
        }
        QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
        ASSERT_NE(paste, nullptr);
        menu->setActiveAction(paste);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), line->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(line, &event);
    EXPECT_EQ(offered, (QStringList{QStringLiteral("edit-copy"), QStringLiteral("edit-paste"),
                                    QStringLiteral("select-all")}));
    EXPECT_EQ(line->text(), QStringLiteral("01 02 03 04 05 06"));

    // Whatever else reaches the box past the editor must be a whole string.
    line->selectAll();
    // A direct delete or a one-digit insert on the line edit is refused like any other change that
    // is not a whole string.
    line->del();
    line->insert(QStringLiteral("9"));
    EXPECT_EQ(line->text(), QStringLiteral("01 02 03 04 05 06"));
}

TEST_F(PageAEditors, SystemIdCharacterFormBothWays)
{
    QLineEdit *sys = edit("Sys_ID_Box");
    sys->setText(QStringLiteral("41 42 43 00 00 00 00 00 ")); // as the decoder writes it
    // Character form shows the bytes up to the first zero as text; the state, and which menu item
    // is checked, follow the choice.
    choose("Format_Sys_ID", 2);
    EXPECT_EQ(sys->text(), QStringLiteral("ABC"));
    EXPECT_EQ(state.sysIdFormat, SysIdForm::Characters);
    EXPECT_TRUE(window.findChild<QAction *>(QStringLiteral("Format_Sys_ID_2"))->isChecked());
    EXPECT_FALSE(window.findChild<QAction *>(QStringLiteral("Format_Sys_ID_1"))->isChecked());

    // Unlocked: typing goes in, up to eight characters.
    auto *box = w<QComboBox>(QStringLiteral("Sys_ID_Box"));
    box->setFocus(Qt::TabFocusReason);
    sys->end(false);
    QTest::keyClicks(box, QStringLiteral("DEFGHIJ"));
    EXPECT_EQ(sys->text(), QStringLiteral("ABCDEFGH"));
    QTest::keyClick(box, Qt::Key_Left); // a full box takes no caret keys
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(sys->text(), QStringLiteral("ABCDEFG"));
    // The second Backspace leaves ABCDEF; back in hex form these are 41h-46h padded with zero
    // bytes and the decoder's trailing space, which is dropped when the box takes focus.
    QTest::keyClick(box, Qt::Key_Backspace);
    leave();

    choose("Format_Sys_ID", 1);
    EXPECT_EQ(sys->text(), QStringLiteral("41 42 43 44 45 46 00 00 "));
    EXPECT_EQ(state.sysIdFormat, SysIdForm::Hexadecimal);
    box->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(sys->text(), QStringLiteral("41 42 43 44 45 46 00 00"));
    // Hex form locks the box against typing again, so "zz" changes nothing.
    QTest::keyClicks(box, QStringLiteral("zz")); // locked again
    EXPECT_EQ(sys->text(), QStringLiteral("41 42 43 44 45 46 00 00"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

// A zero byte followed by a non-zero byte cannot be shown as characters: the switch is refused
// with SysIdEditor's message, and the hex text, state and menu stay as they were.
TEST_F(PageAEditors, SystemIdWithAZeroBeforeOtherBytesStaysHexadecimal)
{
    QLineEdit *sys = edit("Sys_ID_Box");
    sys->setText(QStringLiteral("41 00 43 00 00 00 00 00 "));
    choose("Format_Sys_ID", 2);
    EXPECT_EQ(messages.texts, QStringList{SysIdEditor::refusedMessage()});
    EXPECT_EQ(sys->text(), QStringLiteral("41 00 43 00 00 00 00 00 "));
    EXPECT_EQ(state.sysIdFormat, SysIdForm::Hexadecimal);
    EXPECT_TRUE(window.findChild<QAction *>(QStringLiteral("Format_Sys_ID_1"))->isChecked());
}

// No image is shown here: the system ID button still opens its format menu and moves focus to the
// tab widget.
TEST_F(PageAEditors, SystemIdButtonWorksWithoutAnImage)
{
    auto *button = w<QPushButton>(QStringLiteral("Sys_ID_Butt"));
    edit("Sys_ID_Box")->setFocus();
    button->click();
    EXPECT_TRUE(window.tabs->hasFocus());
    EXPECT_TRUE(editors->sysId()->formatMenu()->menu()->isVisible());
    editors->sysId()->formatMenu()->menu()->hide();
}

// With the image pane empty the Sleep Time button opens no menu; after showImage the same click
// opens it.
TEST_F(PageAEditors, FormatButtonsWaitForAnImage)
{
    auto *button = w<QPushButton>(QStringLiteral("Sleep_Time_Butt"));
    button->click();
    EXPECT_FALSE(editors->sleepTime()->formatMenu()->menu()->isVisible());
    showImage();
    button->click();
    EXPECT_TRUE(editors->sleepTime()->formatMenu()->menu()->isVisible());
    editors->sleepTime()->formatMenu()->menu()->hide();
}

TEST_F(PageAEditors, TimeFormatEditing)
{
    auto *box = w<QLineEdit>(QStringLiteral("Sleep_Time_Box"));
    auto *unit = w<QLabel>(QStringLiteral("Generic_TextBoxLabel_634"));
    box->setText(QStringLiteral("FFFFFF"));
    // FFFFFF hex is 16777215, eight decimal digits.
    choose("Format_Sleep_Time", 0);
    EXPECT_EQ(box->text(), QStringLiteral("16777215"));
    EXPECT_EQ(box->maxLength(), 8);
    EXPECT_EQ(box->toolTip(), QStringLiteral("Range = 1 - 16,777,215"));
    EXPECT_EQ(unit->text(), QStringLiteral("Dec"));
    // At five counts a second, 16777215 counts are 3355443 s: 38 days, 20 h, 4 min and 3 s
    // exactly.
    choose("Format_Sleep_Time", 2);
    EXPECT_EQ(box->text(), QStringLiteral("38 Days,  20:04:03.0"));
    EXPECT_EQ(state.sleepTimeFormat, TimeForm::Time);
    EXPECT_TRUE(unit->isHidden());

    // Days 39 are over the maximum: the field comes back, hours selected.
    type(box, {{Qt::Key_3, {}}, {Qt::Key_9, {}}});
    EXPECT_EQ(box->text(), QStringLiteral("38 Days,  20:04:03.0"));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("Sleep Time has a maximum value of 38 Days,  20:04:03.0.")});
    // The days value 39 is refused and the box moves on to the hours field, at position 10.
    EXPECT_EQ(box->selectionStart(), 10);
    EXPECT_EQ(box->selectedText(), QStringLiteral("20"));
    // Keypad digits, Backspace and letters.
    QTest::keyClick(box, Qt::Key_1, Qt::KeypadModifier);
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_X);
    // The keypad digit is taken, Backspace blanks the second hour digit and X is ignored; Esc then
    // brings back the text from before the edit.
    EXPECT_EQ(box->text(), QStringLiteral("38 Days,  1 :04:03.0"));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QStringLiteral("38 Days,  20:04:03.0"));
    QTest::keyClick(box, Qt::Key_1);
    QTest::keyClick(box, Qt::Key_9);
    // End moves to the tenths field, so 4 makes .4, which stays selected.
    QTest::keyClick(box, Qt::Key_End);
    QTest::keyClick(box, Qt::Key_4);
    EXPECT_EQ(box->text(), QStringLiteral("38 Days,  19:04:03.4"));
    EXPECT_EQ(box->selectedText(), QStringLiteral("4"));
    leave();
    choose("Format_Sleep_Time", 1);
    // Back in hex the value is counted from the fields: a day is 432000 counts, an hour 18000, a
    // minute 300, a second 5, and .4 s is 2 counts.
    EXPECT_EQ(box->text(), QString::number(38 * 432000 + 19 * 18000 + 4 * 300 + 3 * 5 + 2, 16).toUpper());
    EXPECT_FALSE(unit->isHidden());
    EXPECT_EQ(unit->text(), QStringLiteral("Hex"));
}

TEST_F(PageAEditors, TimeFieldClickSelectsTheFieldAgain)
{
    auto *box = w<QLineEdit>(QStringLiteral("Wait_Time_Box"));
    box->setText(QStringLiteral("5"));
    // "5" is five counts, one second.
    choose("Format_Wait_Time", 2);
    EXPECT_EQ(box->text(), QStringLiteral("00 Days,  00:00:01.0"));
    type(box, {{Qt::Key_Right, {}}, {Qt::Key_4, {}}});
    // Right moves to the hours field and 4 fills half of it as "4 "; a click near the right end
    // still selects that unfinished field, and leaving takes it back.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 4, box->height() / 2));
    EXPECT_EQ(box->selectionStart(), 10);
    EXPECT_EQ(box->selectedText(), QStringLiteral("4 "));
    leave();
    EXPECT_EQ(box->text(), QStringLiteral("00 Days,  00:00:01.0"));
    EXPECT_EQ(state.sleepTimeFormat, TimeForm::Hexadecimal); // the other field keeps its own
}

TEST_F(PageAEditors, TimeDecimalAndHexChecksOnLeaving)
{
    auto *box = w<QLineEdit>(QStringLiteral("Sleep_Time_Box"));
    box->setText(QStringLiteral("1F"));
    // Lower case typed in hex form shows as upper case; A0h is within range, so leaving raises no
    // message.
    typeText(box, "a0");
    EXPECT_EQ(box->text(), QStringLiteral("A0")); // lower case shows upper case
    leave();
    EXPECT_TRUE(messages.texts.isEmpty());

    // 0 is below the minimum in every form.
    typeText(box, "0");
    leave();
    EXPECT_EQ(box->text(), QStringLiteral("A0"));
    const QString range = QStringLiteral("Sleep Time has a minimum value of 1 and a maximum value of 16777215.");
    EXPECT_EQ(messages.texts, QStringList{range});

    choose("Format_Sleep_Time", 0);
    // A0h is 160.
    EXPECT_EQ(box->text(), QStringLiteral("160"));
    typeText(box, "16777215");
    leave();
    EXPECT_EQ(box->text(), QStringLiteral("16777215"));
    // One more than the maximum is refused, so this is the second message.
    typeText(box, "16777216");
    leave();
    EXPECT_EQ(box->text(), QStringLiteral("16777215"));
    EXPECT_EQ(messages.texts.size(), 2);
    // Emptied: the old text comes back without a word; Esc too.
    box->setFocus(Qt::TabFocusReason);
    // An emptied box or Esc brings back the old text and adds no message, so the count stays at
    // two.
    QTest::keyClick(box, Qt::Key_Backspace);
    leave();
    EXPECT_EQ(box->text(), QStringLiteral("16777215"));
    typeText(box, "12");
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_EQ(box->text(), QStringLiteral("16777215"));
    EXPECT_EQ(messages.texts.size(), 2);
}

TEST_F(PageAEditors, WaitTimeNamesItsOwnField)
{
    // Wait Time's refusal names Wait Time, not Sleep Time.
    auto *box = w<QLineEdit>(QStringLiteral("Wait_Time_Box"));
    box->setText(QStringLiteral("5"));
    choose("Format_Wait_Time", 0);
    typeText(box, "0");
    leave();
    EXPECT_EQ(messages.texts,
              QStringList{QStringLiteral("Wait Time has a minimum value of 1 and a maximum value of 16777215.")});
}

TEST_F(PageAEditors, EndCharForms)
{
    auto *box = w<QLineEdit>(QStringLiteral("End_Char_Box"));
    auto *unit = w<QLabel>(QStringLiteral("Generic_TextBoxLabel_574"));
    box->setText(QStringLiteral("41"));
    // 41h is 65; in decimal form the tooltip gives the range 0-255.
    choose("Format_End_Char", 0);
    EXPECT_EQ(box->text(), QStringLiteral("65"));
    EXPECT_EQ(unit->text(), QStringLiteral("Dec"));
    EXPECT_EQ(box->toolTip(), QStringLiteral("Range = 0 - 255"));
    // 256 is refused with a message naming only the maximum, and 65 comes back; 0 is then
    // accepted.
    typeText(box, "256");
    leave();
    EXPECT_EQ(box->text(), QStringLiteral("65"));
    EXPECT_EQ(messages.texts, QStringList{QStringLiteral("End Character has a maximum value of 255.")});
    typeText(box, "0");
    leave();
    EXPECT_EQ(box->text(), QStringLiteral("0"));
    // Character 0 has no character, so the text is empty; character form holds one character.
    choose("Format_End_Char", 2);
    EXPECT_EQ(box->text(), QString()); // character 0 has no character
    EXPECT_EQ(box->maxLength(), 1);
    EXPECT_EQ(unit->text(), QStringLiteral("Chr"));
    // Only the first of " x" fits; the space converts to 20h in hex form, with still only the one
    // message from earlier.
    typeText(box, " x");
    EXPECT_EQ(box->text(), QStringLiteral(" "));
    leave();
    choose("Format_End_Char", 1);
    EXPECT_EQ(box->text(), QStringLiteral("20"));
    EXPECT_EQ(state.endCharFormat, EndCharForm::Hexadecimal);
    EXPECT_EQ(messages.texts.size(), 1);
}

TEST_F(PageAEditors, EndCharTakesControlCharactersInCharacterForm)
{
    // Enter types a carriage return, Ctrl with a letter its control code;
    // the clipboard and undo shortcuts keep their meaning.
    auto *box = w<QLineEdit>(QStringLiteral("End_Char_Box"));
    box->setText(QStringLiteral("41"));
    choose("Format_End_Char", 2);
    struct Case
    {
        int key;
        Qt::KeyboardModifiers mods;
        QString after;
    };
    // Return and keypad Enter both type 13; Ctrl with J, B and D types 10, 2 and 4. Each value is
    // kept when the box is left.
    const Case cases[] = {
        {Qt::Key_Return, Qt::NoModifier, QString(QChar(13))},
        {Qt::Key_Enter, Qt::KeypadModifier, QString(QChar(13))},
        {Qt::Key_J, Qt::ControlModifier, QString(QChar(10))},
        {Qt::Key_B, Qt::ControlModifier, QString(QChar(2))},
        {Qt::Key_D, Qt::ControlModifier, QString(QChar(4))},
    };
    for (const Case &c : cases) {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClick(box, Qt::Key(c.key), c.mods);
        EXPECT_EQ(box->text(), c.after) << c.key;
        leave();
        EXPECT_EQ(box->text(), c.after) << "kept on leaving: " << c.key;
    }
    choose("Format_End_Char", 1);
    // The last case left Ctrl+D, 4, shown in hex form as "4".
    EXPECT_EQ(box->text(), QStringLiteral("4"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(PageAEditors, SweepThresholdLimits)
{
    auto *box = w<QLineEdit>(QStringLiteral("Sweep_Threshold_Box"));
    box->setText(QStringLiteral("40"));
    struct Case
    {
        const char *typed;
        const char *after;
        bool refused;
    };
    // Hex form accepts 15h to 7Fh: 14h and 80h are refused and the text goes back to 40.
    const Case hex[] = {{"14", "40", true}, {"80", "40", true}, {"15", "15", false}, {"7f", "7F", false}};
    for (const Case &c : hex) {
        messages.texts.clear();
        typeText(box, c.typed);
        leave();
        EXPECT_EQ(box->text(), QString::fromLatin1(c.after)) << c.typed;
        EXPECT_EQ(messages.texts.size(), c.refused ? 1 : 0) << c.typed;
        if (c.refused) {
            EXPECT_EQ(messages.texts.value(0),
                      QStringLiteral("Sweep Threshold has a minimum value of 15 and a maximum value of 7Fh."));
        }
        box->setText(QStringLiteral("40"));
    }
    choose("Format_Sweep_Threshold", 0);
    EXPECT_EQ(box->text(), QStringLiteral("64"));
    // The same limits in decimal, 21 to 127: 20 and 128 are refused and 64 comes back.
    const Case dec[] = {{"20", "64", true}, {"128", "64", true}, {"21", "21", false}, {"127", "127", false}};
    for (const Case &c : dec) {
        messages.texts.clear();
        typeText(box, c.typed);
        leave();
        EXPECT_EQ(box->text(), QString::fromLatin1(c.after)) << c.typed;
        EXPECT_EQ(messages.texts.size(), c.refused ? 1 : 0) << c.typed;
        if (c.refused) {
            EXPECT_EQ(messages.texts.value(0),
                      QStringLiteral("Sweep Threshold has a minimum value of 21 and a maximum value of 127."));
        }
        box->setText(QStringLiteral("64"));
    }
}

TEST_F(PageAEditors, NewLayoutBringsEveryBoxBackToHexadecimal)
{
    auto *sleep = w<QLineEdit>(QStringLiteral("Sleep_Time_Box"));
    auto *end = w<QLineEdit>(QStringLiteral("End_Char_Box"));
    sleep->setText(QStringLiteral("5"));
    choose("Format_Sleep_Time", 2);
    end->setText(QStringLiteral("41"));
    choose("Format_End_Char", 2);
    edit("Sys_ID_Box")->setText(QStringLiteral("41 42 00 00 00 00 00 00 "));
    choose("Format_Sys_ID", 2);

    // Resetting brings every box back to hex form with its text restored: "5" with six digits for
    // Sleep Time, "41" with two for End Char, and the system ID bytes in hex, with the first items
    // of both menus checked again.
    state.resetSpecialFormats();
    EXPECT_EQ(sleep->text(), QStringLiteral("5"));
    EXPECT_EQ(sleep->maxLength(), 6);
    EXPECT_TRUE(window.findChild<QAction *>(QStringLiteral("Format_Sleep_Time_1"))->isChecked());
    EXPECT_EQ(end->text(), QStringLiteral("41"));
    EXPECT_EQ(end->maxLength(), 2);
    EXPECT_EQ(edit("Sys_ID_Box")->text(), QStringLiteral("41 42 00 00 00 00 00 00 "));
    EXPECT_TRUE(window.findChild<QAction *>(QStringLiteral("Format_Sys_ID_1"))->isChecked());
}

} // namespace

namespace {

TEST_F(PageAEditors, ConversionsReadTheWholeTextBeforeTheLimitShrinks)
{
    auto *sweep = w<QLineEdit>(QStringLiteral("Sweep_Threshold_Box"));
    sweep->setText(QStringLiteral("64"));
    // 64h is 100; choosing hex again gives back 64, not the 64 as the limit shrinks from
    // decimal's.
    choose("Format_Sweep_Threshold", 0);
    EXPECT_EQ(sweep->text(), QStringLiteral("100"));
    choose("Format_Sweep_Threshold", 1);
    EXPECT_EQ(sweep->text(), QStringLiteral("64"));
    EXPECT_EQ(state.sweepThresholdFormat, SweepThresholdForm::Hexadecimal);

    auto *end = w<QLineEdit>(QStringLiteral("End_Char_Box"));
    end->setText(QStringLiteral("41"));
    // 41h is 65 in decimal and A as a character.
    choose("Format_End_Char", 0);
    EXPECT_EQ(end->text(), QStringLiteral("65"));
    choose("Format_End_Char", 2);
    EXPECT_EQ(end->text(), QStringLiteral("A"));
    choose("Format_End_Char", 2); // the form in force: nothing converted
    EXPECT_EQ(end->text(), QStringLiteral("A"));
    EXPECT_EQ(end->toolTip(), QStringLiteral("Range = Any Single Character"));
}

} // namespace

namespace {

TEST_F(PageAEditors, FormChangedByADecoderIsFollowed)
{
    // A decode that shows the system ID as characters sets the form, then
    // writes the text: the box unlocks and the menu follows.
    state.sysIdFormat = SysIdForm::Characters;
    // The form is set and announced before the text is written, so the menu follows and the box is
    // unlocked to eight characters; lower-case c is kept as typed.
    state.notifyFormatsChanged();
    QLineEdit *sys = edit("Sys_ID_Box");
    sys->setText(QStringLiteral("AB"));
    EXPECT_TRUE(window.findChild<QAction *>(QStringLiteral("Format_Sys_ID_2"))->isChecked());
    EXPECT_EQ(sys->maxLength(), 8);
    auto *box = w<QComboBox>(QStringLiteral("Sys_ID_Box"));
    box->setFocus(Qt::TabFocusReason);
    sys->end(false);
    QTest::keyClicks(box, QStringLiteral("c"));
    EXPECT_EQ(sys->text(), QStringLiteral("ABc"));
}

} // namespace
