/*
 * Attaches one Configure page's field editors to controls found by object name. The constructor
 * creates each editor only when its box exists, parents it to this object and keeps the pointers
 * that the accessors and byteEditor return. The format buttons get a condition (is the EEPROM pane
 * showing text) and a focus target, taken from the context or built here as lazy lookups on the
 * page's window. The baud controls get row hooks from widgetRowHooks, with each member the context
 * sets replacing the default. Every lookup lambda holds a QPointer, so it yields nothing once its
 * widget is gone.
 */
#include "configure/ui/configureeditors.h"

#include "base/sharedstate.h"
#include "configure/ui/bytefieldeditor.h"
#include "configure/ui/formatmenu.h"
#include "configure/ui/genericroweditor.h"
#include "configure/ui/hexbytestringeditor.h"
#include "configure/ui/qm6430baudcontrols.h"
#include "configure/ui/sysideditor.h"
#include "configure/ui/timefieldeditor.h"
#include "params/codecrules.h"
#include "params/configurestate.h"
#include "params/ui/productfields.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSpinBox>
#include <QTextEdit>

namespace veltrio {

namespace {

// A null root gives nullptr.
template<typename T>
T *named(QWidget *root, const QString &name)
{
    return root ? root->findChild<T *>(name) : nullptr;
}

// For example, ("Generic_TextBox", 574) gives "Generic_TextBox_574".
QString rowName(const char *array, int index)
{
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(index);
}

// Widget types other than these four give an empty string.
QString widgetText(QWidget *w)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *label = qobject_cast<QLabel *>(w))
        return label->text();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        return plain->toPlainText();
    if (auto *rich = qobject_cast<QTextEdit *>(w))
        return rich->toPlainText();
    return QString();
}

// A line edit is written only when its text differs. A label is always written, and other widget
// types are ignored.
void setWidgetText(QWidget *w, const QString &text)
{
    if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (edit->text() != text)
            edit->setText(text);
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        label->setText(text);
    }
}

/// The named widget under the window of \a page, looked up when needed.
std::function<QWidget *()> windowChild(QWidget *page, const QString &name)
{
    QPointer<QWidget> guard(page);
    return [guard, name]() -> QWidget * {
        if (!guard)
            return nullptr;
        // The window is searched on each call, so a widget created after this function runs is
        // still found.
        return guard->window()->findChild<QWidget *>(name);
    };
}

} // namespace

std::function<bool()> editorPaneShown(QWidget *inWindow, const SharedState *shared)
{
    QPointer<QWidget> guard(inWindow);
    // The shared pointer is held raw, so it must outlive the returned function.
    return [guard, shared] {
        if (!guard)
            return false;
        // For example, editorPageIndex 2 looks up "EE_Editor_Text_2".
        const QString name = QStringLiteral("EE_Editor_Text_%1").arg(shared->editorPageIndex);
        QWidget *pane = guard->window()->findChild<QWidget *>(name);
        // A missing pane counts as not shown.
        return pane && !widgetText(pane).isEmpty();
    };
}

BaudRowHooks widgetRowHooks(QWidget *root)
{
    QPointer<QWidget> r(root);
    // The window's row table, when there is one: it knows each row's format
    // and redefines rows; without it the rows' own controls tell.
    auto fields = [r]() -> ProductFields * {
        return r ? r->window()->findChild<ProductFields *>(QStringLiteral("ProductFields")) : nullptr;
    };
    BaudRowHooks hooks;
    // The table's row format is used when there is one. Otherwise the first unit label found among
    // rows address+256, +512 and +768 decides: "Dec" gives 1 and anything else gives 0. For
    // address 3 it tries Generic_TextBoxLabel_259, then _515, then _771, and gives 0 when none
    // exists.
    hooks.rowFormat = [r, fields](int address) {
        if (ProductFields *f = fields())
            return int(f->table().at(address).format);
        for (int base : {256, 512, 768}) {
            if (QWidget *unit = named<QWidget>(r, rowName("Generic_TextBoxLabel", base + address)))
                return widgetText(unit) == QLatin1String("Dec") ? 1 : 0;
        }
        return 0;
    };
    hooks.rowText = [r](int index) { return widgetText(named<QWidget>(r, rowName("Generic_TextBox", index))); };
    hooks.setRowText = [r](int index, const QString &text) {
        setWidgetText(named<QWidget>(r, rowName("Generic_TextBox", index)), text);
    };
    // The label, value box and unit label of the row all turn red on conflict, and back to normal
    // otherwise.
    hooks.colourRow = [r](int index, bool conflict) {
        for (const char *array : {"Generic_Label", "Generic_TextBox", "Generic_TextBoxLabel"}) {
            if (QWidget *w = named<QWidget>(r, rowName(array, index)))
                GenericRowEditor::setTextColour(w, conflict ? TextColour::Red : TextColour::Normal);
        }
    };
    // With a row table, the table redefines the row. Without one, the kByteTimeRow widgets are
    // edited directly.
    hooks.defineByteTimeRow = [r, fields](int maximum) {
        if (ProductFields *f = fields()) {
            f->defineField(0x53, RowHex, QStringLiteral("Byte Time:"), QStringLiteral("Byte Time"), 1, maximum, 1);
            return;
        }
        const int index = VqBaudControls::kByteTimeRow;
        if (auto *label = named<QLabel>(r, rowName("Generic_Label", index))) {
            label->setText(QStringLiteral("Byte Time:"));
            label->setToolTip(QStringLiteral("Byte Time"));
        }
        if (auto *box = named<QLineEdit>(r, rowName("Generic_TextBox", index))) {
            // The maximum is shown in uppercase hex, so 255 reads "Range = 1 - FF".
            box->setToolTip(QStringLiteral("Range = 1 - %1").arg(QString::number(maximum, 16).toUpper()));
            box->setMaxLength(2);
        }
        // The unit label is set to Hex, the same format the table path gives the row.
        setWidgetText(named<QWidget>(r, rowName("Generic_TextBoxLabel", index)), QStringLiteral("Hex"));
    };
    return hooks;
}

ConfigureEditors::ConfigureEditors(QWidget *page, const ConfigureEditorContext &context, QObject *parent)
    : QObject(parent)
{
    // An early return leaves every editor pointer null and creates no editor.
    if (!page || !context.state || !context.shared || !context.messages)
        return;
    ConfigureState &state = *context.state;
    Messages &messages = *context.messages;
    const SharedState *shared = context.shared;

    // A context function, when set, replaces the default built here.
    const std::function<bool()> imageShown = context.imageShown ? context.imageShown : editorPaneShown(page, shared);
    std::function<QWidget *()> focusSink =
        context.focusSink ? context.focusSink : windowChild(page, QStringLiteral("SSTab1"));

    // Overtype hex byte strings.
    const struct
    {
        const char *name;
        int pairs;
    } byteBoxes[] = {{"QM6410_Dest_Addr_Box", 6}, {"DESKey_Box", 7}, {"Combo3", 6}, {"Dest_Addr_Box", 6}};
    for (const auto &b : byteBoxes) {
        const QString name = QString::fromLatin1(b.name);
        if (QWidget *box = named<QWidget>(page, name)) {
            const QString title = name == QLatin1String("Combo3") ? QStringLiteral("Remote Address")
                                                                   : codec::fieldTitle(name);
            auto *editor = new HexByteStringEditor(box, b.pairs, context.messages, title, this);
            // An editor that is not valid is still parented to this object but is never returned
            // by byteEditor.
            if (editor->isValid())
                mByteEditors.append({name, editor});
        }
    }

    if (QWidget *box = named<QWidget>(page, QStringLiteral("Sys_ID_Box"))) {
        mSysId = new SysIdEditor(page, box, named<QAbstractButton>(page, QStringLiteral("Sys_ID_Butt")), state,
                                 messages, this);
        mSysId->formatMenu()->setFocusSink(focusSink);
    }

    const struct
    {
        const char *prefix;
        const char *field;
        int unit;
        TimeForm *form;
        TimeFieldEditor **editor;
    } timeBoxes[] = {{"Sleep_Time", "Sleep Time", 634, &state.sleepTimeFormat, &mSleep},
                     {"Wait_Time", "Wait Time", 637, &state.waitTimeFormat, &mWait}};
    for (const auto &t : timeBoxes) {
        const QString prefix = QString::fromLatin1(t.prefix);
        QWidget *box = named<QWidget>(page, prefix + QStringLiteral("_Box"));
        if (!box)
            continue;
        *t.editor = new TimeFieldEditor(page, box, named<QAbstractButton>(page, prefix + QStringLiteral("_Butt")),
                                        named<QWidget>(page, rowName("Generic_TextBoxLabel", t.unit)), *t.form,
                                        state, messages,
                                        {QString::fromLatin1(t.field), prefix + QStringLiteral("_Menu"),
                                         QStringLiteral("Format_") + prefix},
                                        this);
        (*t.editor)->formatMenu()->setCondition(imageShown);
        (*t.editor)->formatMenu()->setFocusSink(focusSink);
    }

    if (QWidget *box = named<QWidget>(page, QStringLiteral("End_Char_Box"))) {
        mEndChar = new EndCharEditor(page, box, named<QAbstractButton>(page, QStringLiteral("End_Char_Butt")),
                                     named<QWidget>(page, rowName("Generic_TextBoxLabel", 574)), state, messages,
                                     this);
        mEndChar->formatMenu()->setCondition(imageShown);
        mEndChar->formatMenu()->setFocusSink(focusSink);
    }
    if (QWidget *box = named<QWidget>(page, QStringLiteral("Sweep_Threshold_Box"))) {
        mSweep = new SweepThresholdEditor(page, box,
                                          named<QAbstractButton>(page, QStringLiteral("Sweep_Threshold_Butt")),
                                          named<QWidget>(page, rowName("Generic_TextBoxLabel", 633)), state,
                                          messages, this);
        mSweep->formatMenu()->setCondition(imageShown);
        mSweep->formatMenu()->setFocusSink(focusSink);
    }

    auto *baudList = named<QComboBox>(page, QStringLiteral("Baud_Comb_Box"));
    auto *baudReg = named<QSpinBox>(page, QStringLiteral("Baud_UD"));
    auto *baudCheck = named<QCheckBox>(page, QStringLiteral("Baud_Check"));
    // The QM6430 baud controls need the list, the spin box and the check box. Baud_Box may be
    // missing.
    if (baudList && baudReg && baudCheck) {
        mQmBaud = new Qm6430BaudControls(baudList, baudReg, baudCheck, named<QLineEdit>(page, QStringLiteral("Baud_Box")),
                                         state, *shared, messages, this);
    }

    // Lookups that fail leave null slots. VQ lists are indexed 0 to 2, and spin boxes and their
    // boxes 0 to 1.
    std::array<QComboBox *, 3> lists{};
    std::array<QSpinBox *, 2> regs{};
    std::array<QLineEdit *, 2> regBoxes{};
    bool anyVq = false;
    for (int i = 0; i < 3; ++i) {
        lists[i] = named<QComboBox>(page, rowName("VQ_Baud_Comb_Box", i));
        // Any VQ list or spin box is enough to build the VQ baud controls.
        anyVq = anyVq || lists[i];
    }
    for (int i = 0; i < 2; ++i) {
        regs[i] = named<QSpinBox>(page, rowName("VQ_Baud_UD", i));
        regBoxes[i] = named<QLineEdit>(page, QStringLiteral("VQ_BaudBox%1").arg(i));
        anyVq = anyVq || regs[i];
    }
    if (anyVq) {
        BaudRowHooks rows = widgetRowHooks(page);
        if (context.rows.rowFormat)
            rows.rowFormat = context.rows.rowFormat;
        if (context.rows.rowText)
            rows.rowText = context.rows.rowText;
        if (context.rows.setRowText)
            rows.setRowText = context.rows.setRowText;
        if (context.rows.colourRow)
            rows.colourRow = context.rows.colourRow;
        if (context.rows.defineByteTimeRow)
            rows.defineByteTimeRow = context.rows.defineByteTimeRow;
        mVqBaud = new VqBaudControls(lists, regs, regBoxes, state, *shared, messages, rows, this);
    }
}

HexByteStringEditor *ConfigureEditors::byteEditor(const QString &boxName) const
{
    // Sys_ID_Box is answered by the system ID editor, which the return type shows is a
    // HexByteStringEditor.
    if (boxName == QLatin1String("Sys_ID_Box"))
        return mSysId;
    for (const auto &[name, editor] : mByteEditors) {
        if (name == boxName)
            return editor;
    }
    return nullptr;
}

ConfigureEditors *attachConfigureEditors(QWidget *page, const ConfigureEditorContext &context)
{
    // The page is the parent, so the editors live as long as the page.
    return new ConfigureEditors(page, context, page);
}

} // namespace veltrio
