// The overtype byte editor in its command-row shape: bytes followed by one
// space each, then an empty slot of two spaces where a new byte is typed.
#include "configure/hexbytestringedit.h"
#include "keyscript.h"
#include "params/hexbytes.h"

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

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
