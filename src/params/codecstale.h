#pragma once

#include "params/codecdecode.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace veltrio::codec {

/// The settings a decode did not reach. Their controls still hold the values
/// of the module shown before (or, before any decode, no module's values at
/// all), so an encode leaves them out and the image keeps its own bytes
/// there, until the user changes the control or the next decode runs.
class StaleFields
{
public:
    /// A page that no decode has filled yet, holding \a view: every setting
    /// counts as not reached until one of its controls changes.
    void recordUntouched(const ViewState &view);

    /// After a decode of \a image for \a product: remembers the settings it
    /// did not reach with what their controls hold in \a view (the page as
    /// the decode left it), and the settings it did reach whose decoded text
    /// cannot be stored back (a module's byte outside its row's range): while
    /// the user leaves them as shown, the image keeps the module's own bytes
    /// there, so the page can still be encoded and the editor view reached.
    void record(int product, const DecodeResult &result, const ViewState &view, const ParamTable &table,
                const Formats &formats, const EepromImage &image);
    void clear();

    /// The settings whose controls still hold what they held when recorded.
    QSet<QString> leaveOut(int product, const ViewState &view, const ParamTable &table,
                           const Formats &formats) const;

    /// The user acted on \a control (a pick, an edit, a paste): the setting it
    /// belongs to is written from now on, even when it shows what it showed
    /// when recorded.
    void markActed(const QString &control) { mActed.insert(control); }

    /// Every setting a stopped decode did not reach, changed or not.
    QStringList fields() const;
    /// Every reached setting kept from the image because its decoded value
    /// cannot be stored back, changed or not.
    QStringList keptAsRead() const { return mKeptAsRead.values(); }
    /// True while no decode has filled the page.
    bool untouched() const { return mUntouched.has_value(); }

private:
    QHash<QString, QVariant> mReadings; ///< every remembered setting
    QSet<QString> mKeptAsRead;
    QSet<QString> mActed; ///< controls the user acted on since the last record
    std::optional<ViewState> mUntouched;
};

} // namespace veltrio::codec
