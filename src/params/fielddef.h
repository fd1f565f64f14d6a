#pragma once

#include <QString>

namespace veltrio {

/// Display format of a generic parameter row.
enum RowFormat : qint32 {
    RowHex = 0, ///< hexadecimal text
    RowDec = 1, ///< decimal text
};

/// One generic parameter row of the Configure pages: a plain numeric setting
/// at one EEPROM address (channel numbers, retry counts, time-outs, sizes).
struct FieldDef
{
    qint32 min = 0;
    qint32 max = 0;
    QString caption;  ///< label text, "&" before the access key, e.g. "RF Cha&nnel:"
    QString longName; ///< tool tip of the label and subject of the range message
    qint16 size = 1;  ///< EEPROM bytes of the value, 1 or 2 (high byte first)
    qint32 format = RowHex;

    bool operator==(const FieldDef &) const = default;
};

} // namespace veltrio
