// The hex pane on a Configure page: keys, clicks, descriptions, and what the
// text control itself must not do.
#include "editorfixture.h"
#include "support/snapshot.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <gtest/gtest.h>

using namespace veltrio;
using namespace veltrio::test;

namespace {

/// The editor view of page B shown, with a counting image in the pane.
struct ShownEditor : EditorFixture
{
    // Reads an image and shows page B's editor view without encoding the GUI fields, then shows
    // and activates the window so that setFocus gives the view real keyboard focus; the key clicks
    // and focus-out handling in the tests below depend on that order.
    ShownEditor()
    {
        readImage();
        selectors->showEditorView(false);
        root->show();
        QApplication::setActiveWindow(root.get());
        view()->setFocus();
    }
    // Text of page B's byte description box, which follows the selected pane byte.
    QString desc() { return get<QLineEdit>(QStringLiteral("Byte_Desc_3"))->text(); }
};

} // namespace

TEST(EepromPaneView, ReplacesThePlaceholderAndShowsThePaneOnTheCurrentPageOnly)
{
    EditorFixture f;
    f.readImage();
    // Index 3 is the view that shows the pane here; views 1 and 5, checked below, stay empty.
    EepromPaneView *b = f.view(3);
    ASSERT_NE(b, nullptr);
    // Exactly one QTextEdit carries the name, so the view took the placeholder's place instead of
    // being added beside it.
    EXPECT_EQ(f.root->findChildren<QTextEdit *>(QStringLiteral("EE_Editor_Text_3")).size(), 1);
    EXPECT_EQ(b->parentWidget(), f.get(QStringLiteral("Frame9_3")));
    // render yields CRLF line ends, while the document keeps paragraph separators between blocks
    // and has no empty block after the last row, so the expected text gets LF ends and loses its
    // final character before the two are compared.
    QString expected = QString::fromLatin1(EepromPane::render(f.image.bytes()));
    expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    expected.chop(1);
    EXPECT_EQ(b->document()->toRawText().replace(QChar::ParagraphSeparator, QLatin1Char('\n')), expected);
    EXPECT_TRUE(f.view(1)->toPlainText().isEmpty());
    EXPECT_TRUE(f.view(5)->toPlainText().isEmpty());
    // Read-only, so the text control's own editing stays out of it; keys reach the pane instead,
    // as the tests below show.
    EXPECT_TRUE(b->isReadOnly());
}

TEST(EepromPaneView, TypesDigitsFromTheMainRowTheKeypadAndCtrlLetters)
{
    ShownEditor f;
    // Trace: keypad 5 then Ctrl+C fill 0x20 with 0x5C and move on; Alt+A then 0 fill 0x21 with
    // 0xA0 and move on again, so the modifier does not stop a hex digit and the selection ends on
    // 0x22.
    f.editor->selectEditorByte(0x20);
    QTest::keyClick(f.view(), Qt::Key_5, Qt::KeypadModifier);
    QTest::keyClick(f.view(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(f.view(), Qt::Key_A, Qt::AltModifier);
    QTest::keyClick(f.view(), Qt::Key_0);
    EXPECT_EQ(f.editor->pane().byteAt(0x20), 0x5C);
    EXPECT_EQ(f.editor->pane().byteAt(0x21), 0xA0);
    EXPECT_EQ(f.editor->pane().selectedAddress(), 0x22);
    // The image changes only when the pane is taken in.
    EXPECT_EQ(f.image.byte(0x20), 0x20);
    // What the view shows follows the pane: 5C is a backslash.
    EXPECT_EQ(f.view()->toPlainText().split(QLatin1Char('\n'))[3].mid(55 + 0, 1), QStringLiteral("\\"));
    const QTextCursor c = f.view()->textCursor();
    // panePosition maps a document position back to a position in the pane's text, so the
    // selection starts at the first digit of 0x22's cell; its text "22" is that byte in the
    // counting image.
    EXPECT_EQ(f.view()->panePosition(c.selectionStart()), EepromPane::cellPosition(0x22));
    EXPECT_EQ(c.selectedText(), QStringLiteral("22"));
}

TEST(EepromPaneView, TextControlNeverPastesDeletesOrDrops)
{
    ShownEditor f;
    const QString before = f.view()->toPlainText();
    // FFFF is all hex digits, so any paste would show up in the text.
    QApplication::clipboard()->setText(QStringLiteral("FFFF"));
    f.editor->selectEditorByte(0x10);
    QTest::keyClick(f.view(), Qt::Key_V, Qt::ControlModifier); // types nothing: V is no hex digit
    QTest::keyClick(f.view(), Qt::Key_Delete);
    QTest::keyClick(f.view(), Qt::Key_Backspace);
    QTest::keyClicks(f.view(), QStringLiteral("xyz"));
    EXPECT_EQ(f.view()->toPlainText(), before);
    // Direct paste() and cut() calls leave the text as it was too.
    f.view()->paste();
    f.view()->cut();
    EXPECT_EQ(f.view()->toPlainText(), before);
    EXPECT_FALSE(f.view()->acceptDrops());
    EXPECT_EQ(f.view()->contextMenuPolicy(), Qt::NoContextMenu);
}

TEST(EepromPaneView, LeavingThePaneRestoresAHalfTypedByte)
{
    ShownEditor f;
    f.editor->selectEditorByte(0x30);
    QTest::keyClick(f.view(), Qt::Key_7);
    EXPECT_TRUE(f.editor->pane().entryPending());
    // Moving focus away drops the pending digit: the byte keeps its old value and the pane text
    // again matches a fresh render of the image.
    f.get(QStringLiteral("Byte_Desc_3"))->setFocus();
    EXPECT_FALSE(f.editor->pane().entryPending());
    EXPECT_EQ(f.editor->pane().byteAt(0x30), 0x30);
    EXPECT_EQ(f.editor->pane().text(), EepromPane::render(f.image.bytes()));
}

TEST(EepromPaneView, ClicksSelectTheByteUnderTheMouse)
{
    ShownEditor f;
    EepromPaneView *v = f.view();
    // Clicks one pixel right of the cursor rectangle's left edge at mid-height, so the click lands
    // on that character and not on the gap before it.
    auto clickAt = [v](int panePosition) {
        QTextCursor c(v->document());
        c.setPosition(v->documentPosition(panePosition));
        const QRect r = v->cursorRect(c);
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 1, r.center().y()));
    };
    // The second digit of a cell selects its byte just as the first one does.
    clickAt(EepromPane::cellPosition(0x9A) + 1);
    EXPECT_EQ(f.editor->pane().selectedAddress(), 0x9A);
    EXPECT_EQ(f.desc(), QStringLiteral("Veltrio Reserved"));
    clickAt(EepromPane::charPosition(0x45)); // character column: stays
    EXPECT_EQ(f.editor->pane().selectedAddress(), 0x9A);
    clickAt(EepromPane::cellPosition(0x1D));
    EXPECT_EQ(f.editor->pane().selectedAddress(), 0x1D);
    EXPECT_EQ(f.desc(), QStringLiteral("Firmware Version [7]"));
}

TEST(EepromPaneView, DescriptionFollowsTheCursorAndTheTable)
{
    ShownEditor f;
    f.editor->selectEditorByte(0x80);
    EXPECT_EQ(f.desc(), QStringLiteral("IEEE MAC Address [5]"));
    QTest::keyClick(f.view(), Qt::Key_Right);
    EXPECT_EQ(f.desc(), QStringLiteral("IEEE MAC Address [4]"));
    f.editor->selectEditorByte(0x30);
    EXPECT_EQ(f.desc(), QStringLiteral("Veltrio Reserved"));
    // Rebuilding the table refreshes the description box without reselecting 0x30.
    f.state.labBuildMode = true;
    f.editor->buildByteDescTable();
    EXPECT_EQ(f.desc(), QStringLiteral("RF Tune Base Mid"));
}

TEST(EepromPaneView, ProtectionSwitchRebuildsTheTable)
{
    EditorFixture f;
    EXPECT_TRUE(f.editor->byteDescriptions().isProtected(0x80));
    // Toggling the check rebuilds the table by itself, with no buildByteDescTable call here.
    f.get<QCheckBox>(QStringLiteral("Check_Array_4"))->setChecked(true);
    EXPECT_FALSE(f.editor->byteDescriptions().isProtected(0x80));
    EXPECT_EQ(f.editor->byteDescriptions().description(0x80), QStringLiteral("IEEE MAC Address [5]"));
    f.get<QCheckBox>(QStringLiteral("Check_Array_4"))->setChecked(false);
    EXPECT_TRUE(f.editor->byteDescriptions().isProtected(0x80));
}

TEST(EepromPaneView, EmptyingTheViewEmptiesThePane)
{
    ShownEditor f;
    f.editor->selectEditorByte(0x44);
    // Clearing the view empties the pane but keeps its selected address; typing into the empty
    // pane then shows nothing.
    f.view()->clear(); // as a product change does
    EXPECT_TRUE(f.editor->pane().isEmpty());
    EXPECT_EQ(f.editor->pane().selectedAddress(), 0x44);
    QTest::keyClick(f.view(), Qt::Key_5);
    EXPECT_TRUE(f.view()->toPlainText().isEmpty());
}

TEST(EepromPaneView, ScreenshotShowsAnAlignedDump)
{
    ShownEditor f;
    f.image.setBytes(0x00, QByteArray("Veltrio QM7310 radio module"));
    f.editor->buildEditorPane();
    f.editor->selectEditorByte(0x37);
    EepromPaneView *v = f.view();
    v->resize(v->sizeHint());
    // Every row is as wide as the header: the font is fixed-pitch.
    const QFontMetrics fm(v->font());
    const QStringList lines = v->toPlainText().split(QLatin1Char('\n'));
    // The first 53 characters of a dump row span exactly the header's width, and the viewport at
    // its size hint holds a whole row.
    EXPECT_EQ(fm.horizontalAdvance(lines[1].left(53)), fm.horizontalAdvance(lines[0]));
    EXPECT_GE(v->viewport()->width(), fm.horizontalAdvance(lines[1]));
    EXPECT_TRUE(saveSnapshot(v, QStringLiteral("veltrio-eeprom-pane.png")));
}
