// What the Terminal/Chat page makes of received bytes: the text and hex
// forms, and the QM6490/QM5910 frames taken from a receive buffer.
#include "base/products.h"
#include "testpages/terminalformat.h"

#include <gtest/gtest.h>

using namespace veltrio;
using namespace veltrio::terminalformat;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

TEST(TerminalForm, TextReplacesControlBytesButCrAndLf)
{
    struct Case { const char *bytes; QString shown; };
    const Case cases[] = {
        {"4107420d0a", QStringLiteral("A") + QChar(0xFF) + QStringLiteral("B\r\n")},
        {"00091f20", QString(3, QChar(0xFF)) + QLatin1Char(' ')},
        {"7f80e9ff", QString::fromLatin1("\x7f\x80\xe9\xff")}, // Latin-1, one character a byte
        {"", QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(textForm(hex(c.bytes)), c.shown) << c.bytes;
}

TEST(TerminalForm, HexIsSpaceAndTwoDigitsPerByteThenCrLf)
{
    EXPECT_EQ(hexForm(hex("4107420d0a")), QStringLiteral(" 41 07 42 0D 0A\r\n"));
    EXPECT_EQ(hexForm(hex("00ff")), QStringLiteral(" 00 FF\r\n"));
    EXPECT_EQ(hexForm(QByteArray()), QStringLiteral("\r\n"));
}

TEST(TerminalFrames, TakeFrame)
{
    struct Case { const char *buffer; Frame result; const char *data; const char *left; };
    const Case cases[] = {
        {"000341424300", Frame::Taken, "414243", "00"},
        {"0003414243000141", Frame::Taken, "414243", "000141"},
        {"00034142", Frame::Incomplete, "", "00034142"},   // the third data byte is missing
        {"00", Frame::Incomplete, "", "00"},
        {"", Frame::Incomplete, "", ""},
        {"0000", Frame::Incomplete, "", "0000"},           // an empty frame waits for its third byte
        {"000041", Frame::Taken, "", "41"},                // an empty frame; the next byte stays
        {"000000", Frame::Taken, "", "00"},
        {"410003414243", Frame::Discarded, "", ""},        // no frame start: all of it goes
        {"ff", Frame::Discarded, "", ""},
    };
    for (const Case &c : cases) {
        QByteArray buffer = hex(c.buffer);
        QByteArray data;
        EXPECT_EQ(takeFrame(buffer, &data), c.result) << c.buffer;
        EXPECT_EQ(data, hex(c.data)) << c.buffer;
        EXPECT_EQ(buffer, hex(c.left)) << c.buffer;
    }
}

TEST(TerminalFrames, DisplayTakesEveryWholeFrameAndWaitsForTheRest)
{
    // 00 03 A B C, 00 02 0 1, then a frame whose data byte is missing.
    QByteArray buffer = hex("00034142430002303100 01");
    EXPECT_EQ(takeForDisplay(buffer, QM6490, false, 1024), QStringLiteral("ABC01"));
    EXPECT_EQ(buffer, hex("0001"));
    buffer += hex("0d");
    EXPECT_EQ(takeForDisplay(buffer, QM5910, false, 1024), QStringLiteral("\r"));
    EXPECT_TRUE(buffer.isEmpty());

    // Hexadecimal form: one line per frame.
    buffer = hex("00023031000141");
    EXPECT_EQ(takeForDisplay(buffer, QM6490, true, 1024), QStringLiteral(" 30 31\r\n 41\r\n"));

    // The budget stops after the frame that reaches it.
    buffer = hex("0002303100014100014200");
    EXPECT_EQ(takeForDisplay(buffer, QM6490, false, 3), QStringLiteral("01"));
    EXPECT_EQ(buffer, hex("00014100014200"));

    // A buffer that does not start a frame is thrown away.
    buffer = hex("0001414242");
    EXPECT_EQ(takeForDisplay(buffer, QM6490, false, 1024), QStringLiteral("A"));
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(TerminalFrames, DisplayByProduct)
{
    struct Case { int product; bool hexadecimal; qsizetype budget; const char *buffer; QString shown; const char *left; };
    const Case cases[] = {
        {QM7310, false, 1024, "41070d0a", QStringLiteral("A") + QChar(0xFF) + QStringLiteral("\r\n"), ""},
        {QM6430, true, 1024, "0d41", QStringLiteral(" 0D 41\r\n"), ""},
        {QM7380, false, 2, "414243", QStringLiteral("AB"), "43"},        // at most the budget
        {NoProduct, false, 1024, "414243", QString(), "414243"},         // left as it is
        {QM6490, false, 1024, "0003414243", QStringLiteral("ABC"), ""},
        {QM5910, true, 1024, "0000", QString(), "0000"},                 // waits for its third byte
    };
    for (const Case &c : cases) {
        QByteArray buffer = hex(c.buffer);
        EXPECT_EQ(hasDisplayable(buffer, c.product), !c.shown.isEmpty()) << c.product << c.buffer;
        EXPECT_EQ(takeForDisplay(buffer, c.product, c.hexadecimal, c.budget), c.shown) << c.product << c.buffer;
        EXPECT_EQ(buffer, hex(c.left)) << c.product << c.buffer;
    }
    EXPECT_FALSE(hasDisplayable(hex("000341"), QM6490));
    EXPECT_FALSE(hasDisplayable(hex("0000"), QM6490));  // the third byte is awaited
    EXPECT_TRUE(hasDisplayable(hex("000041"), QM6490));
    EXPECT_TRUE(hasDisplayable(hex("41"), QM6490)); // to be dropped
}

} // namespace
