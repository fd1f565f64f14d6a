#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAbstractButton;
#include <QAction>
#include <QMenu>
class QWidget;

namespace veltrio {

/// The display-format button of a field and its pop-up menu of check items,
/// one per format. The menu is the one named \a menuName under \a root when
/// the page has it (its items found by their names, \a itemName plus the
/// item index), else one of its own. Pressing the button moves the focus to
/// \a focusSink first, so the field's focus-lost handling runs before the
/// menu shows, then shows the menu at the mouse position.
class FormatMenu : public QObject
{
    Q_OBJECT
public:
    struct Item
    {
        int index;
        QString text;
    };

    FormatMenu(QWidget *root, QAbstractButton *button, const QString &menuName, const QString &itemName,
               const QList<Item> &items, QObject *parent = nullptr);

    /// The button does nothing while this says no (no EEPROM image on screen).
    void setCondition(std::function<bool()> condition) { mCondition = std::move(condition); }
    /// Where the focus goes before the menu shows (the tab control).
    void setFocusSink(std::function<QWidget *()> sink) { mFocusSink = std::move(sink); }

    /// Puts the check mark on item \a index only.
    void setChecked(int index);
    int checkedIndex() const;

    QMenu *menu() const { return mMenu; }
    QAction *action(int index) const;

    /// What the button does: condition, focus away from the field, menu.
    void pressButton();

signals:
    /// The user chose the item \a index.
    void chosen(int index);

private:
    QPointer<QAbstractButton> mButton;
    QPointer<QMenu> mMenu;
    QList<QPair<int, QPointer<QAction>>> mActions;
    std::function<bool()> mCondition;
    std::function<QWidget *()> mFocusSink;
};

} // namespace veltrio
