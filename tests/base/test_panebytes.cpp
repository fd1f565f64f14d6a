// Panes back to bytes: every byte value 00h-FFh and every kind of line end
// comes back unchanged through the text save (either text filter), the RTF
// save, a range of the pane, and pieces inserted one after the other.
#include "base/ui/panebytes.h"
#include "base/ui/panefile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace veltrio;

namespace {

QByteArray allBytes()
{
    QByteArray out;
    for (int b = 0; b < 256; ++b)
        out += char(b);
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

/// The text of an RTF file as this program's writer makes it: `\'xx` is a
/// byte, `\par` a line end (CR LF), `\tab` a tab, groups and their opening
/// control words are left out.
QByteArray rtfText(const QByteArray &rtf)
{
    const qsizetype head = rtf.indexOf("\\pard\\plain\\f0\\fs");
    const qsizetype start = rtf.indexOf("\r\n", head) + 2;
    const qsizetype end = rtf.lastIndexOf("\r\n}\r\n");
    QByteArray out;
    for (qsizetype i = start; i < end; ++i) {
        const char c = rtf.at(i);
        if (c == '{') {
            i = rtf.indexOf(' ', i); // "{\b\cf1 "
        } else if (c == '}') {
            continue;
        } else if (c != '\\') {
            out += c;
        } else if (rtf.at(i + 1) == '\'') {
            out += char(rtf.mid(i + 2, 2).toInt(nullptr, 16));
            i += 3;
        } else if (rtf.mid(i, 6) == "\\par\r\n") {
            out += "\r\n";
            i += 5;
        } else if (rtf.mid(i, 5) == "\\tab ") {
            out += '\t';
            i += 4;
        } else {
            out += rtf.at(++i); // \\ \{ \}
        }
    }
    return out;
}

QByteArray crLfLineEnds(const QByteArray &bytes)
{
    QByteArray out;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        out += (c == '\r' || c == '\n') ? QByteArray("\r\n") : QByteArray(1, c);
    }
    return out;
}

} // namespace

TEST(PaneBytes, EveryByteComesBackThroughEveryPath)
{
    const QByteArray inputs[] = {
        allBytes(),
        QByteArray("no-break\xA0space \xA0\xA0"),
        QByteArray("a\r\nb\rc\nd\n\re\r\r\n\n"), // each kind of line end, and pairs of them
        QByteArray("\r"),
        QByteArray("ends in LF\n"),
        QByteArray(1, '\0') + "\x01\x7F\x80\x9F\xFF",
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pane.txt"));
    // path, and whether its line ends are CR LF whatever the pane's were
    struct Path { const char *name; std::function<QByteArray(const QTextDocument &)> read; bool crLf; };
    const Path paths[] = {
        {"pane bytes", [](const QTextDocument &d) { return panebytes::bytes(d); }, false},
        {"a range of all of it", [](const QTextDocument &d) { return panebytes::bytes(d, 0, d.characterCount() - 1); },
         false},
        {"text save", [&](const QTextDocument &d) { return writePaneFile(d, {file, 1}) ? readAll(file) : QByteArray("failed"); },
         false},
        {"all files save", [&](const QTextDocument &d) { return writePaneFile(d, {file, 3}) ? readAll(file) : QByteArray("failed"); },
         false},
        {"rtf save", [&](const QTextDocument &d) { return writePaneFile(d, {file, 2}) ? rtfText(readAll(file)) : QByteArray("failed"); },
         true},
    };
    for (const QByteArray &input : inputs) {
        QTextDocument document;
        panebytes::setBytes(&document, input);
        for (const Path &path : paths) {
            const QByteArray expected = path.crLf ? crLfLineEnds(input) : input;
            EXPECT_EQ(path.read(document).toHex(' '), expected.toHex(' ')) << path.name;
        }
    }
}

TEST(PaneBytes, RangesTakeTheLineEndsThatLieInThem)
{
    const QByteArray input("ab\r\ncd\ref\ngh");
    // What each position of the document stands for: a character or a line end.
    const QList<QByteArray> positions = {"a", "b", "\r\n", "c", "d", "\r", "e", "f", "\n", "g", "h"};
    QTextDocument document;
    panebytes::setBytes(&document, input);
    ASSERT_EQ(document.characterCount() - 1, positions.size());
    for (int from = 0; from <= positions.size(); ++from) {
        for (int to = from; to <= positions.size(); ++to) {
            QByteArray expected;
            for (int p = from; p < to; ++p)
                expected += positions[p];
            EXPECT_EQ(panebytes::bytes(document, from, to), expected) << from << ".." << to;
        }
    }
}

TEST(PaneBytes, PiecesJoinAsOneStream)
{
    // A stream cut anywhere and inserted piece by piece reads back whole,
    // and a CR LF cut in two is one line end.
    const QByteArray stream("one\r\ntwo\rthree\n\xA0" "four\r\n\r\nfive");
    for (int cut = 0; cut <= stream.size(); ++cut) {
        QTextDocument document;
        QTextCursor cursor(&document);
        panebytes::insert(cursor, QByteArrayView(stream).first(cut));
        panebytes::insert(cursor, QByteArrayView(stream).sliced(cut));
        EXPECT_EQ(panebytes::bytes(document), stream) << cut;
        EXPECT_EQ(document.blockCount(), 6) << cut;
    }
    // A program line end after received bytes is CR LF.
    QTextDocument document;
    QTextCursor cursor(&document);
    panebytes::insert(cursor, QByteArray("x\n"));
    panebytes::lineBreak(cursor);
    panebytes::insert(cursor, QByteArray("\ny"));
    EXPECT_EQ(panebytes::bytes(document), QByteArray("x\n\r\n\ny"));
}

TEST(PaneBytes, TextBeyondLatin1IsNotSavedAsTextButAsRtf)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    cursor.insertText(QStringLiteral("report of \u20AC.ee"));
    QTemporaryDir dir;
    const QString txt = dir.filePath(QStringLiteral("report.txt"));
    QString error;
    EXPECT_FALSE(writePaneFile(document, {txt, 1}, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("\"\u20AC\" (U+20AC)"))) << error.toStdString();
    EXPECT_FALSE(QFile::exists(txt));
    EXPECT_TRUE(writePaneFile(document, {txt, 2}, &error));
    EXPECT_TRUE(readAll(txt).contains("\\u8364?"));
}

namespace {

/// The plainly right model of a pane: one entry per position of the
/// document, each a byte or a line end (CR LF, CR or LF); the pane's bytes
/// are the entries one after the other.
struct PaneModel
{
    QList<QByteArray> positions;

    QByteArray bytes(int from, int to) const
    {
        QByteArray out;
        for (int p = from; p < to; ++p)
            out += positions[p];
        return out;
    }
    QByteArray bytes() const { return bytes(0, int(positions.size())); }

    /// Replaces the positions from \a from up to \a to with \a text, as
    /// panebytes::insert() does: an LF at its start right after a lone CR's
    /// line end makes that line end CR LF.
    void insert(int from, int to, const QByteArray &text)
    {
        positions.remove(from, to - from);
        qsizetype i = 0;
        if (text.startsWith('\n') && from > 0 && positions[from - 1] == "\r") {
            positions[from - 1] = "\r\n";
            i = 1;
        }
        int at = from;
        for (; i < text.size(); ++i) {
            QByteArray entry(1, text.at(i));
            if (text.at(i) == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
                entry = "\r\n";
                ++i;
            }
            positions.insert(at++, entry);
        }
    }
    void lineBreak(int from, int to)
    {
        positions.remove(from, to - from);
        positions.insert(from, "\r\n");
    }
};

QByteArray randomBytes(std::mt19937 &random, int maxLength)
{
    static const char kAlphabet[] = {'\r', '\n', 'a', 'b'};
    QByteArray out;
    const int length = int(random() % (maxLength + 1));
    for (int i = 0; i < length; ++i)
        out += kAlphabet[random() % 4];
    return out;
}

} // namespace

TEST(PaneBytes, ReplacingASelectionKeepsTheOtherLineEnds)
{
    // Selecting from position 2 (after A and its CR LF) to the end and
    // inserting X leaves A and its CR LF as they were.
    QTextDocument document;
    panebytes::setBytes(&document, QByteArray("A\r\nB\nC\rD"));
    QTextCursor cursor(&document);
    cursor.setPosition(2);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    panebytes::insert(cursor, QByteArray("X"));
    EXPECT_EQ(panebytes::bytes(document).toHex(' '), QByteArray("A\r\nX").toHex(' '));
    // The same with the program's own line end in place of the selection.
    panebytes::setBytes(&document, QByteArray("A\r\nB\nC\rD"));
    cursor.setPosition(2);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    panebytes::lineBreak(cursor);
    EXPECT_EQ(panebytes::bytes(document).toHex(' '), QByteArray("A\r\n\r\n").toHex(' '));
}

TEST(PaneBytes, EditsGiveWhatTheModelGives)
{
    // Random documents of CR, LF and other bytes; random selections (empty,
    // within a line, across line ends, either direction) replaced by random
    // bytes or by the program's line end. After every edit the document's
    // bytes, its positions and every range of it agree with the model.
    std::mt19937 random(31);
    for (int round = 0; round < 400; ++round) {
        QTextDocument document;
        PaneModel model;
        const QByteArray start = randomBytes(random, 12);
        panebytes::setBytes(&document, start);
        model.insert(0, 0, start);
        QByteArray history = "start " + start.toHex(' ');
        for (int edit = 0; edit < 8; ++edit) {
            const int size = int(model.positions.size());
            ASSERT_EQ(document.characterCount() - 1, size) << history.constData();
            int from = int(random() % (size + 1));
            int to = int(random() % 3 == 0 ? from : random() % (size + 1));
            QTextCursor cursor(&document);
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            if (from > to)
                std::swap(from, to);
            if (random() % 5 == 0) {
                history += QByteArray(" | break ") + QByteArray::number(from) + ".." + QByteArray::number(to);
                panebytes::lineBreak(cursor);
                model.lineBreak(from, to);
            } else {
                const QByteArray text = randomBytes(random, 5);
                history += QByteArray(" | ") + QByteArray::number(from) + ".." + QByteArray::number(to) + " "
                           + text.toHex(' ');
                panebytes::insert(cursor, text);
                model.insert(from, to, text);
            }
            ASSERT_EQ(panebytes::bytes(document).toHex(' ').toStdString(),
                      model.bytes().toHex(' ').toStdString())
                << history.constData();
            ASSERT_EQ(document.characterCount() - 1, model.positions.size()) << history.constData();
            const int now = int(model.positions.size());
            for (int a = 0; a <= now; ++a) {
                for (int b = a; b <= now; ++b)
                    ASSERT_EQ(panebytes::bytes(document, a, b).toHex(' ').toStdString(),
                              model.bytes(a, b).toHex(' ').toStdString())
                        << a << ".." << b << " after " << history.constData();
            }
        }
    }
}
