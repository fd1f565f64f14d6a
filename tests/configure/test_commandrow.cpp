// The overtype byte editor in its command-row shape: bytes followed by one
// space each, then an empty slot of two spaces where a new byte is typed.
#include "configure/hexbytestringedit.h"
#include "keyscript.h"
#include "params/hexbytes.h"

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

struct RowCase
{
    const char *name;
    const char *start;
    const char *keys;
    const char *text; // after the keys
    int selStart;
    int selLength;
    int index;
    bool pending;
};

const RowCase kRowCases[] = {
    // Typing into the empty slot grows the row and opens a new slot.
    {"4 then 1 fills the slot", "  ", "41", "41   ", 3, 2, 1, false},
    {"first digit waits on the second character", "  ", "4", "4 ", 1, 1, 0, true},
    {"three bytes", "  ", "41542b", "41 54 2B   ", 9, 2, 3, false},
    {"4 then Esc takes the slot back", "  ", "4<Esc>", "  ", 0, 2, 0, false},
    {"overtyping a byte keeps its second digit until typed", "41 42   ", "5", "51 42   ", 1, 1, 0, true},
    {"4 then Esc on a byte brings it back", "41 42   ", "5<Esc>", "41 42   ", 0, 2, 0, false},
    {"overtyping a byte moves on", "41 42   ", "7f", "7F 42   ", 3, 2, 1, false},
    // Backspace: the second digit goes, then the byte.
    {"Backspace leaves the first digit", "41   ", "<Bksp>", "4    ", 1, 1, 0, true},
    {"Backspace then 2 makes 42", "41   ", "<Bksp>2", "42   ", 3, 2, 1, false},
    {"Backspace then Esc brings 41 back", "41   ", "<Bksp><Esc>", "41   ", 0, 2, 0, false},
    {"second Backspace deletes the byte", "41   ", "<Bksp><Bksp>", "  ", 0, 2, 0, false},
    {"deleting a middle byte steps back", "41 42 43   ", "<Right><Bksp><Bksp>", "41 43   ", 0, 2, 0, false},
    {"Backspace on the slot does nothing", "41   ", "<End><Bksp>", "41   ", 3, 2, 1, false},
    {"Backspace on the slot wipes a half byte", "41   ", "<End>7<Bksp>", "41   ", 3, 2, 1, false},
    // Caret keys.
    {"Right stops at the slot", "41 42   ", "<Right><Right><Right><Right>", "41 42   ", 6, 2, 2, false},
    {"Right takes back a half byte", "41 42   ", "9<Right>", "41 42   ", 3, 2, 1, false},
    {"Right on the slot takes back a half byte", "41   ", "<End>9<Right>", "41   ", 3, 2, 1, false},
    {"Left on byte 0 keeps the half byte", "41   ", "9<Left>", "91   ", 0, 2, 0, true},
    {"Left takes back a half byte", "41 42   ", "<Right>9<Left>", "41 42   ", 0, 2, 0, false},
    {"Home", "41 42 43   ", "<End>5<Home>", "41 42 43   ", 0, 2, 0, false},
    {"End goes to the slot", "41 42 43   ", "<End>", "41 42 43   ", 9, 2, 3, false},
    // Other keys change nothing; a half-typed byte stays half typed.
    {"other key reselects the byte", "41 42   ", "<Right><Other>", "41 42   ", 3, 2, 1, false},
    {"other key keeps the half byte", "41 42   ", "6<Other>0", "60 42   ", 3, 2, 1, false},
    {"Up and Down leave the text alone", "41 42   ", "<Up><Down>", "41 42   ", 0, 2, 0, false},
};

class RowEditTable : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(RowEditTable, KeySequence)
{
    const RowCase &c = GetParam();
    HexByteStringEdit edit = HexByteStringEdit::commandRow();
    edit.focusIn(QString::fromLatin1(c.start));
    for (const EditKey &k : test::keyScript(QString::fromLatin1(c.keys)))
        edit.key(k, edit.text());
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.text));
    EXPECT_EQ(edit.selectionStart(), c.selStart);
    EXPECT_EQ(edit.selectionLength(), c.selLength);
    EXPECT_EQ(edit.byteIndex(), c.index);
    EXPECT_EQ(edit.digitPending(), c.pending);
    // Whatever the keys did, the row still reads as its bytes and a slot.
    if (!c.pending) {
        EXPECT_EQ(hexbytes::rowText(hexbytes::leadingPairs(edit.text())), edit.text());
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, RowEditTable, ::testing::ValuesIn(kRowCases), [](const auto &info) {
    std::string n = info.param.name;
    for (char &ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(CommandRowEdit, ByteColumnCarriesOverToAShorterRow)
{
    // One state serves all ten rows: the caret on byte 5 of row 3 lands on
    // the empty slot of the two-byte row above.
    HexByteStringEdit edit = HexByteStringEdit::commandRow();
    edit.focusIn(QStringLiteral("01 02 03 04 05 06 07   "));
    for (int i = 0; i < 5; ++i)
        edit.key(EditKey::action(EditKey::Right), edit.text());
    EXPECT_FALSE(edit.focusOut(edit.text()));
    edit.focusIn(QStringLiteral("41 42   "));
    EXPECT_EQ(edit.byteIndex(), 2);
    EXPECT_EQ(edit.selectionStart(), 6);
    // A longer row keeps the column.
    edit.focusIn(QStringLiteral("01 02 03 04 05 06 07   "));
    EXPECT_EQ(edit.byteIndex(), 2);
}

TEST(CommandRowEdit, LeavingOrClickingTakesBackAHalfTypedByte)
{
    struct Case { const char *keys; int clickAt; const char *text; int index; };
    const Case cases[] = {
        {"<Bksp>", -1, "41 42   ", 0},     // leaving the row
        {"<Bksp>", 7, "41 42   ", 2},      // a click on the slot
        {"<End>5", 1, "41 42   ", 0},      // a click into byte 0 after typing into the slot
        {"<Right>9", 99, "41 42   ", 2},   // a click past the end lands on the slot
    };
    for (const Case &c : cases) {
        HexByteStringEdit edit = HexByteStringEdit::commandRow();
        edit.focusIn(QStringLiteral("41 42   "));
        for (const EditKey &k : test::keyScript(QString::fromLatin1(c.keys)))
            edit.key(k, edit.text());
        ASSERT_TRUE(edit.digitPending()) << c.keys;
        if (c.clickAt < 0)
            EXPECT_TRUE(edit.focusOut(edit.text()));
        else
            EXPECT_TRUE(edit.click(c.clickAt, edit.text()));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.text)) << c.keys;
        EXPECT_EQ(edit.byteIndex(), c.index) << c.keys;
        EXPECT_FALSE(edit.digitPending());
    }
}

TEST(CommandRowEdit, TextSetByCodeIsTakenInRowForm)
{
    struct Case { const char *given; const char *row; };
    const Case cases[] = {
        {"", "  "},
        {"41 54 2b", "41 54 2B   "},  // no slot yet, lower case
        {"41 54   ", "41 54   "},
        {"41 5", "41   "},           // a broken pair ends the row
    };
    for (const Case &c : cases) {
        HexByteStringEdit edit = HexByteStringEdit::commandRow();
        edit.focusIn(QString::fromLatin1(c.given));
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.row)) << c.given;
    }
}

TEST(CommandRowEdit, KeypadDigitsTypeAndItsOperatorsDoNot)
{
    EXPECT_EQ(classifyEditKey(Qt::Key_7, Qt::KeypadModifier, true), EditKey::digitKey(7));
    EXPECT_EQ(classifyEditKey(Qt::Key_Asterisk, Qt::KeypadModifier, true).kind, EditKey::Other);
    EXPECT_EQ(classifyEditKey(Qt::Key_Backspace, {}, true).kind, EditKey::Backspace);
    EXPECT_EQ(classifyEditKey(Qt::Key_Up, {}, true).kind, EditKey::Up);
    EXPECT_EQ(classifyEditKey(Qt::Key_Down, {}, true).kind, EditKey::Down);
    EXPECT_EQ(classifyEditKey(Qt::Key_G, {}, true).kind, EditKey::Other);
}

TEST(CommandRowBytes, WhatARowSends)
{
    struct Case { const char *row; std::optional<QByteArray> bytes; };
    const Case cases[] = {
        {"CC 00 41   ", QByteArray::fromHex("cc0041")},
        {"  ", QByteArray()},
        {"", QByteArray()},
        {"41   ", QByteArray::fromHex("41")},
        {"4G   ", std::nullopt},       // not a hex pair
        {"41 5    ", std::nullopt},    // a half byte
    };
    for (const Case &c : cases)
        EXPECT_EQ(hexbytes::rowBytes(QString::fromLatin1(c.row)), c.bytes) << c.row;
    EXPECT_EQ(hexbytes::rowText(QByteArray::fromHex("cc0041")), QStringLiteral("CC 00 41   "));
    EXPECT_EQ(hexbytes::rowText(QByteArray()), QStringLiteral("  "));
}

} // namespace
