#pragma once

#include "base/eepromimage.h"
#include "params/fielddef.h"

#include <QString>

#include <optional>

namespace veltrio {

/// The number in \a text in a row format: hexadecimal digits for RowHex,
/// decimal digits for RowDec. Nothing for an empty text, any other
/// character (signs, blanks, prefixes included), a value beyond 32 bits or
/// another format.
std::optional<qint64> parseRowText(const QString &text, qint32 format);

/// \a value as a row shows it: upper-case hexadecimal without leading zeros,
/// or decimal.
QString rowValueText(qint64 value, qint32 format);

/// \a text converted from one row format to another. The same text when the
/// formats agree or the text is not a number in \a from.
QString convertRowText(const QString &text, qint32 from, qint32 to);

/// "Range = <min> - <max>" in the row's format; empty for another format.
QString rangeToolTip(const FieldDef &row);
/// The value box's length limit: size x 2 in hexadecimal, size x 3 in decimal.
int rowMaxLength(const FieldDef &row);
/// The unit box's text: "Hex", "Dec" or empty for another format.
QString rowUnitText(qint32 format);

/// "<LongName> has a minimum value of <Min> and a maximum value of <Max>."
/// with the limits in the row's base.
QString rangeMessage(const FieldDef &row);

/// Why a value box's text was not stored.
enum class RowStoreResult {
    Stored,
    Empty,      ///< nothing typed
    NotNumber,  ///< not a number in the row's format
    OutOfRange, ///< outside Min..Max or beyond what the row's bytes hold
};

/// The value box text \a text of \a row into \a image at \a address: one
/// byte, or two bytes high byte first. Refused texts write nothing.
RowStoreResult storeByteText(const FieldDef &row, int address, const QString &text, EepromImage &image);
RowStoreResult storeWordText(const FieldDef &row, int address, const QString &text, EepromImage &image);

/// The value box text of the image's byte or high-byte-first word at
/// \a address in the row's format; nothing while the image holds no image.
std::optional<QString> showByteText(const FieldDef &row, int address, const EepromImage &image);
std::optional<QString> showWordText(const FieldDef &row, int address, const EepromImage &image);

} // namespace veltrio
