#pragma once

#include <QHash>
#include <QList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QHBoxLayout;

namespace veltrio {

/// The four controls of one generic parameter row, all of one index (page
/// base plus EEPROM address): Generic_Label, Generic_TextBox,
/// Generic_TextBoxLabel (the unit box inside the value box) and
/// Generic_Button (the format button). The special fields of the QM6430 page
/// and the page B destination and DES key boxes have only a unit box.
struct GenericRowWidgets
{
    QLabel *label = nullptr;
    QLineEdit *box = nullptr;
    QLineEdit *unit = nullptr;
    QPushButton *button = nullptr;

    bool isValid() const { return unit != nullptr; }
    /// The controls that exist, in the order label, box, unit, button.
    QList<QWidget *> widgets() const;
};

/// The Configure page of one product family: A (QM6430), B (QM7310 to
/// QM8110) or C (QM6490, QM5910). It holds every control of the page, named
/// as the rest of the program finds them, in the GUI view frame and the
/// EEPROM editor view frame; which of them a product shows is set by the
/// product layout.
class ConfigurePage : public QWidget
{
    Q_OBJECT
public:
    enum class Family { A, B, C };
    explicit ConfigurePage(Family family, QWidget *parent = nullptr);

    Family family() const { return mFamily; }
    /// 0, 1 or 2: the element of this page's Button_Read2, EE_Ed_Print...
    int pageIndex() const { return int(mFamily); }

    /// The row of control index \a index (invalid when the page has none).
    GenericRowWidgets row(int index) const { return mRows.value(index); }
    /// Every row index of the page, unit-box-only rows included.
    QList<int> rowIndexes() const { return mRows.keys(); }

    /// Frame9(2 x page) and Frame9(2 x page + 1).
    QWidget *guiFrame() const { return mGuiFrame; }
    QWidget *editorFrame() const { return mEditorFrame; }

    /// Row \a row's height on the page: its column group and line in it.
    struct RowPlace
    {
        int group = -1;
        int line = -1;
        bool operator==(const RowPlace &) const = default;
    };
    RowPlace rowPlace(int row) const;
    /// Puts row \a row at the height of row \a anchor plus \a offset lines.
    void moveRow(int row, int anchor, int offset);

    /// Sets a help context id on a control or a row (see helpids.h).
    static void setHelpId(QWidget *w, int id);
    static int helpId(const QWidget *w);

    /// The user acted on \a control of its page (an editor's own key, a
    /// paste it made whole): the page says so with userActed. Nothing for a
    /// control outside a Configure page.
    static void noteUserAction(QWidget *control);

signals:
    /// The user picked, ticked, typed or pasted in the named control: a
    /// setting is then the user's choice even when it shows the value it
    /// had (code setting a value raises no such signal).
    void userActed(const QString &control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildCommon();
    void buildA();
    void buildB();
    void buildC();
    void applyDesignHelpIds();
    void watchUserActions();

    QGridLayout *newRowGrid();
    /// A generic row at \a line of \a grid.
    GenericRowWidgets addRow(QGridLayout *grid, int line, int index);
    /// A unit box for a special field's value box.
    QLineEdit *addUnitBox(QLineEdit *host, QWidget *focusTarget, int index);
    void placeRowWidgets(const GenericRowWidgets &r, QGridLayout *grid, int line);

    QLabel *label(const QString &name, const QString &text, QWidget *buddy = nullptr);
    QCheckBox *check(const QString &name, const QString &text, const QString &toolTip = QString());
    QComboBox *list(const QString &name, const QStringList &items);
    QComboBox *byteStringBox(const QString &name, int bytes);
    QLineEdit *lineBox(const QString &name, int maxLength, const QString &toolTip = QString());
    QPushButton *formatButton(const QString &name);
    QSpinBox *upDown(const QString &name, const QString &boxName, int min, int max);
    QPushButton *button(const QString &name, const QString &text);
    /// Read Radio, Write Radio, Compare EE and Print of page \a page at the
    /// end of the top bar.
    void addOperationButtons(int page);
    QRadioButton *option(const QString &name, const QString &text);
    QWidget *checkGrid(const QList<QCheckBox *> &boxes, int columns);

    Family mFamily;
    QWidget *mGuiFrame = nullptr;
    QWidget *mEditorFrame = nullptr;
    QHBoxLayout *mTopBar = nullptr;
    QHash<int, GenericRowWidgets> mRows;
    QList<QGridLayout *> mRowGrids;
};

} // namespace veltrio
