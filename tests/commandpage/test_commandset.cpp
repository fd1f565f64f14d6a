// Command-set files: the 42-line form read and written, short and malformed
// files refused, rows normalised; the reply dump.
#include "base/products.h"
#include "testpages/commandsetfile.h"
#include "testpages/replydump.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

/// The lines of a command set: names, 4 empty, 14 comments, rows, 4 empty.
QByteArray fileText(const QList<QByteArray> &names, const QList<QByteArray> &comments,
                    const QList<QByteArray> &rows, const char *eol = "\r\n")
{
    QList<QByteArray> lines;
    for (int i = 0; i < 10; ++i)
        lines << names.value(i);
    lines << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    for (int i = 0; i < 14; ++i)
        lines << comments.value(i);
    for (int i = 0; i < 10; ++i)
        lines << rows.value(i);
    lines << QByteArray() << QByteArray() << QByteArray() << QByteArray();
    return lines.join(eol) + eol;
}

// The parse is expected to fail. The reason it wrote is returned, so callers compare the wording.
// If it succeeds instead, the EXPECT records a failure and the reason is likely empty.
QString reasonFor(const QByteArray &content)
{
    QString reason;
    EXPECT_FALSE(commandsetfile::parse(content, &reason));
    return reason;
}

TEST(CommandSetFile, ReadsNamesCommentsAndRows)
{
    const QByteArray text = fileText({"Enter AT Mode", "Exit AT Mode"},
                                     {"Enter AT command mode (AT+++ CR)", "", "", "", "", "", "", "", "", "",
                                      "slot 10", "slot 11", "slot 12", "slot 13 is never read"},
                                     {"41 54 2B 2B 2B 0D", "CC 41 54 4F 0D", "", "", "", "", "", "", "", "ff"});
    QString reason;
    const auto set = commandsetfile::parse(text, &reason);
    ASSERT_TRUE(set) << reason.toStdString();
    EXPECT_EQ(set->names[0], QStringLiteral("Enter AT Mode"));
    EXPECT_EQ(set->names[1], QStringLiteral("Exit AT Mode"));
    EXPECT_EQ(set->names[9], QString());
    EXPECT_EQ(set->comments[0], QStringLiteral("Enter AT command mode (AT+++ CR)"));
    EXPECT_EQ(set->comments[12], QStringLiteral("slot 12"));
    EXPECT_EQ(set->comments[13], QString());
    EXPECT_EQ(set->rows[0], QByteArray("AT+++\r"));
    EXPECT_EQ(set->rows[1], QByteArray("\xCC" "ATO\r"));
    EXPECT_EQ(set->rows[2], QByteArray());
    // Row 9 is written in lower case ("ff") and still reads as one byte 0xFF.
    EXPECT_EQ(set->rows[9], QByteArray("\xFF"));
}

// Each case has a different line end: CRLF, LF and a lone CR are all accepted and give the same
// rows and names.
TEST(CommandSetFile, LineEndsAndRowSpellingsAreNormalised)
{
    struct Case { const char *eol; const char *row; QByteArray bytes; };
    // Each space- or tab-separated item is one byte, and a single digit is allowed: "C 0" gives
    // 0x0C then 0x00. The length 2 keeps the zero byte, which the literal alone would drop. A row
    // of only spaces is an empty row, not an error.
    const Case cases[] = {
        {"\r\n", "cc 0d", QByteArray("\xCC\r")},
        {"\n", "CC  0D ", QByteArray("\xCC\r")},
        {"\r", "\tC 0", QByteArray("\x0C\x00", 2)},
        {"\r\n", "  ", QByteArray()},
    };
    for (const Case &c : cases) {
        // A null reason pointer is allowed when the caller does not want the wording.
        const auto set = commandsetfile::parse(fileText({"n"}, {}, {c.row}, c.eol), nullptr);
        ASSERT_TRUE(set) << c.row;
        EXPECT_EQ(set->rows[0], c.bytes) << c.row;
        EXPECT_EQ(set->names[0], QStringLiteral("n"));
    }
}

TEST(CommandSetFile, ShortOrMalformedFilesAreRefused)
{
    // A complete file with one name, one comment and "41" as row 0. Cutting it just before "41"
    // leaves the first 28 lines.
    const QByteArray good = fileText({"a"}, {"b"}, {"41"});
    // Only five lines: no rows at all.
    EXPECT_EQ(reasonFor("1\r\n2\r\n3\r\n4\r\n5\r\n"),
              QStringLiteral("it ends after line 5, before the command rows on lines 29 to 38"));
    // Ends inside the rows.
    EXPECT_EQ(reasonFor(good.left(good.indexOf("41"))),
              QStringLiteral("it ends after line 28, before the command rows on lines 29 to 38"));
    EXPECT_TRUE(reasonFor(QByteArray()).startsWith(QStringLiteral("it ends after line 0")));
    struct Bad { int row; const char *line; };
    const Bad bad[] = {{0, "4G"}, {3, "414"}, {9, "41,42"}, {5, "0x41"}};
    for (const Bad &b : bad) {
        // Ten empty rows, so only the one bad row can cause the refusal.
        QList<QByteArray> rows(10);
        rows[b.row] = b.line;
        EXPECT_EQ(reasonFor(fileText({}, {}, rows)),
                  QStringLiteral("line %1 is not a row of hexadecimal bytes").arg(29 + b.row))
            << b.line;
    }
    // Lines 39 on are not read: 38 lines are enough.
    const QList<QByteArray> lines = good.split('\n');
    EXPECT_TRUE(commandsetfile::parse(lines.mid(0, 38).join('\n'), nullptr));
}

TEST(CommandSetFile, WritesFortyTwoLinesAndOneMore)
{
    CommandSet set;
    set.names[0] = QStringLiteral("Query");
    set.names[9] = QStringLiteral("Last");
    set.comments[0] = QStringLiteral("first");
    set.comments[12] = QStringLiteral("kept from a file");
    set.comments[13] = QStringLiteral("never written");
    set.rows[0] = QByteArray::fromHex("800000");
    set.rows[9] = QByteArray::fromHex("0d");
    const QByteArray text = commandsetfile::format(set);
    EXPECT_TRUE(text.endsWith("\r\n\r\n"));
    const QList<QByteArray> lines = text.split('\n');
    ASSERT_EQ(lines.size(), 44); // 43 line ends
    for (const QByteArray &line : lines.mid(0, 43))
        EXPECT_TRUE(line.endsWith('\r'));
    // Line numbers here start at 1; chopped(1) drops the '\r' left by splitting at '\n'.
    auto line = [&](int n) { return lines[n - 1].chopped(1); };
    EXPECT_EQ(line(1), QByteArray("Query"));
    EXPECT_EQ(line(10), QByteArray("Last"));
    for (int n : {11, 12, 13, 14, 39, 40, 41, 42, 43})
        EXPECT_TRUE(line(n).isEmpty()) << n;
    EXPECT_EQ(line(15), QByteArray("first"));
    EXPECT_EQ(line(27), QByteArray("kept from a file"));
    EXPECT_TRUE(line(28).isEmpty());
    EXPECT_EQ(line(29), QByteArray("80 00 00"));
    EXPECT_TRUE(line(30).isEmpty());
    EXPECT_EQ(line(38), QByteArray("0D"));
}

// Row i holds i bytes of 0xF0 + i, so row 0 is empty and row 9 holds nine 0xF9. Only the comment
// slots that are read are filled, so the whole set can compare equal after the round trip.
TEST(CommandSetFile, RoundTripThroughAFile)
{
    QTemporaryDir dir;
    CommandSet set;
    for (int i = 0; i < CommandSet::kRows; ++i) {
        set.names[i] = QStringLiteral("Command %1 ").arg(i) + QChar(0xE9); // Latin-1 survives
        set.rows[i] = QByteArray(i, char(0xF0 + i));
    }
    for (int slot = 0; slot < CommandSet::kCommentSlotsRead; ++slot)
        set.comments[slot] = QStringLiteral("comment %1").arg(slot);
    const QString path = dir.filePath(QStringLiteral("set.ini"));
    QString error;
    ASSERT_TRUE(commandsetfile::write(path, set, &error)) << error.toStdString();
    const auto back = commandsetfile::read(path, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(*back, set);

    // Line breaks in an item would shift every line after it.
    set.names[2] = QStringLiteral("two\r\nlines");
    // The text after a line break comes back with each break character as one space: CRLF gives
    // two spaces, LF one. The rows check that no later line moved.
    set.comments[4] = QStringLiteral("a\nb");
    ASSERT_TRUE(commandsetfile::write(path, set, &error));
    const auto again = commandsetfile::read(path, &error);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->names[2], QStringLiteral("two  lines"));
    EXPECT_EQ(again->comments[4], QStringLiteral("a b"));
    for (int i = 0; i < CommandSet::kRows; ++i)
        EXPECT_EQ(again->rows[i], set.rows[i]) << i;
}

// Each product names its own file in the INIFiles folder beside the test program. Each file must
// read and must have a first name and a first row.
TEST(CommandSetFile, EveryShippedDefaultIsAWholeSet)
{
    // The product set-up loads these silently: a broken one would leave
    // the page empty without a word.
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/INIFiles"));
    for (int i = 0; i < kProductCount; ++i) {
        const ProductInfo &product = products()[i];
        QString error;
        const auto set = commandsetfile::read(folder.filePath(QString::fromLatin1(product.commandSetFile)), &error);
        ASSERT_TRUE(set) << error.toStdString();
        EXPECT_FALSE(set->names[0].isEmpty()) << product.commandSetFile;
        EXPECT_FALSE(set->rows[0].isEmpty()) << product.commandSetFile;
    }
}

// The folder must hold exactly one .ini file per product. Each must come out byte for byte from
// format(parse(file)), trailing line ends included.
TEST(CommandSetFile, EveryShippedDefaultIsWrittenBackAsItIs)
{
    // Load then Save of a shipped default gives the same file: the files end
    // as the program's writer ends them.
    const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/INIFiles"));
    const QStringList files = folder.entryList({QStringLiteral("*.ini")}, QDir::Files);
    ASSERT_EQ(files.size(), kProductCount);
    for (const QString &name : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray content = file.readAll();
        QString reason;
        const auto set = commandsetfile::parse(content, &reason);
        ASSERT_TRUE(set) << name.toStdString() << reason.toStdString();
        EXPECT_EQ(commandsetfile::format(*set), content) << name.toStdString();
    }
}

TEST(CommandSetFile, RowsLongerThanTheRowBoxHoldsAreRefusedWhole)
{
    // bytes on line 29, whether the file is taken, the row as read
    struct Case { int bytes; bool taken; };
    const Case cases[] = {
        {CommandSet::kMaxRowBytes, true},
        {CommandSet::kMaxRowBytes + 1, false},
        {20000, false},
    };
    for (const Case &c : cases) {
        const QByteArray row(c.bytes, '\xA5');
        // toHex(' ').toUpper() writes the row the way format does: upper case, one space between
        // bytes.
        const QByteArray text = fileText({"long"}, {}, {row.toHex(' ').toUpper()});
        QString reason;
        const auto set = commandsetfile::parse(text, &reason);
        ASSERT_EQ(bool(set), c.taken) << c.bytes;
        if (set) {
            EXPECT_EQ(set->rows[0], row); // whole, never cut
            // fileText writes 42 line ends and format writes 43, so the text read in plus one CRLF
            // is what format writes back.
            EXPECT_EQ(commandsetfile::format(*set), text + "\r\n");
        } else {
            // The limit in the message is kMaxRowBytes: 3 × 10921 + 2 = 32765, as the last check
            // asserts.
            EXPECT_EQ(reason, QStringLiteral("line 29 holds %1 bytes, more than the 10921 a command row holds")
                                  .arg(c.bytes));
        }
    }
    EXPECT_EQ(3 * CommandSet::kMaxRowBytes + 2, 32765); // fits the box's 32,767 characters
}

// write refuses any name or comment with a character outside Latin-1. Name row 2 is "command 3",
// and comment slot 0 is "the comment of command 1". Slot 11, past the ten commands, is plain
// "Comment 12". A character outside the BMP, such as U+1F4E1, is reported as one code point.
TEST(CommandSetFile, NamesAndCommentsBeyondLatin1AreNotSaved)
{
    struct Case { int nameRow; int commentSlot; QString text; QString message; };
    const Case cases[] = {
        {2, -1, QStringLiteral("Temp \u20AC"),
         QStringLiteral("The name of command 3 holds the character \"\u20AC\" (U+20AC)")},
        {-1, 0, QStringLiteral("\u2264 5 V"),
         QStringLiteral("The comment of command 1 holds the character \"\u2264\" (U+2264)")},
        {-1, 11, QStringLiteral("\U0001F4E1"),
         QStringLiteral("Comment 12 holds the character \"\U0001F4E1\" (U+1F4E1)")},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        const QString path = dir.filePath(QStringLiteral("set.ini"));
        // The file is removed first, so the later check shows that this refused write left
        // nothing.
        QFile::remove(path);
        CommandSet set;
        // Latin-1 characters, including U+00A0 and U+00FF, never cause a refusal; only the case's
        // text does.
        set.names[0] = QStringLiteral("caf\u00E9 \u00A0\u00FF"); // Latin-1 goes as it is
        if (c.nameRow >= 0)
            set.names[c.nameRow] = c.text;
        else
            set.comments[c.commentSlot] = c.text;
        QString error;
        EXPECT_FALSE(commandsetfile::write(path, set, &error)) << c.text.toStdString();
        EXPECT_TRUE(error.contains(c.message)) << error.toStdString();
        // The message names the file by its native path.
        EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
        EXPECT_FALSE(QFile::exists(path)); // nothing written
    }
    CommandSet latin1;
    latin1.names[0] = QStringLiteral("caf\u00E9 \u00A0\u00FF");
    // unencodable gives an empty list when all text fits Latin-1, and format then writes one byte
    // per character.
    EXPECT_TRUE(commandsetfile::unencodable(latin1).isEmpty());
    EXPECT_TRUE(commandsetfile::format(latin1).startsWith("caf\xE9 \xA0\xFF\r\n"));
}

// Read errors start with "Error reading ini file." and a CRLF, then the quoted native path, a
// colon, the parse reason and a period.
TEST(CommandSetFile, ReadErrorsNameTheFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing.ini"));
    QString error;
    EXPECT_FALSE(commandsetfile::read(missing, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Error reading ini file.\r\n")));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(missing)));

    const QString shortFile = dir.filePath(QStringLiteral("short.ini"));
    QFile f(shortFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("one\r\ntwo\r\n");
    f.close();
    EXPECT_FALSE(commandsetfile::read(shortFile, &error));
    EXPECT_EQ(error, QStringLiteral("Error reading ini file.\r\n\"%1\": it ends after line 2, before the "
                                    "command rows on lines 29 to 38.")
                         .arg(QDir::toNativeSeparators(shortFile)));

    const QString big = dir.filePath(QStringLiteral("big.ini"));
    QFile g(big);
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    // A file of only line feeds has enough lines and empty rows to parse. The size check is what
    // refuses it, with no parse reason.
    g.write(QByteArray(CommandSet::kMaxFileSize + 1, '\n'));
    g.close();
    EXPECT_FALSE(commandsetfile::read(big, &error));
    EXPECT_TRUE(error.endsWith(QStringLiteral("it is too large for a command set.")));
}

// A folder with the file's name makes the write fail. The message starts "Cannot write" with the
// native path, and the folder is left as it was.
TEST(CommandSetFile, FailedWriteSaysWhere)
{
    // A folder stands where the file should go: nothing can replace it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("taken.ini"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.ini")));
    CommandSet set;
    set.names[0] = QStringLiteral("new");
    QString error;
    EXPECT_FALSE(commandsetfile::write(path, set, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("Cannot write \"%1\"").arg(QDir::toNativeSeparators(path))))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo(path).isDir());
}

// The header is six spaces, then the 16 column digits, each with two spaces in front, 53
// characters in all.
TEST(ReplyDump, HeaderRowsAndLabels)
{
    const QString header = QStringLiteral("       0  1  2  3  4  5  6  7  8  9  A  B  C  D  E  F");
    ASSERT_EQ(header.size(), 53);
    // An empty reply still gives the header, a CRLF and the label of row 0 followed by one space.
    EXPECT_EQ(replydump::hexDump(QByteArray()), header + QStringLiteral("\r\n0000 "));
    QByteArray seventeen;
    for (int i = 0; i < 17; ++i)
        seventeen.append(char(i * 16 + 1));
    const QStringList lines = replydump::hexDump(seventeen).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], header);
    EXPECT_EQ(lines[1], QStringLiteral("0000  01 11 21 31 41 51 61 71 81 91 A1 B1 C1 D1 E1 F1"));
    EXPECT_EQ(lines[2], QStringLiteral("0010  01"));
    // Each byte's second digit stands under its column label.
    EXPECT_EQ(lines[1].indexOf(QStringLiteral("F1")) + 1, header.indexOf(QLatin1Char('F')));
    // A multiple of 16 ends with the next row's label alone.
    EXPECT_TRUE(replydump::hexDump(QByteArray(32, '\0')).endsWith(QStringLiteral("\r\n0020 ")));
}

TEST(ReplyDump, RowLabels)
{
    struct Case { qsizetype row; const char *label; };
    // The label is the row's first offset, row × 16, in upper-case hex. Row 255 gives "0FF0", and
    // row 256 gives the five characters "01000".
    const Case cases[] = {{0, "0000"}, {1, "0010"}, {15, "00F0"}, {16, "0100"}, {255, "0FF0"}, {256, "01000"}};
    for (const Case &c : cases)
        EXPECT_EQ(replydump::rowLabel(c.row), QString::fromLatin1(c.label)) << c.row;
}

} // namespace
