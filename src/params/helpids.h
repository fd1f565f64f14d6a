#pragma once

#include "base/products.h"

#include <QList>

namespace veltrio {

/// The widget property that holds a control's What's This help context id
/// (a whole number; 0 or absent means no topic).
inline constexpr const char *kHelpIdProperty = "WhatsThisHelpID";

/// One help id assignment: to a named control, or to the controls of a
/// generic row (label, value box, unit box and format button of one index).
struct HelpIdEntry
{
    enum Target { Control, Row, RowWithoutUnit, RowUnitOnly };
    Target target;
    const char *control; ///< object name, for Target::Control
    int rowIndex;        ///< page base plus address, for the row targets
    int id;
};

/// The help ids a page B layout writes, in order: the rows, then the single
/// controls. \a qm6410 chooses the QM6410 set; otherwise the set of QM7310,
/// QM7380, QM8150 and QM8110. Controls that only the other set numbers get
/// their design id back, so the ids never depend on the products shown before.
QList<HelpIdEntry> pageBHelpSet(bool qm6410);

/// The help ids a Configure page carries from its creation.
QList<HelpIdEntry> designHelpIds(PageFamily family);

} // namespace veltrio
