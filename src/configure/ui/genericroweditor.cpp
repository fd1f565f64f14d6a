/*
 * Drives the generic parameter value boxes of a Configure page. attach() maps each box to its row
 * index, gives it a format validator, and hooks its text changes and format button. The event
 * filter passes focus changes and Esc to focusGained() and focusLost(), which share mSavedText and
 * mSavedBox so that Esc, an empty box or an out-of-range value bring back the text the box had on
 * entry. openFormatMenu() stores the row in mFormatMenuField, and chooseFormat() later applies the
 * picked format to that row. A text change on a page B row collects the page B control values and
 * recolours the rows the rules return.
 */
#include "configure/ui/genericroweditor.h"

#include "base/messages.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "configure/ui/genericrowvalidator.h"
#include "params/rowvalue.h"
#include "params/ui/configurepage.h"
#include "params/ui/productfields.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace veltrio {

GenericRowEditor::GenericRowEditor(QWidget *window, ProductFields *fields, SharedState *state,
                                   Messages *messages, QObject *parent)
    : QObject(parent), mWindow(window), mFields(fields), mState(state), mMessages(messages)
{
    // The menu is parented to the window, so it is deleted with it; item k is named
    // Generic_FormatM_k and calls chooseFormat(k).
    mMenu = new QMenu(window);
    mMenu->setObjectName(QStringLiteral("Generic_Menu"));
    const QString texts[2] = {tr("Hexadecimal"), tr("Decimal")};
    for (int k = 0; k < 2; ++k) {
        mItems[k] = mMenu->addAction(texts[k]);
        mItems[k]->setObjectName(QStringLiteral("Generic_FormatM_%1").arg(k));
        mItems[k]->setCheckable(true);
        connect(mItems[k], &QAction::triggered, this, [this, k] { chooseFormat(k); });
    }
    // Only the initial state: openFormatMenu() sets both checks again from the row's format each
    // time it opens.
    mItems[0]->setChecked(true);
}

void GenericRowEditor::attach(ConfigurePage *page)
{
    for (int index : page->rowIndexes()) {
        const GenericRowWidgets r = page->row(index);
        // Only rows with a value box are watched; their index is the key later used to look up the
        // field definition.
        if (!r.box)
            continue; // the unit box of a special field
        mIndexOf.insert(r.box, index);
        r.box->installEventFilter(this);
        // The validator is given the low byte of the row index as its table address, e.g. index
        // 0x1A3 gives 0xA3.
        r.box->setValidator(new GenericRowValidator(&mFields->table(), index & 0xFF, r.box));
        connect(r.box, &QLineEdit::textChanged, this, [this, index] { textChanged(index); });
        if (r.button)
            connect(r.button, &QPushButton::clicked, this, [this, index] { openFormatMenu(index); });
    }
}

bool GenericRowEditor::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = mIndexOf.constFind(watched);
    // A box on its way out is no longer a line edit.
    auto *box = it == mIndexOf.constEnd() ? nullptr : qobject_cast<QLineEdit *>(watched);
    if (!box)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        focusGained(box, *it, static_cast<QFocusEvent *>(event)->reason());
        break;
    case QEvent::FocusOut: {
        // Leaving the window or opening a context menu is not leaving the box.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            focusLost(box, *it);
        break;
    }
    case QEvent::KeyPress:
        // Esc restores the entry text and is consumed, so the line edit never handles it.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            box->setText(mSavedText);
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void GenericRowEditor::focusGained(QLineEdit *box, int, Qt::FocusReason reason)
{
    // Coming back from the box's own context menu or from another window is
    // no new visit: the text it had when it was entered stays the one that
    // Esc, an empty box or a value out of range bring back.
    const bool returning = reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason;
    // A return to the same box keeps the saved text; any other entry, including the refocus after
    // a failed check, records the current text afresh.
    if (returning && mSavedBox == box)
        return;
    mSavedBox = box;
    mSavedText = box->text();
    box->selectAll();
    // A click places the caret after the focus arrives; select once it has.
    if (reason == Qt::MouseFocusReason)
        QTimer::singleShot(0, box, [box] {
            // By the time the deferred call runs, focus may already have moved on, so the box is
            // selected only if it still has it.
            if (box->hasFocus())
                box->selectAll();
        });
}

void GenericRowEditor::focusLost(QLineEdit *box, int index)
{
    // mChecking makes a focus-out raised while the text is restored or the message is shown return
    // at once, so the check does not run twice.
    if (mChecking || box->hasFocus())
        return;
    const FieldDef &def = mFields->table().forIndex(index);
    // An empty box is restored whatever the row's format, before the format is even looked at.
    if (box->text().isEmpty()) {
        box->setText(mSavedText);
        return;
    }
    // Rows of other formats keep any non-empty text.
    if (def.format != RowHex && def.format != RowDec)
        return;
    const std::optional<qint64> v = parseRowText(box->text(), def.format);
    // The parsed value must lie within def.min and def.max inclusive, e.g. with a max of 255, a
    // value of 511 fails and the saved text returns.
    if (v && *v >= def.min && *v <= def.max)
        return;
    // Out of range, or (pasted) not a number of the row's base.
    mChecking = true;
    box->setText(mSavedText);
    mMessages->show(rangeMessage(def));
    mChecking = false;
    // Back into the box once the focus change that ran this check is over.
    QTimer::singleShot(0, box, [box] { box->setFocus(Qt::OtherFocusReason); });
}

bool GenericRowEditor::imageShown() const
{
    const QString name = QStringLiteral("EE_Editor_Text_%1").arg(mState->editorPageIndex);
    const QWidget *pane = mWindow->findChild<QWidget *>(name);
    // The shown page counts as holding an image only when its named pane exists and its plainText
    // property is non-empty.
    return pane && !pane->property("plainText").toString().isEmpty();
}

void GenericRowEditor::openFormatMenu(int index)
{
    if (!imageShown())
        return;
    // Moving focus to the tabs first lets any value box that has the focus run its focus-out check
    // before the format can change.
    if (QWidget *tabs = mWindow->findChild<QWidget *>(QStringLiteral("SSTab1")))
        tabs->setFocus(Qt::OtherFocusReason);
    mFormatMenuField = index;
    // Any format other than RowDec shows Hexadecimal as checked.
    const bool decimal = mFields->table().forIndex(index).format == RowDec;
    mItems[0]->setChecked(!decimal);
    mItems[1]->setChecked(decimal);
    mMenu->popup(QCursor::pos());
}

void GenericRowEditor::chooseFormat(int item)
{
    // A -1 field means no menu has been opened yet, so a stray trigger changes nothing.
    if ((item != 0 && item != 1) || mFormatMenuField < 0)
        return;
    mItems[0]->setChecked(item == 0);
    mItems[1]->setChecked(item == 1);
    mFields->setRowFormat(mFormatMenuField, item == 0 ? RowHex : RowDec);
}

PageBRowValues GenericRowEditor::pageBValues() const
{
    PageBRowValues v;
    v.product = mState->productIndex;
    auto rowText = [this](int index) {
        RowText t;
        // A row without a box contributes empty text but still its format.
        if (QLineEdit *box = mFields->row(index).box)
            t.text = box->text();
        t.format = mFields->table().forIndex(index).format;
        return t;
    };
    v.subHopAdjust = rowText(kSubHopAdjustRow);
    v.rfChannel = rowText(kRfChannelRow);
    v.freqOffset = rowText(kFreqOffsetRow);
    v.ifTimeout = rowText(kIfTimeoutRow);
    v.syncToChannel = rowText(kSyncToChannelRow);
    if (auto *mode = mWindow->findChild<QComboBox *>(QStringLiteral("VQRFMode_Box")))
        v.rfModeIndex = mode->currentIndex();
    if (auto *sync = mWindow->findChild<QAbstractButton *>(QStringLiteral("SyncChannel_Check")))
        v.syncTicked = sync->isChecked();
    // The QM6410 reads its baud text from list 0; every other product reads from list 2.
    const QString baudList = v.product == QM6410 ? QStringLiteral("VQ_Baud_Comb_Box_0")
                                                 : QStringLiteral("VQ_Baud_Comb_Box_2");
    if (auto *baud = mWindow->findChild<QComboBox *>(baudList))
        v.baudText = baud->currentText();
    return v;
}

void GenericRowEditor::textChanged(int index)
{
    // Only the five page B rows start recolouring; other rows return here.
    switch (index) {
    case kSubHopAdjustRow: case kRfChannelRow: case kFreqOffsetRow: case kIfTimeoutRow:
    case kSyncToChannelRow:
        break;
    default:
        return;
    }
    // Each returned row gets the colour on its label, box and unit; setTextColour() skips
    // whichever of these is null.
    for (const RowColour &c : pageBRowColours(index, pageBValues())) {
        const GenericRowWidgets r = mFields->row(c.row);
        for (QWidget *w : {static_cast<QWidget *>(r.label), static_cast<QWidget *>(r.box),
                           static_cast<QWidget *>(r.unit)})
            setTextColour(w, c.colour);
    }
}

QColor GenericRowEditor::colourOf(TextColour colour)
{
    // Red is a fixed colour, Grey is the application's disabled window text, and Normal or any
    // other value falls through to ButtonText.
    const QPalette app = QApplication::palette();
    switch (colour) {
    case TextColour::Red: return QColor(255, 0, 0);
    case TextColour::Grey: return app.color(QPalette::Disabled, QPalette::WindowText);
    case TextColour::Normal: break;
    }
    return app.color(QPalette::ButtonText);
}

void GenericRowEditor::setTextColour(QWidget *w, TextColour colour)
{
    if (!w)
        return;
    const QColor c = colourOf(colour);
    QPalette p = w->palette();
    // Setting all three roles colours labels (WindowText), line edits (Text) and buttons
    // (ButtonText) alike.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(role, c);
    w->setPalette(p);
}

} // namespace veltrio
