#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QWidget;

namespace veltrio {

class ParamTable;
class SharedState;

/// What the colour rules of a page read besides its controls.
struct ColourRulesContext
{
    const SharedState *shared = nullptr; ///< the selected product
    const ParamTable *table = nullptr;   ///< the rows' display formats
};

/// Reading and watching the controls the colour rules look at.
namespace rulecontrols {

/// A check box's value as the rules count it: 0 cleared, 1 ticked, 2 greyed;
/// 0 for a missing control.
int checkValue(const QWidget *box);
/// A list's position, -1 without a selection or for a missing control.
int listIndex(const QWidget *list);
/// The text of a line edit or an editable list.
QString text(const QWidget *box);

/// Runs \a handler whenever code or the user changes \a control's value: a
/// check box's state, a list's position (and a user's pick of the item
/// already chosen), or the text of a box or an editable list. Nothing for a
/// missing control.
void onChange(QWidget *control, QObject *receiver, const std::function<void()> &handler);

} // namespace rulecontrols

} // namespace veltrio
