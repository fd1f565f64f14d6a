/*
 * Turns a range-test record into styled pane text, in a fixed order: the time, then a red heading,
 * then the red unexpected bytes, then the packet. Each run ends in a newline, and received bytes
 * are shown either as Latin-1 or as spaced hex.
 */
#include "testpages/rangerecord.h"

namespace veltrio {

QString toHexText(const QByteArray &bytes)
{
    // An empty array gives an empty string, not a lone space.
    if (bytes.isEmpty())
        return QString();
    // toHex(' ') puts spaces only between bytes, so one more is added at the end: "abc" gives "61
    // 62 63 ".
    return QString::fromLatin1(bytes.toHex(' ').toUpper()) + QLatin1Char(' ');
}

QList<RecordRun> recordRuns(const RangeRecord &record, const QString &timeText, bool hex)
{
    using Style = RecordRun::Style;
    auto shown = [hex](const QByteArray &bytes) { return hex ? toHexText(bytes) : QString::fromLatin1(bytes); };
    const QString end = QStringLiteral("\n");
    QList<RecordRun> runs;
    if (record.timeStamp)
        runs.append({timeText + end, Style::Bold});
    if (record.heading == RangeRecord::Heading::DataError)
        runs.append({QStringLiteral("Data Error") + end, Style::Red});
    else if (record.heading == RangeRecord::Heading::DataTimeout)
        runs.append({QStringLiteral("Data Timeout") + end, Style::Red});
    if (!record.unexpected.isEmpty())
        runs.append({shown(record.unexpected) + end, Style::Red});
    if (record.packet)
        runs.append({shown(*record.packet) + end, Style::Plain});
    return runs;
}

} // namespace veltrio
