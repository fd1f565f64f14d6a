#pragma once

#include "configure/genericrowrules.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QAction;
class QLineEdit;
class QMenu;
class QWidget;

namespace veltrio {

class ConfigurePage;
class Messages;
class ProductFields;
class SharedState;

/// The interactive behaviour of the generic parameter rows of the Configure
/// pages: a value box selects and remembers its text on entry, takes only
/// the digits of the row's format, puts the remembered text back on Esc, on
/// leaving it empty, or (with the range message) on leaving it out of range;
/// the format button switches a row between hexadecimal and decimal through
/// the menu Generic_Menu; and the page B rows are recoloured whenever their
/// text changes (Sub Hop Adjust, Frequency Offset, Synchronize to Channel,
/// Interface Timeout).
class GenericRowEditor : public QObject
{
    Q_OBJECT
public:
    GenericRowEditor(QWidget *window, ProductFields *fields, SharedState *state, Messages *messages,
                     QObject *parent = nullptr);

    /// Takes on every generic row of \a page.
    void attach(ConfigurePage *page);

    /// Generic_Button(index) click: the format menu, while an EEPROM image is shown.
    void openFormatMenu(int index);
    /// Generic_FormatM(item) click: 0 "Hexadecimal", 1 "Decimal".
    void chooseFormat(int item);

    QMenu *menu() const { return mMenu; }
    int formatMenuField() const { return mFormatMenuField; }
    QString savedText() const { return mSavedText; }

    /// Runs the colour rules of row \a index as a change of its text would.
    void runRowRules(int index) { textChanged(index); }

    /// Colours a control's text.
    static void setTextColour(QWidget *w, TextColour colour);
    static QColor colourOf(TextColour colour);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusGained(QLineEdit *box, int index, Qt::FocusReason reason);
    void focusLost(QLineEdit *box, int index);
    void textChanged(int index);
    bool imageShown() const;
    PageBRowValues pageBValues() const;

    QWidget *mWindow;
    ProductFields *mFields;
    SharedState *mState;
    Messages *mMessages;
    QMenu *mMenu;
    QAction *mItems[2];
    QHash<QObject *, int> mIndexOf; ///< value boxes and their row index
    int mFormatMenuField = -1;
    QString mSavedText;
    QPointer<QLineEdit> mSavedBox; ///< the box mSavedText was taken from
    bool mChecking = false;
};

} // namespace veltrio
