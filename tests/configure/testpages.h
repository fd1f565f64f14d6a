/*
 * Builds a test window with a tab control and an EEPROM pane, both named as the program names
 * them, plus one "Configure" page whose form layout receives named controls. The add helpers
 * create a widget on that page, give it an object name, and add a form row labelled with the same
 * name, so tests can find each control by name. buildPageA and buildPagesBC fill the page with the
 * controls of particular product pages. Tests call them after construction, and can call either
 * one or both.
 */
#pragma once

#include "params/baudmath.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace veltrio::test {

/// A window with the tab control, an EEPROM pane and a page that carries
/// the controls the field editors attach to, named as the program names them.
class EditorWindow : public QWidget
{
public:
    EditorWindow()
    {
        auto *layout = new QVBoxLayout(this);
        tabs = new QTabWidget(this);
        tabs->setObjectName(QStringLiteral("SSTab1"));
        tabs->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(tabs);
        // The page is created without a parent; addTab then reparents it into the tab widget,
        // which owns it from then on.
        page = new QWidget;
        form = new QFormLayout(page);
        tabs->addTab(page, QStringLiteral("Configure"));
        pane = new QPlainTextEdit(this);
        pane->setObjectName(QStringLiteral("EE_Editor_Text_1"));
        layout->addWidget(pane);
    }

    template<typename T>
    T *add(const QString &name)
    {
        // The widget is parented to the page, so the page owns it; the object name also serves as
        // the row label, so each form row shows the control's own name.
        auto *w = new T(page);
        w->setObjectName(name);
        form->addRow(name, w);
        return w;
    }

    QComboBox *addCombo(const QString &name, bool editable, const QStringList &items = {})
    {
        auto *c = add<QComboBox>(name);
        c->setEditable(editable);
        c->addItems(items);
        // addItems on an empty combo makes item 0 current, so the index is reset afterwards; even
        // a combo with a full rate list starts with no rate selected.
        c->setCurrentIndex(-1); // nothing picked yet
        return c;
    }

    QSpinBox *addSpin(const QString &name, int min, int max, int value)
    {
        auto *s = add<QSpinBox>(name);
        // The range is set before the value so the value is not clamped to the spin box's default
        // 0–99 range; for example, 65535 would otherwise become 99.
        s->setRange(min, max);
        s->setValue(value);
        return s;
    }

    /// The QM6430 page's special fields and baud controls.
    void buildPageA()
    {
        // The combo has no items, so its text is set through its line edit, which only exists
        // because the combo was made editable.
        addCombo(QStringLiteral("Dest_Addr_Box"), true)->lineEdit()->setText(QStringLiteral("00 A8 3C 0F 0F 0F"));
        addCombo(QStringLiteral("Sys_ID_Box"), true);
        add<QPushButton>(QStringLiteral("Sys_ID_Butt"));
        // Each field gets a text box and a matching button; for example, "Sleep_Time" yields
        // Sleep_Time_Box and Sleep_Time_Butt.
        for (const char *field : {"Sleep_Time", "Wait_Time", "End_Char", "Sweep_Threshold"}) {
            add<QLineEdit>(QString::fromLatin1(field) + QStringLiteral("_Box"));
            add<QPushButton>(QString::fromLatin1(field) + QStringLiteral("_Butt"));
        }
        // These four labels each read "Hex"; their numbers are used only to build names such as
        // Generic_TextBoxLabel_574.
        for (int unit : {574, 633, 634, 637})
            add<QLabel>(QStringLiteral("Generic_TextBoxLabel_%1").arg(unit))->setText(QStringLiteral("Hex"));
        addCombo(QStringLiteral("Baud_Comb_Box"), false, baud::standardItems(baud::Group::Qm6430));
        // This up-down may be 0 and starts at 0, while the two VQ_Baud_UD up-downs of pages B and
        // C have a minimum of 1 and start at 1.
        addSpin(QStringLiteral("Baud_UD"), 0, 65535, 0);
        add<QCheckBox>(QStringLiteral("Baud_Check"));
        add<QLineEdit>(QStringLiteral("Baud_Box"));
    }

    /// Pages B and C: the byte-string boxes, the rate lists, the register
    /// up-downs and the rows the baud controls look at.
    void buildPagesBC()
    {
        addCombo(QStringLiteral("QM6410_Dest_Addr_Box"), true);
        addCombo(QStringLiteral("DESKey_Box"), true);
        addCombo(QStringLiteral("Combo3"), true)->lineEdit()->setText(QStringLiteral("00 A8 3C 0F 0F 0F"));
        addCombo(QStringLiteral("VQ_Baud_Comb_Box_0"), false, baud::standardItems(baud::Group::Qm6410));
        addCombo(QStringLiteral("VQ_Baud_Comb_Box_1"), false, baud::standardItems(baud::Group::Qm6490));
        addCombo(QStringLiteral("VQ_Baud_Comb_Box_2"), false, baud::standardItems(baud::Group::OneByte));
        addSpin(QStringLiteral("VQ_Baud_UD_0"), 1, 65535, 1);
        addSpin(QStringLiteral("VQ_Baud_UD_1"), 1, 65535, 1);
        add<QLineEdit>(QStringLiteral("VQ_BaudBox0"));
        add<QLineEdit>(QStringLiteral("VQ_BaudBox1"));
        // Each row number yields three controls; for example, 344 gives Generic_Label_344 reading
        // "Row:", Generic_TextBox_344 and Generic_TextBoxLabel_344 reading "Hex".
        for (int row : {344, 851}) {
            add<QLabel>(QStringLiteral("Generic_Label_%1").arg(row))->setText(QStringLiteral("Row:"));
            add<QLineEdit>(QStringLiteral("Generic_TextBox_%1").arg(row));
            add<QLabel>(QStringLiteral("Generic_TextBoxLabel_%1").arg(row))->setText(QStringLiteral("Hex"));
        }
    }

    // These are non-owning pointers: tabs and pane belong to the window, page belongs to tabs, and
    // form belongs to page, so Qt deletes them all with the window.
    QTabWidget *tabs = nullptr;
    QWidget *page = nullptr;
    QFormLayout *form = nullptr;
    QPlainTextEdit *pane = nullptr;
};

} // namespace veltrio::test
