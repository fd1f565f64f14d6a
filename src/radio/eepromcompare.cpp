/*
 * Compares several EEPROM images byte by byte and lays out the differences as a fixed-width text
 * table. compareReport asks compareRow for each of the 256 addresses, keeps only the rows that are
 * not empty, and records their addresses alongside them. Each row gives the address, a shortened
 * description, a count summary of the values, and each image's value under its file name.
 * compareHeader pads each caption to the width of its column, and text() joins the header and
 * rows.
 */
#include "radio/eepromcompare.h"

#include "base/utilities.h"
#include "radio/bytedesctable.h"
#include "radio/eepromfiles.h"

#include <QFileInfo>

#include <algorithm>
#include <array>

namespace veltrio {

using namespace comparereport;

namespace {

// Masks to 0 to 255 and pads to two digits, so 10 gives "0A".
QString hexByte(int value)
{
    return QStringLiteral("%1").arg(value & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

} // namespace

std::optional<CompareImage> loadCompareImage(const QString &path, QString *error)
{
    const EepromFileData data = readEepromFile(path);
    if (!data.ok) {
        if (error)
            *error = data.error;
        return std::nullopt;
    }
    return CompareImage{QFileInfo(path).fileName(), data.bytes};
}

QString CompareReport::text() const
{
    QString out;
    for (const ReportRun &run : header)
        out += run.text;
    for (const QString &row : rows)
        out += row;
    return out;
}

namespace {

// Writes the two digits of value in place at at[0] and at[1], high nibble first; A5h writes
// kHexDigits[10], then kHexDigits[5].
void putHex(QChar *at, quint8 value)
{
    at[0] = QLatin1Char(kHexDigits[value >> 4]);
    at[1] = QLatin1Char(kHexDigits[value & 15]);
}

QString summaryOf(const std::array<int, 256> &counts)
{
    QString out;
    // Values are visited in ascending order, and the loop adds no more entries once the text
    // reaches kSummaryCut; left() then trims the last entry. Counts of 2 at 00h and 1 at FFh give
    // "(2)=00,(1)=FF".
    for (int v = 0; v < 256 && out.size() < kSummaryCut; ++v) {
        if (!counts[v])
            continue;
        if (!out.isEmpty())
            out += QLatin1Char(',');
        out += QLatin1Char('(') + QString::number(counts[v]) + QStringLiteral(")=") + hexByte(v);
    }
    return out.left(kSummaryCut);
}

} // namespace

QString compareSummary(const QList<quint8> &values)
{
    std::array<int, 256> counts{};
    for (quint8 v : values)
        ++counts[v];
    return summaryOf(counts);
}

QList<ReportRun> compareHeader(const QList<CompareImage> &images)
{
    QList<ReportRun> runs;
    auto caption = [&runs](const QString &text, int spaces) {
        runs.append({text, true});
        runs.append({QString(spaces, QLatin1Char(' ')), false});
    };
    caption(QStringLiteral("Address:"), kAddressWidth - 8);
    caption(QStringLiteral("Description:"), kDescriptionWidth - 12);
    caption(QStringLiteral("Summary:"), kSummaryWidth - 8);
    for (const CompareImage &image : images)
        caption(image.fileName, kFileGap);
    runs.append({QStringLiteral("\r\n"), false});
    return runs;
}

QString compareRow(const QList<CompareImage> &images, int address, const ByteDescTable &descriptions)
{
    if (images.isEmpty())
        return QString();
    const char first = images.first().values.at(address);
    bool differ = false;
    // The width is the three fixed columns, each file name plus kFileGap, and 2 for CR LF; for one
    // file named "a.txt" it is 13+27+35+2+5+5 = 87.
    qsizetype width = kAddressWidth + kDescriptionWidth + kSummaryWidth + 2;
    for (const CompareImage &image : images) {
        differ = differ || image.values.at(address) != first;
        width += image.fileName.size() + kFileGap;
    }
    if (!differ)
        return QString();

    // Every column is as wide as its caption with the spaces behind it.
    QString row(width, QLatin1Char(' '));
    QChar *out = row.data();
    putHex(out, quint8(address));
    // The description is cut to 22 characters so that at least five blanks remain before the
    // summary column.
    const QString description = descriptions.description(address).left(kDescriptionCut);
    std::copy(description.cbegin(), description.cend(), out + kAddressWidth);
    std::array<int, 256> counts{};
    qsizetype at = kAddressWidth + kDescriptionWidth + kSummaryWidth;
    for (const CompareImage &image : images) {
        const quint8 v = quint8(image.values.at(address));
        ++counts[v];
        putHex(out + at, v);
        at += image.fileName.size() + kFileGap;
    }
    const QString summary = summaryOf(counts);
    std::copy(summary.cbegin(), summary.cend(), out + kAddressWidth + kDescriptionWidth);
    out[width - 2] = QLatin1Char('\r');
    out[width - 1] = QLatin1Char('\n');
    return row;
}

CompareReport compareReport(const QList<CompareImage> &images, const ByteDescTable &descriptions)
{
    CompareReport report;
    report.header = compareHeader(images);
    // Addresses run from 0 to 255, so each image must hold 256 values; addresses stays in step
    // with rows, one entry per kept row.
    for (int address = 0; address < 256; ++address) {
        QString row = compareRow(images, address, descriptions);
        if (row.isEmpty())
            continue;
        report.rows.append(row);
        report.addresses.append(address);
    }
    return report;
}

} // namespace veltrio
