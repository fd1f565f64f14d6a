#pragma once

#include "configure/timefieldedit.h"
#include "configure/ui/boxcontroller.h"
#include "params/configurestate.h"

#include <QPointer>

#include <functional>

class QAbstractButton;
class QLabel;

namespace veltrio {

class FormatMenu;
class Messages;

/// The Sleep or Wait time box of the QM6430 page: a count of 0.2 s units
/// shown in decimal or hexadecimal (a filtered entry box checked on leaving)
/// or as a time text overtyped field by field; the format menu (items
/// 0 "Decimal", 1 "Hexadecimal", 2 "Time Format") switches between them.
class TimeFieldEditor : public BoxController
{
    Q_OBJECT
public:
    /// Names of one time field's controls and texts.
    struct Names
    {
        QString field;  ///< "Sleep Time": the subject of the limit messages
        QString menu;   ///< "Sleep_Time_Menu"
        QString items;  ///< "Format_Sleep_Time"
    };

    TimeFieldEditor(QWidget *root, QWidget *box, QAbstractButton *button, QWidget *unitBox, TimeForm &form,
                    ConfigureState &state, Messages &messages, const Names &names, QObject *parent = nullptr);

    FormatMenu *formatMenu() const { return mMenu; }
    const TimeFieldEdit &timeState() const { return mTime; }

    /// The format menu's item \a index was chosen.
    void chooseFormat(int index);

protected:
    void focusGained() override;
    void focusLost() override;
    bool keyPressed(QKeyEvent *event) override;
    void clicked() override;
    bool locked() const override { return mShown == TimeForm::Time; }

private:
    void showForm(TimeForm form);
    void followState();
    void followReset();
    void applyTime();

    TimeForm &mForm;
    Messages &mMessages;
    Names mNames;
    FormatMenu *mMenu = nullptr;
    QPointer<QWidget> mUnitBox;
    TimeForm mShown = TimeForm::Hexadecimal;
    TimeFieldEdit mTime;
    QString mSavedText;
};

} // namespace veltrio
