/*
 * Keeps a rate combo box shaped as its standard items followed by at most one extra item for a
 * produced rate. showRate prefers the first matching standard item and otherwise replaces the
 * extra item. dropExtraAfterStandardPick removes the extra item once a standard item is chosen.
 */
#include "configure/ui/baudlist.h"

#include "params/baudmath.h"

#include <QComboBox>

namespace veltrio::baudlist {

void dropExtraAfterStandardPick(QComboBox *list, int standardCount)
{
    const int selected = list->currentIndex();
    if (list->count() > standardCount && selected >= 0 && selected < standardCount)
        list->removeItem(list->count() - 1);
}

void showRate(QComboBox *list, int standardCount, float a)
{
    QStringList standard;
    for (int i = 0; i < standardCount && i < list->count(); ++i)
        standard.append(list->itemText(i));
    const int match = baud::matchingItem(standard, a);
    if (match >= 0) {
        list->setCurrentIndex(match);
        return;
    }
    if (list->count() > standardCount)
        list->removeItem(list->count() - 1);
    list->addItem(baud::extraItemText(a));
    list->setCurrentIndex(list->count() - 1);
}

} // namespace veltrio::baudlist
