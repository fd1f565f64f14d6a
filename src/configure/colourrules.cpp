/*
 * Builds and searches ColourWrites lists: single writes by object name, the three controls of a
 * numbered row, and a lookup of a control's last write. Row names are a fixed prefix plus the
 * index, so row 589 gives "Generic_TextBox_589".
 */
#include "configure/colourrules.h"

namespace veltrio::colourwrites {

void add(ColourWrites &out, const QString &control, RuleColour colour)
{
    out.append({control, colour});
}

void add(ColourWrites &out, const char *control, RuleColour colour)
{
    out.append({QString::fromLatin1(control), colour});
}

void addRow(ColourWrites &out, int index, RuleColour colour)
{
    add(out, rowLabel(index), colour);
    add(out, rowBox(index), colour);
    add(out, rowUnit(index), colour);
}

const ColourWrite *find(const ColourWrites &writes, const QString &control)
{
    // Scans from the back so that a later write of the same control wins. The returned pointer
    // points into the list and is valid only while the list is not changed.
    for (auto it = writes.crbegin(); it != writes.crend(); ++it) {
        if (it->control == control)
            return &*it;
    }
    return nullptr;
}

QString rowLabel(int index)
{
    return QStringLiteral("Generic_Label_%1").arg(index);
}

QString rowBox(int index)
{
    return QStringLiteral("Generic_TextBox_%1").arg(index);
}

QString rowUnit(int index)
{
    return QStringLiteral("Generic_TextBoxLabel_%1").arg(index);
}

} // namespace veltrio::colourwrites
