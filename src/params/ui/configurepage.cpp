/*
 * Builds one Configure page for family A, B or C: a top bar of option pairs and buttons, a GUI
 * frame with the family's controls and generic value rows, and a hidden EEPROM editor frame. The
 * constructor's order matters: buildCommon creates the frames and top bar that the family builders
 * fill, help IDs are set once the named widgets exist, and watchUserActions runs last so it
 * connects every control. Small factories create each control with its object name, because the
 * codec and the help tables find widgets by name alone. Generic rows are kept by index in mRows
 * and their grids in mRowGrids, so a row can be found and moved between grids.
 */
#include "params/ui/configurepage.h"

#include "params/helpids.h"
#include "params/ui/unitbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTextEdit>
#include <QVBoxLayout>

namespace veltrio {

// The order is label, box, unit, button; null members, as in the unit-only rows of addUnitBox, are
// left out so callers can loop without tests.
QList<QWidget *> GenericRowWidgets::widgets() const
{
    QList<QWidget *> out;
    for (QWidget *w : {static_cast<QWidget *>(label), static_cast<QWidget *>(box),
                       static_cast<QWidget *>(unit), static_cast<QWidget *>(button)}) {
        if (w)
            out.append(w);
    }
    return out;
}

ConfigurePage::ConfigurePage(Family family, QWidget *parent)
    : QWidget(parent), mFamily(family)
{
    // pageIndex() picks one of the three names, so it must lie in 0..2.
    static const char *kNames[] = {"ConfigurePageA", "ConfigurePageB", "ConfigurePageC"};
    setObjectName(QString::fromLatin1(kNames[pageIndex()]));
    buildCommon();
    switch (family) {
    case Family::A: buildA(); break;
    case Family::B: buildB(); break;
    case Family::C: buildC(); break;
    }
    applyDesignHelpIds();
    watchUserActions();
}

void ConfigurePage::watchUserActions()
{
    // Only the signals a user's own action raises: a click, a pick from a
    // list (the same item too), an edit of a box's text.
    for (QWidget *w : findChildren<QWidget *>()) {
        const QString name = w->objectName();
        // Qt names its internal children with a "qt_" prefix. An up-down's inner box is renamed by
        // upDown, so it is walked as a line edit of its own, and a typed edit reports both its
        // name and the up-down's.
        if (name.isEmpty() || name.startsWith(QLatin1String("qt_")))
            continue; // unnamed, or a part of a Qt control
        auto acted = [this, name] { emit userActed(name); };
        if (auto *check = qobject_cast<QCheckBox *>(w)) {
            connect(check, &QCheckBox::clicked, this, acted);
        } else if (auto *list = qobject_cast<QComboBox *>(w)) {
            // activated fires on a user's pick, even of the current item, whereas
            // currentIndexChanged also follows setCurrentIndex from code.
            connect(list, &QComboBox::activated, this, acted);
            if (list->lineEdit())
                connect(list->lineEdit(), &QLineEdit::textEdited, this, acted);
        } else if (auto *upDown = qobject_cast<QAbstractSpinBox *>(w)) {
            // Arrows, stepping keys and the wheel change an up-down's value without an edit
            // signal, so eventFilter catches them.
            upDown->installEventFilter(this);
            if (auto *edit = upDown->findChild<QLineEdit *>())
                connect(edit, &QLineEdit::textEdited, this, acted);
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // Read-only boxes, such as the byte description, take no typing and are not watched.
            if (!edit->isReadOnly())
                connect(edit, &QLineEdit::textEdited, this, acted);
        }
    }
}

bool ConfigurePage::eventFilter(QObject *watched, QEvent *event)
{
    // An up-down's arrows, its keys and the wheel step its value.
    if (qobject_cast<QAbstractSpinBox *>(watched) && static_cast<QWidget *>(watched)->isEnabled()) {
        // Any mouse press counts, the text part included; of the keys, only stepping keys count,
        // since typed digits report through textEdited.
        bool step = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            step = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
        }
        if (step)
            emit userActed(watched->objectName());
    }
    // The filter only watches: the base call lets the up-down handle the event as usual.
    return QWidget::eventFilter(watched, event);
}

void ConfigurePage::noteUserAction(QWidget *control)
{
    // The named control: the widget itself, or the list or up-down it is part of.
    QWidget *named = control;
    // Climbs from an unnamed inner widget to the first named one; if that widget sits directly in
    // a list, the list's name is reported instead.
    while (named && named->objectName().isEmpty())
        named = named->parentWidget();
    if (auto *combo = named ? qobject_cast<QComboBox *>(named->parentWidget()) : nullptr)
        named = combo;
    // The signal goes from the page that holds the control; a control with no named ancestor, or
    // outside any ConfigurePage, reports nothing.
    for (QWidget *w = named; w; w = w->parentWidget()) {
        if (auto *page = qobject_cast<ConfigurePage *>(w)) {
            emit page->userActed(named->objectName());
            return;
        }
    }
}

void ConfigurePage::buildCommon()
{
    const int p = pageIndex();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    // mTopBar must exist before pair and addOperationButtons add to it.
    mTopBar = new QHBoxLayout;
    layout->addLayout(mTopBar);

    // The view of the page (GUI or EEPROM editor) and the link of the radio
    // operations, each an exclusive pair.
    auto pair = [this](const QString &a, const QString &b, const QString &textA, const QString &textB) {
        auto *frame = new QFrame(this);
        frame->setFrameShape(QFrame::StyledPanel);
        auto *h = new QHBoxLayout(frame);
        h->setContentsMargins(6, 2, 6, 2);
        auto *group = new QButtonGroup(frame);
        QRadioButton *first = option(a, textA);
        QRadioButton *second = option(b, textB);
        group->addButton(first);
        group->addButton(second);
        h->addWidget(first);
        h->addWidget(second);
        first->setChecked(true);
        mTopBar->addWidget(frame);
    };
    // Page 1, for example, gets Option16_2 and Option16_3.
    pair(QStringLiteral("Option16_%1").arg(2 * p), QStringLiteral("Option16_%1").arg(2 * p + 1),
         tr("GUI View"), tr("EEPROM Editor View"));
    // Option15 elements: (0, 1) page A, (2, 3) page B, (6, 7) page C.
    const int port = p == 2 ? 6 : 2 * p;
    pair(QStringLiteral("Option15_%1").arg(port), QStringLiteral("Option15_%1").arg(port + 1),
         tr("Port 1"), tr("Port 2"));

    mGuiFrame = new QWidget(this);
    // Each page's two frames take elements 2p and 2p + 1, such as Frame9_4 and Frame9_5 on page C;
    // only the GUI frame shows at first.
    mGuiFrame->setObjectName(QStringLiteral("Frame9_%1").arg(2 * p));
    mEditorFrame = new QWidget(this);
    mEditorFrame->setObjectName(QStringLiteral("Frame9_%1").arg(2 * p + 1));
    layout->addWidget(mGuiFrame, 1);
    layout->addWidget(mEditorFrame, 1);
    mEditorFrame->hide();

    // The EEPROM editor view: the hex pane and the selected byte's description.
    const int editorPage = 2 * p + 1;
    auto *ev = new QVBoxLayout(mEditorFrame);
    ev->setContentsMargins(0, 0, 0, 0);
    auto *pane = new QTextEdit(mEditorFrame);
    pane->setObjectName(QStringLiteral("EE_Editor_Text_%1").arg(editorPage));
    // A fixed-width font keeps the hex columns in line, and without wrapping each text line stays
    // on one screen line.
    pane->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    pane->setLineWrapMode(QTextEdit::NoWrap);
    pane->setAcceptRichText(false);
    pane->setUndoRedoEnabled(false);
    ev->addWidget(pane, 1);
    auto *descRow = new QHBoxLayout;
    auto *desc = new QLineEdit(mEditorFrame);
    desc->setObjectName(QStringLiteral("Byte_Desc_%1").arg(editorPage));
    desc->setReadOnly(true);
    auto *descLabel = new QLabel(tr("&Byte Description:"), mEditorFrame);
    descLabel->setObjectName(QStringLiteral("Byte_Desc_Label_%1").arg(editorPage));
    descLabel->setBuddy(desc);
    descRow->addWidget(descLabel);
    descRow->addWidget(desc, 1);
    ev->addLayout(descRow);
}

void ConfigurePage::applyDesignHelpIds()
{
    // Maps the page's family to the PageFamily the help tables use.
    const PageFamily family = mFamily == Family::A ? PageFamily::A
                            : mFamily == Family::B ? PageFamily::B : PageFamily::C;
    for (const HelpIdEntry &e : designHelpIds(family)) {
        // Each entry targets a named control, a row's unit box alone (RowUnitOnly), all four row
        // parts (Row), or otherwise every row part but the unit box.
        if (e.target == HelpIdEntry::Control) {
            if (QWidget *w = findChild<QWidget *>(QString::fromLatin1(e.control)))
                setHelpId(w, e.id);
            continue;
        }
        const GenericRowWidgets r = row(e.rowIndex);
        if (e.target == HelpIdEntry::RowUnitOnly) {
            setHelpId(r.unit, e.id);
            continue;
        }
        for (QWidget *w : r.widgets()) {
            if (e.target == HelpIdEntry::Row || w != r.unit)
                setHelpId(w, e.id);
        }
    }
}

void ConfigurePage::setHelpId(QWidget *w, int id)
{
    // Null widgets, such as a missing control or a row's absent unit box, are skipped.
    if (w)
        w->setProperty(kHelpIdProperty, id);
}

int ConfigurePage::helpId(const QWidget *w)
{
    // 0 for a null widget, or for one without the property, since an invalid QVariant gives 0.
    return w ? w->property(kHelpIdProperty).toInt() : 0;
}

QGridLayout *ConfigurePage::newRowGrid()
{
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    // Column 3 takes the spare width, so label, box and button keep their natural sizes.
    grid->setColumnStretch(3, 1);
    // Each grid is kept so rowPlace can search it.
    mRowGrids.append(grid);
    return grid;
}

GenericRowWidgets ConfigurePage::addRow(QGridLayout *grid, int line, int index)
{
    GenericRowWidgets r;
    r.box = new QLineEdit(mGuiFrame);
    r.box->setObjectName(QStringLiteral("Generic_TextBox_%1").arg(index));
    // Fits six of the widest digits plus a fixed margin.
    r.box->setFixedWidth(r.box->fontMetrics().horizontalAdvance(QStringLiteral("888888")) + 48);
    r.label = new QLabel(mGuiFrame);
    r.label->setObjectName(QStringLiteral("Generic_Label_%1").arg(index));
    r.label->setBuddy(r.box);
    r.unit = UnitBox::create(r.box, r.box, QStringLiteral("Generic_TextBoxLabel_%1").arg(index));
    r.unit->setText(QStringLiteral("Hex"));
    r.button = formatButton(QStringLiteral("Generic_Button_%1").arg(index));
    // insert replaces any earlier row at the same index.
    mRows.insert(index, r);
    // Only label, box and button go into the grid, in columns 0 to 2; the unit box is not added to
    // it.
    placeRowWidgets(r, grid, line);
    return r;
}

void ConfigurePage::placeRowWidgets(const GenericRowWidgets &r, QGridLayout *grid, int line)
{
    grid->addWidget(r.label, line, 0);
    grid->addWidget(r.box, line, 1);
    grid->addWidget(r.button, line, 2);
}

QLineEdit *ConfigurePage::addUnitBox(QLineEdit *host, QWidget *focusTarget, int index)
{
    GenericRowWidgets r;
    r.unit = UnitBox::create(host, focusTarget, QStringLiteral("Generic_TextBoxLabel_%1").arg(index));
    r.unit->setText(QStringLiteral("Hex"));
    // The entry has only its unit set, so help IDs reach it, while rowPlace and moveRow find no
    // label and leave it alone.
    mRows.insert(index, r);
    return r.unit;
}

ConfigurePage::RowPlace ConfigurePage::rowPlace(int row) const
{
    // A row is located by its label; a row without one gets the default RowPlace, which callers
    // test by its group.
    const GenericRowWidgets r = mRows.value(row);
    if (!r.label)
        return {};
    for (int g = 0; g < mRowGrids.size(); ++g) {
        const int i = mRowGrids[g]->indexOf(r.label);
        if (i < 0)
            continue;
        int line = 0, column = 0, rowSpan = 0, columnSpan = 0;
        // Only the line is kept, because labels always sit in column 0.
        mRowGrids[g]->getItemPosition(i, &line, &column, &rowSpan, &columnSpan);
        return {g, line};
    }
    return {};
}

void ConfigurePage::moveRow(int row, int anchor, int offset)
{
    const GenericRowWidgets r = mRows.value(row);
    const RowPlace to = rowPlace(anchor);
    const RowPlace from = rowPlace(row);
    if (!r.label || to.group < 0 || from.group < 0)
        return;
    QGridLayout *source = mRowGrids[from.group];
    // The widgets leave the source grid but stay children of the GUI frame, so placing them again
    // moves them.
    for (QWidget *w : {static_cast<QWidget *>(r.label), static_cast<QWidget *>(r.box),
                       static_cast<QWidget *>(r.button)})
        source->removeWidget(w);
    placeRowWidgets(r, mRowGrids[to.group], to.line + offset);
}

QLabel *ConfigurePage::label(const QString &name, const QString &text, QWidget *buddy)
{
    auto *l = new QLabel(text, mGuiFrame);
    l->setObjectName(name);
    // A label shows its access key only with a buddy; captions of read-only
    // texts get the frame, which takes no focus.
    l->setBuddy(buddy ? buddy : mGuiFrame);
    return l;
}

QCheckBox *ConfigurePage::check(const QString &name, const QString &text, const QString &toolTip)
{
    auto *c = new QCheckBox(text, mGuiFrame);
    c->setObjectName(name);
    c->setToolTip(toolTip);
    return c;
}

QComboBox *ConfigurePage::list(const QString &name, const QStringList &items)
{
    auto *c = new QComboBox(mGuiFrame);
    c->setObjectName(name);
    c->addItems(items);
    // -1 shows no item until a decode or the user picks one.
    c->setCurrentIndex(-1);
    return c;
}

QComboBox *ConfigurePage::byteStringBox(const QString &name, int bytes)
{
    // A drop-down edit box; its list plays no part in editing.
    auto *c = new QComboBox(mGuiFrame);
    c->setObjectName(name);
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    // Three characters per byte: 4 bytes allow 12.
    c->lineEdit()->setMaxLength(3 * bytes);
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    c->setFont(f);
    const int width = QFontMetrics(f).horizontalAdvance(QString(3 * bytes, QLatin1Char('8')));
    // Fits 3 x bytes of the widest digit plus a fixed margin.
    c->setMinimumWidth(width + 70);
    return c;
}

QLineEdit *ConfigurePage::lineBox(const QString &name, int maxLength, const QString &toolTip)
{
    auto *e = new QLineEdit(mGuiFrame);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    e->setToolTip(toolTip);
    return e;
}

QPushButton *ConfigurePage::formatButton(const QString &name)
{
    auto *b = new QPushButton(mGuiFrame);
    b->setObjectName(name);
    b->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    b->setFixedSize(22, 22);
    return b;
}

QSpinBox *ConfigurePage::upDown(const QString &name, const QString &boxName, int min, int max)
{
    // The up-down's own text box shows its value as decimal text.
    auto *s = new QSpinBox(mGuiFrame);
    s->setObjectName(name);
    s->setRange(min, max);
    s->setValue(min);
    // The inner box is renamed so readViewState and watchUserActions see it as boxName, not under
    // its Qt-internal name.
    if (auto *edit = s->findChild<QLineEdit *>())
        edit->setObjectName(boxName);
    return s;
}

QPushButton *ConfigurePage::button(const QString &name, const QString &text)
{
    // Buttons and options are children of the page, not the GUI frame, since they sit in the top
    // bar.
    auto *b = new QPushButton(text, this);
    b->setObjectName(name);
    return b;
}

void ConfigurePage::addOperationButtons(int page)
{
    const struct
    {
        const char *name;
        QString text;
    } buttons[] = {{"Button_Read2_%1", tr("Read Radio")},
                   {"Button_Write2_%1", tr("Write Radio")},
                   {"Button_CompareEEPROM_%1", tr("Compare EE")},
                   {"EE_Ed_Print_%1", tr("Print")}};
    // Each name takes \a page as its argument: page 2 gives Button_Read2_2.
    for (const auto &b : buttons)
        mTopBar->addWidget(button(QString::fromLatin1(b.name).arg(page), b.text));
}

QRadioButton *ConfigurePage::option(const QString &name, const QString &text)
{
    auto *r = new QRadioButton(text, this);
    r->setObjectName(name);
    return r;
}

QWidget *ConfigurePage::checkGrid(const QList<QCheckBox *> &boxes, int columns)
{
    // Columns of boxes; a hidden box leaves no gap.
    auto *w = new QWidget(mGuiFrame);
    auto *row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    // Ceiling division: 7 boxes in 3 columns give 3, 3 and 1. An empty list makes no columns at
    // all.
    const int perColumn = (boxes.size() + columns - 1) / columns;
    QVBoxLayout *column = nullptr;
    for (int i = 0; i < boxes.size(); ++i) {
        if (i % perColumn == 0) {
            // Each column ends with a stretch so its boxes stay at the top; the last column is
            // closed after the loop.
            if (column)
                column->addStretch(1);
            column = new QVBoxLayout;
            column->setSpacing(2);
            row->addLayout(column);
        }
        // Reparenting puts every box in the grid widget, wherever it was created.
        boxes[i]->setParent(w);
        column->addWidget(boxes[i]);
    }
    if (column)
        column->addStretch(1);
    return w;
}

} // namespace veltrio
