// Conversions of one generic row's value between its value box text and the
// EEPROM image, and the texts a row shows about its limits.
#include "base/products.h"
#include "params/paramtable.h"
#include "params/rowvalue.h"

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

// Builds a FieldDef with only the fields these tests set: limits, byte size (narrowed to qint16),
// format and the long name that range messages quote, which defaults to "Test Row".
FieldDef row(qint32 min, qint32 max, int size, qint32 format, const char *name = "Test Row")
{
    FieldDef f;
    f.min = min;
    f.max = max;
    f.size = qint16(size);
    f.format = format;
    f.longName = QString::fromLatin1(name);
    return f;
}

// Fills every address with A5h and marks the image as present, so any write shows up as a changed
// byte and any refusal can be checked against an untouched copy.
EepromImage filledImage()
{
    EepromImage image;
    for (int a = 0; a < EepromImage::kSize; ++a)
        image.setByte(a, quint8(0xA5));
    image.setHasImage(true);
    return image;
}

} // namespace

TEST(RowValue, StoreByteTable)
{
    // One store attempt: the text as typed, the row's format and limits, the result expected, and
    // the byte read back at the address afterwards.
    struct Case
    {
        const char *text;
        qint32 format, min, max;
        RowStoreResult result;
        int stored; // byte at the address afterwards (A5h when nothing was written)
    };
    // Hex and decimal digits are read without leading signs, spaces or a 0x prefix, and a format
    // that is neither RowHex nor RowDec (7) reads nothing. Limits are compared to the value, not
    // the text: "4C" is 76 and passes a maximum of 76, while "4D" is 77 and fails. "256" fails
    // even under a maximum of 300 because one byte cannot hold it. Eleven digits are reported as
    // NotNumber rather than OutOfRange.
    const Case cases[] = {
        {"0A", RowHex, 0, 255, RowStoreResult::Stored, 10},
        {"a", RowHex, 0, 255, RowStoreResult::Stored, 10},
        {"FF", RowHex, 0, 255, RowStoreResult::Stored, 255},
        {"007", RowDec, 0, 255, RowStoreResult::Stored, 7},
        {"255", RowDec, 0, 255, RowStoreResult::Stored, 255},
        {"4C", RowHex, 0, 76, RowStoreResult::Stored, 76},
        {"", RowHex, 0, 255, RowStoreResult::Empty, 0xA5},
        {"", RowDec, 0, 255, RowStoreResult::Empty, 0xA5},
        {"G1", RowHex, 0, 255, RowStoreResult::NotNumber, 0xA5},
        {"1A", RowDec, 0, 255, RowStoreResult::NotNumber, 0xA5},
        {" 5", RowDec, 0, 255, RowStoreResult::NotNumber, 0xA5},
        {"+5", RowDec, 0, 255, RowStoreResult::NotNumber, 0xA5},
        {"-1", RowDec, 0, 255, RowStoreResult::NotNumber, 0xA5},
        {"0x1", RowHex, 0, 255, RowStoreResult::NotNumber, 0xA5},
        {"12", 7, 0, 255, RowStoreResult::NotNumber, 0xA5},
        {"4D", RowHex, 0, 76, RowStoreResult::OutOfRange, 0xA5},
        {"77", RowDec, 0, 76, RowStoreResult::OutOfRange, 0xA5},
        {"0", RowDec, 1, 255, RowStoreResult::OutOfRange, 0xA5},
        {"256", RowDec, 0, 300, RowStoreResult::OutOfRange, 0xA5}, // more than a byte holds
        {"99999999999", RowDec, 0, 255, RowStoreResult::NotNumber, 0xA5},
    };
    for (const Case &c : cases) {
        // Labels each failure with the text that caused it, since every case runs through the same
        // assertions.
        SCOPED_TRACE(c.text);
        EepromImage image = filledImage();
        // A full copy of the image, so a refusal is checked against every address, not only
        // against 40h.
        const EepromImage before = image;
        const FieldDef f = row(c.min, c.max, 1, c.format);
        EXPECT_EQ(storeByteText(f, 0x40, QString::fromLatin1(c.text), image), c.result);
        EXPECT_EQ(image.byte(0x40), c.stored);
        // Only Stored may change the image; Empty, NotNumber and OutOfRange must leave all of its
        // bytes as they were.
        if (c.result != RowStoreResult::Stored) {
            EXPECT_TRUE(image == before) << "a refused text writes nothing";
        }
    }
}

TEST(RowValue, StoreWordWritesHighByteFirstOrNothing)
{
    // Row 1 of the QM6430 rows, taken once in each format so the same limits are tested with hex
    // and decimal text.
    const FieldDef hex = productRows(QM6430).at(1).fieldDef(RowHex); // Packet Length, 1..2047
    const FieldDef dec = productRows(QM6430).at(1).fieldDef(RowDec);
    EepromImage image = filledImage();
    // "7FF" is 2047, the row's maximum; it is stored high byte first, so 43h gets 07h and 44h gets
    // FFh.
    ASSERT_EQ(storeWordText(hex, 0x43, QStringLiteral("7FF"), image), RowStoreResult::Stored);
    EXPECT_EQ(image.byte(0x43), 7);
    EXPECT_EQ(image.byte(0x44), 255);
    image = filledImage();
    ASSERT_EQ(storeWordText(dec, 0x43, QStringLiteral("2047"), image), RowStoreResult::Stored);
    // The decimal store is read back through word(), which must agree with the high-byte-first
    // layout checked just above.
    EXPECT_EQ(image.word(0x43), 0x7FF);

    // "800" is 2048, one above the maximum; "0" is below the minimum of 1; "" is empty; "7FG" is
    // not hex. Each one is refused and leaves the whole image unchanged.
    for (const char *bad : {"800", "0", "", "7FG"}) {
        EepromImage untouched = filledImage();
        EXPECT_NE(storeWordText(hex, 0x43, QString::fromLatin1(bad), untouched), RowStoreResult::Stored) << bad;
        EXPECT_TRUE(untouched == filledImage()) << bad;
    }
    // A word needs two addresses.
    EepromImage image2 = filledImage();
    // The value 1 is within 0..65535, so the OutOfRange here comes from the address: a word at FFh
    // would need FFh and 100h.
    EXPECT_EQ(storeWordText(row(0, 65535, 2, RowHex), 0xFF, QStringLiteral("1"), image2),
              RowStoreResult::OutOfRange);
    // The row allows up to 100000, but hex "10000" is 65536, one more than 16 bits can hold, so
    // the store is refused.
    EXPECT_EQ(storeWordText(row(0, 100000, 2, RowHex), 0x10, QStringLiteral("10000"), image2),
              RowStoreResult::OutOfRange);
}

TEST(RowValue, ShowTable)
{
    // Only the flag and the bytes under test are set; showing needs the image to be present.
    EepromImage image;
    image.setHasImage(true);
    image.setByte(0x10, 5);
    image.setByte(0x11, 255);
    image.setWord(0x43, 0x7FF);
    // Hex is shown in upper case without leading zeros: 05h is shown as "5" and FFh as "FF".
    EXPECT_EQ(showByteText(row(0, 255, 1, RowHex), 0x10, image), QStringLiteral("5"));
    EXPECT_EQ(showByteText(row(0, 255, 1, RowHex), 0x11, image), QStringLiteral("FF"));
    EXPECT_EQ(showByteText(row(0, 255, 1, RowDec), 0x11, image), QStringLiteral("255"));
    // Words are read high byte first, so the 7FFh written by setWord comes back as "7FF" or
    // "2047".
    EXPECT_EQ(showWordText(row(1, 2047, 2, RowHex), 0x43, image), QStringLiteral("7FF"));
    EXPECT_EQ(showWordText(row(1, 2047, 2, RowDec), 0x43, image), QStringLiteral("2047"));

    // Nothing to show before an image exists, and nothing of an unknown format.
    EXPECT_FALSE(showByteText(row(0, 255, 1, RowHex), 0x10, EepromImage()));
    EXPECT_FALSE(showWordText(row(0, 255, 2, RowHex), 0x43, EepromImage()));
    // Format 3 is neither RowHex nor RowDec, so no text is shown even though the image is present.
    EXPECT_FALSE(showByteText(row(0, 255, 1, 3), 0x10, image));
}

TEST(RowValue, RoundTripsEveryByteInBothFormats)
{
    // Showing each of the 256 byte values and storing the shown text back must return the same
    // byte in both formats.
    for (qint32 format : {RowHex, RowDec}) {
        const FieldDef f = row(0, 255, 1, format);
        for (int v = 0; v < 256; ++v) {
            EepromImage image;
            image.setHasImage(true);
            image.setByte(0x20, quint8(v));
            // The result can be dereferenced because the image is present and the format is known,
            // which are the two cases in which the show functions return nothing.
            const QString text = *showByteText(f, 0x20, image);
            // A default image with no present flag still accepts the store, so storing does not
            // require a loaded image.
            EepromImage back;
            ASSERT_EQ(storeByteText(f, 0x20, text, back), RowStoreResult::Stored) << v;
            EXPECT_EQ(back.byte(0x20), v);
        }
    }
}

TEST(RowValue, FormatConversionKeepsTheValue)
{
    // Conversion goes through the value: hex "7FF" is 2047. In the other direction the output has
    // no leading zeros, so "0A" becomes "10" and decimal "010" becomes "A".
    EXPECT_EQ(convertRowText(QStringLiteral("7FF"), RowHex, RowDec), QStringLiteral("2047"));
    EXPECT_EQ(convertRowText(QStringLiteral("2047"), RowDec, RowHex), QStringLiteral("7FF"));
    EXPECT_EQ(convertRowText(QStringLiteral("0A"), RowHex, RowDec), QStringLiteral("10"));
    EXPECT_EQ(convertRowText(QStringLiteral("010"), RowDec, RowHex), QStringLiteral("A"));
    // Same format, empty or unreadable text: unchanged.
    EXPECT_EQ(convertRowText(QStringLiteral("0A"), RowHex, RowHex), QStringLiteral("0A"));
    EXPECT_EQ(convertRowText(QString(), RowHex, RowDec), QString());
    // Text that cannot be read in the source format is returned unchanged rather than emptied.
    EXPECT_EQ(convertRowText(QStringLiteral("XY"), RowHex, RowDec), QStringLiteral("XY"));
}

TEST(RowValue, LimitTextsFollowTheFormat)
{
    // Row 4 of the QM6430 rows, whose own format is hex; the limits 0..76 appear as "0 - 4C" in
    // both the tool tip and the message.
    FieldDef channel = productRows(QM6430).at(4).fieldDef(); // Channel Number 0..76
    EXPECT_EQ(rangeToolTip(channel), QStringLiteral("Range = 0 - 4C"));
    EXPECT_EQ(rangeMessage(channel),
              QStringLiteral("Channel Number has a minimum value of 0 and a maximum value of 4C."));
    // The maximum length follows the format: 2 characters for a hex byte and 3 for a decimal one,
    // as checked below.
    EXPECT_EQ(rowMaxLength(channel), 2);
    EXPECT_EQ(rowUnitText(channel.format), QStringLiteral("Hex"));
    channel.format = RowDec;
    EXPECT_EQ(rangeToolTip(channel), QStringLiteral("Range = 0 - 76"));
    EXPECT_EQ(rangeMessage(channel),
              QStringLiteral("Channel Number has a minimum value of 0 and a maximum value of 76."));
    EXPECT_EQ(rowMaxLength(channel), 3);
    EXPECT_EQ(rowUnitText(channel.format), QStringLiteral("Dec"));

    FieldDef length = productRows(QM6430).at(1).fieldDef(); // 2 bytes
    // A 2-byte row allows 4 hex characters, and the test expects 6 in decimal.
    EXPECT_EQ(rowMaxLength(length), 4);
    length.format = RowDec;
    EXPECT_EQ(rowMaxLength(length), 6);
    EXPECT_EQ(rangeToolTip(length), QStringLiteral("Range = 1 - 2047"));

    FieldDef other = channel;
    // Format 5 is unknown, so both the range tool tip and the unit text are empty rather than
    // falling back to a format.
    other.format = 5;
    EXPECT_TRUE(rangeToolTip(other).isEmpty());
    EXPECT_TRUE(rowUnitText(other.format).isEmpty());
}
