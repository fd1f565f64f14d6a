#pragma once

#include <QList>
#include <QString>

namespace veltrio {

/// The three text colours of the Configure page colour rules.
enum class TextColour {
    Normal, ///< the system's button text colour
    Grey,   ///< a setting not in effect
    Red,    ///< a conflict
};

/// A colour for the caption, value box and unit box of one generic row.
struct RowColour
{
    int row; ///< page base plus address
    TextColour colour;
    bool operator==(const RowColour &) const = default;
};

/// The text of a row's value box and the format it is shown in.
struct RowText
{
    QString text;
    qint32 format = 0; ///< 0 hexadecimal, 1 decimal
};

/// What the page B row rules read.
struct PageBRowValues
{
    int product = 0;
    RowText subHopAdjust;   ///< row 36h
    RowText rfChannel;      ///< row 40h
    RowText freqOffset;     ///< row 46h
    RowText ifTimeout;      ///< row 58h
    RowText syncToChannel;  ///< row 5Ah
    int rfModeIndex = -1;   ///< VQRFMode_Box: 0 "Stream", 1 "Acknowledge"
    bool syncTicked = false; ///< SyncChannel_Check
    QString baudText;       ///< the visible interface baud list's text
};

/// Page B row indexes the rules watch.
inline constexpr int kSubHopAdjustRow = 256 + 0x36;  // 310
inline constexpr int kRfChannelRow = 256 + 0x40;     // 320
inline constexpr int kFreqOffsetRow = 256 + 0x46;    // 326
inline constexpr int kIfTimeoutRow = 256 + 0x58;     // 344
inline constexpr int kSyncToChannelRow = 256 + 0x5A; // 346

/// The recommended Sub Hop Adjust text of the product in \a format.
QString recommendedSubHopText(int product, int rfModeIndex, qint32 format);

/// The colours the rules give after the text of row \a changedRow changed:
/// rule A (Sub Hop Adjust), B then C (Frequency Offset, then Synchronize to
/// Channel), C alone (Synchronize to Channel) and D (Interface Timeout). A
/// rule that needs a value that is empty or not a number writes nothing.
/// Only page B products are coloured (D for all five, the others not for
/// the QM7380).
QList<RowColour> pageBRowColours(int changedRow, const PageBRowValues &values);

} // namespace veltrio
