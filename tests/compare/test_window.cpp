// "Compare EE" in the real main window: the "EEPROM Compare" window and its
// report, Save as text or Rich Text Format by the filter, Print to a PDF,
// OK, the refusals, and the buttons held while a comparison runs.
#include "app/ui/mainwindow.h"
#include "base/products.h"
#include "base/ui/panefile.h"
#include "radio/eepromcompare.h"
#include "radio/ui/eedifference.h"
#include "radio/ui/configureselectors.h"
#include "radio/ui/eepromcomparecommand.h"
#include "radio/ui/eepromeditor.h"
#include "radio/ui/eeprompaneview.h"
#include "support/mainwindowharness.h"

#include "comparedata.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace veltrio;
using namespace veltrio::test;

namespace {

// Starts the main window with QM7310. It replaces the file chooser with the chosen list. Each
// compare window gets save and printer hooks that read the save and printerSetup fields, so no
// dialog opens. Messages from start-up are cleared so that tests count only their own.
struct Window : MainWindowHarness
{
    Window()
    {
        chooseProduct(QM7310);
        compare()->chooseFiles = [this] { return chosen; };
        compare()->windowCreated = [this](EeDifference *w) {
            w->chooseSaveFile = [this]() -> std::optional<PaneSaveChoice> { return save; };
            // With no printerSetup the hook returns false, the same as Cancel in the printer
            // dialog.
            w->choosePrinter = [this](QPrinter *printer) { return printerSetup ? printerSetup(printer) : false; };
        };
        messages.texts.clear();
    }

    // Both the command and the compare window are found by object name.
    EepromCompareCommand *compare()
    {
        return window->findChild<EepromCompareCommand *>(QStringLiteral("EepromCompare"));
    }
    EeDifference *dialog() { return window->findChild<EeDifference *>(QStringLiteral("EEDifference")); }
    QPushButton *compareButton() { return child<QPushButton>(window.get(), QStringLiteral("Button_CompareEEPROM_1")); }

    /// "Compare EE" with \a files chosen; true when a report was written.
    bool run(const QStringList &files)
    {
        chosen = files;
        QSignalSpy done(compare(), &EepromCompareCommand::finished);
        compareButton()->click();
        // finished may already have been emitted during click, as on Cancel or a refusal. The spy
        // is checked before waiting, and the wait is only for a comparison that goes on from the
        // event loop.
        if (done.isEmpty() && !done.wait(5000))
            return false;
        // The first argument of finished says whether a report was written.
        return done.first().first().toBool();
    }
    QString reportText()
    {
        // toPlainText separates lines with '\n'; CRLF makes the text match the golden files.
        return dialog()->report()->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    }

    // What the file chooser returns; an empty list acts as Cancel.
    QStringList chosen;
    // The save choice each Save gets; no value means Cancel.
    std::optional<PaneSaveChoice> save;
    std::function<bool(QPrinter *)> printerSetup;
};

} // namespace

// The window is not modal and the main window stays enabled. The report equals the golden text,
// the status is idle and no message appears.
TEST(CompareWindow, ShowsTheReportBesideAUsableMainWindow)
{
    Window w;
    ASSERT_TRUE(w.run({dataFile("module_a.ee"), dataFile("module_b.txt"), dataFile("module_c.ee")}));
    EeDifference *d = w.dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("EEPROM Compare"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_TRUE(w.window->isEnabled());
    EXPECT_EQ(w.reportText().toLatin1(), golden("three_files.txt"));
    EXPECT_EQ(w.window->activityText(), QStringLiteral("Communications Idle"));
    EXPECT_TRUE(w.messages.texts.isEmpty());

    // The header's captions and file names are bold, nothing else is.
    QStringList bold;
    // Every fragment of every block is checked; a fragment counts as bold when its weight is at
    // least QFont::Bold.
    for (QTextBlock b = d->report()->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().fontWeight() >= QFont::Bold)
                bold << it.fragment().text();
        }
    }
    EXPECT_EQ(bold, (QStringList{QStringLiteral("Address:"), QStringLiteral("Description:"), QStringLiteral("Summary:"),
                                 QStringLiteral("module_a.ee"), QStringLiteral("module_b.txt"),
                                 QStringLiteral("module_c.ee")}));

    // A new comparison reuses the window and replaces its report.
    ASSERT_TRUE(w.run({dataFile("module_a.ee"), dataFile("module_b.txt")}));
    // The same window object is reused, not a new one.
    EXPECT_EQ(w.dialog(), d);
    EXPECT_EQ(w.reportText().toLatin1(), golden("two_files.txt"));

    // OK closes and discards it.
    child<QPushButton>(d, QStringLiteral("Button_CompareEEPROM"))->click();
    EXPECT_FALSE(d->isVisible());
    // The window is removed later from the event loop, so dialog() turns null only after waiting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.dialog() == nullptr; }, 2000));
}

// The filter index, not the extension, picks the format. Filters 1 and 3 write plain text equal to
// the golden file, and filter 2 writes RTF, even to "report2.txt". In the RTF, captions and names
// are bold groups, and data rows are not.
TEST(CompareWindow, SavesPlainTextOrRtfByTheFilterChosen)
{
    Window w;
    ASSERT_TRUE(w.run({dataFile("module_a.ee"), dataFile("module_b.txt")}));
    const struct
    {
        const char *name;
        int filter;
        bool rtf;
    } cases[] = {{"report.txt", 1, false}, {"report2.txt", 2, true}, {"report.rtf", 3, false}};
    for (const auto &c : cases) {
        const QString path = w.dir.filePath(QString::fromLatin1(c.name));
        w.save = PaneSaveChoice{path, c.filter};
        child<QPushButton>(w.dialog(), QStringLiteral("Command2"))->click();
        const QByteArray saved = fileBytes(path);
        if (c.rtf) {
            EXPECT_TRUE(saved.startsWith("{\\rtf1")) << c.name;
            EXPECT_TRUE(saved.contains("{\\b\\cf0 Address:}")) << saved.left(400).constData();
            EXPECT_TRUE(saved.contains("{\\b\\cf0 module_b.txt}")) << c.name;
            EXPECT_FALSE(saved.contains("{\\b\\cf0 00")) << c.name;
            EXPECT_TRUE(saved.contains("Interface Baud Rate Lo     (1)=3F,(1)=D1")) << c.name;
        } else {
            EXPECT_EQ(saved, golden("two_files.txt")) << c.name;
        }
    }
    // Cancel writes nothing.
    w.save.reset();
    child<QPushButton>(w.dialog(), QStringLiteral("Command2"))->click();
    EXPECT_TRUE(w.messages.texts.isEmpty());
}

// The report is filled directly here, a header run then text. All 256 byte values must come
// through filters 1 and 3 unchanged. The bytes are compared as hex so that a failure prints
// readable text.
TEST(CompareWindow, SavesKeepEveryByteOfTheReport)
{
    // Every byte value, and the file names of a comparison with a no-break
    // space in them, come out of both text filters as they stand.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    RecordingMessages messages;
    EeDifference report(messages);
    report.startReport({{QStringLiteral("Address:"), true}, {QString::fromLatin1(all), false}});
    report.appendText(QStringLiteral("\r\n") + QString::fromLatin1(all) + QStringLiteral("\r\n"));
    report.finishReport();
    QTemporaryDir dir;
    for (int filter : {1, 3}) {
        const QString path = dir.filePath(QStringLiteral("report%1.txt").arg(filter));
        report.chooseSaveFile = [&] { return std::optional<PaneSaveChoice>({path, filter}); };
        ASSERT_TRUE(report.saveToFile()) << filter;
        EXPECT_EQ(fileBytes(path).toHex(' '), ("Address:" + all + "\r\n" + all + "\r\n").toHex(' ')) << filter;
    }

    Window w;
    // File names with a no-break space (U+00A0). In the plain-text save, each comes out as the
    // single byte 0xA0 in place of the golden file's underscore.
    const QString a = w.dir.filePath(QStringLiteral("module\u00A0a.ee"));
    const QString b = w.dir.filePath(QStringLiteral("module\u00A0b.txt"));
    ASSERT_TRUE(QFile::copy(dataFile("module_a.ee"), a));
    ASSERT_TRUE(QFile::copy(dataFile("module_b.txt"), b));
    ASSERT_TRUE(w.run({a, b}));
    const QString path = w.dir.filePath(QStringLiteral("nbsp.txt"));
    w.save = PaneSaveChoice{path, 1};
    child<QPushButton>(w.dialog(), QStringLiteral("Command2"))->click();
    QByteArray expected = golden("two_files.txt");
    expected.replace("module_a.ee", "module\xA0" "a.ee").replace("module_b.txt", "module\xA0" "b.txt");
    EXPECT_EQ(fileBytes(path), expected);
}

TEST(CompareWindow, NamesBeyondLatin1SaveAsUtf8Text)
{
    // The report is text the program wrote: a file name beyond Latin-1 does
    // not stop its text save. The whole file is then UTF-8 (the Latin-1 "é"
    // of the other name too), so every name reads back as it was shown; RTF
    // writes the names as Unicode characters.
    Window w;
    // "module" in Cyrillic letters
    const QString nameA = QStringLiteral("\u043C\u043E\u0434\u0443\u043B\u044C_a.ee");
    const QString nameB = QStringLiteral("modul\u00E9_b.txt");
    ASSERT_TRUE(QFile::copy(dataFile("module_a.ee"), w.dir.filePath(nameA)));
    ASSERT_TRUE(QFile::copy(dataFile("module_b.txt"), w.dir.filePath(nameB)));
    ASSERT_TRUE(w.run({w.dir.filePath(nameA), w.dir.filePath(nameB)}));
    QByteArray expected = golden("two_files.txt");
    // Both names go in as UTF-8, so the Latin-1 "é" becomes two bytes as well.
    expected.replace("module_a.ee", nameA.toUtf8()).replace("module_b.txt", nameB.toUtf8());
    EXPECT_EQ(w.reportText().toUtf8(), expected);
    for (int filter : {1, 3}) {
        const QString path = w.dir.filePath(QStringLiteral("names%1.txt").arg(filter));
        w.save = PaneSaveChoice{path, filter};
        child<QPushButton>(w.dialog(), QStringLiteral("Command2"))->click();
        EXPECT_EQ(fileBytes(path), expected) << filter;
    }
    const QString rtf = w.dir.filePath(QStringLiteral("names.rtf"));
    w.save = PaneSaveChoice{rtf, 2};
    child<QPushButton>(w.dialog(), QStringLiteral("Command2"))->click();
    EXPECT_TRUE(fileBytes(rtf).contains("{\\b\\cf0 \\u1084?\\u1086?\\u1076?\\u1091?\\u1083?\\u1100?_a.ee}"))
        << fileBytes(rtf).left(600).constData();
    EXPECT_TRUE(fileBytes(rtf).contains("{\\b\\cf0 modul\\'e9_b.txt}"));
    EXPECT_TRUE(w.messages.texts.isEmpty()) << w.messages.texts.join(QLatin1Char('|')).toStdString();
}

// Pages are counted from "/Type /Page" followed by a newline, ">>" or a space, which leaves out
// "/Type /Pages". Three copies must give exactly three times the pages of one.
TEST(CompareWindow, PrintsEachCopyOnceThroughThePrinter)
{
    Window w;
    ASSERT_TRUE(w.run({dataFile("module_a.ee"), dataFile("module_b.txt"), dataFile("module_c.ee")}));
    auto pages = [](const QByteArray &pdf) {
        return pdf.count("/Type /Page\n") + pdf.count("/Type /Page>>") + pdf.count("/Type /Page ");
    };
    int onePage = 0;
    for (int copies : {1, 3}) {
        const QString path = w.dir.filePath(QStringLiteral("report%1.pdf").arg(copies));
        w.printerSetup = [&](QPrinter *printer) {
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(path);
            printer->setCopyCount(copies);
            return true;
        };
        child<QPushButton>(w.dialog(), QStringLiteral("Command1"))->click();
        const QByteArray pdf = fileBytes(path);
        ASSERT_TRUE(pdf.startsWith("%PDF")) << copies;
        if (copies == 1)
            onePage = int(pages(pdf));
        else
            EXPECT_EQ(pages(pdf), 3 * onePage);
    }
    EXPECT_GE(onePage, 1);
    // Cancel in the printer dialog prints nothing and says nothing.
    w.printerSetup = nullptr;
    child<QPushButton>(w.dialog(), QStringLiteral("Command1"))->click();
    EXPECT_TRUE(w.messages.texts.isEmpty());
}

TEST(CompareWindow, RefusalsNameTheFileAndLeaveNoHalfReport)
{
    Window w;
    // Cancel: nothing, not even a message.
    EXPECT_FALSE(w.run({}));
    EXPECT_TRUE(w.messages.texts.isEmpty());
    EXPECT_EQ(w.dialog(), nullptr);
    EXPECT_EQ(w.window->activityText(), QStringLiteral("Communications Idle"));

    // One file: a message, no window.
    EXPECT_FALSE(w.run({dataFile("module_a.ee")}));
    ASSERT_EQ(w.messages.texts.size(), 1);
    EXPECT_TRUE(w.messages.texts.first().startsWith(QStringLiteral("Choose at least two files")));
    EXPECT_EQ(w.dialog(), nullptr);

    // A good report first; a failing comparison leaves it as it was.
    ASSERT_TRUE(w.run({dataFile("module_a.ee"), dataFile("module_b.txt")}));
    // The bad file sits between two good ones. There must be exactly one message, naming that
    // file. The earlier report stays as it was, the status is idle and the button is enabled
    // again.
    for (const char *bad : {"broken.ee", "missing.txt"}) {
        w.messages.texts.clear();
        EXPECT_FALSE(w.run({dataFile("module_c.ee"), dataFile(bad), dataFile("module_a.ee")})) << bad;
        ASSERT_EQ(w.messages.texts.size(), 1) << bad;
        EXPECT_TRUE(w.messages.texts.first().contains(QDir::toNativeSeparators(dataFile(bad))))
            << w.messages.texts.first().toStdString();
        EXPECT_EQ(w.reportText().toLatin1(), golden("two_files.txt")) << bad;
        EXPECT_EQ(w.window->activityText(), QStringLiteral("Communications Idle")) << bad;
        EXPECT_TRUE(w.compareButton()->isEnabled()) << bad;
    }
}

// The editor pane has byte 0x42 selected before the comparison starts.
TEST(CompareWindow, AFailedComparisonGivesTheEditorPaneItsByteBack)
{
    Window w;
    EepromEditor &editor = w.window->eepromEditor();
    editor.image().setHasImage(true);
    editor.buildEditorPane();
    w.window->configureSelectors().showEditorView(true);
    ASSERT_TRUE(editor.editorViewShown());
    editor.selectEditorByte(0x42);
    auto *pane = w.get<EepromPaneView>(QStringLiteral("EE_Editor_Text_3"));
    const QTextCursor selected = pane->textCursor();
    ASSERT_TRUE(selected.hasSelection());

    // The user clicks elsewhere in the pane, then a comparison fails: the
    // byte the editor had selected is selected again.
    for (const QStringList &files : {QStringList{dataFile("module_a.ee")},
                                     QStringList{dataFile("module_a.ee"), dataFile("broken.ee")}}) {
        // Moving the cursor to 0 clears the selection, so only the restore after the failure can
        // bring it back.
        QTextCursor moved = pane->textCursor();
        moved.setPosition(0);
        pane->setTextCursor(moved);
        // Both ways of failing are covered: a single file, refused before any reading, and a
        // broken file found while reading.
        EXPECT_FALSE(w.run(files));
        EXPECT_EQ(pane->textCursor().selectionStart(), selected.selectionStart()) << files.size();
        EXPECT_EQ(pane->textCursor().selectionEnd(), selected.selectionEnd()) << files.size();
        EXPECT_EQ(editor.pane().selectedAddress(), 0x42);
    }
}

// After the click, finished has not yet been emitted, because the comparison goes on from the
// event loop. Meanwhile the compare buttons on all three pages and the report window's three
// buttons are disabled.
TEST(CompareWindow, ItsTriggersWaitWhileAComparisonRuns)
{
    Window w;
    ASSERT_TRUE(w.run({dataFile("module_a.ee"), dataFile("module_b.txt")}));
    EeDifference *d = w.dialog();
    QSignalSpy done(w.compare(), &EepromCompareCommand::finished);
    w.chosen = {dataFile("module_a.ee"), dataFile("module_c.ee")};
    w.compareButton()->click();
    ASSERT_TRUE(done.isEmpty());
    // The rest runs from the event loop; meanwhile nothing starts it again.
    EXPECT_TRUE(w.compare()->isRunning());
    for (int page = 0; page < 3; ++page)
        EXPECT_FALSE(
            child<QPushButton>(w.window.get(), QStringLiteral("Button_CompareEEPROM_%1").arg(page))->isEnabled());
    for (const char *b : {"Command1", "Command2", "Button_CompareEEPROM"})
        EXPECT_FALSE(child<QPushButton>(d, QString::fromLatin1(b))->isEnabled()) << b;
    // A direct call while one is running is refused: finished is emitted once in all.
    w.compare()->compare(); // refused while running
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(done.size(), 1);
    for (int page = 0; page < 3; ++page)
        EXPECT_TRUE(
            child<QPushButton>(w.window.get(), QStringLiteral("Button_CompareEEPROM_%1").arg(page))->isEnabled());
    for (const char *b : {"Command1", "Command2", "Button_CompareEEPROM"})
        EXPECT_TRUE(child<QPushButton>(d, QString::fromLatin1(b))->isEnabled()) << b;
}

TEST(CompareWindow, ClosingTheWindowWhileItFillsEndsTheComparison)
{
    Window w;
    w.chosen = {dataFile("module_a.ee"), dataFile("module_b.txt")};
    QSignalSpy done(w.compare(), &EepromCompareCommand::finished);
    // Reading the files may take several slices, and the rows may all fit in
    // one: close the window the moment the report starts, before any row.
    int endedBeforeTheClose = -1;
    // The handler runs when the report starts. It records how many times finished was emitted so
    // far, which must be 0, then closes the window before any row is written.
    QObject::connect(w.compare(), &EepromCompareCommand::reportStarted, w.compare(), [&] {
        ASSERT_NE(w.dialog(), nullptr);
        EXPECT_TRUE(w.dialog()->isVisible());
        endedBeforeTheClose = int(done.size());
        w.dialog()->close();
    });
    w.compareButton()->click();
    ASSERT_TRUE(done.wait(5000));
    EXPECT_EQ(endedBeforeTheClose, 0);
    ASSERT_EQ(done.size(), 1);
    // Closing the window ends the comparison with finished(false). The window is then removed, the
    // button enabled again and the status idle.
    EXPECT_FALSE(done.first().first().toBool());
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.dialog() == nullptr; }, 2000));
    EXPECT_TRUE(w.compareButton()->isEnabled());
    EXPECT_EQ(w.window->activityText(), QStringLiteral("Communications Idle"));
}

TEST(CompareWindow, TheReportFillsTheWindowAndTheButtonsKeepTheirCorner)
{
    Window w;
    ASSERT_TRUE(w.run({dataFile("module_a.ee"), dataFile("module_b.txt")}));
    EeDifference *d = w.dialog();
    auto *ok = child<QPushButton>(d, QStringLiteral("Button_CompareEEPROM"));
    auto *save = child<QPushButton>(d, QStringLiteral("Command2"));
    auto *print = child<QPushButton>(d, QStringLiteral("Command1"));
    // At a small size and a large one, the report takes nearly the full width and ends above the
    // buttons. The buttons sit in one row at the bottom right, in the order Save, Print, OK.
    for (QSize size : {QSize(520, 240), QSize(900, 600)}) {
        d->resize(size);
        QApplication::processEvents();
        const QRect text = d->report()->geometry();
        // The report takes the room the buttons leave; the buttons sit in a
        // row at the bottom right, Save, Print, OK.
        EXPECT_GT(text.width(), size.width() - 40) << size.width();
        EXPECT_GT(ok->geometry().right(), size.width() - 30) << size.width();
        EXPECT_GT(ok->geometry().bottom(), size.height() - 30) << size.width();
        EXPECT_LT(text.bottom(), ok->geometry().top());
        EXPECT_LT(save->geometry().right(), print->geometry().left());
        EXPECT_LT(print->geometry().right(), ok->geometry().left());
        EXPECT_EQ(save->geometry().top(), ok->geometry().top());
    }
}

TEST(CompareWindow, ClosingTheOldReportWhileTheFilesAreReadShowsTheNewOne)
{
    Window w;
    const QStringList files{dataFile("module_a.ee"), dataFile("module_b.txt")};
    ASSERT_TRUE(w.run(files));
    QPointer<EeDifference> old = w.dialog();
    // The user closes the last report between two slices of reading: the
    // window is going, so the new report needs one of its own.
    const auto showActivity = w.compare()->activity;
    // Wraps the activity callback: on a "Files Read" status, it closes the previous window while
    // it is still visible. It then passes the text on to the saved callback, so the status still
    // shows.
    w.compare()->activity = [&](const QString &text) {
        if (text.startsWith(QStringLiteral("Files Read")) && old && old->isVisible())
            old->close();
        showActivity(text);
    };
    ASSERT_TRUE(w.run(files));
    // The old window is destroyed, and the comparison opens a new visible one with the full
    // report.
    EXPECT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 2000));
    ASSERT_NE(w.dialog(), nullptr);
    EXPECT_TRUE(w.dialog()->isVisible());
    EXPECT_EQ(w.reportText().toLatin1(), golden("two_files.txt"));
    EXPECT_TRUE(w.compareButton()->isEnabled());
}
