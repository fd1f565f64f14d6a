/*
 * Checks the page's pure field conversions. The end character is turned into text in decimal,
 * hexadecimal and character form and read back to a byte. The sweep threshold is converted between
 * forms and packed into the low seven bits of a shared byte. Typed characters pass through the
 * per-form filter.
 */
#include "params/fieldcodecs.h"

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

// For each value the test checks the three texts, then reads each text back in its own form and
// expects the value again; 0 has no character and shows as empty text.
TEST(EndChar, TextsOfEveryForm)
{
    struct Case
    {
        quint8 value;
        const char *dec;
        const char *hex;
        QString chr;
    };
    const Case cases[] = {
        {0, "0", "0", QString()},
        {13, "13", "D", QString(QChar(13))},
        {65, "65", "41", QStringLiteral("A")},
        {32, "32", "20", QStringLiteral(" ")},
        {255, "255", "FF", QString(QChar(0xFF))},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(endchar::text(c.value, EndCharForm::Decimal), QString::fromLatin1(c.dec));
        EXPECT_EQ(endchar::text(c.value, EndCharForm::Hexadecimal), QString::fromLatin1(c.hex));
        EXPECT_EQ(endchar::text(c.value, EndCharForm::Character), c.chr);
        for (EndCharForm form : {EndCharForm::Decimal, EndCharForm::Hexadecimal, EndCharForm::Character})
            EXPECT_EQ(endchar::value(endchar::text(c.value, form), form), c.value);
    }
}

// Decimal accepts at most 255 and no hex digits; empty text is refused in number forms but not in
// character form.
TEST(EndChar, ValuesRefused)
{
    EXPECT_FALSE(endchar::value(QStringLiteral("256"), EndCharForm::Decimal));
    EXPECT_EQ(endchar::value(QStringLiteral("255"), EndCharForm::Decimal), 255);
    EXPECT_FALSE(endchar::value(QString(), EndCharForm::Decimal));
    EXPECT_FALSE(endchar::value(QString(), EndCharForm::Hexadecimal));
    EXPECT_EQ(endchar::value(QString(), EndCharForm::Character), 0); // empty stands for 0
    // Character form takes exactly one character in the Latin-1 range: two characters, or one
    // above FFh, are refused.
    EXPECT_FALSE(endchar::value(QStringLiteral("AB"), EndCharForm::Character));
    EXPECT_FALSE(endchar::value(QString(QChar(0x20AC)), EndCharForm::Character));
    EXPECT_FALSE(endchar::value(QStringLiteral("1A"), EndCharForm::Decimal));
}

TEST(EndChar, Conversions)
{
    EXPECT_EQ(endchar::convert(QStringLiteral("65"), EndCharForm::Decimal, EndCharForm::Character),
              QStringLiteral("A"));
    EXPECT_EQ(endchar::convert(QStringLiteral("A"), EndCharForm::Character, EndCharForm::Hexadecimal),
              QStringLiteral("41"));
    // Converting goes through the byte value, so 0 becomes empty text in character form, and empty
    // text becomes "0" going back.
    EXPECT_EQ(endchar::convert(QStringLiteral("0"), EndCharForm::Decimal, EndCharForm::Character), QString());
    EXPECT_EQ(endchar::convert(QString(), EndCharForm::Character, EndCharForm::Decimal), QStringLiteral("0"));
}

TEST(SweepThreshold, FormsAndByte)
{
    // 100 decimal is 64h.
    EXPECT_EQ(sweepthreshold::convert(QStringLiteral("100"), SweepThresholdForm::Decimal,
                                      SweepThresholdForm::Hexadecimal),
              QStringLiteral("64"));
    EXPECT_EQ(sweepthreshold::value(QStringLiteral("7F"), SweepThresholdForm::Hexadecimal), 127);
    EXPECT_FALSE(sweepthreshold::value(QStringLiteral("7G"), SweepThresholdForm::Hexadecimal));
    // Bit 7 of 79h belongs to another setting and survives an encode.
    EXPECT_EQ(sweepthreshold::intoByte(0x80, 21), 0x95);
    // Bits 0-6 of the old byte are replaced: 21 is 15h, so 80h gives 95h and 7Fh gives 15h.
    EXPECT_EQ(sweepthreshold::intoByte(0x7F, 21), 0x15);
    // Bit 7 is masked off when reading: FFh gives 7Fh, 127.
    EXPECT_EQ(sweepthreshold::fromByte(0xFF), 127);
}

TEST(TypedChars, Filters)
{
    // The hex filter upper-cases what it accepts; the decimal filter refuses letters; the Latin-1
    // filter refuses characters above FFh.
    EXPECT_EQ(filterTypedChar(QLatin1Char('f'), CharFilter::Hexadecimal), QLatin1Char('F'));
    EXPECT_FALSE(filterTypedChar(QLatin1Char('g'), CharFilter::Hexadecimal));
    EXPECT_FALSE(filterTypedChar(QLatin1Char('a'), CharFilter::Decimal));
    EXPECT_EQ(filterTypedChar(QLatin1Char(' '), CharFilter::AnyLatin1), QLatin1Char(' '));
    EXPECT_FALSE(filterTypedChar(QChar(0x20AC), CharFilter::AnyLatin1));
}

} // namespace
