/*
 * Turns the text of a generic row's value box into a number and back, in the row's hexadecimal or
 * decimal format, and stores or shows that number as one byte or a high-byte-first word of an
 * EEPROM image. parseRowText is the one parser: the store functions reach it through checkValue,
 * which adds the row's Min..Max and the width of the storage. The show, convert and message
 * functions format through rowValueText. Formats other than RowHex and RowDec map to base 0, which
 * the entry points refuse or pass through unchanged.
 */
#include "params/rowvalue.h"

namespace veltrio {

namespace {

// Decimal digits count in both bases, and the letters A-F in either case only in base 16, so "1a"
// parses as hex but not as decimal.
bool isDigitIn(QChar c, int base)
{
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        return true;
    return base == 16 && ((c >= QLatin1Char('A') && c <= QLatin1Char('F'))
                          || (c >= QLatin1Char('a') && c <= QLatin1Char('f')));
}

// 0 marks any other format, and callers test for it before parsing or formatting.
int baseOf(qint32 format)
{
    return format == RowHex ? 16 : format == RowDec ? 10 : 0;
}

// Checks run empty, then parse, then range, so the result names the first reason met, and \a value
// is written only on Stored. storageMax caps a row whose Max exceeds its bytes: with Max 0x1FF and
// storageMax 0xFF, "100" is OutOfRange.
RowStoreResult checkValue(const FieldDef &row, const QString &text, qint64 storageMax, qint64 *value)
{
    if (text.isEmpty())
        return RowStoreResult::Empty;
    const std::optional<qint64> v = parseRowText(text, row.format);
    if (!v)
        return RowStoreResult::NotNumber;
    if (*v < row.min || *v > row.max || *v > storageMax)
        return RowStoreResult::OutOfRange;
    *value = *v;
    return RowStoreResult::Stored;
}

} // namespace

std::optional<qint64> parseRowText(const QString &text, qint32 format)
{
    const int base = baseOf(format);
    // Up to 8 hex or 10 decimal digits still fit 32 bits unsigned.
    if (base == 0 || text.isEmpty() || text.size() > (base == 16 ? 8 : 10))
        return std::nullopt;
    // The characters are checked before toLongLong, so signs, blanks or prefixes never reach it.
    for (QChar c : text) {
        if (!isDigitIn(c, base))
            return std::nullopt;
    }
    bool ok = false;
    const qint64 v = text.toLongLong(&ok, base);
    // Ten decimal digits can still pass 32 bits (9999999999), so the value is tested again after
    // the length check.
    if (!ok || v > 0xFFFFFFFFLL)
        return std::nullopt;
    return v;
}

QString rowValueText(qint64 value, qint32 format)
{
    // Any format but RowDec prints as upper-case hex: 255 gives "FF", or "255" in decimal.
    return format == RowDec ? QString::number(value) : QString::number(value, 16).toUpper();
}

QString convertRowText(const QString &text, qint32 from, qint32 to)
{
    // A text that does not parse in \a from comes back as it was, so a half-typed value survives a
    // format switch.
    if (from == to || baseOf(to) == 0)
        return text;
    const std::optional<qint64> v = parseRowText(text, from);
    return v ? rowValueText(*v, to) : text;
}

QString rangeToolTip(const FieldDef &row)
{
    if (baseOf(row.format) == 0)
        return QString();
    return QStringLiteral("Range = ") + rowValueText(row.min, row.format) + QStringLiteral(" - ")
         + rowValueText(row.max, row.format);
}

int rowMaxLength(const FieldDef &row)
{
    // Two hex or three decimal characters per byte: a two-byte row allows 4 or 6.
    return row.size * (row.format == RowDec ? 3 : 2);
}

QString rowUnitText(qint32 format)
{
    return format == RowHex ? QStringLiteral("Hex") : format == RowDec ? QStringLiteral("Dec") : QString();
}

QString rangeMessage(const FieldDef &row)
{
    // Unlike rangeToolTip, any non-decimal format is shown as hex here, so the message always
    // carries numbers.
    const qint32 f = row.format == RowDec ? RowDec : RowHex;
    return row.longName + QStringLiteral(" has a minimum value of ") + rowValueText(row.min, f)
         + QStringLiteral(" and a maximum value of ") + rowValueText(row.max, f) + QLatin1Char('.');
}

RowStoreResult storeByteText(const FieldDef &row, int address, const QString &text, EepromImage &image)
{
    qint64 v = 0;
    const RowStoreResult r = checkValue(row, text, 0xFF, &v);
    if (r == RowStoreResult::Stored)
        image.setByte(address, quint8(v));
    return r;
}

RowStoreResult storeWordText(const FieldDef &row, int address, const QString &text, EepromImage &image)
{
    // The word covers address and address + 1, and both must lie within 0..kLastAddress.
    if (address < 0 || address + 1 > EepromImage::kLastAddress)
        return RowStoreResult::OutOfRange;
    qint64 v = 0;
    const RowStoreResult r = checkValue(row, text, 0xFFFF, &v);
    if (r == RowStoreResult::Stored)
        image.setWord(address, quint16(v));
    return r;
}

std::optional<QString> showByteText(const FieldDef &row, int address, const EepromImage &image)
{
    if (!image.hasImage() || baseOf(row.format) == 0)
        return std::nullopt;
    return rowValueText(image.byte(address), row.format);
}

std::optional<QString> showWordText(const FieldDef &row, int address, const EepromImage &image)
{
    if (!image.hasImage() || baseOf(row.format) == 0 || address < 0
        || address + 1 > EepromImage::kLastAddress)
        return std::nullopt;
    return rowValueText(image.word(address), row.format);
}

} // namespace veltrio
