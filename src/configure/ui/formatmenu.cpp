/*
 * Drives a field's format button and its pop-up menu of checkable items, one per format. The
 * constructor reuses the page's menu and items when it finds them by name, otherwise it builds
 * them, and it connects each action to emit chosen with that item's index. setChecked and
 * checkedIndex treat the items as one choice. pressButton, called on the button's click, checks
 * the condition, moves the focus, then pops the menu up at the cursor.
 */
#include "configure/ui/formatmenu.h"

#include <QAbstractButton>
#include <QAction>
#include <QCursor>
#include <QMenu>

namespace veltrio {

FormatMenu::FormatMenu(QWidget *root, QAbstractButton *button, const QString &menuName,
                       const QString &itemName, const QList<Item> &items, QObject *parent)
    : QObject(parent), mButton(button)
{
    mMenu = root ? root->findChild<QMenu *>(menuName) : nullptr;
    if (!mMenu) {
        // A new menu is parented to the button, or to the root when there is no button.
        mMenu = new QMenu(button ? static_cast<QWidget *>(button) : root);
        mMenu->setObjectName(menuName);
    }
    for (const Item &item : items) {
        const QString name = QStringLiteral("%1_%2").arg(itemName).arg(item.index);
        // An action is sought first among the menu's children, then in its action list, because an
        // action shown in a menu need not be its child. In that list the last match wins.
        QAction *action = mMenu->findChild<QAction *>(name);
        if (!action) {
            const auto actions = mMenu->actions();
            for (QAction *a : actions) {
                if (a->objectName() == name)
                    action = a;
            }
        }
        if (!action) {
            action = mMenu->addAction(item.text);
            action->setObjectName(name);
        }
        action->setCheckable(true);
        const int index = item.index;
        // The signal carries the item index, not the action.
        connect(action, &QAction::triggered, this, [this, index] { emit chosen(index); });
        mActions.append({index, action});
    }
    if (mButton)
        connect(mButton, &QAbstractButton::clicked, this, &FormatMenu::pressButton);
}

QAction *FormatMenu::action(int index) const
{
    for (const auto &[i, action] : mActions) {
        if (i == index)
            return action;
    }
    return nullptr;
}

void FormatMenu::setChecked(int index)
{
    // Every other item is unchecked, so an index with no item clears all of them.
    for (const auto &[i, action] : mActions) {
        if (action)
            action->setChecked(i == index);
    }
}

int FormatMenu::checkedIndex() const
{
    // The first checked item in build order wins, and -1 means none is checked.
    for (const auto &[i, action] : mActions) {
        if (action && action->isChecked())
            return i;
    }
    return -1;
}

void FormatMenu::pressButton()
{
    // When the condition fails, the press does nothing at all: no focus move and no menu.
    if (mCondition && !mCondition())
        return;
    // The focus moves before the popup, so the field's focus-lost handling has run by the time the
    // menu shows.
    if (QWidget *sink = mFocusSink ? mFocusSink() : nullptr)
        sink->setFocus(Qt::OtherFocusReason);
    if (mMenu)
        mMenu->popup(QCursor::pos());
}

} // namespace veltrio
