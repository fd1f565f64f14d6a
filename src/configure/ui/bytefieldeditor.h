#pragma once

#include "configure/ui/boxcontroller.h"
#include "params/configurestate.h"
#include "params/fieldcodecs.h"

#include <QPointer>

class QAbstractButton;

namespace veltrio {

class FormatMenu;
class Messages;

/// A one-byte field of the QM6430 page with its own entry box and display
/// formats (End Char, Sweep Threshold): typed characters filtered by the
/// form, the value checked on leaving the box (an empty or refused value
/// brings back the text the box had when it gained the focus), and the text
/// converted when the format menu picks another form.
class ByteFieldEditor : public BoxController
{
    Q_OBJECT
public:
    FormatMenu *formatMenu() const { return mMenu; }

    /// The format menu's item \a index was chosen.
    void chooseFormat(int index);

protected:
    struct Form
    {
        int maxLength;
        QString toolTip;
        QString unitText;
        CharFilter filter;
        QString pattern; ///< what a paste may leave in the box
    };

    ByteFieldEditor(QWidget *root, QWidget *box, QAbstractButton *button, QWidget *unitBox,
                    ConfigureState &state, Messages &messages, const QString &menuName, const QString &itemName,
                    const QList<QPair<int, QString>> &items, QObject *parent);

    /// Call at the end of the derived constructor.
    void start();

    virtual int currentForm() const = 0;
    virtual void storeForm(int form) = 0;
    virtual Form form(int form) const = 0;
    virtual QString convert(const QString &text, int from, int to) const = 0;
    /// The message for a refused value on leaving the box, "" when it stays.
    virtual QString refusal(const QString &text, int form) const = 0;

    void focusGained() override;
    void focusLost() override;
    bool keyPressed(QKeyEvent *event) override;

    Messages &mMessages;

private:
    void showForm(int form);
    void followState();
    void followReset();

    FormatMenu *mMenu = nullptr;
    QPointer<QWidget> mUnitBox;
    int mShown = -1;
    QString mSavedText;
};

/// End Char (EEPROM byte 3Eh): decimal, hexadecimal or one character.
class EndCharEditor : public ByteFieldEditor
{
    Q_OBJECT
public:
    EndCharEditor(QWidget *root, QWidget *box, QAbstractButton *button, QWidget *unitBox, ConfigureState &state,
                  Messages &messages, QObject *parent = nullptr);

protected:
    int currentForm() const override { return int(mState.endCharFormat); }
    void storeForm(int form) override { mState.endCharFormat = EndCharForm(form); }
    Form form(int form) const override;
    QString convert(const QString &text, int from, int to) const override;
    QString refusal(const QString &text, int form) const override;

private:
    ConfigureState &mState;
};

/// Sweep Threshold (low seven bits of EEPROM byte 79h): decimal or hex,
/// 21 to 127.
class SweepThresholdEditor : public ByteFieldEditor
{
    Q_OBJECT
public:
    SweepThresholdEditor(QWidget *root, QWidget *box, QAbstractButton *button, QWidget *unitBox,
                         ConfigureState &state, Messages &messages, QObject *parent = nullptr);

protected:
    int currentForm() const override { return int(mState.sweepThresholdFormat); }
    void storeForm(int form) override { mState.sweepThresholdFormat = SweepThresholdForm(form); }
    Form form(int form) const override;
    QString convert(const QString &text, int from, int to) const override;
    QString refusal(const QString &text, int form) const override;

private:
    ConfigureState &mState;
};

} // namespace veltrio
