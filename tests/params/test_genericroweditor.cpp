// The generic row editors on the real value boxes: key filter, Esc, paste,
// the range check on leaving, the format menu and the page B colours.
#include "layoutharness.h"

#include "params/paramtable.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTextEdit>

using namespace veltrio;
using veltrio::test::LayoutHarness;

namespace {

// Chooses the product and shows and activates the window before any test runs, because focus-in
// and focus-out behaviour only takes place in an active window.
struct Shown : LayoutHarness
{
    explicit Shown(int product)
    {
        choose(product);
        window.resize(1100, 700);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    QLineEdit *box(int index) { return fields->row(index).box; }
    void enter(QLineEdit *b)
    {
        // TabFocusReason counts as an ordinary new visit, unlike the popup and window reasons used
        // further on.
        b->setFocus(Qt::TabFocusReason);
        // Processes pending events so the focus events reach the editor before the test goes on.
        QCoreApplication::processEvents();
    }
    void leave()
    {
        // Leaving is done by moving the focus to the tab control, which triggers the range check
        // on the box that loses it.
        tabs->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    void showImage()
    {
        // Puts text into the current editor page's image view; the format menu opens only while an
        // image is shown there.
        find<QTextEdit>(QStringLiteral("EE_Editor_Text_%1").arg(state.editorPageIndex))
            ->setPlainText(QStringLiteral("       0  1  2"));
    }
};

// 512 + 0x2E = 558, the same number as the box name Generic_TextBox_558 in the unit-box test.
constexpr int kChannel = 512 + 0x2E;  // QM6430 Channel Number, 0..76
// 512 + 0x43 = 579, while the field table looks this row up by the bare address 0x43.
constexpr int kLength = 512 + 0x43;   // QM6430 Packet Length, 1..2047, two bytes

} // namespace

// In hex, letters are uppercased and anything outside 0-9 and A-F is dropped; in decimal, only
// digits pass. Each bad key is dropped alone, so "1g2" leaves "12".
TEST(GenericRowEditor, KeyFilterTable)
{
    Shown h(QM6430);
    struct Case
    {
        qint32 format;
        const char *typed, *result;
    };
    const Case cases[] = {
        {RowHex, "a", "A"},  {RowHex, "4c", "4C"}, {RowHex, "G", ""},  {RowHex, "-", ""},
        {RowHex, " ", ""},   {RowHex, "1g2", "12"}, {RowDec, "A", ""},  {RowDec, "76", "76"},
        {RowDec, "7x6", "76"},
    };
    for (const Case &c : cases) {
        h.fields->setRowFormat(kChannel, c.format);
        QLineEdit *b = h.box(kChannel);
        b->clear();
        h.enter(b);
        QTest::keyClicks(b, QString::fromLatin1(c.typed));
        EXPECT_EQ(b->text(), QString::fromLatin1(c.result)) << c.typed << " format " << c.format;
        // "1" is in range in both formats, so leaving raises no message and cannot disturb the
        // next case.
        b->setText(QStringLiteral("1"));
        h.leave();
    }
    // Backspace always passes.
    QLineEdit *b = h.box(kChannel);
    h.enter(b);
    b->setText(QStringLiteral("12"));
    // Moves the cursor to the end so the backspace removes the last digit.
    b->end(false);
    QTest::keyClick(b, Qt::Key_Backspace);
    EXPECT_EQ(b->text(), QStringLiteral("1"));
}

// A paste is refused whole if it holds any foreign character, unlike typing, which drops single
// keys; a clean paste is uppercased, so "4b" becomes "4B".
TEST(GenericRowEditor, PastedTextIsCheckedLikeTypedText)
{
    Shown h(QM6430);
    QLineEdit *b = h.box(kChannel);
    b->setText(QStringLiteral("1"));
    h.enter(b);
    QApplication::clipboard()->setText(QStringLiteral("2G"));
    b->selectAll();
    b->paste();
    EXPECT_EQ(b->text(), QStringLiteral("1")) << "a paste with a foreign character is refused";
    QApplication::clipboard()->setText(QStringLiteral("4b"));
    b->selectAll();
    b->paste();
    EXPECT_EQ(b->text(), QStringLiteral("4B"));
}

// Entering selects all the text and saves it, typing then replaces the selection, and Esc restores
// the saved text.
TEST(GenericRowEditor, EnteringSelectsAndEscPutsTheTextBack)
{
    Shown h(QM6430);
    QLineEdit *b = h.box(kChannel);
    b->setText(QStringLiteral("1A"));
    h.enter(b);
    EXPECT_EQ(b->selectedText(), QStringLiteral("1A"));
    EXPECT_EQ(h.editor->savedText(), QStringLiteral("1A"));
    QTest::keyClicks(b, QStringLiteral("3"));
    EXPECT_EQ(b->text(), QStringLiteral("3"));
    QTest::keyClick(b, Qt::Key_Escape);
    EXPECT_EQ(b->text(), QStringLiteral("1A"));
}

TEST(GenericRowEditor, AContextMenuOrAnotherWindowInBetweenKeepsTheTextFromEntering)
{
    // Coming back from the box's context menu or from another window is no
    // new visit: the text the box had when it was entered is what a value
    // out of range and Esc bring back, not the value typed meanwhile.
    for (const Qt::FocusReason away : {Qt::PopupFocusReason, Qt::ActiveWindowFocusReason}) {
        Shown h(QM6430);
        QLineEdit *b = h.box(kChannel);
        b->setText(QStringLiteral("10"));
        h.enter(b);
        QTest::keyClicks(b, QStringLiteral("FF"));
        // Sends synthetic focus-out and focus-in events with the away reason, as a context menu or
        // window switch would, without moving the real focus.
        auto roundTrip = [&] {
            QFocusEvent out(QEvent::FocusOut, away);
            QApplication::sendEvent(b, &out);
            QFocusEvent in(QEvent::FocusIn, away);
            QApplication::sendEvent(b, &in);
        };
        roundTrip();
        h.leave();
        // FF is 255, above the maximum of 4C (76), so leaving brings back "10", the text from the
        // original entry, and shows exactly one message.
        EXPECT_EQ(b->text(), QStringLiteral("10")) << away;
        EXPECT_EQ(h.messages.texts.size(), 1) << away;

        h.enter(b);
        QTest::keyClicks(b, QStringLiteral("FF"));
        roundTrip();
        QTest::keyClick(b, Qt::Key_Escape);
        EXPECT_EQ(b->text(), QStringLiteral("10")) << away;
    }
}

// 4D is 77, one above the hex maximum of 4C. The message writes its limits in the row's base, the
// box gets the focus back, and the restored text is selected.
TEST(GenericRowEditor, LeavingChecksTheRangeInTheRowBase)
{
    Shown h(QM6430);
    QLineEdit *b = h.box(kChannel);
    b->setText(QStringLiteral("10"));
    h.enter(b);
    QTest::keyClicks(b, QStringLiteral("4D"));
    h.leave();
    EXPECT_EQ(b->text(), QStringLiteral("10"));
    ASSERT_EQ(h.messages.texts.size(), 1);
    EXPECT_EQ(h.messages.texts[0], QStringLiteral("Channel Number has a minimum value of 0 and a maximum value of 4C."));
    EXPECT_TRUE(b->hasFocus()) << "the focus goes back into the box";
    EXPECT_EQ(b->selectedText(), QStringLiteral("10"));

    // In range: kept, no message.
    QTest::keyClicks(b, QStringLiteral("4C"));
    h.leave();
    EXPECT_EQ(b->text(), QStringLiteral("4C"));
    EXPECT_EQ(h.messages.texts.size(), 1);

    // Decimal writes the limits in decimal.
    h.fields->setRowFormat(kChannel, RowDec);
    EXPECT_EQ(b->text(), QStringLiteral("76"));
    h.enter(b);
    QTest::keyClicks(b, QStringLiteral("77"));
    h.leave();
    EXPECT_EQ(b->text(), QStringLiteral("76"));
    ASSERT_EQ(h.messages.texts.size(), 2);
    EXPECT_EQ(h.messages.texts[1], QStringLiteral("Channel Number has a minimum value of 0 and a maximum value of 76."));

    // Empty: the text it had on entry, silently.
    h.leave();
    h.enter(b);
    b->clear();
    h.leave();
    EXPECT_EQ(b->text(), QStringLiteral("76"));
    EXPECT_EQ(h.messages.texts.size(), 2);

    // Below the minimum of Packet Length (1).
    QLineEdit *len = h.box(kLength);
    len->setText(QStringLiteral("5"));
    h.enter(len);
    QTest::keyClicks(len, QStringLiteral("0"));
    h.leave();
    EXPECT_EQ(len->text(), QStringLiteral("5"));
    EXPECT_EQ(h.messages.texts.last(), QStringLiteral("Packet Length has a minimum value of 1 and a maximum value of 7FF."));
}

TEST(GenericRowEditor, FormatMenuSwitchesTheRow)
{
    Shown h(QM6430);
    QLineEdit *len = h.box(kLength);
    len->setText(QStringLiteral("7FF"));
    QPushButton *button = h.fields->row(kLength).button;

    button->click();
    // While no image is shown, the button opens nothing and no row is recorded for the menu.
    EXPECT_EQ(h.editor->formatMenuField(), -1) << "no menu while no image is shown";
    EXPECT_FALSE(h.editor->menu()->isVisible());

    h.showImage();
    button->click();
    EXPECT_EQ(h.editor->formatMenuField(), kLength);
    EXPECT_TRUE(h.editor->menu()->isVisible());
    // The focus moves to the tab control while the menu is open.
    EXPECT_TRUE(h.tabs->hasFocus());
    QAction *hexItem = h.editor->menu()->findChild<QAction *>(QStringLiteral("Generic_FormatM_0"));
    QAction *decItem = h.editor->menu()->findChild<QAction *>(QStringLiteral("Generic_FormatM_1"));
    ASSERT_TRUE(hexItem && decItem);
    EXPECT_TRUE(hexItem->isChecked());
    EXPECT_FALSE(decItem->isChecked());
    h.editor->menu()->hide();

    // Switching to decimal turns 7FF into 2047, sets the unit to Dec, the length limit to 6 and
    // the tooltip range to decimal, and stores RowDec in the table entry at address 0x43.
    decItem->trigger();
    EXPECT_EQ(len->text(), QStringLiteral("2047"));
    EXPECT_EQ(h.fields->row(kLength).unit->text(), QStringLiteral("Dec"));
    EXPECT_EQ(len->maxLength(), 6);
    EXPECT_EQ(len->toolTip(), QStringLiteral("Range = 1 - 2047"));
    EXPECT_EQ(h.fields->table().at(0x43).format, RowDec);
    EXPECT_TRUE(decItem->isChecked());
    EXPECT_FALSE(hexItem->isChecked());

    // The item already in effect: the value text stays.
    len->setText(QStringLiteral("0100"));
    // Picking the format already in effect leaves the text as it is, so "0100" is not normalised.
    decItem->trigger();
    EXPECT_EQ(len->text(), QStringLiteral("0100"));
    EXPECT_EQ(len->maxLength(), 6);

    len->setText(QStringLiteral("2047"));
    // Back in hex, 2047 becomes 7FF and the length limit drops to 4.
    hexItem->trigger();
    EXPECT_EQ(len->text(), QStringLiteral("7FF"));
    EXPECT_EQ(h.fields->row(kLength).unit->text(), QStringLiteral("Hex"));
    EXPECT_EQ(len->maxLength(), 4);
    EXPECT_EQ(len->toolTip(), QStringLiteral("Range = 1 - 7FF"));

    // The menu marks the format of the row it opens for.
    h.fields->setRowFormat(kChannel, RowDec);
    h.fields->row(kChannel).button->click();
    EXPECT_TRUE(decItem->isChecked());
    EXPECT_FALSE(hexItem->isChecked());
    h.editor->menu()->hide();
}

// Clicking a unit box hands the focus on to a target widget or to a child of it, and the unit box
// never keeps the focus. For kChannel (558) the target is the row's own value box.
TEST(GenericRowEditor, UnitBoxesPassTheFocusOn)
{
    Shown h(QM6430);
    const std::pair<int, const char *> cases[] = {{634, "Sleep_Time_Box"}, {637, "Wait_Time_Box"},
                                                  {574, "End_Char_Box"},   {592, "Dest_Addr_Box"},
                                                  {kChannel, "Generic_TextBox_558"}};
    for (const auto &[unit, target] : cases) {
        // Each case starts from the tab control, so the focus seen afterwards comes from the click
        // alone.
        h.leave();
        QLineEdit *u = h.fields->row(unit).unit;
        QTest::mouseClick(u, Qt::LeftButton);
        QCoreApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // A child counts as a hit because the focus may land inside the named target rather than
        // on the target itself.
        const bool inTarget = focus->objectName() == QString::fromLatin1(target)
                           || (focus->parentWidget() && focus->parentWidget()->objectName() == QString::fromLatin1(target));
        EXPECT_TRUE(inTarget) << unit << " gave the focus to " << focus->objectName().toStdString();
        EXPECT_NE(focus, u) << "the unit box never keeps the focus";
    }
}

// QM6410 rows are recoloured as their text changes. In Stream mode row 310 wants 128 in decimal,
// so 127 or empty text turns its label, box and unit red, and hex 80 (128) is normal again.
TEST(GenericRowEditor, PageBRowsAreRecolouredAsTheirTextChanges)
{
    Shown h(QM6410);
    auto colour = [&](int index) { return h.fields->row(index).label->palette().color(QPalette::WindowText); };
    auto boxColour = [&](int index) { return h.fields->row(index).box->palette().color(QPalette::Text); };
    const QColor red(255, 0, 0);
    const QColor normal = GenericRowEditor::colourOf(TextColour::Normal);
    const QColor grey = GenericRowEditor::colourOf(TextColour::Grey);

    h.find<QComboBox>(QStringLiteral("VQRFMode_Box"))->setCurrentIndex(0); // Stream
    h.fields->setRowFormat(310, RowDec);
    h.box(310)->setText(QStringLiteral("128"));
    EXPECT_EQ(colour(310), normal);
    h.box(310)->setText(QStringLiteral("127"));
    EXPECT_EQ(colour(310), red);
    EXPECT_EQ(boxColour(310), red);
    EXPECT_EQ(h.fields->row(310).unit->palette().color(QPalette::Text), red);
    h.box(310)->clear();
    EXPECT_EQ(colour(310), red);
    h.fields->setRowFormat(310, RowHex);
    h.box(310)->setText(QStringLiteral("80"));
    EXPECT_EQ(colour(310), normal);

    // Frequency Offset by RF Channel (both hexadecimal here).
    h.box(326)->setText(QStringLiteral("2E"));
    h.box(320)->setText(QStringLiteral("32")); // 50 with 46: normal
    EXPECT_EQ(colour(326), normal);
    h.box(326)->setText(QStringLiteral("2D"));
    EXPECT_EQ(colour(326), red);
    h.box(320)->setText(QStringLiteral("A"));
    EXPECT_EQ(colour(326), grey);

    // Interface Timeout against the interface baud of list 0.
    h.find<QComboBox>(QStringLiteral("VQ_Baud_Comb_Box_0"))->setCurrentIndex(5); // 9600
    // At 9600 baud, F3 (243) is red and F2 (242) is normal, the same boundary the rule tests check
    // in decimal.
    h.box(344)->setText(QStringLiteral("F3"));
    EXPECT_EQ(colour(344), red);
    h.box(344)->setText(QStringLiteral("F2"));
    EXPECT_EQ(colour(344), normal);
}

TEST(GenericRowEditor, OtherProductsAreNotRecoloured)
{
    // A QM6430 row's label palette stays exactly as it was after its text changes, even to a value
    // at the top of its range.
    Shown h(QM6430);
    const QPalette before = h.fields->row(kChannel).label->palette();
    h.box(kChannel)->setText(QStringLiteral("4C"));
    EXPECT_EQ(h.fields->row(kChannel).label->palette(), before);
}
