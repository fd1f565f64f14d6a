#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace veltrio {

/// One record of a range-test receive pane: a packet, a data error or a
/// time-out, each with the time when asked for.
struct RangeRecord
{
    enum class Heading { None, DataError, DataTimeout };
    bool timeStamp = false;
    Heading heading = Heading::None;
    QByteArray unexpected;            ///< received text that is not the packet (red)
    std::optional<QByteArray> packet; ///< the packet, when it is shown (black)

    bool isEmpty() const { return !timeStamp && heading == Heading::None && unexpected.isEmpty() && !packet; }
};

/// A run of pane text and how it looks.
struct RecordRun
{
    enum class Style { Bold, Red, Plain };
    QString text;
    Style style = Style::Plain;
    bool operator==(const RecordRun &) const = default;
};

/// The runs of a record, in order, each ending with a line break: the
/// time (bold), the heading "Data Error" or "Data Timeout" and the
/// unexpected text (red), the packet (black). Received bytes are shown as
/// Latin-1 text, or with \a hex through toHexText.
QList<RecordRun> recordRuns(const RangeRecord &record, const QString &timeText, bool hex);

/// Every byte as two upper-case hex digits and a space: "61 62 63 ".
QString toHexText(const QByteArray &bytes);

} // namespace veltrio
