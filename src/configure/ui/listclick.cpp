#include "configure/ui/listclick.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QTimer>

namespace veltrio {

ListClick::ListClick(QComboBox *list, QObject *parent) : QObject(parent), mList(list)
{
    connect(list, &QComboBox::currentIndexChanged, this, &ListClick::indexChanged);
    connect(list, &QComboBox::activated, this, &ListClick::activated);
    // A new press starts a new pick.
    list->installEventFilter(this);
    if (list->view()) {
        list->view()->installEventFilter(this);
        list->view()->viewport()->installEventFilter(this);
    }
}

bool ListClick::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress)
        mJustChanged = -1;
    return false;
}

void ListClick::indexChanged(int index)
{
    if (index < 0)
        return;
    // A user's pick raises activated right after this; that one is the same
    // click. Code raises no activated, so the mark is dropped once the
    // current event is done.
    mJustChanged = index;
    QTimer::singleShot(0, this, [this] { mJustChanged = -1; });
    emit clicked(index);
}

void ListClick::activated(int index)
{
    if (index == mJustChanged) {
        mJustChanged = -1;
        return;
    }
    emit clicked(index);
}

} // namespace veltrio
