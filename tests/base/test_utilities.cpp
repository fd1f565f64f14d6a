/*
 * Checks the small helpers the program relies on: splitting a tick count into a day-to-millisecond
 * duration, XOR packet checksums, time stamps and Latin-1-safe time-of-day text for every locale
 * Qt knows, the welcome text's centring, generated ping data and packet-size parsing. Two time
 * tests check `timeFormHoldsLiteralLetter` against a helper here that asks `QTime` itself which
 * letters it leaves unchanged. Both approaches must agree for every locale's long time form. Tests
 * that change the default locale set it back to the system locale before they end.
 */
#include "base/utilities.h"
#include "base/welcome.h"
#include "testpages/pingdata.h"

#include <gtest/gtest.h>

using namespace veltrio;

TEST(SplitDuration, TableOfCounts)
{
    struct Case { qint64 count; Duration want; };
    // One count is 200 ms, so 5 counts make a second, 300 a minute, 18000 an hour and 432000 a
    // day. For 65535: 65535 × 200 = 13,107,000 ms = 13107 s, which is 3 h (10800 s) plus 2307 s,
    // and that is 38 min (2280 s) plus 27 s.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0}},
        {1, {0, 0, 0, 0, 200}},
        {5, {0, 0, 0, 1, 0}},
        {300, {0, 0, 1, 0, 0}},
        {18000, {0, 1, 0, 0, 0}},
        {432000, {1, 0, 0, 0, 0}},
        {65535, {0, 3, 38, 27, 0}},
    };
    for (const Case &c : cases) {
        const Duration d = splitDuration(c.count);
        EXPECT_EQ(d.days, c.want.days) << c.count;
        EXPECT_EQ(d.hours, c.want.hours) << c.count;
        EXPECT_EQ(d.minutes, c.want.minutes) << c.count;
        EXPECT_EQ(d.seconds, c.want.seconds) << c.count;
        EXPECT_EQ(d.milliseconds, c.want.milliseconds) << c.count;
    }
}

TEST(SplitDuration, LargestCountKeepsItsRemainder)
{
    // The largest count splits without losing a millisecond.
    const Duration d = splitDuration(2147483647);
    // Rebuilding the milliseconds from the parts in 64-bit arithmetic must give back 2147483647 ×
    // 200, about 4.3 × 10^11. That is past the 32-bit range, so it checks that the split is done
    // in 64 bits.
    const qint64 ms = (((d.days * 24 + d.hours) * 60 + d.minutes) * 60 + d.seconds) * 1000 + d.milliseconds;
    EXPECT_EQ(ms, qint64(2147483647) * 200);
}

TEST(PacketChecksum, ComputesXorOfEveryByte)
{
    // 0x61 ^ 0x62 ^ 0x63 = 0x60. For the second packet, 0xAA ^ 0x01 = 0xAB, and the zero bytes
    // change nothing.
    EXPECT_EQ(packetChecksum("abc"), 0x60);
    EXPECT_EQ(packetChecksum(QByteArray::fromHex("AA010000")), 0xAB);
    EXPECT_EQ(packetChecksum(QByteArray::fromHex("8702000900")), 0x8C);
    // `withChecksum` appends the XOR of the bytes, here 0x80, to the end of the packet.
    EXPECT_EQ(withChecksum(QByteArray::fromHex("80 00 00")), QByteArray::fromHex("80000080"));
}

TEST(PacketChecksum, ChecksReceivedPackets)
{
    // A packet matches when its last byte equals the XOR of all the bytes before it. An empty
    // packet never matches.
    EXPECT_TRUE(checksumMatches(QByteArray::fromHex("AA010000AB")));
    EXPECT_FALSE(checksumMatches(QByteArray::fromHex("AA010000AD")));
    EXPECT_TRUE(checksumMatches(QByteArray(1, '\0')));   // one byte compares 0 with itself
    EXPECT_FALSE(checksumMatches(QByteArray(1, '\x05')));
    EXPECT_FALSE(checksumMatches(QByteArray()));
}

TEST(PacketChecksum, LongPacketsAreNotTruncated)
{
    // 39999 bytes of 0x01 XOR to 0x01, because the count is odd, and the final 0x02 makes it 0x03.
    // Any cut-off length would give a different value.
    QByteArray p(40000, '\x01');
    p[39999] = '\x02';
    EXPECT_EQ(packetChecksum(p), 0x03);
}

TEST(TimeStamp, TextAndMillisecondsOfDay)
{
    const TimeStamp noon = timeStamp(QTime(12, 0, 0, 0));
    // Hours, minutes, seconds and milliseconds are written without zero padding and end in a
    // comma. `msOfDay` for noon is 12 × 3,600,000.
    EXPECT_EQ(noon.text, QStringLiteral("12:0:0.0,"));
    EXPECT_EQ(noon.msOfDay, 43200000);
    const TimeStamp t = timeStamp(QTime(9, 5, 3, 7));
    EXPECT_EQ(t.text, QStringLiteral("9:5:3.7,"));
    EXPECT_EQ(t.msOfDay, 9 * 3600000 + 5 * 60000 + 3000 + 7);
}

TEST(TimeStamp, TimeOfDayTextAlwaysFitsLatin1)
{
    // Every locale Qt knows: the stamp is the locale's long time form where
    // Latin-1 holds it (and the form holds no letter Qt writes as it
    // stands), else HH:mm:ss; never empty, never beyond Latin-1.
    const QTime time(15, 4, 5);
    int fixed = 0;
    for (const QLocale &locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString own = locale.toString(time, QLocale::LongFormat);
        const QString text = timeOfDayText(time, locale);
        // The locale's own text is kept only when it is all Latin-1 and its format has no letter
        // Qt would copy unchanged; otherwise the fixed zero-padded 24-hour form is expected.
        if (firstNonLatin1(own).isEmpty() && !timeFormHoldsLiteralLetter(locale.timeFormat(QLocale::LongFormat))) {
            EXPECT_EQ(text, own) << locale.name().toStdString();
        } else {
            EXPECT_EQ(text, QStringLiteral("15:04:05")) << locale.name().toStdString();
            ++fixed;
        }
    }
    // At least one locale must fall back, so that the fallback branch is really tested.
    EXPECT_GT(fixed, 0);
    EXPECT_EQ(timeOfDayText(time, QLocale(QStringLiteral("ja_JP"))), QStringLiteral("15:04:05"));
    EXPECT_EQ(timeOfDayText(time, QLocale(QStringLiteral("ko_KR"))), QStringLiteral("15:04:05"));
    EXPECT_EQ(timeOfDayText(time, QLocale(QStringLiteral("el_GR"))), QStringLiteral("15:04:05"));
    // 9:05:03 coming out as `09:05:03` shows that the fallback pads each field to two digits.
    EXPECT_EQ(timeOfDayText(QTime(9, 5, 3), QLocale(QStringLiteral("ja_JP"))), QStringLiteral("09:05:03"));
    EXPECT_TRUE(
        timeOfDayText(time, QLocale(QStringLiteral("en_US"))).startsWith(QStringLiteral("3:04:05 PM")));
    // The program's default locale is the one it follows.
    QLocale::setDefault(QLocale(QStringLiteral("ja_JP")));
    EXPECT_EQ(timeOfDayText(time), QStringLiteral("15:04:05"));
    // The default locale is reset so that later tests do not run under `ja_JP`.
    QLocale::setDefault(QLocale::system());
}

namespace {

/// Asks Qt itself which letters of a time form it writes as they stand: a
/// letter outside quotes that, on its own (p and P together with an a or A
/// in front), QTime writes unchanged.
bool qtWritesALetterAsItStands(const QString &format)
{
    // Every field of this time writes text that differs from its format letter; for example `h`
    // gives `3`, so a letter that comes back unchanged is one Qt does not use as a field.
    const QTime probe(15, 4, 5, 6);
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // Each quote mark toggles the quoted state, so a doubled quote as in `'o''clock'` turns it
        // off and on again, and the text stays quoted.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        // Quoted text, non-ASCII characters and anything that is not a letter are never checked.
        if (quoted || c.unicode() > 0x7F || !c.isLetter())
            continue;
        const bool afterAm = i > 0 && (format.at(i - 1) == QLatin1Char('a') || format.at(i - 1) == QLatin1Char('A'));
        // After `a` or `A`, a `p` or `P` is tested together with it as `ap`/`AP`, which Qt writes
        // as the day period, instead of as a lone letter that would come back unchanged.
        const QString piece = (c == QLatin1Char('p') || c == QLatin1Char('P')) && afterAm ? format.mid(i - 1, 2)
                                                                                          : QString(c);
        if (probe.toString(piece) == piece)
            return true;
    }
    return false;
}

} // namespace

TEST(TimeStamp, TimeOfDayTextNeverHoldsALetterQtWritesAsItStands)
{
    // Every locale Qt knows: where the long time form holds a letter Qt
    // does not know as a time letter, the stamp is HH:mm:ss, as the archive
    // writes its time; elsewhere the locale's own time, as Latin-1 holds it.
    const QTime time(17, 8, 9);
    const QString fixed = QStringLiteral("17:08:09");
    int withLetter = 0;
    for (const QLocale &locale :
         QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        const QString format = locale.timeFormat(QLocale::LongFormat);
        const std::string what = locale.name().toStdString() + " " + format.toStdString();
        const bool letter = qtWritesALetterAsItStands(format);
        // For each locale, the code under test and this helper must agree on every long time form.
        EXPECT_EQ(timeFormHoldsLiteralLetter(format), letter) << what;
        const QString text = timeOfDayText(time, locale);
        if (letter) {
            EXPECT_EQ(text, fixed) << what;
            ++withLetter;
        } else {
            // Without such a letter, the expected text is the locale's own rendering when Latin-1
            // holds it, and the fixed form otherwise.
            EXPECT_EQ(text, latin1Or(locale.toString(time, format), fixed)) << what;
        }
    }
    EXPECT_GT(withLetter, 0);
    // zh_TW's day period "B" once gave "B17:08:09".
    const QLocale taiwan(QStringLiteral("zh_TW"));
    EXPECT_TRUE(qtWritesALetterAsItStands(taiwan.timeFormat(QLocale::LongFormat)));
    EXPECT_EQ(timeOfDayText(time, taiwan), fixed);
    QLocale::setDefault(taiwan);
    // The same fallback holds when zh_TW is only the default locale.
    EXPECT_EQ(timeOfDayText(time), fixed);
    QLocale::setDefault(QLocale::system());
}

TEST(TimeStamp, LettersQtWritesAsTheyStandOnlyOutsideQuotes)
{
    const struct
    {
        const char *format;
        bool letter;
    } cases[] = {
        {"Bh:mm:ss [t]", true},  {"h:mm:ss 'B'", false}, {"h:mm:ss ap", false}, {"h:mm:ss AP t", false},
        {"h:mm:ss p", true},     {"HH:mm:ss.zzz", false}, {"H 'h' mm", false},  {"'o''clock' H", false},
        {"H 'x'y", true},        {"d H:mm", true},        {"'B", false},        {"", false},
    };
    for (const auto &c : cases) {
        const QString format = QString::fromUtf8(c.format);
        EXPECT_EQ(timeFormHoldsLiteralLetter(format), c.letter) << c.format;
        EXPECT_EQ(qtWritesALetterAsItStands(format), c.letter) << c.format;
    }
}

TEST(Latin1Or, KeepsTextLatin1HoldsElseTheFixedForm)
{
    const struct
    {
        QString text;
        QString expected;
    } cases[] = {
        {QStringLiteral("3:04:05 PM"), QStringLiteral("3:04:05 PM")},
        {QStringLiteral("caf\u00E9 \u00A0\u00FF"), QStringLiteral("caf\u00E9 \u00A0\u00FF")},
        {QString(), QStringLiteral("fixed")},
        {QStringLiteral("15\u664204"), QStringLiteral("fixed")},
        {QStringLiteral("\u20AC"), QStringLiteral("fixed")},
        {QStringLiteral("a\U0001F600"), QStringLiteral("fixed")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(latin1Or(c.text, QStringLiteral("fixed")), c.expected) << c.text.toStdString();
}

TEST(Platform, NtBit)
{
    // Values with the 2 bit set count, whatever else is set; 1 alone does not.
    EXPECT_TRUE(isWindowsNT(2));
    EXPECT_TRUE(isWindowsNT(3));
    EXPECT_FALSE(isWindowsNT(1));
}

TEST(ProgramDirectory, EndsWithSeparator)
{
    const QString dir = programDirectory();
    ASSERT_FALSE(dir.isEmpty());
    // The program directory always ends in '/', so file names can be appended to it directly.
    EXPECT_TRUE(dir.endsWith(QLatin1Char('/')));
}

TEST(Welcome, PaddingFollowsNameLength)
{
    const QString empty = welcomeMessage(QString());
    // The padding is (name length + 58) / 2 spaces: 29 for an empty name, and (10 + 58) / 2 = 34
    // for ten letters.
    EXPECT_TRUE(empty.startsWith(QString(29, QLatin1Char(' ')) + QLatin1Char(',')));
    const QString ten = welcomeMessage(QStringLiteral("abcdefghij"));
    EXPECT_TRUE(ten.startsWith(QString(34, QLatin1Char(' ')) + QStringLiteral("abcdefghij,\r\n")));
    // (1 + 58) / 2 = 29.5 rounds to the even 30; (3 + 58) / 2 = 30.5 to 30.
    EXPECT_TRUE(welcomeMessage(QStringLiteral("a")).startsWith(QString(30, QLatin1Char(' ')) + QLatin1Char('a')));
    EXPECT_TRUE(welcomeMessage(QStringLiteral("abc")).startsWith(QString(30, QLatin1Char(' ')) + QLatin1Char('a')));
    // The closing line always has 29 spaces, whatever the name's length.
    EXPECT_TRUE(ten.endsWith(QStringLiteral("\r\n") + QString(29, QLatin1Char(' ')) + QStringLiteral("Please select a product.")));
    EXPECT_TRUE(ten.contains(QStringLiteral("\r\nWelcome to your Veltrio ")));
}

TEST(PingData, CyclesThroughDigitsAndLetters)
{
    EXPECT_EQ(generatedPingData(0), QByteArray());
    // The data cycles through 0–9, A–Z and a–z, 62 characters in all. Index 60 is `y`, 61 is `z`,
    // and then it wraps back to `0`.
    EXPECT_EQ(generatedPingData(12), QByteArray("0123456789AB"));
    const QByteArray p = generatedPingData(64);
    EXPECT_EQ(p.size(), 64);
    EXPECT_EQ(p.mid(60), QByteArray("yz01"));
    int n = 0;
    // Text that is not a number, or empty text, is rejected. The tests do not show whether `n` is
    // changed on failure.
    EXPECT_FALSE(parsePacketSize(QStringLiteral("abc"), &n));
    EXPECT_FALSE(parsePacketSize(QString(), &n));
    EXPECT_TRUE(parsePacketSize(QStringLiteral("64"), &n));
    EXPECT_EQ(n, 64);
}
