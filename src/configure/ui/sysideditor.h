#pragma once

#include "configure/ui/hexbytestringeditor.h"
#include "params/configurestate.h"

#include <QPointer>

class QAbstractButton;

namespace veltrio {

class FormatMenu;
class Messages;

/// The QM6430 system ID box: the hex byte-string editor over eight bytes, or
/// up to eight Latin-1 characters, switched by its format button and menu
/// (items 1 "Hexadecimal", 2 "ASCII Character"). The character form is
/// offered only while every zero byte comes after the non-zero ones, so each
/// byte keeps its place.
class SysIdEditor : public HexByteStringEditor
{
    Q_OBJECT
public:
    static constexpr int kPairs = 8;

    SysIdEditor(QWidget *root, QWidget *box, QAbstractButton *button, ConfigureState &state, Messages &messages,
                QObject *parent = nullptr);

    FormatMenu *formatMenu() const { return mMenu; }

    /// The format menu's item \a index was chosen.
    void chooseFormat(int index);

    static QString refusedMessage();

protected:
    bool hexActive() const override { return mShown == SysIdForm::Hexadecimal; }
    void focusGained() override;
    bool keyPressed(QKeyEvent *event) override;

private:
    void showForm(SysIdForm form);
    void followState();
    void followReset();

    ConfigureState &mState;
    Messages &mMessages;
    FormatMenu *mMenu = nullptr;
    SysIdForm mShown = SysIdForm::Hexadecimal;
};

} // namespace veltrio
