#pragma once

class QComboBox;

namespace veltrio::baudlist {

/// After a pick of one of the list's \a standardCount standard rates, the
/// extra rate item (always last) goes; the pick stays selected.
void dropExtraAfterStandardPick(QComboBox *list, int standardCount);

/// Selects the first standard rate that matches produced rate \a a, or shows
/// \a a as the list's one extra item and selects that.
void showRate(QComboBox *list, int standardCount, float a);

} // namespace veltrio::baudlist
