// The Range Test page's own controls: its number boxes, the timed-test
// length, the test types, the views, the files it loads and the panes it
// saves.
#include "apimodules.h"
#include "rangerig.h"

#include "support/testutil.h"

#include "base/ui/panebytes.h"
#include "testpages/ui/rangepaneview.h"
#include "testpages/ui/rangetestpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

using namespace veltrio;
using namespace veltrio::test;

namespace {

struct Page
{
    SharedState state;
    RangeLink link;
    RecordingMessages messages;
    RangeTestPage page;
    QTemporaryDir dir;

    Page()
    {
        state.productIndex = QM7310;
        state.stopRequested.turnOn();
        state.programDir = dir.path() + QLatin1Char('/');
        page.attach({&state, &link, &messages, nullptr, {}});
        child<QRadioButton>(&page, QStringLiteral("TerminalDisplay_2"))->setChecked(true); // "ASCII" as set up
        page.resize(1100, 800);
        page.show();
        page.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&page));
        leave(); // no box holds the focus to begin with
    }
    template<typename T = QWidget>
    T *get(const char *name) { return child<T>(&page, QString::fromLatin1(name)); }
    void enter(QWidget *w)
    {
        w->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    void leave()
    {
        get<QPushButton>("Button_Clear")->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }
    QString write(const char *name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size());
        return path;
    }
};

} // namespace

TEST(RangePage, NumberBoxesTable)
{
    Page p;
    struct Case
    {
        const char *box;
        const char *before;
        const char *typed;
        const char *left; ///< the box's text once the focus has left it
        const char *message;
    };
    const Case cases[] = {
        {"Text2", "64", "12345", "1234", nullptr},
        {"Text2", "64", "0", "64", "Packet Size has a minimum value of 1 and a maximum value of 9999."},
        {"Text2", "64", "007", "7", nullptr},
        {"Text2", "64", "1x2", "12", nullptr},
        {"Text3", "1000", "10000", "1000", "Rx Timeout has a minimum value of 1 and a maximum value of 9999."},
        {"Text3", "1000", "9999", "9999", nullptr},
        {"Text5", "10", "0", "0", nullptr},
        {"Text5", "10", "99999", "99999", nullptr},
        {"Text5", "10", "", "10", nullptr},                 // left empty: the old text
        {"Text4_1", "5", "1000000", "100000", nullptr},     // six characters at most
        {"Text4_1", "5", "0", "5", "Number of Runs has a minimum value of 1 and a maximum value of 999999."},
    };
    for (const Case &c : cases) {
        auto *box = p.get<QLineEdit>(c.box);
        box->setText(QString::fromLatin1(c.before));
        p.messages.texts.clear();
        p.enter(box);
        EXPECT_TRUE(box->hasSelectedText() || box->text().isEmpty()) << c.box;
        box->clear();
        QTest::keyClicks(box, QString::fromLatin1(c.typed));
        p.leave();
        EXPECT_EQ(box->text(), QString::fromLatin1(c.left)) << c.box << " typed " << c.typed;
        EXPECT_EQ(p.messages.texts, c.message ? QStringList{QString::fromLatin1(c.message)} : QStringList())
            << c.box << " typed " << c.typed;
    }
    // Esc puts back what the box held when it got the focus.
    auto *size = p.get<QLineEdit>("Text2");
    size->setText(QStringLiteral("64"));
    p.enter(size);
    QTest::keyClicks(size, QStringLiteral("99"));
    QTest::keyClick(size, Qt::Key_Escape);
    EXPECT_EQ(size->text(), QStringLiteral("64"));
    p.leave();
    // A pasted text that is no number does not get in.
    p.enter(size);
    size->selectAll();
    size->insert(QStringLiteral("a1"));
    EXPECT_EQ(size->text(), QStringLiteral("64"));
}

TEST(RangePage, TimedLengthBoxes)
{
    Page p;
    auto *seconds = p.get<QLineEdit>("Text4_0");
    QLineEdit *field[3] = {p.get<QLineEdit>("Label_TimedTest_0"), p.get<QLineEdit>("Label_TimedTest_1"),
                           p.get<QLineEdit>("Label_TimedTest_2")};
    // A length from the settings shows normalised.
    seconds->setText(QStringLiteral("5400"));
    EXPECT_EQ(field[0]->text() + field[1]->text() + field[2]->text(), QStringLiteral("013000"));

    seconds->setText(QStringLiteral("0"));
    p.enter(field[0]);
    field[0]->selectAll();
    QTest::keyClicks(field[0], QStringLiteral("2x"));
    p.enter(field[1]);
    EXPECT_EQ(field[0]->text(), QStringLiteral("02"));
    EXPECT_EQ(seconds->text(), QStringLiteral("7200"));
    field[1]->selectAll();
    QTest::keyClicks(field[1], QStringLiteral("75"));
    p.leave();
    EXPECT_EQ(seconds->text(), QStringLiteral("11700")); // 2 h 75 min
    EXPECT_EQ(field[0]->text() + QLatin1Char(':') + field[1]->text() + QLatin1Char(':') + field[2]->text(),
              QStringLiteral("03:15:00"));
    // Emptied: what it held when it got the focus.
    p.enter(field[2]);
    field[2]->setText(QStringLiteral("7"));
    p.leave();
    p.enter(field[2]);
    field[2]->clear();
    p.leave();
    EXPECT_EQ(field[2]->text(), QStringLiteral("07"));
    // Left and Right on release move between the three.
    p.enter(field[1]);
    QTest::keyRelease(field[1], Qt::Key_Right);
    QCoreApplication::processEvents();
    EXPECT_TRUE(field[2]->hasFocus());
    QTest::keyRelease(field[2], Qt::Key_Right);
    EXPECT_TRUE(field[2]->hasFocus());
    QTest::keyRelease(field[2], Qt::Key_Left);
    QTest::keyRelease(field[1], Qt::Key_Left);
    QCoreApplication::processEvents();
    EXPECT_TRUE(field[0]->hasFocus());
}

TEST(RangePage, TestTypeColoursAndCaption)
{
    Page p;
    auto grey = [](QWidget *w) {
        return w->palette().color(QPalette::WindowText) == QApplication::palette().color(QPalette::Disabled,
                                                                                         QPalette::WindowText);
    };
    auto *caption = p.get<QLabel>("Label43_13");
    p.get<QRadioButton>("TestType_Option_2")->setChecked(true);
    EXPECT_EQ(caption->text(), QStringLiteral("Runs Remaining:"));
    EXPECT_FALSE(grey(caption));
    EXPECT_FALSE(grey(p.get("Text4_1")));
    EXPECT_TRUE(grey(p.get("Label_TimedTest_0")));
    p.get<QRadioButton>("TestType_Option_1")->setChecked(true);
    EXPECT_EQ(caption->text(), QStringLiteral("Time Remaining:"));
    EXPECT_TRUE(grey(p.get("Text4_1")));
    EXPECT_FALSE(grey(p.get("Label_TimedTest_0")));
    EXPECT_FALSE(grey(p.get("Label_TimedTest_3")));
    for (const char *other : {"TestType_Option_0", "TestType_Option_3", "TestType_Option_4"}) {
        p.get<QRadioButton>(other)->setChecked(true);
        EXPECT_TRUE(grey(caption)) << other;
        EXPECT_TRUE(grey(p.get("Label13"))) << other;
        EXPECT_TRUE(grey(p.get("Label_TimedTest_2"))) << other;
        EXPECT_EQ(caption->text(), QStringLiteral("Time Remaining:")) << other; // unchanged
    }
}

TEST(RangePage, ViewsAndSources)
{
    Page p;
    auto shown = [&p](const char *base) {
        return p.get(QString::fromLatin1(base).append(QStringLiteral("_0")).toLatin1().constData())->isVisible()
            && p.get(QString::fromLatin1(base).append(QStringLiteral("_1")).toLatin1().constData())->isVisible();
    };
    auto hidden = [&p](const char *base) {
        return !p.get(QString::fromLatin1(base).append(QStringLiteral("_0")).toLatin1().constData())->isVisible()
            && !p.get(QString::fromLatin1(base).append(QStringLiteral("_1")).toLatin1().constData())->isVisible();
    };
    p.get<QRadioButton>("Option_TXSelection_0")->setChecked(true);
    p.get<QRadioButton>("Option_Port1View_1")->setChecked(true);
    EXPECT_TRUE(shown("Ping_Terminal"));
    EXPECT_TRUE(hidden("Ping_TXTerminal"));
    EXPECT_TRUE(hidden("Ping_TXTerminalGenerate"));

    p.get<QRadioButton>("Option_Port1View_0")->setChecked(true);
    EXPECT_TRUE(hidden("Ping_Terminal"));
    EXPECT_TRUE(shown("Ping_TXTerminalGenerate"));

    p.get<QRadioButton>("Option_TXSelection_1")->setChecked(true);
    EXPECT_TRUE(shown("Ping_TXTerminal"));
    EXPECT_TRUE(hidden("Ping_TXTerminalGenerate"));

    // "Create Data" fills both panes and shows them, even from the receive view.
    p.get<QRadioButton>("Option_Port1View_1")->setChecked(true);
    p.get<QLineEdit>("Text2")->setText(QStringLiteral("12"));
    p.get<QPushButton>("Button_Generate_Data")->click();
    EXPECT_TRUE(p.get<QRadioButton>("Option_TXSelection_0")->isChecked());
    EXPECT_TRUE(shown("Ping_TXTerminalGenerate"));
    EXPECT_TRUE(hidden("Ping_Terminal"));
    EXPECT_EQ(p.get<QPlainTextEdit>("Ping_TXTerminalGenerate_1")->toPlainText(), QStringLiteral("0123456789AB"));
}

TEST(RangePage, PingFilesAndScripts)
{
    Page p;
    auto *label = p.get<QLabel>("Label_filename");
    const QString ping = p.write("Small.txt", "AB\r\nC?\r\n");
    p.page.loadPingFile(ping, true);
    EXPECT_EQ(label->text(), QStringLiteral("&Filename:  Small.txt"));
    EXPECT_EQ(p.page.engine()->txData(0), QByteArray("ABC?"));
    EXPECT_EQ(p.page.engine()->rxPattern(1), QByteArray("ABC[?]"));
    EXPECT_EQ(p.get<QPlainTextEdit>("Ping_TXTerminal_1")->toPlainText(), QStringLiteral("ABC?"));

    // A file that cannot be read changes nothing, and says so only when asked to.
    p.page.loadPingFile(p.dir.filePath(QStringLiteral("missing.txt")), false);
    EXPECT_TRUE(p.messages.texts.isEmpty());
    p.page.loadPingFile(p.dir.filePath(QStringLiteral("missing.txt")), true);
    EXPECT_EQ(p.messages.texts, QStringList{QStringLiteral("Error reading ping file.")});
    EXPECT_EQ(p.page.engine()->txData(0), QByteArray("ABC?"));
    EXPECT_EQ(label->text(), QStringLiteral("&Filename:  Small.txt"));

    // A name ending in "RTC" is a script; the ping data stay as they are.
    p.messages.texts.clear();
    const QString script = p.write("test.RTC", "header\r\n*S1 0\r\n41 42\r\n*\r\n");
    p.page.loadPingFile(script, true);
    EXPECT_EQ(p.page.engine()->script().size(), 1);
    EXPECT_EQ(p.page.engine()->txData(0), QByteArray("ABC?"));
    EXPECT_EQ(label->text(), QStringLiteral("&Filename:  test.RTC"));
    EXPECT_EQ(p.get<QPlainTextEdit>("Ping_TXTerminal_0")->toPlainText(), QStringLiteral("header\n*S1 0\n41 42\n*\n"));
    EXPECT_TRUE(p.get<QPlainTextEdit>("Ping_TXTerminal_1")->toPlainText().isEmpty());

    // A script with a bad value is refused whole, naming its line; nothing of
    // it runs, and the script loaded before stays.
    const QString bad = p.write("bad.rtc", "header\r\n*S1 0\r\n41 42\r\n*\r\n*D -1\r\n");
    EXPECT_FALSE(p.page.loadPingFile(bad, true));
    ASSERT_EQ(p.messages.texts.size(), 1);
    EXPECT_TRUE(p.messages.texts[0].startsWith(QStringLiteral("Line 5 of bad.rtc: "))) << p.messages.texts[0].toStdString();
    ASSERT_EQ(p.page.engine()->script().size(), 1);
    EXPECT_EQ(p.page.engine()->script()[0].data, QByteArray("AB"));
    EXPECT_EQ(label->text(), QStringLiteral("&Filename:  test.RTC"));
    EXPECT_EQ(p.get<QPlainTextEdit>("Ping_TXTerminal_0")->toPlainText(), QStringLiteral("header\n*S1 0\n41 42\n*\n"));
    // ... and silently so at start-up.
    p.messages.texts.clear();
    p.page.loadPingFile(bad, false);
    EXPECT_TRUE(p.messages.texts.isEmpty());
}

TEST(RangePage, LoadButtonUsesTheDialogAndCancelChangesNothing)
{
    Page p;
    const QString ping = p.write("Big.txt", "XYZ");
    p.state.pingFilePath = p.dir.filePath(QStringLiteral("old.rtc"));
    QString askedFolder, askedName;
    int askedFilter = 0;
    p.page.chooseLoadFile = [&](const QString &folder, const QString &name, int filter) {
        askedFolder = folder;
        askedName = name;
        askedFilter = filter;
        return QString();
    };
    p.get<QPushButton>("Button_Load")->click();
    EXPECT_EQ(askedFolder, p.dir.path());
    EXPECT_EQ(askedName, QStringLiteral("old.rtc"));
    EXPECT_EQ(askedFilter, 2);
    EXPECT_EQ(p.state.pingFilePath, p.dir.filePath(QStringLiteral("old.rtc")));

    p.page.chooseLoadFile = [&](const QString &, const QString &, int) { return ping; };
    p.get<QRadioButton>("Option_Port1View_1")->setChecked(true);
    p.get<QPushButton>("Button_Load")->click();
    EXPECT_EQ(p.state.pingFilePath, ping);
    EXPECT_EQ(p.page.engine()->txData(1), QByteArray("XYZ"));
    EXPECT_TRUE(p.get<QRadioButton>("Option_TXSelection_1")->isChecked());
    EXPECT_TRUE(p.get("Ping_TXTerminal_0")->isVisible());
    // An empty path loads the file last chosen in the dialog.
    p.page.loadPingFile(QString(), true);
    EXPECT_EQ(p.page.engine()->txData(0), QByteArray("XYZ"));
}

TEST(RangePage, RefusedFileChangesNothingAndSaysWhy)
{
    // Through the Load button: a file refused leaves the script, the path,
    // the file name, the panes and the data source as they were.
    enum class Kind { File, Missing, Folder };
    struct Case
    {
        const char *name;
        const char *file;
        Kind kind;
        QByteArray bytes;
        const char *message; ///< how the message starts; %1 the system's reason, and then all of it
    };
    const Case cases[] = {
        {"script with a bad value", "bad.rtc", Kind::File, "header\r\n*D -1\r\n", "Line 2 of bad.rtc: "},
        {"script over 4 MiB", "big.rtc", Kind::File, QByteArray(4 * 1024 * 1024 + 1, 'x'),
         "big.rtc was not loaded: it is larger than 4 MiB (4,194,304 bytes), the most a script may hold."},
        {"ping file over 1 MiB", "big.txt", Kind::File, QByteArray(1024 * 1024 + 1, 'x'),
         "big.txt was not loaded: it is larger than 1 MiB (1,048,576 bytes), the most a ping file may hold."},
        // A script that cannot be read says so, names itself and says why
        // (a folder fails to open for root too); a ping file keeps its text.
        {"script that does not exist", "missing.rtc", Kind::Missing, {},
         "The script missing.rtc could not be read: %1.\r\nThe script was not loaded."},
        {"script that is a folder", "folder.rtc", Kind::Folder, {},
         "The script folder.rtc could not be read: %1.\r\nThe script was not loaded."},
        {"ping file that is a folder", "folder.txt", Kind::Folder, {}, "Error reading ping file.%1"},
    };
    for (const Case &c : cases) {
        Page p;
        const QString good = p.write("good.rtc", "header\r\n*S1 0\r\n41 42\r\n*\r\n");
        const QString refused = c.kind == Kind::File ? p.write(c.file, c.bytes)
                                                     : p.dir.filePath(QString::fromLatin1(c.file));
        if (c.kind == Kind::Folder) {
            ASSERT_TRUE(QDir(p.dir.path()).mkdir(QString::fromLatin1(c.file))) << c.name;
        }
        QString message = QString::fromLatin1(c.message);
        if (message.contains(QStringLiteral("%1"))) {
            QFile opened(refused);
            ASSERT_FALSE(opened.open(QIODevice::ReadOnly)) << c.name;
            const bool script = refused.endsWith(QStringLiteral(".rtc"));
            message = message.arg(script ? opened.errorString() : QString());
        }
        QString chosen = good;
        p.page.chooseLoadFile = [&](const QString &, const QString &, int) { return chosen; };
        p.get<QPushButton>("Button_Load")->click();
        ASSERT_EQ(p.page.engine()->script().size(), 1) << c.name;
        const QString pane = p.get<QPlainTextEdit>("Ping_TXTerminal_0")->toPlainText();
        p.get<QRadioButton>("Option_TXSelection_0")->setChecked(true);

        chosen = refused;
        p.get<QPushButton>("Button_Load")->click();
        ASSERT_EQ(p.messages.texts.size(), 1) << c.name;
        if (QByteArray(c.message).contains("%1")) {
            EXPECT_EQ(p.messages.texts[0].toStdString(), message.toStdString()) << c.name;
        } else {
            EXPECT_TRUE(p.messages.texts[0].startsWith(message))
                << c.name << ": " << p.messages.texts[0].toStdString();
        }
        ASSERT_EQ(p.page.engine()->script().size(), 1) << c.name;
        EXPECT_EQ(p.page.engine()->script()[0].data, QByteArray("AB")) << c.name;
        EXPECT_EQ(p.state.pingFilePath, good) << c.name;
        EXPECT_EQ(p.get<QLabel>("Label_filename")->text(), QStringLiteral("&Filename:  good.rtc")) << c.name;
        EXPECT_EQ(p.get<QPlainTextEdit>("Ping_TXTerminal_0")->toPlainText(), pane) << c.name;
        EXPECT_TRUE(p.get<QRadioButton>("Option_TXSelection_0")->isChecked()) << c.name;
    }
}

TEST(RangePage, SavePaneAsTextOrRtf)
{
    Page p;
    RangeRecord error;
    error.heading = RangeRecord::Heading::DataError;
    error.unexpected = QByteArray("{\\bad}\xe9");
    RangePaneView view(&p.page);
    view.addRecord(1, error);
    RangeRecord good;
    good.packet = QByteArray("ABC");
    view.addRecord(1, good);

    for (int filter : {1, 2}) {
        const QString path = p.dir.filePath(QStringLiteral("pane%1").arg(filter));
        p.page.chooseSaveFile = [&] { return std::optional<PaneSaveChoice>({path, filter}); };
        p.page.saveMenu()->actions().at(1)->trigger(); // "Port2"
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << filter;
        const QByteArray bytes = f.readAll();
        if (filter == 1) {
            EXPECT_EQ(bytes, QByteArray("ABC\r\nData Error\r\n{\\bad}\xe9\r\n"));
        } else {
            EXPECT_TRUE(bytes.startsWith("{\\rtf1"));
            EXPECT_TRUE(bytes.contains("\\{\\\\bad\\}\\'e9"));
            EXPECT_TRUE(bytes.contains("\\red255\\green0\\blue0"));
        }
    }
    // A save that fails says so.
    p.page.chooseSaveFile = [&] {
        return std::optional<PaneSaveChoice>({p.dir.filePath(QStringLiteral("no/such/folder/x.txt")), 1});
    };
    p.page.saveMenu()->actions().at(0)->trigger();
    ASSERT_EQ(p.messages.texts.size(), 1);
    EXPECT_TRUE(p.messages.texts[0].contains(QStringLiteral("could not be saved")));
    // Cancel: nothing, no message.
    p.page.chooseSaveFile = [] { return std::optional<PaneSaveChoice>(); };
    p.page.saveMenu()->actions().at(0)->trigger();
    EXPECT_EQ(p.messages.texts.size(), 1);
}

TEST(RangePage, PanesGiveBackEveryByte)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QByteArray lineEnds("\r\n\r\rx\n\xA0");
    Page p;
    RangePaneView view(&p.page);

    // The transmit data taken from the generated pane.
    for (const QByteArray &data : {all, lineEnds, all + lineEnds}) {
        panebytes::setBytes(p.get<QPlainTextEdit>("Ping_TXTerminalGenerate_0")->document(), data);
        EXPECT_EQ(view.generatedData(0).toHex(' '), data.toHex(' '));
    }

    // A record's received bytes, saved with either text filter: each record
    // line ends CR LF, the received bytes stay as they came.
    RangeRecord record;
    record.heading = RangeRecord::Heading::DataError;
    record.unexpected = lineEnds;
    record.packet = all;
    view.addRecord(1, record);
    const QByteArray expected = "Data Error\r\n" + lineEnds + "\r\n" + all + "\r\n";
    for (int filter : {1, 3}) {
        const QString path = p.dir.filePath(QStringLiteral("all%1.txt").arg(filter));
        p.page.chooseSaveFile = [&] { return std::optional<PaneSaveChoice>({path, filter}); };
        p.page.saveMenu()->actions().at(1)->trigger();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << filter;
        EXPECT_EQ(f.readAll().toHex(' '), expected.toHex(' ')) << filter;
    }
    EXPECT_TRUE(p.messages.texts.isEmpty());
}

TEST(RangePage, TimeStampedPaneSavesAsTextUnderEverySystemLocale)
{
    // The stamp takes the system's long time format, which the program reads
    // once, at start-up, from LC_ALL / LC_TIME / LANG: so each locale runs
    // this test again in a process of its own. Where the locale's form holds
    // characters beyond Latin-1 (Japanese, Korean, Greek) the stamp is
    // written HH:mm:ss; elsewhere as the locale writes it. Either way the
    // text save is not refused, shows what the pane shows, and keeps every
    // received byte.
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const QByteArray unexpected("\r\n\r\nx\n");
    const QByteArray childDir = qgetenv("VELTRIO_STAMP_SAVE_DIR");
    if (!childDir.isEmpty()) {
        const QString dir = QString::fromLocal8Bit(childDir);
        EXPECT_EQ(QLocale::system().name(), QString::fromLocal8Bit(qgetenv("VELTRIO_STAMP_LOCALE")));
        Page p;
        RangePaneView view(&p.page);
        p.get<QCheckBox>("Check_PingTimeStamp")->setChecked(true);
        RangeRecord record;
        record.timeStamp = true;
        record.heading = RangeRecord::Heading::DataError;
        record.unexpected = unexpected;
        record.packet = all;
        view.addRecord(0, record);
        for (int filter : {1, 2}) {
            const QString path = QDir(dir).filePath(QStringLiteral("pane%1").arg(filter));
            p.page.chooseSaveFile = [&] { return std::optional<PaneSaveChoice>({path, filter}); };
            p.page.saveMenu()->actions().at(0)->trigger();
            EXPECT_TRUE(QFile::exists(path)) << filter;
        }
        EXPECT_EQ(p.messages.texts, QStringList());
        // What the pane shows of the stamp, for the parent to compare.
        QFile shown(QDir(dir).filePath(QStringLiteral("shown")));
        EXPECT_TRUE(shown.open(QIODevice::WriteOnly));
        shown.write(p.page.receivePane(0)->document()->firstBlock().text().toUtf8());
        return;
    }

    const struct
    {
        const char *locale;
        bool fixed; ///< the locale's form goes beyond Latin-1
    } cases[] = {{"ja_JP", true}, {"ko_KR", true}, {"el_GR", true}, {"en_US", false}, {"de_DE", false}};
    const testing::TestInfo *self = testing::UnitTest::GetInstance()->current_test_info();
    const QString filter = QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()));
    for (const auto &c : cases) {
        QTemporaryDir dir;
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale) + QStringLiteral(".UTF-8"));
        env.insert(QStringLiteral("VELTRIO_STAMP_LOCALE"), QString::fromLatin1(c.locale));
        env.insert(QStringLiteral("VELTRIO_STAMP_SAVE_DIR"), dir.path());
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {filter});
        ASSERT_TRUE(child.waitForFinished(120000)) << c.locale;
        EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0)
            << c.locale << ":\n" << child.readAll().constData();

        const QByteArray text = fileBytes(dir.filePath(QStringLiteral("pane1")));
        const qsizetype lineEnd = text.indexOf("\r\n");
        ASSERT_GT(lineEnd, 0) << c.locale;
        const QByteArray stamp = text.left(lineEnd);
        const QByteArray received = "Data Error\r\n" + unexpected + "\r\n" + all + "\r\n";
        EXPECT_EQ(text.mid(lineEnd + 2).toHex(' '), received.toHex(' ')) << c.locale;
        const QString shown = QString::fromUtf8(fileBytes(dir.filePath(QStringLiteral("shown"))));
        EXPECT_EQ(QString::fromLatin1(stamp), shown) << c.locale;
        const QRegularExpression digits(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
        const bool fixedForm = digits.match(QString::fromLatin1(stamp)).hasMatch();
        EXPECT_EQ(fixedForm, c.fixed) << c.locale << ": " << stamp.constData();
        // The RTF save holds the same stamp.
        EXPECT_TRUE(fileBytes(dir.filePath(QStringLiteral("pane2"))).contains("{\\b\\cf1 " + stamp + "}"))
            << c.locale << ": " << fileBytes(dir.filePath(QStringLiteral("pane2"))).constData();
    }
}

TEST(RangePage, ReceivePaneRecordsAndTheCap)
{
    Page p;
    RangePaneView view(&p.page);
    p.get<QCheckBox>("Check_PingTimeStamp")->setChecked(true);
    p.get<QRadioButton>("TerminalDisplay_3")->setChecked(true);
    RangeRecord first;
    first.packet = QByteArray("AB");
    view.addRecord(0, first);
    RangeRecord second;
    second.timeStamp = true;
    second.heading = RangeRecord::Heading::DataError;
    second.unexpected = "xy";
    second.packet = QByteArray("CD");
    view.addRecord(0, second);
    QTextDocument *doc = p.page.receivePane(0)->document();
    // Newest first: the second record on top, in hex.
    EXPECT_FALSE(doc->findBlockByNumber(0).text().isEmpty()); // the time
    EXPECT_EQ(doc->findBlockByNumber(1).text(), QStringLiteral("Data Error"));
    EXPECT_EQ(doc->findBlockByNumber(2).text(), QStringLiteral("78 79 "));
    EXPECT_EQ(doc->findBlockByNumber(3).text(), QStringLiteral("43 44 "));
    EXPECT_EQ(doc->findBlockByNumber(4).text(), QStringLiteral("41 42 "));
    QTextCursor c(doc->findBlockByNumber(1));
    c.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(c.charFormat().foreground().color(), QColor(255, 0, 0));

    // 9,999 lines stay; 10,000 are cut at the first break past the middle,
    // and a notice in green closes the pane.
    QTextEdit *pane = p.page.receivePane(1);
    QString lines;
    for (int i = 0; i < 9999; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    pane->setPlainText(lines);
    RangePaneView::capPane(pane);
    EXPECT_EQ(pane->document()->blockCount(), 10000);
    pane->setPlainText(lines + QStringLiteral("line 9999\n"));
    const int middle = pane->document()->characterCount() / 2;
    RangePaneView::capPane(pane);
    const QString text = pane->toPlainText();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Only the most recent 10,000 lines of data are stored. \n"
                                             "Records beyond this are discarded.")));
    EXPECT_LT(pane->document()->characterCount(), middle + 200);
    EXPECT_TRUE(text.startsWith(QStringLiteral("line 0\n")));
    QTextCursor last(pane->document()->lastBlock());
    last.movePosition(QTextCursor::NextCharacter);
    EXPECT_EQ(last.charFormat().foreground().color(), QColor(0, 255, 0));
    // Few lines but very long ones are cut back too.
    pane->setPlainText(QString(RangePaneView::kMaxCharacters / 4, QLatin1Char('x')) + QLatin1Char('\n')
                       + QString(RangePaneView::kMaxCharacters, QLatin1Char('y')));
    RangePaneView::capPane(pane);
    EXPECT_LT(pane->document()->characterCount(), RangePaneView::kMaxCharacters);
}

TEST(RangePage, CapKeepsEveryByteBeforeItsCut)
{
    // Received lines that end CR LF, CR or LF, the oldest one after each of
    // the three (a line error's partial packet may stand last, without a
    // line end): the cap replaces the older half with its notice, and the
    // bytes before the cut stay as they came, the line end at the cut
    // included.
    const QByteArray notice = "Only the most recent 10,000 lines of data are stored. \r\n"
                              "Records beyond this are discarded.";
    const char *const ends[] = {"\r\n", "\r", "\n"};
    for (int shift = 0; shift < 3; ++shift) {
        QByteArray bytes;
        for (int i = 0; i < RangePaneView::kMaxLines - 1; ++i)
            bytes += "line " + QByteArray::number(i) + ends[i % 3];
        bytes += "line 9999" + QByteArray(ends[shift]) + "partial";
        QTextEdit pane;
        panebytes::setBytes(pane.document(), bytes);
        RangePaneView::capPane(&pane);
        const QByteArray after = panebytes::bytes(*pane.document());
        ASSERT_TRUE(after.endsWith(notice)) << shift;
        const QByteArray kept = after.chopped(notice.size());
        EXPECT_GT(kept.size(), bytes.size() / 3) << shift;
        EXPECT_LT(kept.size(), bytes.size()) << shift;
        EXPECT_TRUE(bytes.startsWith(kept)) << shift << ": ..." << kept.right(20).toHex(' ').constData();
        EXPECT_EQ(bytes.mid(kept.size(), 5), QByteArray("line ")) << shift; // cut at a line's start
    }
}

TEST(RangePage, ClearAndStopButtons)
{
    Page p;
    p.page.engine()->session().runs = 7;
    p.page.engine()->countError();
    EXPECT_EQ(p.get<QLabel>("Label_Errors")->text(), QStringLiteral("1"));
    p.page.receivePane(0)->setPlainText(QStringLiteral("old"));
    p.link.rx[1] = "pending";
    p.page.engine()->session().accumulator(0) = "partial";
    p.get<QPushButton>("Button_Clear")->click();
    EXPECT_EQ(p.get<QLabel>("Label_RunNum")->text(), QStringLiteral("0"));
    EXPECT_EQ(p.get<QLabel>("Label_Errors")->text(), QStringLiteral("0"));
    EXPECT_EQ(p.get<QLabel>("Label_PercentageGood")->text(), QStringLiteral("100%"));
    EXPECT_EQ(p.get<QLabel>("Label_Throughput")->text(), QStringLiteral("0 bps"));
    EXPECT_EQ(p.get<QLabel>("Label13")->text(), QStringLiteral("0"));
    EXPECT_EQ(p.page.errorBar()->width(), 0);
    EXPECT_TRUE(p.page.receivePane(0)->toPlainText().isEmpty());
    EXPECT_TRUE(p.link.rx[1].isEmpty());
    EXPECT_TRUE(p.page.engine()->session().accumulator(0).isEmpty());

    p.state.stopRequested.turnOff();
    p.get<QPushButton>("Button_Stop")->click();
    EXPECT_TRUE(p.state.stopRequested.isOn());
    EXPECT_EQ(p.link.rts[0], QList<bool>{false});
    EXPECT_EQ(p.link.rts[1], QList<bool>{false});
}

namespace {

/// Runs \a act from the event loop once the second packet of the run is
/// in, between two steps of the run.
void afterTheSecondPacket(Page &p, ApiModules &modules, std::function<void()> act)
{
    auto armed = std::make_shared<bool>(false);
    modules.afterDataSend = [armed](int sends) { *armed = sends == 2; };
    QObject::connect(p.get<QTextEdit>("Ping_Terminal_1")->document(), &QTextDocument::contentsChanged, &p.page,
                     [armed, act = std::move(act), &p] {
                         if (std::exchange(*armed, false))
                             QMetaObject::invokeMethod(&p.page, act, Qt::QueuedConnection);
                     });
}

} // namespace

TEST(RangePage, PacketTooLongForAnApiRunIsRefusedAtLoadAndTheRunGoesOn)
{
    // A QM6430 API run of 4 packets of 10 bytes; a ping file or a script is
    // loaded through the Load button after the second packet went out. One
    // that sends more than an API packet holds is refused as Run refuses
    // it, and the run goes on with what it had; one that fits is taken.
    struct Case
    {
        const char *name;
        const char *file;
        QByteArray bytes;
        bool refused;
        QByteArray later; ///< what the last two packets hold
    };
    const QByteArray longScript = "header\r\n*T1 0\r\n" + QByteArray(10000 - 1, 'x').toHex(' ') + "\r\n*\r\n";
    const QByteArray fittingScript = "header\r\n*T1 0\r\n" + QByteArray(9999 - 1, 'x').toHex(' ') + "\r\n*\r\n";
    const Case cases[] = {
        {"ping file of 10,000 bytes", "long.txt", QByteArray(10000, 'L'), true, "0123456789"},
        {"ping file of 65,536 bytes", "longer.txt", QByteArray(65536, 'L'), true, "0123456789"},
        {"script sending 10,000 bytes in a step", "long.rtc", longScript, true, "0123456789"},
        {"ping file of 9,999 bytes", "fits.txt", QByteArray(9999, 'F'), false, QByteArray(9999, 'F')},
        // Taken, for the next Run: this run sends no script.
        {"script sending 9,999 bytes in a step", "fits.rtc", fittingScript, false, "0123456789"},
    };
    for (const Case &c : cases) {
        Page p;
        p.state.productIndex = QM6430;
        ApiModules modules(p.link);
        const QString old = p.write("old.txt", "old");
        p.state.pingFilePath = old;
        p.get<QCheckBox>("APIPingCheck")->setChecked(true);
        p.get<QLineEdit>("Text3")->setText(QStringLiteral("2000"));
        p.get<QLineEdit>("Text5")->setText(QStringLiteral("0"));
        p.get<QLineEdit>("Text2")->setText(QStringLiteral("10"));
        p.get<QPushButton>("Button_Generate_Data")->click();
        p.get<QRadioButton>("Test_Selection_Option_0")->setChecked(true);
        p.get<QRadioButton>("TestType_Option_2")->setChecked(true);
        p.get<QLineEdit>("Text4_1")->setText(QStringLiteral("4"));
        const QString file = p.write(c.file, c.bytes);
        p.page.chooseLoadFile = [&](const QString &, const QString &, int) { return file; };
        // Loaded once the second packet is in, between two steps of the run.
        afterTheSecondPacket(p, modules, [&] { p.get<QPushButton>("Button_Load")->click(); });
        p.get<QPushButton>("Button_Run")->click();

        EXPECT_EQ(p.get<QLabel>("Label_RunNum")->text(), QStringLiteral("4")) << c.name;
        EXPECT_EQ(p.get<QLabel>("Label_Errors")->text(), QStringLiteral("0")) << c.name;
        QList<QByteArray> sent;
        for (const QByteArray &frame : std::as_const(modules.requests[0])) {
            if (quint8(frame[0]) == apiframe::SendData)
                sent.append(frame.mid(15, frame.size() - 16));
        }
        EXPECT_EQ(sent, (QList<QByteArray>{"0123456789", "0123456789", c.later, c.later})) << c.name;
        if (c.refused) {
            EXPECT_EQ(p.messages.texts, QStringList{QString::fromLatin1(RangeTestEngine::kTooLongApi)}) << c.name;
            EXPECT_EQ(p.state.pingFilePath, old) << c.name;
            EXPECT_EQ(p.page.engine()->txData(0), QByteArray("0123456789")) << c.name;
            EXPECT_TRUE(p.page.engine()->script().isEmpty()) << c.name;
            EXPECT_TRUE(p.get<QRadioButton>("Option_TXSelection_0")->isChecked()) << c.name;
        } else {
            EXPECT_TRUE(p.messages.texts.isEmpty()) << c.name;
            EXPECT_EQ(p.state.pingFilePath, file) << c.name;
            EXPECT_TRUE(p.get<QRadioButton>("Option_TXSelection_1")->isChecked()) << c.name;
        }
    }
}

TEST(RangePage, PacketTooLongWhenApiIsTickedAgainDuringARunIsRefusedAtItsSendAndTheRunEnds)
{
    // A QM6430 API run of 4 passes, of a direction or of a script. After the
    // second packet, API is unticked, a file is loaded (taken: no API run is
    // on then) and API is ticked again. A packet longer than an API packet
    // holds is then refused at its send as Run refuses it: Run's message, no
    // frame of it goes out, and the run ends as Run's refusal leaves things,
    // the pass it cut short not counted. A packet that fits is sent.
    const auto script = [](const QByteArray &data) {
        const QByteArray hex = data.chopped(1).toHex(' '); // the checksum makes up the last byte
        return "header\r\n*T1 2000\r\n" + hex + "\r\n*\r\n*R2 2000\r\n" + hex + "\r\n*\r\n";
    };
    struct Case
    {
        const char *name;
        const char *file;
        QByteArray bytes;
        bool scriptRun;   ///< the run and the file loaded during it are scripts
        qsizetype length; ///< the length of each packet the file sends
        bool refused;
    };
    const Case cases[] = {
        {"ping file of 10,000 bytes", "long.txt", QByteArray(10000, 'L'), false, 10000, true},
        {"ping file of 65,536 bytes", "longer.txt", QByteArray(65536, 'L'), false, 65536, true},
        {"ping file of 9,999 bytes", "fits.txt", QByteArray(9999, 'F'), false, 9999, false},
        {"script sending 10,000 bytes in a step", "long.rtc", script(QByteArray(10000, 'L')), true, 10000, true},
        {"script sending 9,999 bytes in a step", "fits.rtc", script(QByteArray(9999, 'F')), true, 9999, false},
    };
    for (const Case &c : cases) {
        Page p;
        p.state.productIndex = QM6430;
        ApiModules modules(p.link);
        auto *api = p.get<QCheckBox>("APIPingCheck");
        api->setChecked(true);
        p.get<QLineEdit>("Text3")->setText(QStringLiteral("2000"));
        p.get<QLineEdit>("Text5")->setText(QStringLiteral("0"));
        p.get<QRadioButton>("Test_Selection_Option_0")->setChecked(true);
        p.get<QRadioButton>("TestType_Option_2")->setChecked(true);
        p.get<QLineEdit>("Text4_1")->setText(QStringLiteral("4"));
        QString next;
        p.page.chooseLoadFile = [&](const QString &, const QString &, int) { return next; };
        QByteArray first = "0123456789";
        if (c.scriptRun) {
            next = p.write("short.rtc", script(first));
            p.get<QPushButton>("Button_Load")->click();
            ASSERT_EQ(p.page.engine()->script().size(), 2) << c.name;
            first = p.page.engine()->script().first().data;
            ASSERT_EQ(first.size(), 10) << c.name;
        } else {
            p.get<QLineEdit>("Text2")->setText(QStringLiteral("10"));
            p.get<QPushButton>("Button_Generate_Data")->click();
        }
        ASSERT_TRUE(p.messages.texts.isEmpty()) << c.name;
        next = p.write(c.file, c.bytes);

        // Once the second packet is in, between two steps of the run.
        afterTheSecondPacket(p, modules, [&] {
            api->click();
            EXPECT_FALSE(api->isChecked());
            p.get<QPushButton>("Button_Load")->click();
            EXPECT_EQ(p.state.pingFilePath, next) << c.name << ": taken, API unticked";
            api->click();
        });
        p.get<QPushButton>("Button_Run")->click();

        QList<QByteArray> sent;
        for (const QByteArray &frame : std::as_const(modules.requests[0])) {
            if (quint8(frame[0]) == apiframe::SendData)
                sent.append(frame.mid(15, frame.size() - 16));
        }
        for (int port = 0; port < 2; ++port) {
            for (const QByteArray &bytes : std::as_const(p.link.sent[port]))
                EXPECT_LE(bytes.size(), apiframe::kMaxRangeData + 16) << c.name << ": a frame over the limit went out";
        }
        EXPECT_FALSE(p.page.engine()->isRunning()) << c.name;
        EXPECT_TRUE(p.state.stopRequested.isOn()) << c.name;
        EXPECT_TRUE(api->isChecked()) << c.name;
        EXPECT_EQ(p.get<QLabel>("Label_Errors")->text(), QStringLiteral("0")) << c.name;
        EXPECT_EQ(p.state.pingFilePath, next) << c.name;
        const QByteArray later = c.scriptRun ? p.page.engine()->script().first().data : p.page.engine()->txData(0);
        EXPECT_EQ(later.size(), c.length) << c.name << ": the file's packet stays loaded";
        if (!c.refused) {
            EXPECT_TRUE(p.messages.texts.isEmpty()) << c.name;
            EXPECT_EQ(p.get<QLabel>("Label_RunNum")->text(), QStringLiteral("4")) << c.name;
            EXPECT_EQ(sent, (QList<QByteArray>{first, first, later, later})) << c.name;
            continue;
        }
        const QString tooLong = QString::fromLatin1(RangeTestEngine::kTooLongApi);
        EXPECT_EQ(p.messages.texts, QStringList{tooLong}) << c.name;
        EXPECT_EQ(p.get<QLabel>("Label_RunNum")->text(), QStringLiteral("2")) << c.name;
        EXPECT_EQ(sent, (QList<QByteArray>{first, first})) << c.name;
        EXPECT_EQ(p.link.rts[0].value(p.link.rts[0].size() - 1, true), false) << c.name;
        EXPECT_EQ(p.link.rts[1].value(p.link.rts[1].size() - 1, true), false) << c.name;

        // Run now refuses the same packet in the same way.
        const qsizetype frames = modules.requests[0].size();
        p.get<QPushButton>("Button_Run")->click();
        EXPECT_EQ(p.messages.texts, (QStringList{tooLong, tooLong})) << c.name;
        EXPECT_EQ(modules.requests[0].size(), frames) << c.name;
        EXPECT_EQ(p.get<QLabel>("Label_RunNum")->text(), QStringLiteral("2")) << c.name;
    }
}

TEST(RangePage, PacketTooLongWhenApiIsTickedAgainIsRefusedOnceInEveryDirection)
{
    // A QM6430 API run of 4 passes. Once the first pass has sent all it
    // sends, API is unticked, a file of 10,000 bytes is loaded and API is
    // ticked again. The next send is refused with Run's message, and the
    // run ends there: one message and one refusal, whichever port would
    // have sent after it in that pass. "Port 1 Receive Only" sends nothing,
    // so it has nothing to refuse.
    const auto hex = [](const QByteArray &data) { return data.chopped(1).toHex(' '); };
    // A script that sends from both ports, as "Port 1 <-> Port 2" does.
    const auto bothWays = [&](const QByteArray &data) {
        return "header\r\n*T1 2000\r\n" + hex(data) + "\r\n*\r\n*R2 2000\r\n" + hex(data) + "\r\n*\r\n*T2 2000\r\n"
               + hex(data) + "\r\n*\r\n*R1 2000\r\n" + hex(data) + "\r\n*\r\n";
    };
    struct Case
    {
        const char *name;
        int direction; ///< -1: a script
        int sendsPerPass;
        int lastPane; ///< the receive pane of the pass's last step; -1: it receives nothing
    };
    const Case cases[] = {
        {"Port 1 -> Port 2", 0, 1, 1},  {"Port 2 -> Port 1", 1, 1, 0},
        {"Port 1 <-> Port 2", 2, 2, 0}, {"Port 1 Loopback", 3, 1, 0},
        {"Port 1 Send Only", 4, 1, -1}, {"script sending from both ports", -1, 2, 0},
    };
    const QString tooLong = QString::fromLatin1(RangeTestEngine::kTooLongApi);
    for (const Case &c : cases) {
        Page p;
        p.state.productIndex = QM6430;
        ApiModules modules(p.link);
        modules.loopBack = c.direction == 3;
        auto *api = p.get<QCheckBox>("APIPingCheck");
        api->setChecked(true);
        p.get<QLineEdit>("Text3")->setText(QStringLiteral("2000"));
        p.get<QLineEdit>("Text5")->setText(QStringLiteral("0"));
        const QByteArray direction = "Test_Selection_Option_" + QByteArray::number(qMax(c.direction, 0));
        p.get<QRadioButton>(direction.constData())->setChecked(true);
        p.get<QRadioButton>("TestType_Option_2")->setChecked(true);
        p.get<QLineEdit>("Text4_1")->setText(QStringLiteral("4"));
        QString next;
        p.page.chooseLoadFile = [&](const QString &, const QString &, int) { return next; };
        if (c.direction < 0) {
            next = p.write("short.rtc", bothWays("0123456789"));
            p.get<QPushButton>("Button_Load")->click();
            ASSERT_EQ(p.page.engine()->script().size(), 4) << c.name;
            next = p.write("long.rtc", bothWays(QByteArray(10000, 'L')));
        } else {
            p.get<QLineEdit>("Text2")->setText(QStringLiteral("10"));
            p.get<QPushButton>("Button_Generate_Data")->click();
            next = p.write("long.txt", QByteArray(10000, 'L'));
        }
        ASSERT_TRUE(p.messages.texts.isEmpty()) << c.name;

        // Once the first pass has sent all it sends and received its last
        // packet, before the next pass.
        auto act = [&] {
            api->click();
            p.get<QPushButton>("Button_Load")->click();
            EXPECT_EQ(p.state.pingFilePath, next) << c.name << ": taken, API unticked";
            api->click();
        };
        bool armed = false;
        modules.afterDataSend = [&](int sends) {
            armed = sends == c.sendsPerPass;
            if (armed && c.lastPane < 0)
                QMetaObject::invokeMethod(&p.page, act, Qt::QueuedConnection);
        };
        if (c.lastPane >= 0) {
            const QByteArray pane = "Ping_Terminal_" + QByteArray::number(c.lastPane);
            QTextDocument *records = p.get<QTextEdit>(pane.constData())->document();
            QObject::connect(records, &QTextDocument::contentsChanged, &p.page, [&] {
                if (std::exchange(armed, false))
                    QMetaObject::invokeMethod(&p.page, act, Qt::QueuedConnection);
            });
        }
        p.get<QPushButton>("Button_Run")->click();

        EXPECT_EQ(p.messages.texts.size(), 1) << c.name << ": message boxes shown";
        EXPECT_EQ(p.messages.texts.value(0).toStdString(), tooLong.toStdString()) << c.name;
        EXPECT_FALSE(p.page.engine()->isRunning()) << c.name;
        EXPECT_TRUE(p.state.stopRequested.isOn()) << c.name;
        EXPECT_EQ(p.get<QLabel>("Label_RunNum")->text(), QStringLiteral("1")) << c.name;
        EXPECT_EQ(p.get<QLabel>("Label_Errors")->text(), QStringLiteral("0")) << c.name;
        EXPECT_EQ(modules.dataSends, c.sendsPerPass) << c.name << ": nothing went out after the first pass";
        for (int port = 0; port < 2; ++port) {
            for (const QByteArray &bytes : std::as_const(p.link.sent[port]))
                EXPECT_LE(bytes.size(), apiframe::kMaxRangeData + 16) << c.name << ": a frame over the limit went out";
        }
    }
}
