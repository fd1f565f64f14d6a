/*
 * Builds the Command page's hex dump of a reply: a header row of the sixteen column digits, then
 * the bytes sixteen to a row, each row led by rowLabel's label and each byte written as a space
 * and two upper-case hex digits.
 */
#include "testpages/replydump.h"

namespace veltrio::replydump {

namespace {

const char kDigits[] = "0123456789ABCDEF";

} // namespace

QString rowLabel(qsizetype row)
{
    const QString hex = QString::number(row, 16).toUpper();
    // Row 1 gives "00" + "1" + "0" = "0010", row 16 gives "0" + "10" + "0" = "0100", and from row
    // 256 on the label grows to five characters ("01000").
    return (row < 16 ? QStringLiteral("00") : QStringLiteral("0")) + hex + QLatin1Char('0');
}

QString hexDump(QByteArrayView data)
{
    QString out;
    out.reserve(60 + data.size() * 3 + (data.size() / 16 + 1) * 8);
    out += QStringLiteral("      ");
    for (int column = 0; column < 16; ++column)
        out += QStringLiteral(" ") + QLatin1Char(kDigits[column]) + QStringLiteral(" ");
    // Drops the space after "F" so the header ends on the digit.
    out.chop(1);
    out += QStringLiteral("\r\n") + rowLabel(0) + QLatin1Char(' ');
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto b = quint8(data[i]);
        out += QLatin1Char(' ');
        out += QLatin1Char(kDigits[b >> 4]);
        out += QLatin1Char(kDigits[b & 15]);
        if ((i + 1) % 16 == 0)
            out += QStringLiteral("\r\n") + rowLabel((i + 1) / 16) + QLatin1Char(' ');
    }
    return out;
}

} // namespace veltrio::replydump
