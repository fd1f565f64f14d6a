/*
 * Tracks which settings of a Configure page an encode must leave out so that the image keeps its
 * own bytes there. After each decode, record stores each setting the decode did not reach, and
 * each one whose decoded value the encode refuses, together with what its control reads. For a
 * page no decode has filled, recordUntouched saves the whole view instead. leaveOut then compares
 * the current view with the saved view or with the stored readings. It also drops any setting the
 * user acted on, and those marks last only until the next record, recordUntouched or clear.
 */
#include "params/codecstale.h"

#include "params/codecencode.h"
#include "params/codecrules.h"

namespace veltrio::codec {

namespace {

// A control missing from a view reads as -1 with empty text, so a control absent from both views
// counts as unchanged.
bool sameControl(const QString &name, const ViewState &a, const ViewState &b)
{
    return a.numbers.value(name, -1) == b.numbers.value(name, -1) && a.texts.value(name) == b.texts.value(name);
}

} // namespace

void StaleFields::recordUntouched(const ViewState &view)
{
    mReadings.clear();
    mKeptAsRead.clear();
    mActed.clear();
    mUntouched = view;
}

// Only the unreached settings are listed, since those in mKeptAsRead are reported by keptAsRead.
// The order follows the hash, not the encode.
QStringList StaleFields::fields() const
{
    QStringList out;
    for (auto it = mReadings.cbegin(); it != mReadings.cend(); ++it) {
        if (!mKeptAsRead.contains(it.key()))
            out.append(it.key());
    }
    return out;
}

void StaleFields::clear()
{
    mReadings.clear();
    mKeptAsRead.clear();
    mActed.clear();
    mUntouched.reset();
}

void StaleFields::record(int product, const DecodeResult &result, const ViewState &view, const ParamTable &table,
                         const Formats &formats, const EepromImage &image)
{
    clear();
    const QStringList fields = encodeFields(product);
    QSet<QString> kept;
    // Only a stopped decode leaves settings unreached; after a complete one the later passes can
    // still keep some.
    if (!result.complete) {
        for (const QString &field : fields) {
            if (!result.reached.contains(field)) {
                mReadings.insert(field, fieldReading(product, field, view, table, formats));
                kept.insert(field);
            }
        }
    }
    // A list the decode left showing the module before: its byte stays as read.
    for (const QString &field : result.keptAsShown) {
        // Skips names the encode does not write and settings already kept as unreached, so each
        // setting is read at most once.
        if (!fields.contains(field) || kept.contains(field))
            continue;
        mReadings.insert(field, fieldReading(product, field, view, table, formats));
        mKeptAsRead.insert(field);
        kept.insert(field);
    }
    // Decoded values the encode refuses: each failing setting is kept from
    // the image in turn until the rest of the page stores.
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const EncodeResult out = encodeGuiView(product, view, table, formats, image, kept);
        // The loop also stops on a failure that names no control, or one already kept, because
        // keeping it again would change nothing.
        if (out.ok || out.control.isEmpty() || kept.contains(out.control))
            break;
        mReadings.insert(out.control, fieldReading(product, out.control, view, table, formats));
        mKeptAsRead.insert(out.control);
        kept.insert(out.control);
    }
}

QSet<QString> StaleFields::leaveOut(int product, const ViewState &view, const ParamTable &table,
                                    const Formats &formats) const
{
    QSet<QString> out;
    if (mUntouched) {
        // Compared control by control with the page's own starting values.
        QSet<QString> changed;
        // Every setting the encode writes starts out left out; a setting whose own control or own
        // aux box differs from the saved view is then written.
        for (const RuleRow &r : encodeRules(product)) {
            const QString field = r.controlName();
            // For these two rules, aux names the baud list they are checked against rather than a
            // box of their own, so a change there does not count.
            const bool ownAux = r.aux && r.rule != Rule::InterfaceTimeout && r.rule != Rule::StopBitDelay;
            if (!sameControl(field, view, *mUntouched)
                || (ownAux && !sameControl(QString::fromLatin1(r.aux), view, *mUntouched)))
                changed.insert(field);
            out.insert(field);
        }
        return out - changed - fieldsActedOn(product, mActed);
    }
    // After a decode, a remembered setting stays left out while its current reading equals the one
    // stored at record time.
    for (auto it = mReadings.cbegin(); it != mReadings.cend(); ++it) {
        if (fieldReading(product, it.key(), view, table, formats) == it.value())
            out.insert(it.key());
    }
    return out - fieldsActedOn(product, mActed);
}

} // namespace veltrio::codec
