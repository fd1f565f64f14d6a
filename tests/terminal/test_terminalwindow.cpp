// The Terminal/Chat page in the real window: chat lines out on a
// pseudo-terminal (Port 1) and a TCP connection (Port 2), received bytes in
// the panes as text, hex or QM6490 frames, and the pane tools.
#include "base/products.h"
#include "chatwindow.h"
#include "base/ui/panebytes.h"
#include "links/links.h"
#include "support/snapshot.h"
#include "testpages/terminalformat.h"
#include "testpages/ui/terminaldisplay.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>

using namespace veltrio;
using veltrio::test::ChatWindow;

namespace {

// The character the text form puts in place of a control byte, as for 07h in the received-bytes
// tests below.
const QString kFf = QString(QChar(0xFF));

// Finds the window's action named "<name>_<i>": action(w, "Menu_PortNumber", 1) looks up
// "Menu_PortNumber_1". Being findChild, it gives null when no action has that name.
QAction *action(ChatWindow &w, const char *name, int i)
{
    return w.window->findChild<QAction *>(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
}

// Each case builds its own ChatWindow, so the pty and the TCP peer start with nothing received.
// The first line goes only to the ports the case ticks, and the second goes to both.
TEST(TerminalChat, LinesGoOutOnEveryTickedOpenPort)
{
    struct Case { bool port1; bool port2; };
    const Case cases[] = {{true, false}, {false, true}, {true, true}};
    for (const Case &c : cases) {
        ChatWindow w;
        w.showTerminal();
        // Both ports are open ("Connected" counts for the TCP port): both boxes can be ticked.
        ASSERT_TRUE(w.get<QCheckBox>(QStringLiteral("Check3_0"))->isEnabled());
        ASSERT_TRUE(w.get<QCheckBox>(QStringLiteral("Check3_1"))->isEnabled());
        w.get<QCheckBox>(QStringLiteral("Check3_0"))->setChecked(c.port1);
        w.get<QCheckBox>(QStringLiteral("Check3_1"))->setChecked(c.port2);
        auto *input = w.get<QLineEdit>(QStringLiteral("Text6"));
        input->setText(QStringLiteral("hello ") + QChar(0xE9));
        w.get<QPushButton>(QStringLiteral("Command6"))->click();
        // Sending by the button empties the input line; the second line below is sent with the
        // Return key instead.
        EXPECT_TRUE(input->text().isEmpty());
        // Then a line on both ports: each far end must see exactly what was
        // meant for it, in order.
        w.get<QCheckBox>(QStringLiteral("Check3_0"))->setChecked(true);
        w.get<QCheckBox>(QStringLiteral("Check3_1"))->setChecked(true);
        input->setText(QStringLiteral("bye"));
        QTest::keyClick(input, Qt::Key_Return);
        // The user name from ChatWindow::user leads each line, the é goes out as the single
        // Latin-1 byte E9, and CR LF ends it. That makes 8 + 7 + 2 = 17 bytes for the first line
        // and 8 + 3 + 2 = 13 for the second.
        const QByteArray first("tester: hello \xE9\r\n");
        const QByteArray second("tester: bye\r\n");
        // For the case {true, false}, Port 1 expects 17 + 13 = 30 bytes and Port 2 only the 13 of
        // the second line.
        const QByteArray on1 = (c.port1 ? first : QByteArray()) + second;
        const QByteArray on2 = (c.port2 ? first : QByteArray()) + second;
        // received() waits for at least this many bytes and returns all that came, so a stray
        // extra line before the wait ends makes the comparison fail.
        EXPECT_EQ(w.received(0, on1.size()), on1) << c.port1 << c.port2;
        EXPECT_EQ(w.received(1, on2.size()), on2) << c.port1 << c.port2;
        // What was sent is not echoed into the panes.
        EXPECT_TRUE(w.pane(0)->toPlainText().isEmpty());
        EXPECT_TRUE(w.messages.texts.isEmpty());
    }
}

// The message quotes the offending character and gives its code point. The emoji, two UTF-16
// units, is named as the one character U+1F600. In the last case the typed text is plain and the
// user name carries the character.
TEST(TerminalChat, CharactersBeyondLatin1AreRefusedByName)
{
    // typed line (or user name), the character the message names
    struct Case { QString user; QString typed; QString named; };
    const Case cases[] = {
        {QStringLiteral("tester"), QStringLiteral("price \u20AC5"), QStringLiteral("\"\u20AC\" (U+20AC)")},
        {QStringLiteral("tester"), QStringLiteral("ok \U0001F600"), QStringLiteral("\"\U0001F600\" (U+1F600)")},
        {QStringLiteral("tester"), QStringLiteral("x\u0100"), QStringLiteral("\"\u0100\" (U+0100)")},
        {QStringLiteral("J\u0151zsef"), QStringLiteral("hi"), QStringLiteral("\"\u0151\" (U+0151)")},
    };
    for (const Case &c : cases) {
        ChatWindow w;
        w.user = c.user;
        w.showTerminal();
        w.get<QCheckBox>(QStringLiteral("Check3_0"))->setChecked(true);
        auto *input = w.get<QLineEdit>(QStringLiteral("Text6"));
        input->setText(c.typed);
        w.get<QPushButton>(QStringLiteral("Command6"))->click();
        ASSERT_EQ(w.messages.texts.size(), 1) << c.typed.toStdString();
        EXPECT_TRUE(w.messages.texts[0].contains(c.named)) << w.messages.texts[0].toStdString();
        // kNotLatin1Message is a format whose %1 takes the quoted name, so the whole message text
        // is checked and not just the part that names the character.
        EXPECT_EQ(w.messages.texts[0], QString::fromLatin1(kNotLatin1Message).arg(c.named));
        // The line stays as typed; nothing went out: the next line arrives alone.
        EXPECT_EQ(input->text(), c.typed);
        // The user name goes back to plain Latin-1 so the follow-up line is not refused as well.
        w.user = QStringLiteral("tester");
        input->setText(QStringLiteral("caf\u00E9 \u00A0"));
        w.get<QPushButton>(QStringLiteral("Command6"))->click();
        // "tester: " (8), "café" (4), a space, the no-break space A0 and CR LF make 16 bytes. If
        // the refused line had gone out, its bytes would come first and this comparison would
        // fail.
        EXPECT_EQ(w.received(0, 16), QByteArray("tester: caf\xE9 \xA0\r\n"));
    }
}

TEST(TerminalChat, NoPortTickedSaysSoAndEmptiesTheLine)
{
    ChatWindow w;
    // With no user name the prefix is only ": ", so "x" goes out below as the 5 bytes ": x\r\n".
    w.user.clear(); // no user name: the line starts with ": "
    w.showTerminal();
    w.get<QCheckBox>(QStringLiteral("Check3_0"))->setChecked(false);
    w.get<QCheckBox>(QStringLiteral("Check3_1"))->setChecked(false);
    auto *input = w.get<QLineEdit>(QStringLiteral("Text6"));
    input->setText(QStringLiteral("lost"));
    w.get<QPushButton>(QStringLiteral("Command6"))->click();
    // With no box ticked, exactly one message is shown and the line is still emptied, though
    // nothing went out.
    EXPECT_EQ(w.messages.texts, QStringList{QString::fromLatin1(kSelectPortMessage)});
    EXPECT_TRUE(input->text().isEmpty());

    // A ticked box that is disabled (its port not open) is skipped quietly.
    w.get<QCheckBox>(QStringLiteral("Check3_1"))->setChecked(true);
    // The box stays ticked but disabled, as it would be for a port that is not open; the send must
    // pass it over without a message.
    w.get<QCheckBox>(QStringLiteral("Check3_1"))->setEnabled(false);
    w.get<QCheckBox>(QStringLiteral("Check3_0"))->setChecked(true);
    input->setText(QStringLiteral("x"));
    w.get<QPushButton>(QStringLiteral("Command6"))->click();
    EXPECT_EQ(w.received(0, 5), QByteArray(": x\r\n"));
    // Still the single message from above: skipping the disabled box raised none.
    EXPECT_EQ(w.messages.texts.size(), 1);
}

// The BEL byte shows as ÿ, and CR LF becomes one line break in the pane's plain text. That one
// break makes two lines, hence "Line: 2 of 2".
TEST(TerminalChat, ReceivedBytesShowAsTextOrHex)
{
    ChatWindow w;
    w.showTerminal();
    w.arrive(0, QByteArray("A\x07" "B\r\n"));
    ASSERT_TRUE(w.paneShows(0, QStringLiteral("A") + kFf + QStringLiteral("B\n")));
    EXPECT_EQ(w.get<QLineEdit>(QStringLiteral("Text1_0"))->text(), QStringLiteral("Line: 2 of 2"));

    // A CR LF split between two bursts is still one line break.
    w.arrive(1, QByteArray("one\r"));
    ASSERT_TRUE(w.paneShows(1, QStringLiteral("one\n")));
    w.arrive(1, QByteArray("\ntwo"));
    ASSERT_TRUE(w.paneShows(1, QStringLiteral("one\ntwo")));
    EXPECT_EQ(w.get<QLineEdit>(QStringLiteral("Text1_1"))->text(), QStringLiteral("Line: 2 of 2"));

    // Choosing the hex form keeps the text already shown and adds one hex line per burst; that
    // line's own CR LF ending shows as the final break.
    w.get<QRadioButton>(QStringLiteral("TerminalDisplay_1"))->setChecked(true);
    w.arrive(0, QByteArray("A\x07" "B\r\n"));
    ASSERT_TRUE(w.paneShows(0, QStringLiteral("A") + kFf + QStringLiteral("B\n 41 07 42 0D 0A\n")));

    // The receive pane takes no typing.
    EXPECT_TRUE(w.pane(0)->isReadOnly());
}

// A QM6490 frame is 00, a length byte, then that many data bytes. "00 03 41 42 43" gives "ABC",
// and "00 01" waits in the receive buffer for its one data byte until "D" arrives.
TEST(TerminalChat, Qm6490FramesAreUnpacked)
{
    ChatWindow w(QM6490);
    w.showTerminal();
    w.arrive(1, QByteArray::fromHex("00034142430001"));
    ASSERT_TRUE(w.paneShows(1, QStringLiteral("ABC")));
    EXPECT_EQ(w.window->links().rxBuffer(1), QByteArray::fromHex("0001")); // waits for its data byte
    w.arrive(1, QByteArray("D"));
    ASSERT_TRUE(w.paneShows(1, QStringLiteral("ABCD")));

    w.get<QRadioButton>(QStringLiteral("TerminalDisplay_1"))->setChecked(true);
    w.arrive(0, QByteArray::fromHex("00023031"));
    ASSERT_TRUE(w.paneShows(0, QStringLiteral(" 30 31\n")));
    // Anything that does not start a frame is thrown away.
    w.arrive(0, QByteArray::fromHex("41000141"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window->links().rxBuffer(0).isEmpty(); }, ChatWindow::kWaitMs));
    EXPECT_EQ(w.pane(0)->toPlainText(), QStringLiteral(" 30 31\n"));
}

// On another tab, arriving bytes pile up unread in the receive buffer; showing the page again
// empties that buffer before anything new is drawn.
TEST(TerminalChat, MonitorRunsOnlyWhileThePageIsShown)
{
    ChatWindow w;
    w.showTerminal();
    w.arrive(0, QByteArray("seen"));
    ASSERT_TRUE(w.paneShows(0, QStringLiteral("seen")));
    w.showTab(MainWindow::TabRangeTest);
    w.arrive(0, QByteArray("later"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.window->links().rxBuffer(0) == "later"; }, ChatWindow::kWaitMs));
    EXPECT_EQ(w.pane(0)->toPlainText(), QStringLiteral("seen")); // the pane keeps its text
    // Coming back starts afresh: what arrived meanwhile is dropped.
    w.showTerminal();
    EXPECT_TRUE(w.window->links().rxBuffer(0).isEmpty());
    w.arrive(0, QByteArray("!"));
    ASSERT_TRUE(w.paneShows(0, QStringLiteral("seen!")));
}

TEST(TerminalChat, AFloodIsDrawnInBoundedSteps)
{
    ChatWindow w;
    w.showTerminal();
    TerminalDisplay *display = w.page()->display();
    QSignalSpy drawn(display, &TerminalDisplay::drawn);
    // Three draws' worth at once, straight into the receive buffer.
    const qsizetype total = 3 * TerminalDisplay::kBytesPerDraw;
    QByteArray flood(total, 'x');
    w.window->links().rxBuffer(0) = flood;
    emit w.window->links().rxAppended(0);
    ASSERT_TRUE(drawn.wait(ChatWindow::kWaitMs));
    // QTextDocument counts a closing paragraph separator, hence the -1. After the first drawn
    // signal, exactly one step of kBytesPerDraw characters is in the pane.
    EXPECT_EQ(w.pane(0)->document()->characterCount() - 1, TerminalDisplay::kBytesPerDraw);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pane(0)->document()->characterCount() - 1 == total; },
                                ChatWindow::kWaitMs));
    // The 3 × kBytesPerDraw bytes need at least three draws, none larger than the limit.
    EXPECT_GE(drawn.count(), 3);
}

TEST(TerminalChat, PanesAreCapped)
{
    ChatWindow w;
    TerminalDisplay *display = w.page()->display();
    // 999 letters and a line break make 1000 characters a line; 1000 lines make a block of a
    // million. Five blocks go straight to the display, far past kPaneCap, then "newest".
    const QString line = QString(999, QLatin1Char('a')) + QLatin1Char('\n');
    const QString block = line.repeated(1000); // a million characters
    for (int i = 0; i < 5; ++i)
        display->show(0, block);
    display->show(0, QStringLiteral("newest"));
    const QTextDocument *document = w.pane(0)->document();
    EXPECT_LE(document->characterCount(), TerminalDisplay::kPaneCap);
    EXPECT_TRUE(w.pane(0)->toPlainText().endsWith(QStringLiteral("a\nnewest")));
    // The first block still left is a whole line of 999 letters, so trimming cut at a line start
    // and not mid-line.
    EXPECT_TRUE(document->begin().text() == line.chopped(1)); // cut at a line start
}

TEST(TerminalChat, ClearFontPrintAndSave)
{
    ChatWindow w;
    TerminalPage *page = w.page();
    w.showTerminal();
    w.arrive(1, QByteArray("first\r\nsecond \xFF\r\n"));
    ASSERT_TRUE(w.paneShows(1, QStringLiteral("first\nsecond \xFF\n")));

    // Font: both panes.
    QFont chosen(QStringLiteral("Monospace"));
    chosen.setPointSize(14);
    chosen.setBold(true);
    // The font dialog is replaced by one that always picks the same bold 14-point font, and that
    // font must reach both panes.
    page->fontDialog = [&](const QFont &) { return std::optional<QFont>(chosen); };
    w.get<QPushButton>(QStringLiteral("Button_Font"))->click();
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(w.pane(i)->font().pointSize(), 14);
        EXPECT_TRUE(w.pane(i)->font().bold());
    }

    // Print: the selection when there is one and the dialog keeps it chosen.
    QStringList printed;
    QList<bool> offered;
    page->printDialog = [&](QPrinter *printer, bool selection) {
        offered << selection;
        printer->setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
        return true;
    };
    page->printer = [&](const QTextDocument &document, QPrinter *) {
        printed << document.toPlainText();
        return true;
    };
    action(w, "Menu_PortNumber", 1)->trigger();
    QTextCursor cursor = w.pane(1)->textCursor();
    // "first\n" fills positions 0 to 5, so selecting 6 to 12 covers exactly "second".
    cursor.setPosition(6);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    w.pane(1)->setTextCursor(cursor);
    action(w, "Menu_PortNumber", 1)->trigger();
    // Pane 0 got nothing, so its print action opens no dialog; "offered" therefore holds two
    // entries, one for each print of pane 1.
    action(w, "Menu_PortNumber", 0)->trigger(); // an empty pane: no dialog
    EXPECT_EQ(offered, (QList<bool>{false, true}));
    EXPECT_EQ(printed, (QStringList{QStringLiteral("first\nsecond \xFF\n"), QStringLiteral("second")}));

    // Save: text or RTF by the chosen filter, whatever the name.
    QTemporaryDir dir;
    // The text file gets an .rtf name and the RTF file a .txt name, so only the chosen filter (1
    // text, 2 RTF) can decide the format.
    const QString txt = dir.filePath(QStringLiteral("pane.rtf"));
    const QString rtf = dir.filePath(QStringLiteral("pane.txt"));
    PaneSaveChoice choice{txt, 1};
    page->saveDialog = [&] { return std::optional<PaneSaveChoice>(choice); };
    action(w, "Menu_Port2Number", 1)->trigger();
    choice = {rtf, 2};
    action(w, "Menu_Port2Number", 1)->trigger();
    QFile t(txt), r(rtf);
    ASSERT_TRUE(t.open(QIODevice::ReadOnly));
    ASSERT_TRUE(r.open(QIODevice::ReadOnly));
    // The text file writes line breaks as CR LF and ÿ as the single byte FF; RTF escapes that byte
    // as \'ff.
    EXPECT_EQ(t.readAll(), QByteArray("first\r\nsecond \xFF\r\n"));
    const QByteArray rtfText = r.readAll();
    EXPECT_TRUE(rtfText.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtfText.contains("second \\'ff"));

    // A file that cannot be written is reported.
    choice = {dir.path(), 1};
    action(w, "Menu_Port2Number", 1)->trigger();
    ASSERT_EQ(w.messages.texts.size(), 1);
    EXPECT_TRUE(w.messages.texts[0].startsWith(QStringLiteral("Cannot write")));

    // Clear empties both panes and resets the counters.
    w.get<QPushButton>(QStringLiteral("Button_Clear_Term"))->click();
    EXPECT_TRUE(w.pane(1)->toPlainText().isEmpty());
    EXPECT_EQ(w.get<QLineEdit>(QStringLiteral("Text1_1"))->text(), QStringLiteral("Line: 1 of 1"));
}

TEST(TerminalChat, PrintsToAPdf)
{
    ChatWindow w;
    TerminalPage *page = w.page();
    w.showTerminal();
    w.arrive(0, QByteArray("to paper\r\n"));
    ASSERT_TRUE(w.paneShows(0, QStringLiteral("to paper\n")));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("pane.pdf"));
    page->printDialog = [&](QPrinter *printer, bool) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setCopyCount(2);
        return true;
    };
    EXPECT_TRUE(page->printPane(0));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().startsWith("%PDF"));
}

TEST(TerminalChat, SavedAndPrintedPanesKeepEveryByte)
{
    // Bytes 00h-FFh arrive in text form (control bytes shown as FFh, CR and
    // LF as they are), then lone and split line ends and no-break spaces.
    QByteArray sent;
    // All 256 byte values in order, followed by lone CR, lone LF, a CR LF split across two pieces
    // and no-break spaces.
    for (int b = 0; b < 256; ++b)
        sent += char(b);
    const QByteArray pieces[] = {sent, "\xA0 \xA0\r", "\nLF\n\nCR\r\rend\r", "\n\xA0"};
    ChatWindow w;
    TerminalPage *page = w.page();
    w.showTerminal();
    QByteArray shown;
    for (const QByteArray &piece : pieces) {
        // The expected bytes are each piece's text form, turned back into Latin-1 and joined.
        // panebytes::bytes must read the document back to exactly these, piece by piece.
        shown += terminalformat::textForm(piece).toLatin1();
        w.arrive(1, piece);
        ASSERT_TRUE(QTest::qWaitFor([&] { return panebytes::bytes(*w.pane(1)->document()) == shown; },
                                    ChatWindow::kWaitMs))
            << panebytes::bytes(*w.pane(1)->document()).toHex(' ').constData();
    }
    // The second line starts after the first LF (byte 0Ah).
    const int secondLine = w.pane(1)->document()->findBlockByNumber(1).position();
    const QByteArray fromSecondLine = shown.mid(sent.indexOf('\n') + 1);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("pane.txt"));
    QByteArray printed;
    page->printer = [&](const QTextDocument &document, QPrinter *) {
        printed = panebytes::bytes(document);
        return true;
    };
    // Filters 1 and 3 must both save the pane as exactly the shown bytes.
    for (int filter : {1, 3}) {
        page->saveDialog = [&] { return std::optional<PaneSaveChoice>({file, filter}); };
        ASSERT_TRUE(page->savePane(1)) << filter;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toHex(' '), shown.toHex(' ')) << "filter " << filter;
    }
    // Print: the whole pane, then a selection from the second line on.
    struct Print { bool selection; QByteArray expected; };
    const Print prints[] = {{false, shown}, {true, fromSecondLine}};
    // Each round clears the old selection first, so the whole-pane print really has none. The
    // selection round runs from the second line to the end.
    for (const Print &p : prints) {
        QTextCursor cursor = w.pane(1)->textCursor();
        cursor.clearSelection();
        if (p.selection) {
            cursor.setPosition(secondLine);
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        }
        w.pane(1)->setTextCursor(cursor);
        page->printDialog = [&](QPrinter *printer, bool selection) {
            printer->setPrintRange(selection ? QPrinter::Selection : QPrinter::AllPages);
            return true;
        };
        printed.clear();
        ASSERT_TRUE(page->printPane(1)) << p.selection;
        EXPECT_EQ(printed.toHex(' '), p.expected.toHex(' ')) << "selection " << p.selection;
    }
}

TEST(TerminalChat, ClicksOnPanesCountersAndClearGoToTheInputLine)
{
    ChatWindow w;
    // The window has to be shown and active before keyboard focus can move between its widgets.
    w.window->show();
    QApplication::setActiveWindow(w.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window.get()));
    w.showTerminal();
    auto *input = w.get<QLineEdit>(QStringLiteral("Text6"));
    auto *send = w.get<QPushButton>(QStringLiteral("Command6"));
    QWidget *targets[] = {w.pane(0)->viewport(), w.pane(1)->viewport(), w.get(QStringLiteral("Text1_0")),
                          w.get(QStringLiteral("Text1_1"))};
    for (QWidget *target : targets) {
        // Focus is put on the send button before each click, so passing proves the click moved it
        // to the input line.
        send->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return send->hasFocus(); }, ChatWindow::kWaitMs));
        QTest::mouseClick(target, Qt::LeftButton, {}, target->rect().center());
        EXPECT_TRUE(input->hasFocus()) << target->objectName().toStdString();
    }
    send->setFocus();
    // Clear also hands focus back to the input line.
    w.get<QPushButton>(QStringLiteral("Button_Clear_Term"))->click();
    EXPECT_TRUE(input->hasFocus());
}

TEST(TerminalChat, ScreenshotShowsBothPanesSideBySide)
{
    ChatWindow w;
    // A fixed window size makes the layout checks and the snapshot repeat from run to run.
    w.window->resize(1100, 760);
    w.window->show();
    w.showTerminal();
    w.arrive(0, QByteArray("AT+++\r\nOK\r\n"));
    ASSERT_TRUE(w.paneShows(0, QStringLiteral("AT+++\nOK\n")));
    w.get<QRadioButton>(QStringLiteral("TerminalDisplay_1"))->setChecked(true);
    w.arrive(1, QByteArray("\x01\x02 hex\r\n"));
    ASSERT_TRUE(w.paneShows(1, QStringLiteral(" 01 02 20 68 65 78 0D 0A\n")));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window.get()));
    // Port 1 on the left, Port 2 on the right, each with its counter below.
    const QRect left = w.pane(0)->geometry();
    const QRect right = w.pane(1)->geometry();
    EXPECT_LT(left.right(), right.left());
    EXPECT_EQ(left.top(), right.top());
    // The counter below Port 1's pane starts lower, in window coordinates, than the last row of
    // that pane.
    EXPECT_GT(w.get<QLineEdit>(QStringLiteral("Text1_0"))->mapTo(w.window.get(), QPoint()).y(),
              w.pane(0)->mapTo(w.window.get(), QPoint()).y() + left.height() - 1);
    // A hex line of 16 bytes fits across a pane.
    const QFontMetrics fm(w.pane(1)->font());
    // Sixteen bytes in hex form are sixteen " 00"-wide groups in the pane's font, and they must
    // fit across the viewport.
    EXPECT_GE(w.pane(1)->viewport()->width(), fm.horizontalAdvance(QStringLiteral(" 00").repeated(16)));
    // saveSnapshot writes into the folder VELTRIO_TEST_SNAPSHOTS names, or else into a temporary
    // folder that is removed.
    EXPECT_TRUE(test::saveSnapshot(w.window.get(), QStringLiteral("veltrio-terminal-page.png")));
}

} // namespace
