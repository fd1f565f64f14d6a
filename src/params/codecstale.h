#pragma once

#include "params/codecdecode.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>

namespace veltrio::codec {

/// The settings a decode stopped before reaching. Their controls still hold
/// the values of the module shown before, so an encode leaves them out and
/// the image keeps its own bytes there, until the user changes the control
/// or the next decode runs.
class StaleFields
{
public:
    /// After a decode for \a product: remembers the settings it did not
    /// reach with what their controls hold in \a view (the page as the
    /// decode left it); a complete decode leaves nothing to remember.
    void record(int product, const DecodeResult &result, const ViewState &view, const ParamTable &table,
                const Formats &formats);
    void clear() { mReadings.clear(); }

    /// The settings whose controls still hold what they held when recorded.
    QSet<QString> leaveOut(int product, const ViewState &view, const ParamTable &table,
                           const Formats &formats) const;

    /// Every remembered setting, changed or not.
    QStringList fields() const { return mReadings.keys(); }

private:
    QHash<QString, QVariant> mReadings;
};

} // namespace veltrio::codec
