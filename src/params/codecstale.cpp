#include "params/codecstale.h"

#include "params/codecencode.h"
#include "params/codecrules.h"

namespace veltrio::codec {

void StaleFields::record(int product, const DecodeResult &result, const ViewState &view, const ParamTable &table,
                         const Formats &formats)
{
    mReadings.clear();
    if (result.complete)
        return;
    for (const QString &field : encodeFields(product)) {
        if (!result.reached.contains(field))
            mReadings.insert(field, fieldReading(product, field, view, table, formats));
    }
}

QSet<QString> StaleFields::leaveOut(int product, const ViewState &view, const ParamTable &table,
                                    const Formats &formats) const
{
    QSet<QString> out;
    for (auto it = mReadings.cbegin(); it != mReadings.cend(); ++it) {
        if (fieldReading(product, it.key(), view, table, formats) == it.value())
            out.insert(it.key());
    }
    return out;
}

} // namespace veltrio::codec
