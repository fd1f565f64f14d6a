/*
 * Table-driven checks of HexByteStringEdit, the key-by-key editor for a box of hex byte pairs, and
 * of the hexbytes helpers that format, read and paste such text. Each table case focuses an editor
 * on a start text and feeds it a key script one EditKey at a time, each key passed with the box's
 * current text. It then compares the text, the selection, the byte index and the pending digit. A
 * fixed-count editor keeps exactly its number of pairs, while the command row grows behind a
 * trailing empty slot. The later tests cover normalising, strict reading, whole-or-nothing pasting
 * and the Latin-1 character form.
 */
#include "configure/hexbytestringedit.h"
#include "keyscript.h"
#include "support/testutil.h"
#include "params/hexbytes.h"

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

// One key-script case; the expected selection follows pair k at column 3k, so byte 5 selects from
// 15 with length 2.
struct HexCase
{
    const char *name;
    int pairs; // 0: a command row
    // Text given to focusIn; the editor pads or normalises it, so an empty or malformed start
    // still yields a full string.
    const char *start;
    // Hex digits in either case are digit keys; names in angle brackets are the other keys the
    // cases use.
    const char *keys;
    const char *text;   // text after the keys
    // A pending first digit leaves a fixed-count box with an empty selection just after it (1, 0),
    // but a command row selects the space after it (1, 1).
    int selStart;
    int selLength;
    // Byte the editor works on; after twelve digits in a six-pair box it stays at 5.
    int index;
    // True while only the first digit of a byte is typed; the text then shows that digit followed
    // by a space.
    bool pending;
};

// In the overwriting case the twelfth digit fills byte 5 and the index stays there, so CD and then
// EF overwrite AB in turn. End on seven pairs selects from 18 and on eight from 21, three columns
// per pair. In a fixed box Backspace, Up and Down leave a pending digit pending and only reselect
// its byte.
const HexCase kCases[] = {
    {"two bytes, lower-case b upper", 6, "00 A8 3C 0F 0F 0F", "12Ab", "12 AB 3C 0F 0F 0F", 6, 2, 2, false},
    {"first digit pending", 6, "00 A8 3C 0F 0F 0F", "7", "7  A8 3C 0F 0F 0F", 1, 0, 0, true},
    {"Right puts the byte back", 6, "00 A8 3C 0F 0F 0F", "7<Right>", "00 A8 3C 0F 0F 0F", 3, 2, 1, false},
    {"Esc puts the byte back", 6, "00 A8 3C 0F 0F 0F", "7<Esc>", "00 A8 3C 0F 0F 0F", 0, 2, 0, false},
    {"Esc with nothing pending", 6, "00 A8 3C 0F 0F 0F", "<Esc>", "00 A8 3C 0F 0F 0F", 0, 2, 0, false},
    {"other key reselects", 6, "00 A8 3C 0F 0F 0F", "<Right><Other>", "00 A8 3C 0F 0F 0F", 3, 2, 1, false},
    {"other key keeps half byte", 6, "00 A8 3C 0F 0F 0F", "5<Other>6", "56 A8 3C 0F 0F 0F", 3, 2, 1, false},
    {"Left on byte 0 stays", 6, "00 A8 3C 0F 0F 0F", "<Left>", "00 A8 3C 0F 0F 0F", 0, 2, 0, false},
    {"Right on last byte stays", 6, "00 A8 3C 0F 0F 0F", "<End><Right>", "00 A8 3C 0F 0F 0F", 15, 2, 5, false},
    {"Left after End", 6, "00 A8 3C 0F 0F 0F", "<End><Left>", "00 A8 3C 0F 0F 0F", 12, 2, 4, false},
    {"Home puts the byte back", 6, "00 A8 3C 0F 0F 0F", "<Right><Right>9<Home>", "00 A8 3C 0F 0F 0F", 0, 2, 0, false},
    {"End puts the byte back", 6, "00 A8 3C 0F 0F 0F", "9<End>", "00 A8 3C 0F 0F 0F", 15, 2, 5, false},
    {"twelve digits fill six bytes", 6, "00 00 00 00 00 00", "0123456789AB", "01 23 45 67 89 AB", 15, 2, 5, false},
    {"digits keep overwriting the last byte", 6, "00 00 00 00 00 00", "0123456789ABCDEF",
     "01 23 45 67 89 EF", 15, 2, 5, false},
    {"DES key: End selects 18..19", 7, "00 00 00 00 00 00 00", "<End>", "00 00 00 00 00 00 00", 18, 2, 6, false},
    {"system ID last byte", 8, "00 00 00 00 00 00 00 00 ", "<End>FE", "00 00 00 00 00 00 00 FE", 21, 2, 7, false},
    {"empty box gets its full string", 6, "", "1", "1  00 00 00 00 00", 1, 0, 0, true},
    {"malformed pairs become 00, a lone digit its value", 6, "ZZ 1", "<Right>", "00 01 00 00 00 00", 3, 2, 1, false},
    {"Backspace Up Down only reselect", 6, "00 A8 3C 0F 0F 0F", "<Right>5<Bksp><Up><Down>", "00 5  3C 0F 0F 0F",
     3, 2, 1, true},
    // A command row (no fixed count): bytes followed by one space each, then
    // an empty slot of two spaces where a new byte is typed.
    // Typing into the empty slot grows the row and opens a new slot.
    {"row: 4 then 1 fills the slot", 0, "  ", "41", "41   ", 3, 2, 1, false},
    {"row: first digit waits on the second character", 0, "  ", "4", "4 ", 1, 1, 0, true},
    {"row: three bytes", 0, "  ", "41542b", "41 54 2B   ", 9, 2, 3, false},
    {"row: 4 then Esc takes the slot back", 0, "  ", "4<Esc>", "  ", 0, 2, 0, false},
    {"row: overtyping a byte keeps its second digit until typed", 0, "41 42   ", "5", "51 42   ", 1, 1, 0, true},
    {"row: 4 then Esc on a byte brings it back", 0, "41 42   ", "5<Esc>", "41 42   ", 0, 2, 0, false},
    {"row: overtyping a byte moves on", 0, "41 42   ", "7f", "7F 42   ", 3, 2, 1, false},
    // Backspace: the second digit goes, then the byte.
    {"row: Backspace leaves the first digit", 0, "41   ", "<Bksp>", "4    ", 1, 1, 0, true},
    {"row: Backspace then 2 makes 42", 0, "41   ", "<Bksp>2", "42   ", 3, 2, 1, false},
    {"row: Backspace then Esc brings 41 back", 0, "41   ", "<Bksp><Esc>", "41   ", 0, 2, 0, false},
    {"row: second Backspace deletes the byte", 0, "41   ", "<Bksp><Bksp>", "  ", 0, 2, 0, false},
    {"row: deleting a middle byte steps back", 0, "41 42 43   ", "<Right><Bksp><Bksp>", "41 43   ", 0, 2, 0, false},
    {"row: Backspace on the slot does nothing", 0, "41   ", "<End><Bksp>", "41   ", 3, 2, 1, false},
    {"row: Backspace on the slot wipes a half byte", 0, "41   ", "<End>7<Bksp>", "41   ", 3, 2, 1, false},
    // Caret keys.
    {"row: Right stops at the slot", 0, "41 42   ", "<Right><Right><Right><Right>", "41 42   ", 6, 2, 2, false},
    {"row: Right takes back a half byte", 0, "41 42   ", "9<Right>", "41 42   ", 3, 2, 1, false},
    {"row: Right on the slot takes back a half byte", 0, "41   ", "<End>9<Right>", "41   ", 3, 2, 1, false},
    {"row: Left on byte 0 keeps the half byte", 0, "41   ", "9<Left>", "91   ", 0, 2, 0, true},
    {"row: Left takes back a half byte", 0, "41 42   ", "<Right>9<Left>", "41 42   ", 0, 2, 0, false},
    {"row: Home", 0, "41 42 43   ", "<End>5<Home>", "41 42 43   ", 0, 2, 0, false},
    {"row: End goes to the slot", 0, "41 42 43   ", "<End>", "41 42 43   ", 9, 2, 3, false},
    // Other keys change nothing; a half-typed byte stays half typed.
    {"row: other key reselects the byte", 0, "41 42   ", "<Right><Other>", "41 42   ", 3, 2, 1, false},
    {"row: other key keeps the half byte", 0, "41 42   ", "6<Other>0", "60 42   ", 3, 2, 1, false},
    {"row: Up and Down leave the text alone", 0, "41 42   ", "<Up><Down>", "41 42   ", 0, 2, 0, false},
};

// Fixture with no state; it only gives the table cases a parameterised suite.
class HexEditTable : public ::testing::TestWithParam<HexCase>
{
};

TEST_P(HexEditTable, KeySequence)
{
    const HexCase &c = GetParam();
    // A positive pair count builds a fixed-length editor; zero takes the growing command row.
    HexByteStringEdit edit = c.pairs > 0 ? HexByteStringEdit(c.pairs) : HexByteStringEdit::commandRow();
    edit.focusIn(QString::fromLatin1(c.start));
    // Each key gets the editor's own text as the box's text, so in these cases nothing outside has
    // replaced it.
    for (const EditKey &k : test::keyScript(QString::fromLatin1(c.keys)))
        edit.key(k, edit.text());
    // Together these checks fix the whole editor state a further key would start from.
    EXPECT_EQ(edit.text(), QString::fromLatin1(c.text));
    EXPECT_EQ(edit.selectionStart(), c.selStart);
    EXPECT_EQ(edit.selectionLength(), c.selLength);
    EXPECT_EQ(edit.byteIndex(), c.index);
    EXPECT_EQ(edit.digitPending(), c.pending);
    // Whatever the keys did, a row still reads as its bytes and a slot.
    if (c.pairs == 0 && !c.pending) {
        // Rebuilding a row from its leading pairs must give back the same text, each pair with one
        // space and then a two-space slot; a pending digit breaks that layout, hence the guard.
        EXPECT_EQ(hexbytes::rowText(hexbytes::leadingPairs(edit.text())), edit.text());
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, HexEditTable, ::testing::ValuesIn(kCases),
                         test::caseName<::testing::TestParamInfo<HexCase>>);

TEST(HexEdit, FocusOutTakesBackAHalfTypedByte)
{
    HexByteStringEdit edit(6);
    edit.focusIn(QStringLiteral("00 A8 3C 0F 0F 0F"));
    // 1 and 2 complete byte 0 as 12; 9 is then a first digit pending on byte 1.
    edit.key(EditKey::digitKey(1), edit.text());
    edit.key(EditKey::digitKey(2), edit.text());
    edit.key(EditKey::digitKey(9), edit.text());
    // focusOut returns true here, having put A8 back over the pending 9.
    EXPECT_TRUE(edit.focusOut(edit.text()));
    EXPECT_EQ(edit.text(), QStringLiteral("12 A8 3C 0F 0F 0F"));
    EXPECT_FALSE(edit.digitPending());
}

TEST(HexEdit, SecondDigitLandsInItsByteWhereverTheCaretWent)
{
    // The caret position is the box's business; the editor only knows its
    // byte index, so a click between the digits cannot misplace the second.
    HexByteStringEdit edit(6);
    edit.focusIn(QStringLiteral("00 A8 3C 0F 0F 0F"));
    edit.key(EditKey::digitKey(2), edit.text()); // byte 1 of 0: "2 "
    // 5 completes byte 0 as 25 and moves the byte index to 1, where C and D then land.
    edit.key(EditKey::digitKey(5), edit.text());
    edit.key(EditKey::digitKey(0xC), edit.text()); // byte 1 first digit
    edit.key(EditKey::digitKey(0xD), edit.text());
    EXPECT_EQ(edit.text(), QStringLiteral("25 CD 3C 0F 0F 0F"));
}

TEST(HexEdit, CodeReplacingTheTextDropsTheHalfTypedByte)
{
    HexByteStringEdit edit(6);
    edit.focusIn(QStringLiteral("00 A8 3C 0F 0F 0F"));
    edit.key(EditKey::digitKey(7), edit.text());
    // The text passed differs from the editor's, as when code has set the box; the pending 7 is
    // dropped and 1 starts byte 0 of the new text.
    edit.key(EditKey::digitKey(1), QStringLiteral("FF FF FF FF FF FF"));
    EXPECT_EQ(edit.text(), QStringLiteral("1  FF FF FF FF FF"));
    EXPECT_TRUE(edit.focusOut(QStringLiteral("1  FF FF FF FF FF")));
    // Byte 0 comes back as FF from the replaced text, not as the 00 seen at focusIn.
    EXPECT_EQ(edit.text(), QStringLiteral("FF FF FF FF FF FF"));
}

TEST(HexBytes, NormalisedKeepsValidPairs)
{
    // The trailing space goes and the eight pairs stay as they are.
    EXPECT_EQ(hexbytes::normalised(QStringLiteral("41 42 43 00 00 00 00 00 "), 8),
              QStringLiteral("41 42 43 00 00 00 00 00"));
    // Any non-hex character separates, lower case becomes upper, and missing pairs are padded with
    // 00 up to the count.
    EXPECT_EQ(hexbytes::normalised(QStringLiteral("ab-cd"), 3), QStringLiteral("AB CD 00"));
    // A lone digit 5 between spaces is read as 05.
    EXPECT_EQ(hexbytes::normalised(QStringLiteral("12 34 5  67 89 AB"), 6), QStringLiteral("12 34 05 67 89 AB"));
    EXPECT_EQ(hexbytes::normalised(QStringLiteral("12 3"), 3), QStringLiteral("12 03 00"));
    EXPECT_EQ(hexbytes::text(QByteArray::fromHex("00a83c")), QStringLiteral("00 A8 3C"));
    EXPECT_EQ(hexbytes::bytes(QStringLiteral("00 A8 3C"), 3), QByteArray::fromHex("00a83c"));
    // bytes refuses rather than pads: two pairs where three are needed, or a non-hex G.
    EXPECT_FALSE(hexbytes::bytes(QStringLiteral("00 A8"), 3));
    EXPECT_FALSE(hexbytes::bytes(QStringLiteral("00 G8 3C"), 3));
}

TEST(HexBytes, ReadersTakeLoneDigitsAndRefuseWhatIsMissing)
{
    // As a reader takes a box: pair k at 3k; a lone digit is its value;
    // a missing or malformed pair is no byte at all, never 00.
    struct Case
    {
        const char *text;
        const char *bytes; // hex digits; nullptr: refused
    };
    // Only columns 3k and 3k+1 are read, so the dashes in 11-22-33 pass, while ':' in a digit
    // column, or pair 5 left blank at column 15, is refused.
    const Case cases[] = {
        {"11 22 33 44 55 66", "112233445566"},
        {"11 22 33 44 55 66 ", "112233445566"},   // the decoder's trailing space
        {"12 34 5  67 89 AB", "1234056789AB"},   // a lone digit, pasted or half typed
        {"7  A8 3C 0F 0F 0F", "07A83C0F0F0F"},
        {"11 22 33 44 55 6", "112233445506"},
        {"11 22 33 44 55 ", nullptr},            // the last byte deleted
        {"9", nullptr},
        {"", nullptr},
        {"11 22 33 44 55 G6", nullptr},
        {"11-22-33 44 55 66", "112233445566"},
        {"11 22 33 44 55 6:", nullptr},
    };
    for (const Case &c : cases) {
        const auto got = hexbytes::read(QString::fromLatin1(c.text), 6);
        // nullptr marks a text read must refuse; otherwise the bytes are compared.
        if (!c.bytes) {
            EXPECT_FALSE(got) << c.text;
            continue;
        }
        // ASSERT ends the test before an empty result is dereferenced.
        ASSERT_TRUE(got) << c.text;
        EXPECT_EQ(*got, QByteArray::fromHex(c.bytes)) << c.text;
    }
}

TEST(HexBytes, PastedTextMakesTheWholeStringOrNothing)
{
    struct Case
    {
        const char *pasted;
        const char *text; // nullptr: refused
    };
    // Twelve packed digits, any separator, single-digit groups and surrounding whitespace are
    // accepted; any count other than six, a three-digit group, a bad digit or empty input is
    // refused.
    const Case cases[] = {
        {"12 34 5  67 89 AB", "12 34 05 67 89 AB"},
        {"001122334455", "00 11 22 33 44 55"},
        {"00:11:22:aa:bb:cc", "00 11 22 AA BB CC"},
        {"0-1-2-3-4-5", "00 01 02 03 04 05"},
        {"\t 00 A8 3C 0F 0F 0F \r\n", "00 A8 3C 0F 0F 0F"},
        {"9", nullptr},
        {"00112233445", nullptr},
        {"00 11 22 33 44", nullptr},
        {"00 11 22 33 44 55 66", nullptr},
        {"000 11 22 33 44 55", nullptr},
        {"00 11 22 33 44 5Z", nullptr},
        {"", nullptr},
    };
    for (const Case &c : cases) {
        // Unlike read, the result is the normalised pair string itself.
        const auto got = hexbytes::fromPastedText(QString::fromLatin1(c.pasted), 6);
        if (c.text)
            EXPECT_EQ(got, QString::fromLatin1(c.text)) << c.pasted;
        else
            EXPECT_FALSE(got) << c.pasted;
    }
}

TEST(HexBytes, SystemIdCharacterForm)
{
    struct Case
    {
        const char *hex;
        std::optional<QString> chars;
    };
    // Trailing zero bytes end the string, and all zeros give an empty QString, not nullopt;
    // Latin-1 bytes such as E9 and FF map one to one, but a zero before a non-zero byte has no
    // character form.
    const Case cases[] = {
        {"41 42 43 00 00 00 00 00", QStringLiteral("ABC")},
        {"00 00 00 00 00 00 00 00", QString()},
        {"41 42 43 44 45 46 47 48", QStringLiteral("ABCDEFGH")},
        {"E9 FF 0D 00 00 00 00 00", QString::fromLatin1("\xe9\xff\r")},
        {"41 00 43 00 00 00 00 00", std::nullopt}, // a zero byte before a non-zero one
        {"00 00 00 00 00 00 00 01", std::nullopt},
    };
    for (const Case &c : cases) {
        const auto bytes = hexbytes::bytes(QString::fromLatin1(c.hex), 8);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(hexbytes::charactersFromBytes(*bytes), c.chars) << c.hex;
        if (c.chars) { // and back, byte for byte
            // hexFromCharacters pads with 00 to eight pairs and writes a space after every pair,
            // hence the added trailing space.
            EXPECT_EQ(hexbytes::hexFromCharacters(*c.chars, 8), QString::fromLatin1(c.hex) + QLatin1Char(' '));
        }
    }
    EXPECT_EQ(hexbytes::hexFromCharacters(QStringLiteral("AB"), 8), QStringLiteral("41 42 00 00 00 00 00 00 "));
    // Nine characters cannot fit eight bytes.
    EXPECT_FALSE(hexbytes::hexFromCharacters(QStringLiteral("ABCDEFGHI"), 8));
    EXPECT_FALSE(hexbytes::hexFromCharacters(QString(QChar(0x20AC)), 8)); // not Latin-1
}

} // namespace
