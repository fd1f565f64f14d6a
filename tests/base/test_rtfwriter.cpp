// The program's Rich Text Format writer and the pane files written with it.
#include "base/rtfwriter.h"
#include "base/ui/panefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace veltrio;

TEST(RtfWriter, EscapesTable)
{
    struct Case
    {
        QString text;
        QByteArray rtf;
    };
    const Case cases[] = {
        {QStringLiteral("plain"), "plain"},
        {QStringLiteral("a\\b{c}d"), "a\\\\b\\{c\\}d"},
        {QString(QChar(0xE9)), "\\'e9"},                    // Latin-1 letter
        {QString(QChar(0xFF)) + QChar(0x80), "\\'ff\\'80"},  // received bytes 80h-FFh
        {QString(QChar(0x7F)) + QChar(0x01) + QChar(0), "\\'7f\\'01\\'00"},
        {QStringLiteral("one\r\ntwo\nthree\rfour"), "one\\par\r\ntwo\\par\r\nthree\\par\r\nfour"},
        {QStringLiteral("a\tb"), "a\\tab b"},
        {QString(QChar(0x20AC)), "\\u8364?"},
        {QStringLiteral("\\par not a control word"), "\\\\par not a control word"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RtfWriter::escaped(c.text), c.rtf) << c.text.toStdString();
}

TEST(RtfWriter, RunsBoldAndColoursShareOneColourTable)
{
    // The size 8 shows up as `\fs16` below, so the document stores twice the size given.
    RtfWriter rtf(QStringLiteral("Courier New"), 8);
    const RtfWriter::Colour red{255, 0, 0};
    rtf.add(QStringLiteral("head"), true);
    rtf.add(QStringLiteral("error"), false, red);
    rtf.add(QStringLiteral("again"), true, red);
    // Empty text adds no group, so the expected run string below has exactly three groups.
    rtf.add(QString()); // nothing to write
    const QByteArray doc = rtf.document();
    EXPECT_TRUE(doc.startsWith("{\\rtf1\\ansi")) << doc.constData();
    EXPECT_TRUE(doc.trimmed().endsWith('}'));
    EXPECT_TRUE(doc.contains("{\\fonttbl{\\f0\\fmodern Courier New;}}"));
    // Entry 0 of the colour table is empty, and runs without a colour use `\cf0`. The first red
    // run adds red as entry 1, and the later red run reuses `\cf1` instead of adding a second
    // entry.
    EXPECT_TRUE(doc.contains("{\\colortbl ;\\red255\\green0\\blue0;}")) << doc.constData();
    EXPECT_TRUE(doc.contains("\\fs16"));
    EXPECT_TRUE(doc.contains("{\\b\\cf0 head}{\\cf1 error}{\\b\\cf1 again}")) << doc.constData();
    // Equal counts of opening and closing braces show that the escaped text and every group are
    // balanced.
    EXPECT_EQ(doc.count('{'), doc.count('}'));
}

namespace {

/// "ok" in black, then "bad{}" bold red on a second line.
void fillPane(QTextDocument &document)
{
    QTextCursor cursor(&document);
    QTextCharFormat black;
    black.setForeground(Qt::black);
    cursor.insertText(QStringLiteral("ok"), black);
    cursor.insertBlock();
    QTextCharFormat red;
    red.setForeground(QColor(255, 0, 0));
    red.setFontWeight(QFont::Bold);
    // 0xB5 lies outside ASCII but within Latin-1, so the files must show how each format writes
    // it.
    cursor.insertText(QStringLiteral("bad{}") + QChar(0xB5), red);
}

// A failed open is only reported; the function goes on and returns empty bytes, so the comparison
// that follows fails as well.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

TEST(PaneFile, FilterTwoWritesRtfWhateverTheNameAndTheOthersPlainText)
{
    QTextDocument document;
    fillPane(document);
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("pane.txt"));

    ASSERT_TRUE(writePaneFile(document, {txt, 1}));
    // Plain text ends lines with CRLF and writes the 0xB5 character as a single byte.
    EXPECT_EQ(readAll(txt), QByteArray("ok\r\nbad{}\xB5"));

    // Filter 2 writes RTF even though the file is named `.txt`.
    ASSERT_TRUE(writePaneFile(document, {txt, 2}));
    const QByteArray rtf = readAll(txt);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1")) << rtf.constData();
    // The bold red run uses `\cf2`, so red sits after one other table entry; `ok` in black is the
    // only other coloured run. The braces and the 0xB5 character come out escaped.
    EXPECT_TRUE(rtf.contains("{\\b\\cf2 bad\\{\\}\\'b5}")) << rtf.constData();
    EXPECT_TRUE(rtf.contains("\\red255\\green0\\blue0;")) << rtf.constData();

    ASSERT_TRUE(writePaneFile(document, {txt, 3}));
    EXPECT_EQ(readAll(txt), QByteArray("ok\r\nbad{}\xB5"));
}

TEST(PaneFile, AFailedWriteSaysWhyAndLeavesTheOldFile)
{
    QTextDocument document;
    fillPane(document);
    QTemporaryDir dir;
    QString error;
    // A missing parent folder makes the write fail and fills in the error text.
    EXPECT_FALSE(writePaneFile(document, {dir.filePath(QStringLiteral("missing/pane.txt")), 1}, &error));
    EXPECT_FALSE(error.isEmpty());

    const QString path = dir.filePath(QStringLiteral("kept.txt"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    // Without write permission on the folder, a new file cannot replace the old one.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool written = writePaneFile(document, {path, 1}, &error);
    // Write permission is given back so that `QTemporaryDir` can remove the folder afterwards.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!written) { // root may write anyway
        EXPECT_EQ(readAll(path), QByteArray("old"));
    }
}
