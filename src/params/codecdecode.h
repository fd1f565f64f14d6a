#pragma once

#include "base/eepromimage.h"
#include "params/codecview.h"
#include "params/paramtable.h"

#include <QSet>

namespace veltrio::codec {

/// What the decode of an image into a product's page does.
struct DecodeResult
{
    /// Everything it sets and shows, in the page's order; the handlers of
    /// the controls run in this order when the steps are carried out.
    QList<Step> steps;
    /// False when it stopped on a value that the page cannot show at all;
    /// the steps then end with the page base and the baud hold-off flag put
    /// back and the invalid-values message.
    bool complete = true;
    /// The settings (primary control names, as encodeFields() lists them)
    /// that it reached, also when it kept a control as it was.
    QSet<QString> reached;
    /// Reached settings whose control it left as it was because the list has
    /// no item for the module's byte: the control still shows the module
    /// before, so the image keeps its own byte until the user changes it.
    QSet<QString> keptAsShown;
    /// The display forms once the steps are done (the system ID may have
    /// had to change to hexadecimal).
    Formats formats;
};

/// The decode of \a image into the page of \a product (pages A, B and C):
/// rows in the formats of \a table, the QM6430 special fields in \a formats.
/// An image that holds nothing stops at once.
DecodeResult decodeGuiView(int product, const EepromImage &image, const ParamTable &table, const Formats &formats);

} // namespace veltrio::codec
