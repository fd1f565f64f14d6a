/*
 * Computes the text colours of the watched page B rows after one row's text has changed, working
 * from a snapshot of the row texts, the product and the states of the controls. pageBRowColours
 * picks the rules by the changed row and reads each value with parseRowText in that row's own
 * format. It returns only the rows a rule could decide, so a rule that lacks a number leaves its
 * row out. Rule C is shared by the RF Channel, Frequency Offset and Synchronize to Channel cases,
 * and rule D hands its decision to baud::interfaceTimeoutConflict.
 */
#include "configure/genericrowrules.h"

#include "base/products.h"
#include "params/baudmath.h"
#include "params/rowvalue.h"

#include <cmath>
#include <optional>

namespace veltrio {

namespace {

std::optional<qint64> valueOf(const RowText &r)
{
    // Format 1 is read as decimal, and every other format value is read as hexadecimal, not only
    // 0.
    return parseRowText(r.text, r.format == 1 ? 1 : 0);
}

bool abcProduct(int product)
{
    // These four products get rules A, B and C; rule D also admits QM7380 separately.
    return product == QM7310 || product == QM6410 || product == QM8150 || product == QM8110;
}

// Rule C: Synchronize to Channel against RF Channel, while Sync Channel is ticked.
void ruleC(qint64 rf, const PageBRowValues &v, QList<RowColour> &out)
{
    // An unticked Sync Channel leaves the Synchronize row out of the result rather than colouring
    // it Normal.
    if (!v.syncTicked)
        return;
    const std::optional<qint64> sync = valueOf(v.syncToChannel);
    if (!sync)
        return;
    // The sync channel must be strictly below the RF channel: with RF 20, sync 19 is Normal and
    // sync 20 is Red.
    out.append({kSyncToChannelRow, rf > *sync ? TextColour::Normal : TextColour::Red});
}

} // namespace

QString recommendedSubHopText(int product, int rfModeIndex, qint32 format)
{
    // 160 applies to every product except QM6410, which wants 128 for index 0 and 208 for any
    // other index, including the unset -1.
    int value = 160;
    if (product == QM6410)
        value = rfModeIndex == 0 ? 128 : 208;
    return rowValueText(value, format == 1 ? 1 : 0);
}

QList<RowColour> pageBRowColours(int changedRow, const PageBRowValues &v)
{
    QList<RowColour> out;
    const bool abc = abcProduct(v.product);
    switch (changedRow) {
    case kSubHopAdjustRow:
        if (abc) {
            // The comparison is on text, so a value that is equal in number but written
            // differently from rowValueText's form counts as Red.
            const bool ok = v.subHopAdjust.text
                         == recommendedSubHopText(v.product, v.rfModeIndex, v.subHopAdjust.format);
            out.append({kSubHopAdjustRow, ok ? TextColour::Normal : TextColour::Red});
        }
        break;
    case kRfChannelRow:
    case kFreqOffsetRow: {
        if (!abc)
            break;
        const std::optional<qint64> rf = valueOf(v.rfChannel);
        const std::optional<qint64> fo = valueOf(v.freqOffset);
        if (!rf || !fo)
            break;
        TextColour c;
        // On QM6410, RF 0..15 greys the offset, RF 16..47 wants offset 0, and RF 48 and up wants
        // 46; for example, RF 50 with offset 0 is Red.
        if (v.product == QM6410) {
            if (*rf <= 15)
                c = TextColour::Grey;
            else if (*rf <= 47)
                c = *fo == 0 ? TextColour::Normal : TextColour::Red;
            else
                c = *fo == 46 ? TextColour::Normal : TextColour::Red;
        } else {
            // The other three products use the offset only up to RF 15; above that it is Grey and
            // never Red.
            c = *rf <= 15 ? TextColour::Normal : TextColour::Grey;
        }
        out.append({kFreqOffsetRow, c});
        // Rule C follows rule B because a new RF Channel also changes the Synchronize comparison.
        ruleC(*rf, v, out);
        break;
    }
    case kSyncToChannelRow:
        if (abc) {
            if (const std::optional<qint64> rf = valueOf(v.rfChannel))
                ruleC(*rf, v, out);
        }
        break;
    case kIfTimeoutRow: {
        if (!abc && v.product != QM7380)
            break;
        const std::optional<qint64> it = valueOf(v.ifTimeout);
        bool ok = false;
        const double baud = v.baudText.trimmed().toDouble(&ok);
        // Rule D needs a finite, positive baud; an empty or non-numeric baud text gives nothing.
        // An empty result from the conflict check also leaves the row out, while a true result
        // gives Red.
        if (!it || !ok || !std::isfinite(baud) || !(baud > 0))
            break;
        // The same check the baud list runs when a rate is picked.
        if (const auto conflict = baud::interfaceTimeoutConflict(baud::groupOf(v.product), *it, baud))
            out.append({kIfTimeoutRow, *conflict ? TextColour::Red : TextColour::Normal});
        break;
    }
    default:
        break;
    }
    return out;
}

} // namespace veltrio
