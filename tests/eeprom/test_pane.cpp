// The hex pane model: its text, the digit entry, the cursor keys, clicks and
// the parse back into the image with the protection rule.
#include "base/eepromimage.h"
#include "base/products.h"
#include "radio/bytedesctable.h"
#include "radio/eeprompane.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

// Byte a holds a, so every test can compare a byte with its own address.
EepromImage countingImage()
{
    EepromImage image;
    for (int a = 0; a < 256; ++a)
        image.setByte(a, quint8(a));
    image.setHasImage(true);
    return image;
}

/// Presses the keys named in \a keys: hex digits as themselves, and
/// R L U D H E P N X S for Right, Left, Up, Down, Home, End, PageUp, PageDown,
/// Esc, Shift.
void press(EepromPane &pane, const char *keys)
{
    // Upper-case letters are commands, so hex digits a to f must be given in lower case. A letter
    // maps to its key by its offset from 'a'.
    for (const char *k = keys; *k; ++k) {
        switch (*k) {
        case 'R': pane.keyDown(Qt::Key_Right); break;
        case 'L': pane.keyDown(Qt::Key_Left); break;
        case 'U': pane.keyDown(Qt::Key_Up); break;
        case 'D': pane.keyDown(Qt::Key_Down); break;
        case 'H': pane.keyDown(Qt::Key_Home); break;
        case 'E': pane.keyDown(Qt::Key_End); break;
        case 'P': pane.keyDown(Qt::Key_PageUp); break;
        case 'N': pane.keyDown(Qt::Key_PageDown); break;
        case 'X': pane.keyDown(Qt::Key_Escape); break;
        case 'S': pane.keyDown(Qt::Key_Shift); break;
        default:
            if (*k >= '0' && *k <= '9')
                pane.keyDown(Qt::Key_0 + (*k - '0'));
            else
                pane.keyDown(Qt::Key_A + (*k - 'a'));
            break;
        }
    }
}

} // namespace

TEST(EepromPaneText, MatchesTheGoldenRenderOfACountingImage)
{
    // The golden file holds the expected render byte for byte, CR LF endings and character column
    // included.
    QFile golden(QStringLiteral(VELTRIO_SOURCE_DIR "/tests/eeprom/data/counting.txt"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    const QByteArray expected = golden.readAll();
    EepromPane pane;
    pane.build(countingImage());
    EXPECT_EQ(pane.text(), expected);
    // The text also has the fixed kTextLength.
    EXPECT_EQ(pane.text().size(), EepromPane::kTextLength);
}

TEST(EepromPaneText, AllZeroImageShowsZeroCellsAndFillerCharacters)
{
    EepromPane pane;
    pane.build(EepromImage());
    const QByteArray text = pane.text();
    // 55 header bytes plus 16 rows of 73 give 1223.
    ASSERT_EQ(text.size(), 1223);
    EXPECT_EQ(text.left(55), QByteArray("       0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F\r\n"));
    // Row 5 is its label, a blank, sixteen " 00" cells, two blanks, sixteen character bytes and CR
    // LF: 5 + 48 + 2 + 16 + 2 = 73. A zero byte shows as filler FFh in the character column.
    const QByteArray row5 = text.mid(55 + 5 * 73, 73);
    EXPECT_EQ(row5, QByteArray("0050 ") + QByteArray(" 00").repeated(16) + "  " + QByteArray(16, char(0xFF)) + "\r\n");
    EXPECT_TRUE(text.endsWith("\r\n"));
}

TEST(EepromPaneText, CharacterColumnShowsPrintableBytesAsThemselves)
{
    // 41h shows as 'A' and 7Fh and FFh as themselves. The control byte 1Fh becomes filler FFh like
    // zero, and 20h is a blank.
    EepromImage image;
    image.setByte(0x10, 0x41);
    image.setByte(0x11, 0x7F);
    image.setByte(0x12, 0xFF);
    image.setByte(0x13, 0x1F);
    image.setByte(0x14, 0x20);
    EepromPane pane;
    pane.build(image);
    const QByteArray text = pane.text();
    EXPECT_EQ(text.mid(EepromPane::cellPosition(0x10), 2), QByteArray("41"));
    EXPECT_EQ(text[EepromPane::charPosition(0x10)], 'A');
    EXPECT_EQ(text[EepromPane::charPosition(0x11)], char(0x7F));
    EXPECT_EQ(text[EepromPane::charPosition(0x12)], char(0xFF));
    EXPECT_EQ(text[EepromPane::charPosition(0x13)], char(0xFF));
    EXPECT_EQ(text[EepromPane::charPosition(0x14)], ' ');
}

struct KeyCase
{
    // The start address, the keys for press, the cursor expected afterwards and the one byte that
    // should change, if any.
    int start;
    const char *keys;
    int address;       // the cursor afterwards
    int changedAt;     // -1: no byte changed
    int changedValue;
};

class EepromPaneKeys : public ::testing::TestWithParam<KeyCase> {};

TEST_P(EepromPaneKeys, MoveTheCursorAndTypeBytes)
{
    const KeyCase c = GetParam();
    EepromPane pane;
    const EepromImage image = countingImage();
    pane.build(image);
    pane.select(c.start);
    press(pane, c.keys);
    EXPECT_EQ(pane.selectedAddress(), c.address) << c.keys;
    // Every sequence ends with a finished or abandoned entry, so no digit may be left pending.
    EXPECT_FALSE(pane.entryPending());
    // Every byte but changedAt must still equal its address, which catches a write to the wrong
    // byte.
    for (int a = 0; a < 256; ++a) {
        const int expected = a == c.changedAt ? c.changedValue : a;
        ASSERT_EQ(pane.byteAt(a), expected) << "address " << a << " after " << c.keys;
    }
    // The character column follows the typed byte.
    if (c.changedAt >= 0) {
        EXPECT_EQ(pane.text(), EepromPane::render(pane.bytes()));
    }
}

// Two digits write the byte and move right, wrapping FFh to 00h. A move or Esc abandons a single
// typed digit without writing it, while Shift alone is ignored. Up and Down move 16 and stop at
// the first and last rows, while Left and Right wrap across the image. Home and End go to the
// row's ends, and PageUp and PageDown keep the column in the first or last row: 37h goes to 07h or
// F7h.
INSTANTIATE_TEST_SUITE_P(Table, EepromPaneKeys, ::testing::Values(
    KeyCase{0xFF, "3c", 0x00, 0xFF, 0x3C},   // types and wraps to 00h
    KeyCase{0x40, "a5", 0x41, 0x40, 0xA5},
    KeyCase{0x40, "3R", 0x41, -1, 0},        // abandoned, then moved
    KeyCase{0x40, "3X", 0x40, -1, 0},        // Esc abandons and stays
    KeyCase{0x40, "3Sc", 0x41, 0x40, 0x3C},  // Shift on its own changes nothing
    KeyCase{0x40, "3U", 0x30, -1, 0},
    KeyCase{0x05, "U", 0x05, -1, 0},         // first row: Up does nothing
    KeyCase{0x00, "U", 0x00, -1, 0},
    KeyCase{0x0F, "U", 0x0F, -1, 0},
    KeyCase{0xF0, "D", 0xF0, -1, 0},         // last row: Down does nothing
    KeyCase{0xFF, "D", 0xFF, -1, 0},
    KeyCase{0xEF, "D", 0xFF, -1, 0},
    KeyCase{0x00, "L", 0xFF, -1, 0},
    KeyCase{0xFF, "R", 0x00, -1, 0},
    KeyCase{0x37, "H", 0x30, -1, 0},
    KeyCase{0x37, "E", 0x3F, -1, 0},
    KeyCase{0x37, "P", 0x07, -1, 0},
    KeyCase{0x37, "N", 0xF7, -1, 0},
    KeyCase{0x10, "1D", 0x20, -1, 0},        // any move abandons first
    KeyCase{0x20, "7X7f", 0x21, 0x20, 0x7F}));

// After 12h is written at 10h the cursor is on 11h, so the next pair writes there and the cursor
// ends at 12h.
TEST(EepromPaneKeysDetail, TwoEntriesInARowChangeTwoBytes)
{
    EepromPane pane;
    pane.build(countingImage());
    pane.select(0x10);
    press(pane, "1234");
    EXPECT_EQ(pane.byteAt(0x10), 0x12);
    EXPECT_EQ(pane.byteAt(0x11), 0x34);
    EXPECT_EQ(pane.selectedAddress(), 0x12);
}

// One digit shows in the cell's first place with a blank after it, and the caret sits between them
// with nothing selected.
TEST(EepromPaneKeysDetail, FirstDigitLeavesTheCaretBetweenDigitAndBlank)
{
    EepromPane pane;
    pane.build(countingImage());
    pane.select(0x41);
    press(pane, "9");
    const int cell = EepromPane::cellPosition(0x41);
    EXPECT_TRUE(pane.entryPending());
    EXPECT_EQ(pane.text().mid(cell, 2), QByteArray("9 "));
    EXPECT_EQ(pane.selectionStart(), cell + 1);
    EXPECT_EQ(pane.selectionLength(), 0);
}

// Without build the pane is empty: keys neither change it nor move the cursor set by select.
TEST(EepromPaneKeysDetail, EmptyPaneIgnoresKeys)
{
    EepromPane pane;
    pane.select(0x22);
    press(pane, "3RD");
    EXPECT_TRUE(pane.isEmpty());
    EXPECT_EQ(pane.selectedAddress(), 0x22);
}

// Rebuilding drops the pending digit and shows the image's text. The following Right must not
// finish the old entry into the new text.
TEST(EepromPaneKeysDetail, RebuildEndsAHalfTypedByteAndKeepsTheCursor)
{
    EepromPane pane;
    pane.build(countingImage());
    pane.select(0x41);
    press(pane, "9");
    pane.build(countingImage());
    EXPECT_FALSE(pane.entryPending());
    EXPECT_EQ(pane.selectedAddress(), 0x41);
    EXPECT_EQ(pane.text(), EepromPane::render(countingImage().bytes()));
    press(pane, "R");
    EXPECT_EQ(pane.byteAt(0x41), 0x41); // nothing written back over the new text
}

struct ClickCase
{
    int position;
    int address; // -1: the cursor stays where it was
};

class EepromPaneClicks : public ::testing::TestWithParam<ClickCase> {};

TEST_P(EepromPaneClicks, SelectTheByteUnderTheCaret)
{
    const ClickCase c = GetParam();
    EepromPane pane;
    pane.build(countingImage());
    pane.select(0x77);
    pane.mouseUp(c.position);
    EXPECT_EQ(pane.selectedAddress(), c.address < 0 ? 0x77 : c.address) << "position " << c.position;
    // After any click the selection covers the two digits of the selected cell.
    EXPECT_EQ(pane.selectionStart(), EepromPane::cellPosition(pane.selectedAddress()));
    EXPECT_EQ(pane.selectionLength(), 2);
}

// 00h's digits sit at 61 and 62 (55 header bytes, a 4-byte label, then a blank before each two
// digits) and 01h's at 64. The blank before a cell selects the cell on its left, and the header
// and row 0's label select 00h. The row-1 label, the character column, the separator, the CR and
// the end of the text leave the cursor at 77h.
INSTANTIATE_TEST_SUITE_P(Table, EepromPaneClicks, ::testing::Values(
    ClickCase{10, 0x00},               // header
    ClickCase{57, 0x00},               // row 0 label
    ClickCase{61, 0x00},               // first digit of 00h
    ClickCase{63, 0x00},               // blank in front of 01h
    ClickCase{64, 0x01},
    ClickCase{55 + 73 + 2, -1},        // row 1 label
    ClickCase{EepromPane::charPosition(0x25), -1}, // character column
    ClickCase{55 + 3 * 73 + 54, -1},   // separator of row 3
    ClickCase{55 + 3 * 73 + 71, -1},   // CR of row 3
    ClickCase{EepromPane::cellPosition(0x9A) + 1, 0x9A},
    ClickCase{EepromPane::cellPosition(0xFF), 0xFF},
    ClickCase{EepromPane::cellPosition(0xFF) + 2, 0xFF},
    ClickCase{EepromPane::kTextLength, -1}));

// A click drops the pending digit, leaving 41h unwritten, and still selects the clicked cell.
TEST(EepromPaneClicksDetail, ClickAbandonsAHalfTypedByte)
{
    EepromPane pane;
    pane.build(countingImage());
    pane.select(0x41);
    press(pane, "9");
    pane.mouseUp(EepromPane::cellPosition(0x10));
    EXPECT_FALSE(pane.entryPending());
    EXPECT_EQ(pane.byteAt(0x41), 0x41);
    EXPECT_EQ(pane.selectedAddress(), 0x10);
}

// Unlike keys, a click on an empty pane moves the cursor, to 00h.
TEST(EepromPaneClicksDetail, ClickOnAnEmptyPaneSelectsAddressZero)
{
    EepromPane pane;
    pane.select(0x41);
    pane.mouseUp(0);
    EXPECT_EQ(pane.selectedAddress(), 0);
}

// --- parse with the protection rule ---

struct ProtectionCase
{
    // The product, one protected byte and the first byte of the module address, whether the parse
    // is forced, whether the pane changes the address's third byte, and whether the protected
    // bytes are expected to be taken.
    int product;
    int protectedAddress;
    int moduleAddress; // first module address byte
    bool force;
    bool changeModuleAddress;
    bool protectedTaken;
};

class EepromPaneProtection : public ::testing::TestWithParam<ProtectionCase> {};

TEST_P(EepromPaneProtection, KeepsProtectedBytesOfAnotherModule)
{
    const ProtectionCase c = GetParam();
    // The assertions make sure the table for each product protects both addresses and leaves 40h
    // open, so the cases test what they claim.
    const ByteDescTable table = ByteDescTable::build(c.product, false, false);
    ASSERT_TRUE(table.isProtected(c.protectedAddress));
    ASSERT_TRUE(table.isProtected(c.moduleAddress));
    ASSERT_FALSE(table.isProtected(0x40));

    EepromImage image = countingImage();
    EepromPane pane;
    pane.build(image);
    // The pane edits a protected byte and 40h, and optionally the module-address byte two past its
    // start, before the parse back.
    pane.setByte(c.protectedAddress, 0xEE);
    pane.setByte(0x40, 0xDD);
    if (c.changeModuleAddress)
        pane.setByte(c.moduleAddress + 2, 0xCC);
    pane.select(0x33);

    // 40h is always taken. The protected byte and the changed address byte keep the image's values
    // only when the address differs and force is false; kept bytes still equal their address. The
    // cursor and hasImage survive the parse.
    ASSERT_TRUE(pane.parseInto(&image, c.force, table, c.product));
    EXPECT_EQ(image.byte(0x40), 0xDD);
    EXPECT_EQ(image.byte(c.protectedAddress), c.protectedTaken ? 0xEE : c.protectedAddress);
    if (c.changeModuleAddress) {
        EXPECT_EQ(image.byte(c.moduleAddress + 2), c.protectedTaken ? 0xCC : c.moduleAddress + 2);
    }
    EXPECT_TRUE(image.hasImage());
    EXPECT_EQ(pane.selectedAddress(), 0x33);
}

// Each product gets all four combinations, and only a changed module address without force keeps
// the protected bytes.
INSTANTIATE_TEST_SUITE_P(Table, EepromPaneProtection, ::testing::Values(
    ProtectionCase{QM7310, 0x00, 0x80, false, false, true},
    ProtectionCase{QM7310, 0x00, 0x80, false, true, false},
    ProtectionCase{QM7310, 0x00, 0x80, true, false, true},
    ProtectionCase{QM7310, 0x00, 0x80, true, true, true},
    ProtectionCase{QM6430, 0x1D, 0x28, false, false, true},
    ProtectionCase{QM6430, 0x1D, 0x28, false, true, false},
    ProtectionCase{QM6430, 0x1D, 0x28, true, false, true},
    ProtectionCase{QM6430, 0x1D, 0x28, true, true, true}));

TEST(EepromPaneParse, QM6430PaneWithAChangedPageBAddressIsTheSameModule)
{
    // 80h is the module address of page B products, not of the QM6430.
    const ByteDescTable table = ByteDescTable::build(QM6430, false, false);
    EepromImage image = countingImage();
    EepromPane pane;
    pane.build(image);
    // Changing 80h is no change of address for QM6430, so its protected 1Dh is still taken.
    pane.setByte(0x80, 0x11);
    pane.setByte(0x1D, 0x22);
    pane.parseInto(&image, false, table, QM6430);
    EXPECT_EQ(image.byte(0x80), 0x11);
    EXPECT_EQ(image.byte(0x1D), 0x22);
}

TEST(EepromPaneParse, DisabledProtectionTakesEveryByte)
{
    // With the third flag set, protection is off, so 81h and 05h are both taken without force.
    const ByteDescTable table = ByteDescTable::build(QM7310, false, true);
    EepromImage image = countingImage();
    EepromPane pane;
    pane.build(image);
    pane.setByte(0x81, 0x00);
    pane.setByte(0x05, 0x99);
    pane.parseInto(&image, false, table, QM7310);
    EXPECT_EQ(image.byte(0x81), 0x00);
    EXPECT_EQ(image.byte(0x05), 0x99);
}

TEST(EepromPaneParse, HalfTypedByteIsRestoredNotTaken)
{
    const ByteDescTable table = ByteDescTable::build(QM7310, false, false);
    EepromImage image = countingImage();
    EepromPane pane;
    pane.build(image);
    pane.select(0x50);
    press(pane, "7");
    // Even with force, the pending 7 is dropped: the byte keeps 50h and the text goes back to the
    // image's render.
    pane.parseInto(&image, true, table, QM7310);
    EXPECT_EQ(image.byte(0x50), 0x50);
    EXPECT_FALSE(pane.entryPending());
    EXPECT_EQ(pane.text(), EepromPane::render(countingImage().bytes()));
}

TEST(EepromPaneParse, EmptyPaneChangesNothing)
{
    EepromImage image = countingImage();
    const EepromImage before = image;
    EepromPane pane;
    // An empty pane returns false and leaves the image equal to before, even with an empty table.
    EXPECT_FALSE(pane.parseInto(&image, true, ByteDescTable(), QM7310));
    EXPECT_EQ(image, before);
}
