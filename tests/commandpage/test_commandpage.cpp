// The Command page's controls in the real window: the product's default
// set, loading and saving command-set files, the comments that follow the
// selected row, and the hex row editor reached through the keyboard.
#include "app/ui/mainwindow.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "params/hexbytes.h"
#include "support/installeddatadir.h"
#include "support/ptydevices.h"
#include "support/recordingmessages.h"
#include "support/snapshot.h"
#include "support/testutil.h"
#include "testpages/commandsetfile.h"
#include "testpages/replydump.h"
#include "testpages/ui/commandpage.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace veltrio;
using veltrio::test::child;

namespace {

/// The window shown and active, a product chosen, the Command page in front.
struct Page
{
    QTemporaryDir dir;
    test::RecordingMessages messages;
    test::PtyDevicesOnly devices;
    std::unique_ptr<MainWindow> window;

    explicit Page(int product = QM7310)
    {
        MainWindowOptions o;
        o.messages = &messages;
        o.settingsFile = test::settingsFileIn(dir);
        o.serialDevices = &devices;
        o.userName = [] { return QStringLiteral("tester"); };
        window = std::make_unique<MainWindow>(o);
        window->load();
        choose(product);
        tabs()->setCurrentIndex(MainWindow::TabCommand);
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        messages.texts.clear();
    }

    void choose(int product)
    {
        auto *list = get<QComboBox>(QStringLiteral("Combo1"));
        list->setCurrentIndex(list->findData(product));
    }
    QTabWidget *tabs() { return get<QTabWidget>(QStringLiteral("SSTab1")); }
    CommandPage *page() { return window->findChild<CommandPage *>(QStringLiteral("CommandPage")); }
    template<typename T = QLineEdit>
    T *get(const QString &name) { return child<T>(window.get(), name); }
    QLineEdit *name(int i) { return get(QStringLiteral("Text9_%1").arg(i)); }
    QLineEdit *row(int i) { return get(QStringLiteral("Text8_%1").arg(i)); }
    QLineEdit *comment() { return get(QStringLiteral("Text_Comm_Desc")); }
    QRadioButton *option(int i) { return get<QRadioButton>(QStringLiteral("Option1_%1").arg(i)); }

    /// Focus on \a box, then each key to whatever has the focus.
    void keys(QWidget *box, const QList<QPair<int, Qt::KeyboardModifiers>> &list)
    {
        box->setFocus(Qt::TabFocusReason);
        for (const auto &[key, mods] : list)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), mods);
    }

    QString write(const char *file, const QByteArray &content)
    {
        const QString path = dir.filePath(QString::fromLatin1(file));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }

    /// "Load" with \a path chosen in the open dialog.
    void load(const QString &path)
    {
        page()->openDialog = [path](const QString &, const QString &) { return path; };
        get<QPushButton>(QStringLiteral("Button_Load_ini"))->click();
    }
    void save(const QString &path)
    {
        page()->saveDialog = [path](const QString &, const QString &) { return path; };
        get<QPushButton>(QStringLiteral("Button_Save_ini"))->click();
    }
};

/// A command set's 42 lines with the given rows and comment slots filled.
QByteArray setText(const QList<QByteArray> &names, const QList<QByteArray> &comments, const QList<QByteArray> &rows)
{
    QList<QByteArray> lines;
    for (int i = 0; i < 10; ++i)
        lines << names.value(i);
    lines << "" << "" << "" << "";
    for (int i = 0; i < 14; ++i)
        lines << comments.value(i);
    for (int i = 0; i < 10; ++i)
        lines << rows.value(i);
    lines << "" << "" << "" << "";
    return lines.join("\r\n") + "\r\n";
}

TEST(CommandPageFiles, ChoosingAProductLoadsItsDefaultSet)
{
    Page p(QM7310);
    EXPECT_EQ(p.name(0)->text(), QStringLiteral("Enter AT Mode"));
    EXPECT_EQ(p.name(1)->text(), QStringLiteral("Exit AT Mode"));
    EXPECT_EQ(p.row(0)->text(), QStringLiteral("41 54 2B 2B 2B 0D   "));
    EXPECT_EQ(p.row(1)->text(), QStringLiteral("CC 41 54 4F 0D   "));
    EXPECT_EQ(p.row(2)->text(), QStringLiteral("  "));
    EXPECT_TRUE(p.option(0)->isChecked());
    EXPECT_EQ(p.comment()->text(), QStringLiteral("Enter AT command mode (AT+++ CR)"));
    p.choose(QM6490);
    EXPECT_EQ(p.name(0)->text(), QStringLiteral("Config Enter"));
    EXPECT_EQ(p.row(0)->text(), QStringLiteral("65   "));
    EXPECT_TRUE(p.messages.texts.isEmpty());
}

TEST(CommandPageFiles, ARefusedFileChangesNothing)
{
    Page p;
    const QString before = p.window->state().commIniPath;
    p.option(1)->setChecked(true);
    p.comment()->setText(QStringLiteral("typed"));
    struct Case { const char *file; QByteArray content; const char *reason; };
    const Case cases[] = {
        {"short.ini", "one\r\ntwo\r\nthree\r\nfour\r\nfive\r\n", "it ends after line 5"},
        {"bad.ini", setText({"x"}, {}, {"41 54", "zz"}), "line 30 is not a row of hexadecimal bytes"},
    };
    for (const Case &c : cases) {
        p.messages.texts.clear();
        p.load(p.write(c.file, c.content));
        ASSERT_EQ(p.messages.texts.size(), 1) << c.file;
        EXPECT_TRUE(p.messages.texts[0].startsWith(QStringLiteral("Error reading ini file.\r\n"))) << c.file;
        EXPECT_TRUE(p.messages.texts[0].contains(QLatin1String(c.reason))) << c.file;
        EXPECT_EQ(p.name(0)->text(), QStringLiteral("Enter AT Mode")) << c.file;
        EXPECT_EQ(p.row(0)->text(), QStringLiteral("41 54 2B 2B 2B 0D   ")) << c.file;
        EXPECT_TRUE(p.option(1)->isChecked()) << c.file;
        EXPECT_EQ(p.comment()->text(), QStringLiteral("typed")) << c.file;
        EXPECT_EQ(p.window->state().commIniPath, before) << c.file;
    }
    // Silently, as the product set-up loads: nothing said, nothing changed.
    p.messages.texts.clear();
    EXPECT_FALSE(p.page()->loadCommandSetFile(p.dir.filePath(QStringLiteral("short.ini")), false));
    EXPECT_TRUE(p.messages.texts.isEmpty());
}

TEST(CommandPageFiles, SaveKeepsTheCommentBeingEditedAndLoadedSlots)
{
    Page p;
    QList<QByteArray> comments(14);
    comments[0] = "zero";
    comments[10] = "ten";
    comments[11] = "eleven";
    comments[12] = "twelve";
    comments[13] = "thirteen is never read";
    const QString source = p.write("source.ini", setText({"a", "b", "c", "d"}, comments, {"cc  ff", "", "", "0d"}));
    p.load(source);
    EXPECT_EQ(p.window->state().commIniPath, source);
    EXPECT_EQ(p.row(0)->text(), QStringLiteral("CC FF   ")); // normalised
    EXPECT_EQ(p.comment()->text(), QStringLiteral("zero"));

    // The comment of row 3 is being edited when Save is pressed.
    p.option(3)->setChecked(true);
    p.comment()->setText(QStringLiteral("three, still in the box"));
    const QString target = p.dir.filePath(QStringLiteral("saved.ini"));
    p.save(target);
    EXPECT_EQ(p.window->state().commIniPath, source); // Save leaves the set's file alone
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    ASSERT_EQ(lines.size(), 44);
    auto line = [&](int n) { return lines[n - 1].chopped(1); };
    EXPECT_EQ(line(4), QByteArray("d"));
    EXPECT_EQ(line(15), QByteArray("zero"));
    EXPECT_EQ(line(18), QByteArray("three, still in the box"));
    EXPECT_EQ(line(25), QByteArray("ten"));
    EXPECT_EQ(line(27), QByteArray("twelve"));
    EXPECT_TRUE(line(28).isEmpty());
    EXPECT_EQ(line(29), QByteArray("CC FF"));
    EXPECT_EQ(line(32), QByteArray("0D"));

    // Loading it back: every comment as saved, row 0 selected.
    p.load(target);
    EXPECT_TRUE(p.option(0)->isChecked());
    EXPECT_EQ(p.comment()->text(), QStringLiteral("zero"));
    p.option(3)->setChecked(true);
    EXPECT_EQ(p.comment()->text(), QStringLiteral("three, still in the box"));
    EXPECT_EQ(p.page()->comment(11), QStringLiteral("eleven"));
    EXPECT_TRUE(p.messages.texts.isEmpty());
}

TEST(CommandPageFiles, SaveDialogStartsWhereTheUserCanWriteNeverInTheInstalledDataFolders)
{
    Page p;
    struct Dialog
    {
        QString directory, file;
    } opened, saved;
    p.page()->openDialog = [&](const QString &d, const QString &f) { opened = {d, f}; return QString(); };
    p.page()->saveDialog = [&](const QString &d, const QString &f) { saved = {d, f}; return QString(); };
    auto press = [&](const char *button) { p.get<QPushButton>(QString::fromLatin1(button))->click(); };

    // A build folder: the set's own folder beside the program, as before.
    SharedState &state = p.window->state();
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/INIFiles");
    ASSERT_EQ(state.commIniPath, state.programDir + QStringLiteral("INIFiles/QM7310_Default.ini"));
    press("Button_Save_ini");
    EXPECT_EQ(QDir(saved.directory).canonicalPath(), QDir(beside).canonicalPath());
    EXPECT_EQ(saved.file, QStringLiteral("QM7310_Default.ini"));

    // Installed: the data folders are the executable's ../share/veltrio-oem.
    // Saving starts in the user's data folder, even where the installed one
    // could be written (root); opening still starts at the set.
    {
        test::InstalledDataDir installed;
        state.programDir = installed.path();
        state.commIniPath = installed.path() + QStringLiteral("INIFiles/QM7310_Default.ini");
        press("Button_Save_ini");
        press("Button_Load_ini");
        EXPECT_TRUE(saved.directory.startsWith(installed.userDataHome())) << saved.directory.toStdString();
        EXPECT_TRUE(saved.directory.endsWith(QStringLiteral("/INIFiles"))) << saved.directory.toStdString();
        EXPECT_TRUE(QFileInfo(saved.directory).isDir());
        EXPECT_EQ(opened.directory, installed.path() + QStringLiteral("INIFiles"));
    }
    EXPECT_EQ(saved.file, QStringLiteral("QM7310_Default.ini"));
    EXPECT_TRUE(p.messages.texts.isEmpty());
}

TEST(CommandPageFiles, ALongRowIsTakenWholeOrTheFileRefused)
{
    Page p;
    // The longest row the box holds loads whole and is saved whole.
    const QByteArray longest(CommandSet::kMaxRowBytes, '\x5A');
    const QByteArray text = setText({"long"}, {}, {longest.toHex(' ').toUpper()});
    p.load(p.write("longest.ini", text));
    ASSERT_TRUE(p.messages.texts.isEmpty()) << p.messages.texts.value(0).toStdString();
    EXPECT_EQ(p.row(0)->text(), hexbytes::rowText(longest));
    // A byte typed into its empty slot would not fit: it is not taken, and
    // nothing of the row is cut.
    p.keys(p.row(0), {{Qt::Key_End, {}}, {Qt::Key_4, {}}, {Qt::Key_1, {}}});
    EXPECT_EQ(p.row(0)->text(), hexbytes::rowText(longest));
    const QString saved = p.dir.filePath(QStringLiteral("saved.ini"));
    p.save(saved);
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), text + "\r\n");

    // One byte more: the file is refused, naming the line; the page keeps its rows.
    p.messages.texts.clear();
    const QByteArray tooLong(CommandSet::kMaxRowBytes + 1, '\x5A');
    p.load(p.write("toolong.ini", setText({"cut"}, {}, {"41", tooLong.toHex(' ')})));
    ASSERT_EQ(p.messages.texts.size(), 1);
    EXPECT_TRUE(p.messages.texts[0].contains(QStringLiteral("line 30 holds 10922 bytes")))
        << p.messages.texts[0].toStdString();
    EXPECT_EQ(p.name(0)->text(), QStringLiteral("long"));
    EXPECT_EQ(p.row(0)->text(), hexbytes::rowText(longest));
}

TEST(CommandPageFiles, SaveRefusesNamesAndCommentsBeyondLatin1)
{
    Page p;
    const QString target = p.dir.filePath(QStringLiteral("saved.ini"));
    // a name typed, or the comment being edited
    struct Case { int nameRow; QString text; QString named; };
    const Case cases[] = {
        {2, QStringLiteral("Temp \u20AC"), QStringLiteral("The name of command 3 holds the character \"\u20AC\" (U+20AC)")},
        {-1, QStringLiteral("\u2264 5 V"), QStringLiteral("The comment of command 5 holds the character \"\u2264\" (U+2264)")},
    };
    for (const Case &c : cases) {
        p.messages.texts.clear();
        if (c.nameRow >= 0) {
            p.name(c.nameRow)->setText(c.text);
        } else {
            p.option(4)->setChecked(true);
            p.comment()->setText(c.text);
        }
        p.save(target);
        ASSERT_EQ(p.messages.texts.size(), 1) << c.text.toStdString();
        EXPECT_TRUE(p.messages.texts[0].contains(c.named)) << p.messages.texts[0].toStdString();
        EXPECT_FALSE(QFile::exists(target));
        // What was typed stays as typed.
        EXPECT_EQ(c.nameRow >= 0 ? p.name(c.nameRow)->text() : p.comment()->text(), c.text);
        if (c.nameRow >= 0)
            p.name(c.nameRow)->setText(QStringLiteral("Temp"));
    }
}

TEST(CommandPageRows, CommentsFollowTheSelectedRow)
{
    Page p;
    p.option(1)->setChecked(true);
    p.comment()->setText(QStringLiteral("one"));
    p.option(2)->setChecked(true);
    EXPECT_TRUE(p.comment()->text().isEmpty());
    p.comment()->setText(QStringLiteral("two"));
    // Focus in a name box selects its row.
    p.name(1)->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(p.option(1)->isChecked());
    EXPECT_EQ(p.comment()->text(), QStringLiteral("one"));
    EXPECT_EQ(p.page()->comment(2), QStringLiteral("two"));
    // Up and Down walk the name boxes, and stop at the ends.
    p.keys(p.name(0), {{Qt::Key_Up, {}}, {Qt::Key_Down, {}}, {Qt::Key_Down, {}}});
    EXPECT_EQ(QApplication::focusWidget(), p.name(2));
    EXPECT_TRUE(p.option(2)->isChecked());
    p.keys(p.name(9), {{Qt::Key_Down, {}}});
    EXPECT_EQ(QApplication::focusWidget(), p.name(9));
}

TEST(CommandPageRows, HexRowsAreTypedThroughTheEditor)
{
    Page p;
    // Typing into an empty row: each byte opens a new slot; letters go upper case.
    p.keys(p.row(3), {{Qt::Key_4, {}}, {Qt::Key_1, {}}, {Qt::Key_C, {}}, {Qt::Key_C, {}},
                      {Qt::Key_7, Qt::KeypadModifier}, {Qt::Key_Asterisk, Qt::KeypadModifier},
                      {Qt::Key_0, Qt::KeypadModifier}, {Qt::Key_G, {}}, {Qt::Key_V, Qt::ControlModifier}});
    EXPECT_EQ(p.row(3)->text(), QStringLiteral("41 CC 70   "));
    EXPECT_TRUE(p.option(3)->isChecked());
    EXPECT_EQ(p.row(3)->selectionStart(), 9);
    EXPECT_EQ(p.row(3)->selectedText(), QStringLiteral("  "));

    // Backspace takes back the second digit, a digit completes the byte again.
    p.keys(p.row(3), {{Qt::Key_End, {}}, {Qt::Key_Left, {}}, {Qt::Key_Backspace, {}}});
    EXPECT_EQ(p.row(3)->text(), QStringLiteral("41 CC 7    "));
    p.keys(p.row(3), {{Qt::Key_Backspace, {}}});
    EXPECT_EQ(p.row(3)->text(), QStringLiteral("41 CC   ")); // the second one deletes it
    EXPECT_EQ(p.row(3)->selectedText(), QStringLiteral("CC"));

    // The byte column moves with Up and Down, back to a shorter row's slot.
    p.row(4)->setText(QStringLiteral("01 02 03 04 05 06 07   "));
    p.keys(p.row(4), {{Qt::Key_End, {}}, {Qt::Key_Left, {}}, {Qt::Key_Left, {}}, {Qt::Key_Up, {}}});
    EXPECT_EQ(QApplication::focusWidget(), p.row(3));
    EXPECT_TRUE(p.option(3)->isChecked());
    EXPECT_EQ(p.row(3)->selectionStart(), 6);
    EXPECT_EQ(p.row(3)->selectedText(), QStringLiteral("  "));

    // A half-typed byte is taken back when the row is left.
    p.keys(p.row(3), {{Qt::Key_Home, {}}, {Qt::Key_9, {}}, {Qt::Key_Down, {}}});
    EXPECT_EQ(p.row(3)->text(), QStringLiteral("41 CC   "));
    EXPECT_EQ(QApplication::focusWidget(), p.row(4));
    p.keys(p.row(9), {{Qt::Key_Down, {}}});
    EXPECT_EQ(QApplication::focusWidget(), p.row(9));
}

TEST(CommandPageRows, ScreenshotShowsWholeRows)
{
    Page p;
    p.window->resize(1100, 760);
    const QByteArray sixteen = QByteArray::fromHex("000102030405060708090a0b0c0d0e0f");
    p.row(0)->setText(hexbytes::rowText(sixteen));
    p.name(0)->setText(QStringLiteral("Sixteen bytes"));
    p.comment()->setText(QStringLiteral("a row as long as a reply line"));
    auto *reply = p.get<QPlainTextEdit>(QStringLiteral("Text_Comm_Rx_0"));
    reply->setPlainText(replydump::hexDump(sixteen + QByteArray("A")));
    QCoreApplication::processEvents();
    // Names left of the rows, each name on the line of its row.
    for (int i = 0; i < CommandPage::kRows; ++i) {
        const QPoint name = p.name(i)->mapTo(p.window.get(), p.name(i)->rect().center());
        const QPoint row = p.row(i)->mapTo(p.window.get(), p.row(i)->rect().center());
        EXPECT_LT(name.x(), row.x()) << i;
        EXPECT_NEAR(name.y(), row.y(), 1) << i;
    }
    // A row of sixteen bytes shows whole, and so does a full line of a reply dump.
    const QFontMetrics fm(p.row(0)->font());
    EXPECT_GE(p.row(0)->width(), fm.horizontalAdvance(p.row(0)->text()));
    const QString dumpLine = QStringLiteral("0000 ") + QStringLiteral(" 00").repeated(16);
    EXPECT_GE(reply->viewport()->width(), QFontMetrics(reply->font()).horizontalAdvance(dumpLine));
    EXPECT_TRUE(test::saveSnapshot(p.window.get(), QStringLiteral("veltrio-command-page.png")));
}

} // namespace
