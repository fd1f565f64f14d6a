#pragma once

#include "params/fielddef.h"

#include <QList>
#include <QString>

namespace veltrio {

/// The text colours the conflict rules of the Configure pages give.
enum class RuleColour {
    Normal, ///< in effect: the system's button text colour
    Grey,   ///< not in effect: the system's disabled text colour
    Red,    ///< in conflict with another setting
    Black,  ///< plain black (the DES key group while DES is on)
};

/// One colour a rule gives one control, named by its object name.
struct ColourWrite
{
    QString control;
    RuleColour colour;
    bool operator==(const ColourWrite &) const = default;
};

/// What one run of a rule writes, in order; a later write of the same
/// control wins. A control the list does not name keeps its colour.
using ColourWrites = QList<ColourWrite>;

/// A check box's value: 0 cleared, 1 ticked, 2 greyed. Only 1 counts as
/// ticked.
inline bool isTicked(int checkValue)
{
    return checkValue == 1;
}

/// A generic row's value box text and the format it is read in (1 decimal,
/// anything else hexadecimal).
struct RowReading
{
    QString text;
    qint32 format = RowHex;
};

namespace colourwrites {

/// Appends a write of \a control.
void add(ColourWrites &out, const QString &control, RuleColour colour);
void add(ColourWrites &out, const char *control, RuleColour colour);
/// Appends the caption, value box and unit box of the row with control
/// index \a index (page base plus address): they always share one colour.
void addRow(ColourWrites &out, int index, RuleColour colour);

/// The colour the last write of \a control gives, or nothing.
const ColourWrite *find(const ColourWrites &writes, const QString &control);

/// Object names of a row's caption, value box and unit box.
QString rowLabel(int index);
QString rowBox(int index);
QString rowUnit(int index);

} // namespace colourwrites

} // namespace veltrio
