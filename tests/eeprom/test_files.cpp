// EEPROM image files (".txt" hex view, ".ee" dump), default names and the archive.
#include "base/eepromimage.h"
#include "base/products.h"
#include "radio/archivefile.h"
#include "radio/eepromaddress.h"
#include "radio/eepromfiles.h"
#include "radio/eeprompane.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

// Builds 256 bytes where byte a is (a * 37 + 11) mod 256. Since 37 is odd, every value appears
// once. The first two are 0Bh (11) and 30h (48), which the dump test checks.
QByteArray someBytes()
{
    QByteArray b;
    for (int a = 0; a < 256; ++a)
        b.append(char((a * 37 + 11) & 0xFF));
    return b;
}

// Writes the bytes as given, without writeFileAtomically, so a test can put malformed content on
// disk. Returns false if the file cannot be opened or the write comes up short.
bool writeRaw(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

} // namespace

// The extension decides the format in any case mix. Only a name ending in ".ee" is a dump;
// anything else is pane text, even "coffee", which ends in "ee" without a dot.
TEST(EepromFiles, FormatFollowsTheNameInAnyCase)
{
    EXPECT_EQ(eepromFileFormatFor(QStringLiteral("/x/a.ee")), EepromFileFormat::Dump);
    EXPECT_EQ(eepromFileFormatFor(QStringLiteral("/x/A.EE")), EepromFileFormat::Dump);
    EXPECT_EQ(eepromFileFormatFor(QStringLiteral("/x/a.Ee")), EepromFileFormat::Dump);
    EXPECT_EQ(eepromFileFormatFor(QStringLiteral("/x/a.txt")), EepromFileFormat::PaneText);
    EXPECT_EQ(eepromFileFormatFor(QStringLiteral("/x/coffee")), EepromFileFormat::PaneText);
}

TEST(EepromFiles, DumpHasOneHexByteAndCrLfPerAddress)
{
    // Each of the 256 bytes takes two upper-case digits and CR LF, so the dump is 256 * 4 = 1024
    // bytes. The first two lines carry 0Bh and 30h from someBytes.
    const QByteArray dump = dumpText(someBytes());
    EXPECT_EQ(dump.size(), 256 * 4);
    EXPECT_EQ(dump.left(8), QByteArray("0B\r\n30\r\n"));
    EXPECT_TRUE(dump.endsWith("\r\n"));
}

TEST(EepromFiles, BothFormsRoundTripThroughDisk)
{
    QTemporaryDir dir;
    const QByteArray bytes = someBytes();
    const QString txt = dir.filePath(QStringLiteral("image.txt"));
    // The upper-case name still selects the dump format, so each file is written in the form its
    // reader expects.
    const QString ee = dir.filePath(QStringLiteral("IMAGE.EE"));
    QString error;
    // writeFileAtomically fills error on failure, and the assertion prints it.
    ASSERT_TRUE(writeFileAtomically(txt, EepromPane::render(bytes), &error)) << error.toStdString();
    ASSERT_TRUE(writeFileAtomically(ee, dumpText(bytes), &error)) << error.toStdString();
    // readEepromFile picks the parser from the name and must give back the same 256 bytes for both
    // forms.
    const EepromFileData fromTxt = readEepromFile(txt);
    const EepromFileData fromEe = readEepromFile(ee);
    ASSERT_TRUE(fromTxt.ok) << fromTxt.error.toStdString();
    ASSERT_TRUE(fromEe.ok) << fromEe.error.toStdString();
    EXPECT_EQ(fromTxt.bytes, bytes);
    EXPECT_EQ(fromEe.bytes, bytes);
}

TEST(EepromFiles, ReadersAcceptLfEndingsLowerCaseAndAReencodedCharacterColumn)
{
    const QByteArray bytes = someBytes();
    QByteArray text = EepromPane::render(bytes);
    // Unix line ends, then the Latin-1 text re-encoded as UTF-8. Bytes above 7Fh in the character
    // column grow to two bytes, so later rows no longer start at fixed offsets, yet the cells must
    // still give back the original bytes.
    text.replace("\r\n", "\n");
    // An editor that saved the file as UTF-8 changes only the character column.
    const QByteArray utf8 = QString::fromLatin1(text).toUtf8();
    EXPECT_EQ(parsePaneText(utf8, QStringLiteral("a.txt")).bytes, bytes);
    // The dump reader takes lower-case digits and LF-only endings as well.
    EXPECT_EQ(parseDump(dumpText(bytes).toLower().replace("\r\n", "\n"), QStringLiteral("a.ee")).bytes, bytes);
    // A single digit is a byte too.
    QByteArray shortDigits = dumpText(bytes);
    // Replaces the first four bytes "0B\r\n" with "b\r\n", so address 0 becomes a one-digit line
    // that must still read as 0Bh.
    shortDigits.replace(0, 4, "b\r\n");
    EXPECT_EQ(quint8(parseDump(shortDigits, QStringLiteral("a.ee")).bytes[0]), 0x0B);
}

// One row of the malformed-file table: a label for messages, the file name that fixes the format,
// a function that spoils a well-formed file of that format, and text the error must contain.
struct MalformedCase
{
    const char *name;
    const char *fileName;
    std::function<QByteArray(QByteArray)> spoil; // receives the good file
    const char *expected;                        // part of the message
};

class EepromFilesMalformed : public ::testing::TestWithParam<MalformedCase> {};

// Writes a spoiled file and expects the reader to refuse it with no bytes. The error must name
// both the file, in native separators, and the fault.
TEST_P(EepromFilesMalformed, AreRefusedWithTheFileAndLine)
{
    const MalformedCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.fileName));
    const bool dump = eepromFileFormatFor(path) == EepromFileFormat::Dump;
    // The good file is built in the format the name selects, so each spoil function edits a file
    // its reader would otherwise accept.
    const QByteArray good = dump ? dumpText(someBytes()) : EepromPane::render(someBytes());
    ASSERT_TRUE(writeRaw(path, c.spoil(good)));
    const EepromFileData data = readEepromFile(path);
    EXPECT_FALSE(data.ok) << c.name;
    EXPECT_TRUE(data.bytes.isEmpty());
    EXPECT_TRUE(data.error.contains(QDir::toNativeSeparators(path))) << data.error.toStdString();
    EXPECT_TRUE(data.error.contains(QString::fromLatin1(c.expected))) << c.name << ": " << data.error.toStdString();
}

namespace {
QByteArray replaceLine(QByteArray file, int line, const QByteArray &with)
{
    QList<QByteArray> lines = file.split('\n');
    lines[line - 1] = with + "\r";
    return lines.join('\n');
}
// Keeps the first n lines with their LFs. On a dump with n = 255 the file holds addresses 00h to
// FEh only, hence "holds 255 bytes".
QByteArray firstLines(const QByteArray &file, int n)
{
    return file.split('\n').mid(0, n).join('\n') + '\n';
}
} // namespace

INSTANTIATE_TEST_SUITE_P(Table, EepromFilesMalformed, ::testing::Values(
    MalformedCase{"short dump", "a.ee", [](QByteArray f) { return firstLines(f, 255); }, "holds 255 bytes"},
    MalformedCase{"non-hex dump line", "a.ee", [](QByteArray f) { return replaceLine(f, 17, "G1"); }, "line 17"},
    MalformedCase{"dump value above FFh", "a.ee", [](QByteArray f) { return replaceLine(f, 3, "100"); }, "line 3"},
    MalformedCase{"long dump line", "a.ee", [](QByteArray f) { return replaceLine(f, 4, "FFFFFFFF"); }, "line 4"},
    MalformedCase{"very long dump line", "a.ee",
                  [](QByteArray f) { return replaceLine(f, 6, QByteArray(5000, 'F')); }, "line 6"},
    MalformedCase{"blank dump line", "a.ee", [](QByteArray f) { return replaceLine(f, 5, ""); }, "line 5"},
    MalformedCase{"empty file", "a.txt", [](QByteArray) { return QByteArray(); }, "is empty"},
    MalformedCase{"no header", "a.txt", [](QByteArray f) { return f.mid(55); }, "ends after line 16"},
    MalformedCase{"non-hex cell", "a.txt",
                  [](QByteArray f) { return f.replace(EepromPane::cellPosition(0x83), 2, "4G"); }, "line 10"},
    MalformedCase{"mis-laid cells", "a.txt",
                  [](QByteArray f) { return f.insert(55 + 2 * 73 + 5, ' '); }, "line 4"},
    MalformedCase{"short row", "a.txt", [](QByteArray f) { return replaceLine(f, 7, "0050  11 22"); }, "line 7"},
    MalformedCase{"truncated", "a.txt", [](QByteArray f) { return firstLines(f, 10); }, "ends after line 10"},
    MalformedCase{"dump loaded as text", "a.txt", [](QByteArray) { return dumpText(someBytes()); }, "line 2"}));

namespace {
// The undefined-behaviour sanitizer calls this on each report it makes (in a
// sanitizer build; elsewhere nothing calls it).
int gUndefinedBehaviourReports = 0;
} // namespace
// Keeps a running count so a test can compare the totals before and after the code it runs.
extern "C" void __ubsan_on_report()
{
    ++gUndefinedBehaviourReports;
}

TEST(EepromFiles, ALongDumpLineIsGivenUpAtItsFirstFault)
{
    // Read on to its end, a line of many digits overflowed the value it built.
    const QByteArray good = dumpText(someBytes());
    // The count is taken before and compared after. In a sanitizer build, any report made while
    // reading the long lines fails the test; elsewhere only the messages are checked.
    const int before = gUndefinedBehaviourReports;
    for (const QByteArray &line : {QByteArray("FFFFFFFF"), QByteArray("7FFFFFFFFFFFFFFFFFFF"), QByteArray(60000, 'F')}) {
        const EepromFileData data = parseDump(replaceLine(good, 9, line), QStringLiteral("a.ee"));
        EXPECT_FALSE(data.ok) << line.left(20).constData();
        EXPECT_TRUE(data.error.contains(QStringLiteral("line 9 is not one hexadecimal byte"))) << data.error.toStdString();
    }
    EXPECT_EQ(gUndefinedBehaviourReports, before);
}

TEST(EepromFiles, ReadersTakeTheBytesWhereverTheRestOfTheFileDiffers)
{
    // As the compare has always read them: the header and the row labels are
    // not checked, and nothing after the 16th row or the 256th byte is read.
    const QByteArray bytes = someBytes();
    const QByteArray text = EepromPane::render(bytes);
    const QByteArray dump = dumpText(bytes);
    const struct
    {
        const char *name;
        const char *fileName;
        QByteArray content;
    } cases[] = {
        {"other header", "a.txt", replaceLine(text, 1, "my module, read on Tuesday")},
        {"no header text", "a.txt", replaceLine(text, 1, "")},
        {"other row label", "a.txt", QByteArray(text).replace(55 + 4 * 73, 4, "0050")},
        {"tab between cells", "a.txt", QByteArray(text).replace(55 + 3 * 73 + 4, 1, "\t")},
        {"no character column", "a.txt", replaceLine(text, 3, text.split('\n')[2].left(53))},
        {"lines after the last row", "a.TXT", text + "\r\nextra\r\nZZ ZZ\r\n"},
        {"lines after the 256th byte", "a.ee", dump + "00\r\nnot a byte\r\n"},
    };
    QTemporaryDir dir;
    for (const auto &c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.fileName));
        ASSERT_TRUE(writeRaw(path, c.content));
        const EepromFileData data = readEepromFile(path);
        // The same 256 bytes must come back for every variant, and the case name marks which one
        // failed.
        ASSERT_TRUE(data.ok) << c.name << ": " << data.error.toStdString();
        EXPECT_EQ(data.bytes, bytes) << c.name;
    }
}

TEST(EepromFiles, MissingAndOversizedFilesAreRefused)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("none.txt"));
    // A file that does not exist gives an error that starts with "Cannot open".
    EXPECT_TRUE(readEepromFile(missing).error.startsWith(QStringLiteral("Cannot open")));
    const QString big = dir.filePath(QStringLiteral("big.ee"));
    // The file exceeds the limit by ten bytes and must be refused by its size with "too large".
    ASSERT_TRUE(writeRaw(big, QByteArray(kMaxEepromFileSize + 10, '0')));
    const EepromFileData data = readEepromFile(big);
    EXPECT_FALSE(data.ok);
    EXPECT_TRUE(data.error.contains(QStringLiteral("too large")));
}

TEST(EepromFiles, FailedWriteSaysWhyAndLeavesNoFile)
{
    QTemporaryDir dir;
    // The folders in the path do not exist, so the write must fail, name the path in native
    // separators and leave no file behind.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/x.txt"));
    QString error;
    EXPECT_FALSE(writeFileAtomically(path, "data", &error));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path)));
    EXPECT_FALSE(QFile::exists(path));
}

// --- names from the module address ---

TEST(EepromNames, DefaultFileNameComesFromTheModuleAddress)
{
    // The module address is six bytes at 80h for QM7310, QM5910 and QM8110, and at 28h for QM6430.
    // Both places get different values, so each product shows which one it reads, in upper-case
    // hex with ".txt". Without a product the default name is just ".txt" and the archive name is
    // empty.
    EepromImage image;
    image.setBytes(0x80, QByteArray::fromHex("00a83c0f1e2d"));
    image.setBytes(0x28, QByteArray::fromHex("0123456789ab"));
    EXPECT_EQ(defaultEepromFileName(image, QM7310), QStringLiteral("00A83C0F1E2D.txt"));
    EXPECT_EQ(defaultEepromFileName(image, QM5910), QStringLiteral("00A83C0F1E2D.txt"));
    EXPECT_EQ(defaultEepromFileName(image, QM6430), QStringLiteral("0123456789AB.txt"));
    EXPECT_EQ(defaultEepromFileName(image, NoProduct), QStringLiteral(".txt"));
    EXPECT_EQ(archiveFileName(image, QM8110), QStringLiteral("00A83C0F1E2D.txt"));
    EXPECT_EQ(archiveFileName(image, NoProduct), QString());
}

// --- archive ---

TEST(EepromArchive, LineHoldsEveryByteDateTimeAndComment)
{
    EepromImage image;
    image.setByte(0, 0x0A);
    image.setByte(255, 0xFF);
    const QDateTime when(QDate(2024, 3, 5), QTime(7, 8, 9));
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The comment's CR LF and LF each become one space, so the archive entry stays on a single
    // line.
    const QByteArray line = archiveLine(image, when, QStringLiteral("first\r\nsecond\nthird"), us);
    ASSERT_TRUE(line.endsWith("\r\n"));
    const QList<QByteArray> fields = line.chopped(2).split(',');
    // 256 byte fields, then date, time and comment make 259 fields. Bytes never set read as 00.
    ASSERT_EQ(fields.size(), 259);
    EXPECT_EQ(fields[0], QByteArray("0A"));
    EXPECT_EQ(fields[1], QByteArray("00"));
    EXPECT_EQ(fields[255], QByteArray("FF"));
    // The US short date and long time, with an unpadded hour and AM.
    EXPECT_EQ(fields[256], QByteArray("3/5/24"));
    EXPECT_EQ(fields[257], QByteArray("7:08:09 AM"));
    EXPECT_EQ(fields[258], QByteArray("first second third"));
    // A comment keeps its commas as the last field.
    EXPECT_TRUE(archiveLine(image, when, QStringLiteral("a, b"), us).endsWith("AM,a, b\r\n"));
}

TEST(EepromArchive, DateAndTimeInTheSystemsFormsOrFixedWhenTheyCannotStandInTheLine)
{
    // Lines appended to an archive kept from before carry the same short date
    // and long time forms; a form the comma-separated Latin-1 line cannot
    // hold falls back to yyyy-MM-dd and HH:mm:ss.
    EepromImage image;
    const QDateTime when(QDate(2024, 3, 5), QTime(17, 8, 9));
    struct Case
    {
        QLocale locale;
        QByteArray date;
        QByteArray time;
    };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), "05.03.24", "17:08:09"},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), "05/03/2024", "17:08:09"},
        {QLocale::c(), "5 Mar 2024", "17:08:09"},
        {QLocale(QLocale::Arabic, QLocale::Egypt), "2024-03-05", "17:08:09"}, // digits beyond Latin-1
        // The zone goes with the brackets around it: "H:mm:ss (t)".
        {QLocale(QLocale::Catalan, QLocale::Spain), "5/3/24", "17:08:09"},
        {QLocale(QLocale::Spanish, QLocale::Spain), "5/3/24", "17:08:09"},
    };
    for (const Case &c : cases) {
        // Only the field count, date and time are checked. The comment "x" has no comma, so it
        // cannot shift the fields.
        const QList<QByteArray> fields = archiveLine(image, when, QStringLiteral("x"), c.locale).chopped(2).split(',');
        ASSERT_EQ(fields.size(), 259) << c.locale.name().toStdString();
        EXPECT_EQ(fields[256], c.date) << c.locale.name().toStdString();
        EXPECT_EQ(fields[257], c.time) << c.locale.name().toStdString();
    }
}

TEST(EepromArchive, ATimeFormWithALetterQtDoesNotKnowIsWrittenFixed)
{
    // Qt writes a pattern letter it does not know as it stands: zh_TW's day
    // period "B" came out as "B17:08:09". Letters Qt knows, and quoted ones,
    // keep the locale's form.
    EepromImage image;
    const QDateTime when(QDate(2024, 3, 5), QTime(17, 8, 9));
    struct Case
    {
        QLocale locale;
        QByteArray time;
    };
    const Case cases[] = {
        {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), "17:08:09"}, // "Bh:mm:ss [t]"
        {QLocale(QLocale::English, QLocale::UnitedStates), "5:08:09 PM"},                       // "h:mm:ss AP t"
        {QLocale(QLocale::French, QLocale::Canada), "17 h 08 min 09 s"}, // "HH 'h' mm 'min' ss 's' t"
        {QLocale(QLocale::Finnish, QLocale::Finland), "17.08.09"},
        {QLocale(QLocale::German, QLocale::Germany), "17:08:09"},
    };
    for (const Case &c : cases) {
        const QList<QByteArray> fields = archiveLine(image, when, QStringLiteral("x"), c.locale).chopped(2).split(',');
        ASSERT_EQ(fields.size(), 259) << c.locale.name().toStdString();
        EXPECT_EQ(fields[257], c.time) << c.locale.name().toStdString();
    }

    struct Form
    {
        const char *format;
        const char *form; ///< empty: HH:mm:ss is written instead
    };
    // archiveTimeForm returns the form with a trailing zone letter t removed, along with any
    // brackets around it. If a letter such as B, x or a lone p is one Qt does not format, it
    // returns an empty string and HH:mm:ss is used instead.
    const Form forms[] = {
        {"Bh:mm:ss [t]", ""},
        {"h:mm:ss B", ""},
        {"HH:mm:ss x", ""},
        {"H:mm:ss p", ""},       // a p on its own is no time letter
        {"H:mm:ss 'B'", "H:mm:ss 'B'"},
        {"h:mm:ss ap", "h:mm:ss ap"},
        {"h:mm:ss AP t", "h:mm:ss AP"},
        {"HH 'h' mm 'min' ss 's' t", "HH 'h' mm 'min' ss 's'"},
        {"H:mm:ss (t)", "H:mm:ss"},
        {"H\u6642mm\u5206ss\u79d2 t", "H\u6642mm\u5206ss\u79d2"}, // letters beyond ASCII are text
    };
    for (const Form &f : forms) {
        EXPECT_EQ(archiveTimeForm(QString::fromUtf8(f.format)), QString::fromUtf8(f.form)) << f.format;
    }
}

TEST(EepromArchive, FirstReadStartsTheFileAndWritesAddLines)
{
    QTemporaryDir dir;
    const QString archive = dir.filePath(QStringLiteral("Archive"));
    EepromImage image;
    image.setBytes(0x80, QByteArray::fromHex("00a83c123456"));
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));

    // The first call, with true, creates a file named after the module address at 80h
    // (00A83C123456.txt) and writes one line.
    ArchiveResult r = appendToArchive(archive, image, QM7380, QStringLiteral("Default"), true, when);
    ASSERT_EQ(r.outcome, ArchiveResult::Written) << r.error.toStdString();
    EXPECT_EQ(r.path, QDir(archive).filePath(QStringLiteral("00A83C123456.txt")));
    // The identical call again is Skipped, so it adds no line. After byte 40h changes, a call with
    // false and a new comment is Written.
    r = appendToArchive(archive, image, QM7380, QStringLiteral("Default"), true, when);
    EXPECT_EQ(r.outcome, ArchiveResult::Skipped);
    image.setByte(0x40, 0x07);
    r = appendToArchive(archive, image, QM7380, QStringLiteral("after write"), false, when);
    EXPECT_EQ(r.outcome, ArchiveResult::Written);

    QFile f(r.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray content = f.readAll();
    const QList<QByteArray> lines = content.split('\n');
    // Two CR LF lines split on LF give three parts, the last one empty. Each kept line still ends
    // in CR.
    ASSERT_EQ(lines.size(), 3); // two lines and the empty rest
    EXPECT_TRUE(lines[0].endsWith(",Default\r"));
    EXPECT_TRUE(lines[1].endsWith(",after write\r"));
    // Each byte field is two digits and a comma, so byte 40h starts at 40h * 3 = 192.
    EXPECT_EQ(lines[1].mid(0x40 * 3, 3), QByteArray("07,"));
}

TEST(EepromArchive, WriteFailureIsReported)
{
    QTemporaryDir dir;
    // A file where the archive folder should be.
    const QString blocked = dir.filePath(QStringLiteral("Archive"));
    // A plain file named Archive stands where the archive folder would be created.
    ASSERT_TRUE(writeRaw(blocked, "x"));
    EepromImage image;
    const ArchiveResult r = appendToArchive(blocked, image, QM7310, QString(), false);
    EXPECT_EQ(r.outcome, ArchiveResult::Failed);
    EXPECT_FALSE(r.error.isEmpty());
    // Without a product there is no archive file name (empty, as checked above), and the append
    // fails as well.
    EXPECT_EQ(appendToArchive(dir.path(), image, NoProduct, QString(), false).outcome, ArchiveResult::Failed);
}

TEST(EepromArchive, FolderIsBesideTheProgramWhenWritableElsePerUser)
{
    QTemporaryDir dir;
    const QString programDir = dir.path() + QLatin1Char('/');
    // A writable program folder, given with a trailing slash, puts the archive in its Archive
    // subfolder.
    EXPECT_EQ(archiveDirectory(programDir), QDir(dir.path()).filePath(QStringLiteral("Archive")));
    // A folder that cannot be used falls back to another location that still ends in /Archive.
    const QString fallback = archiveDirectory(QStringLiteral("/nonexistent/veltrio/"));
    EXPECT_TRUE(fallback.endsWith(QStringLiteral("/Archive")));
    EXPECT_FALSE(fallback.startsWith(QStringLiteral("/nonexistent")));
}
