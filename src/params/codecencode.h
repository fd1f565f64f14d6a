#pragma once

#include "base/eepromimage.h"
#include "params/codecview.h"
#include "params/paramtable.h"

#include <QSet>
#include <QVariant>

namespace veltrio::codec {

/// The outcome of an encode: the whole new image, or the setting that could
/// not be stored (and the image as it was).
struct EncodeResult
{
    bool ok = true;
    EepromImage image;
    QString field;   ///< how the user knows the setting: a row's long name, a field's caption
    QString control; ///< its control's object name
};

/// The page of \a product, as \a view holds it, written into a copy of
/// \a image. \a leaveOut names settings (by their primary control, see
/// encodeFields()) whose bytes stay as they are in \a image. Nothing is
/// half written: either every setting is stored or the result says which
/// one could not be.
EncodeResult encodeGuiView(int product, const ViewState &view, const ParamTable &table, const Formats &formats,
                           const EepromImage &image, const QSet<QString> &leaveOut = {});

/// The value the setting of control \a field holds in \a view, as the
/// encode would read it (a number, bytes, or the text itself where it does
/// not read as one). Two readings compare equal when the setting would be
/// stored the same way, whatever form its text is shown in.
QVariant fieldReading(int product, const QString &field, const ViewState &view, const ParamTable &table,
                      const Formats &formats);

} // namespace veltrio::codec
