// Line errors during a range test, as the Range Test page shows them.
#include "linksfixture.h"

#include "base/ui/panebytes.h"
#include "links/linktexts.h"
#include "links/ui/lineerrorreport.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

/// The range-test controls the report touches, by their names.
struct RangePane
{
    // Fake links and shared state the report is built on; the constructor opens serial port 2
    // (index 1) so that line events can be raised on it.
    test::FakeLinks f;
    QWidget window;
    // One terminal pane per link, indexed by link number; both start with "earlier line" so each
    // test can see where the report's text lands relative to what was already there.
    QTextEdit *pane[2];
    QLabel *errors;
    QRadioButton *breakOnError;
    QRadioButton *continuous;
    QCheckBox *timeStamp;
    LineErrorReport *report;
    // Bytes of a packet still arriving on each link; takePartialPacket hands them over and leaves
    // the entry empty, so a second error does not show them again.
    QByteArray partial[2];
    // Adds up the size of every partial packet taken: 7 for "<b>par\xe9".
    qint64 throughput = 0;
    // Starts at 9 to match the label's text, so one error makes both read 10.
    qint64 errorCount = 9; ///< the range test's count, which the label shows

    RangePane()
    {
        auto *layout = new QVBoxLayout(&window);
        for (int i = 0; i < 2; ++i) {
            pane[i] = new QTextEdit(&window);
            pane[i]->setObjectName(QStringLiteral("Ping_Terminal_%1").arg(i));
            pane[i]->setPlainText(QStringLiteral("earlier line"));
            layout->addWidget(pane[i]);
        }
        errors = new QLabel(QStringLiteral("9"), &window);
        errors->setObjectName(QStringLiteral("Label_Errors"));
        continuous = new QRadioButton(&window);
        continuous->setObjectName(QStringLiteral("TestType_Option_0"));
        breakOnError = new QRadioButton(&window);
        breakOnError->setObjectName(QStringLiteral("TestType_Option_4"));
        timeStamp = new QCheckBox(&window);
        timeStamp->setObjectName(QStringLiteral("Check_PingTimeStamp"));
        for (QWidget *w : std::initializer_list<QWidget *>{errors, continuous, breakOnError, timeStamp})
            layout->addWidget(w);
        continuous->setChecked(true);

        // The report does not own the buffers or the count: it calls back into the fixture through
        // the two functions set below.
        report = new LineErrorReport(&f.links, &f.state, &window);
        report->takePartialPacket = [this](int link) {
            throughput += partial[link].size();
            return std::exchange(partial[link], QByteArray());
        };
        // Pre-increment, then format: 999 becomes 1000 and is shown as "1,000".
        report->countError = [this] { errors->setText(linktexts::formatCount(++errorCount)); };
        f.openSerial(1);
        // With stopRequested off, the report treats a test as running; NothingWhileNoTestRuns
        // turns it back on and expects no output.
        f.state.stopRequested.turnOff(); // a test runs
    }
};

QTextCharFormat formatAt(QTextEdit *pane, int position)
{
    QTextCursor c(pane->document());
    // A cursor's charFormat is the format of the character before it, hence position + 1 to read
    // the character at position.
    c.setPosition(position + 1);
    return c.charFormat();
}

} // namespace

TEST(LineErrorReport, ParityErrorWithTimeStampGoesOnTopInRed)
{
    RangePane r;
    r.timeStamp->setChecked(true);
    // Seven bytes; the last shows as é in the pane, and the markup shows as plain text.
    r.partial[1] = QByteArrayLiteral("<b>par\xe9");
    r.f.serial[1]->raiseLineEvent(LineEvent::Parity);

    QTextDocument *doc = r.pane[1]->document();
    ASSERT_GE(doc->blockCount(), 3);
    const QString stamp = doc->findBlockByNumber(0).text();
    EXPECT_FALSE(stamp.isEmpty());
    EXPECT_EQ(doc->findBlockByNumber(1).text(), QStringLiteral("Parity error.  Check parity settings."));
    // The partial packet is text (markup and all), then the earlier content follows it.
    EXPECT_EQ(doc->findBlockByNumber(2).text(), QStringLiteral("<b>par\u00e9earlier line"));

    const int messageStart = doc->findBlockByNumber(1).position();
    const int partialStart = doc->findBlockByNumber(2).position();
    // The stamp line is bold black, the message and partial packet are red at normal weight, and
    // the pane's typing format ends black so later text is not red.
    EXPECT_EQ(formatAt(r.pane[1], 0).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(r.pane[1], 0).foreground().color(), QColor(Qt::black));
    EXPECT_EQ(formatAt(r.pane[1], messageStart).fontWeight(), QFont::Normal);
    EXPECT_EQ(formatAt(r.pane[1], messageStart).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(formatAt(r.pane[1], partialStart).foreground().color(), QColor(Qt::red));
    EXPECT_EQ(r.pane[1]->currentCharFormat().foreground().color(), QColor(Qt::black));

    EXPECT_EQ(r.errors->text(), QStringLiteral("10"));
    EXPECT_EQ(r.throughput, 7);
    EXPECT_TRUE(r.partial[1].isEmpty());
    EXPECT_EQ(r.pane[0]->toPlainText(), QStringLiteral("earlier line"));
    EXPECT_FALSE(r.f.state.stopRequested.isOn()); // not "Break on Error"
}

TEST(LineErrorReport, CountGetsItsThousandsSeparator)
{
    RangePane r;
    // 999 + 1 crosses into four digits, where formatCount adds the comma.
    r.errorCount = 999;
    r.f.serial[1]->raiseLineEvent(LineEvent::Framing);
    EXPECT_EQ(r.errors->text(), QStringLiteral("1,000"));
    r.f.serial[1]->raiseLineEvent(LineEvent::Framing);
    EXPECT_EQ(r.errors->text(), QStringLiteral("1,001"));
    // Without a time stamp, the message is the first block.
    EXPECT_EQ(r.pane[1]->document()->findBlockByNumber(0).text(), QStringLiteral("Framing Error.  Check baud rate."));
}

TEST(LineErrorReport, BreakOnErrorStopsTheRun)
{
    RangePane r;
    r.breakOnError->setChecked(true);
    r.f.serial[1]->raiseLineEvent(LineEvent::Overrun);
    EXPECT_TRUE(r.f.state.stopRequested.isOn());
    EXPECT_EQ(r.errors->text(), QStringLiteral("10"));
}

TEST(LineErrorReport, NothingWhileNoTestRuns)
{
    RangePane r;
    r.f.state.stopRequested.turnOn();
    r.f.serial[1]->raiseLineEvent(LineEvent::Framing);
    EXPECT_EQ(r.pane[1]->toPlainText(), QStringLiteral("earlier line"));
    EXPECT_EQ(r.errors->text(), QStringLiteral("9"));
}

TEST(LineErrorReport, PartialPacketKeepsItsBytesInThePane)
{
    // The bytes received before the error go into the pane as they came: a
    // lone CR or LF among them is saved as that byte, while the lines the
    // report writes itself end CR LF.
    RangePane r;
    r.timeStamp->setChecked(true);
    // A lone CR, a lone LF, a byte above 0x7F and CR LF; comparing hex checks raw bytes, so any
    // folded line end shows as a byte difference.
    r.partial[1] = QByteArrayLiteral("a\rb\nc\r\xA0\r\n");
    r.f.serial[1]->raiseLineEvent(LineEvent::Framing);
    QTextDocument *doc = r.pane[1]->document();
    const QByteArray stamp = doc->firstBlock().text().toLatin1();
    EXPECT_FALSE(stamp.isEmpty());
    EXPECT_EQ(panebytes::bytes(*doc).toHex(' '),
              (stamp + "\r\nFraming Error.  Check baud rate.\r\na\rb\nc\r\xA0\r\nearlier line").toHex(' '));
}
