// Generated ping data, ping files, the QM6490/QM5910 length prefix and the
// statistics of a run.
#include "testpages/pingdata.h"
#include "testpages/rangerecord.h"
#include "testpages/rangestats.h"

#include <gtest/gtest.h>

using namespace veltrio;

// The generated data repeats a 62-character cycle of digits, upper-case and lower-case letters, so
// size 63 wraps back to "0", and every size is clamped to the range from empty up to
// kPacketSizeMax.
TEST(PingData, GeneratedPacketCyclesThroughDigitsAndLetters)
{
    EXPECT_EQ(generatedPingData(1), QByteArray("0"));
    EXPECT_EQ(generatedPingData(10), QByteArray("0123456789"));
    const QByteArray cycle = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    EXPECT_EQ(generatedPingData(62), cycle);
    EXPECT_EQ(generatedPingData(63), cycle + "0");
    EXPECT_EQ(generatedPingData(9999).size(), 9999);
    // Sizes the box never holds still end, and stay within its range.
    EXPECT_TRUE(generatedPingData(0).isEmpty());
    EXPECT_TRUE(generatedPingData(-5).isEmpty());
    // Two billion is far over the limit, so only the length is checked: it comes out at
    // kPacketSizeMax, not the size asked for.
    EXPECT_EQ(generatedPingData(2000000000).size(), kPacketSizeMax);
}

TEST(PingData, PingFileLinesJoin)
{
    struct Case
    {
        QByteArray file;
        QByteArray packet;
    };
    // CR and CRLF both end a line and are dropped, while a lone LF is kept as data; in "A\r\r\nB"
    // the CR and the CRLF after it are each a line end.
    const Case cases[] = {
        {"AB\r\nC?\r\n", "ABC?"},
        {"AB\rCD", "ABCD"},            // CR alone ends a line
        {"AB\nCD\r\n", "AB\nCD"},      // a lone LF stays in the data
        {"last line", "last line"},    // no line end at the end
        {"\r\n\r\n", ""},
        {"A\r\r\nB", "AB"},
        {QByteArray("\x00\xFF\r\n", 4), QByteArray("\x00\xFF", 2)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(pingFilePacket(c.file), c.packet) << c.file.toHex(' ').constData();
}

TEST(PingData, ScriptNamesAndCaption)
{
    EXPECT_TRUE(isScriptPath(QStringLiteral("/x/TEST.rtc")));
    EXPECT_TRUE(isScriptPath(QStringLiteral("test.RTC")));
    // The check is case-insensitive and looks only at the name's end, so "notrtc" passes with no
    // dot before "rtc".
    EXPECT_TRUE(isScriptPath(QStringLiteral("notrtc"))); // the last three characters decide
    EXPECT_FALSE(isScriptPath(QStringLiteral("Small.txt")));
    // The caption keeps what follows the last backslash or slash, so Windows and Unix paths give
    // the same text.
    EXPECT_EQ(fileNameCaption(QStringLiteral("C:\\X\\PingFiles\\Small.txt")), QStringLiteral("&Filename:  Small.txt"));
    EXPECT_EQ(fileNameCaption(QStringLiteral("/opt/veltrio/PingFiles/Small.txt")),
              QStringLiteral("&Filename:  Small.txt"));
}

TEST(PingData, LengthPrefix)
{
    // The prefix puts the high byte first: 300 is 1×256 + 44, giving 0x01 then 0x2C; 65535 is the
    // largest length two bytes can hold, and 65536 gives no prefix.
    EXPECT_EQ(lengthPrefix(300), QByteArray("\x01\x2C", 2));
    EXPECT_EQ(lengthPrefix(255), QByteArray("\x00\xFF", 2));
    EXPECT_EQ(lengthPrefix(65535), QByteArray("\xFF\xFF", 2));
    EXPECT_FALSE(lengthPrefix(65536));
}

TEST(RangeStats, PercentageAndErrorBar)
{
    struct Case
    {
        qint64 errors, runs;
        const char *percent;
        int bar; ///< of a 120-pixel box
    };
    // The bar is errors/runs of the 120-pixel box, e.g. 1/8 gives 15 and 3/2 gives 180 with no
    // cap, while the percentage stops at 0%. 1/1000 gives a bar of 0, since 0.12 of a pixel is
    // dropped; 0/0 counts as all good.
    const Case cases[] = {
        {0, 5, "100%", 0},
        {1, 8, "87.5%", 15},
        {3, 2, "0%", 180},      // more errors than runs (both directions)
        {1, 3, "66.7%", 40},
        {2, 3, "33.3%", 80},
        {1, 1000, "99.9%", 0},
        {0, 0, "100%", 0},      // nothing run yet
    };
    for (const Case &c : cases) {
        EXPECT_EQ(rangestats::percentageGood(c.errors, c.runs), QString::fromLatin1(c.percent))
            << c.errors << "/" << c.runs;
        EXPECT_EQ(rangestats::errorBarWidth(c.errors, c.runs, 120), c.bar) << c.errors << "/" << c.runs;
    }
}

TEST(RangeStats, RateSmoothingAndTexts)
{
    // 1,200 bytes in one second from a smoothed 0: 12,000 bps, shown 3,600.0bps.
    const float rate = rangestats::rateBps(1200, 1000);
    EXPECT_FLOAT_EQ(rate, 12000.0f);
    const float smoothed = rangestats::smoothedRate(0, rate);
    EXPECT_EQ(rangestats::throughputText(smoothed), QStringLiteral("3,600.0bps"));
    EXPECT_EQ(rangestats::throughputText(1234.54f), QStringLiteral("1,234.5bps"));
    // Three seconds since the last update: the bytes spread over all three.
    EXPECT_FLOAT_EQ(rangestats::rateBps(3000, 3000), 10000.0f);
    // A zero interval gives a rate of 0, not a division by zero.
    EXPECT_FLOAT_EQ(rangestats::rateBps(10, 0), 0.0f);

    // The remaining time is in seconds: 4,500 s is 1 h 15 min, and hours are not wrapped, so they
    // can pass 99.
    EXPECT_EQ(rangestats::remainingTime(4500), QStringLiteral("01:15:00"));
    EXPECT_EQ(rangestats::remainingTime(59), QStringLiteral("00:00:59"));
    EXPECT_EQ(rangestats::remainingTime(100 * 3600 + 1), QStringLiteral("100:00:01"));
}

TEST(RangeRecord, RunsInOrderAndHex)
{
    using S = RecordRun::Style;
    RangeRecord error;
    error.timeStamp = true;
    error.heading = RangeRecord::Heading::DataError;
    error.unexpected = "xyz";
    error.packet = QByteArray("ABC");
    // Runs come in this order: the time stamp (only when timeStamp is set), the heading, the
    // unexpected bytes, then the packet, each ending in a newline.
    const QList<RecordRun> ascii = recordRuns(error, QStringLiteral("10:00:00"), false);
    const QList<RecordRun> expected = {{QStringLiteral("10:00:00\n"), S::Bold},
                                         {QStringLiteral("Data Error\n"), S::Red},
                                         {QStringLiteral("xyz\n"), S::Red},
                                         {QStringLiteral("ABC\n"), S::Plain}};
    EXPECT_EQ(ascii, expected);

    RangeRecord timeout;
    timeout.heading = RangeRecord::Heading::DataError;
    timeout.unexpected = "AB";
    // The record has no time stamp and no packet, so only the heading and the unexpected bytes are
    // left. In hex each byte is two upper-case digits followed by a space.
    const QList<RecordRun> hex = recordRuns(timeout, QString(), true);
    ASSERT_EQ(hex.size(), 2);
    EXPECT_EQ(hex[1].text, QStringLiteral("41 42 \n"));

    RangeRecord nothing;
    nothing.heading = RangeRecord::Heading::DataTimeout;
    EXPECT_EQ(recordRuns(nothing, QString(), false).first().text, QStringLiteral("Data Timeout\n"));

    EXPECT_EQ(toHexText("abc"), QStringLiteral("61 62 63 "));
    EXPECT_EQ(toHexText(QByteArray("\x05\xFF", 2)), QStringLiteral("05 FF "));
    EXPECT_TRUE(toHexText(QByteArray()).isEmpty());
}
