/*
 * One EepromPane model is shared by up to three EepromPaneView widgets, one for each editor page
 * index 1, 3 and 5, stored in slots 0 to 2. Only the view of the current page, taken from
 * SharedState, is active. attach swaps the placeholders for views, finds the description boxes and
 * connects the protection box. Every pane change calls showDescription, which writes the selected
 * byte's description from the ByteDescTable and signals a new address. buildEditorPane and
 * parseEditorToImage convert between the image and the pane; most entry points reactivate the
 * current view first, because the page may have changed since the last call.
 */
#include "radio/ui/eepromeditor.h"

#include "base/eepromimage.h"
#include "base/sharedstate.h"
#include "params/eepromviewcodec.h"
#include "radio/ui/eeprompaneview.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace veltrio {

namespace {

// Page 1, 3 and 5 map to slots 0, 1 and 2; any other index falls to slot 0, the same as page 1.
int slotOf(int editorPageIndex)
{
    switch (editorPageIndex) {
    case 3: return 1;
    case 5: return 2;
    default: return 0;
    }
}

void setWidgetText(QWidget *w, const QString &text)
{
    // Widgets of any other type are left unchanged.
    if (auto *line = qobject_cast<QLineEdit *>(w))
        line->setText(text);
    else if (auto *label = qobject_cast<QLabel *>(w))
        label->setText(text);
    else if (auto *edit = qobject_cast<QTextEdit *>(w))
        edit->setPlainText(text);
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
        plain->setPlainText(text);
}

/// Puts \a replacement where \a old stands (in its layout when it has one)
/// and deletes \a old.
void replaceWidget(QWidget *old, QWidget *replacement)
{
    QWidget *parent = old->parentWidget();
    replacement->setParent(parent);
    // The tooltip, what's-this text and dynamic properties move to the replacement, so code that
    // read them from the placeholder still finds them.
    replacement->setToolTip(old->toolTip());
    replacement->setWhatsThis(old->whatsThis());
    for (const QByteArray &name : old->dynamicPropertyNames())
        replacement->setProperty(name.constData(), old->property(name.constData()));
    bool placed = false;
    if (parent && parent->layout()) {
        // replaceWidget returns the item that held old, or nullptr when the layout does not hold
        // it; the caller owns that item and must delete it.
        if (QLayoutItem *item = parent->layout()->replaceWidget(old, replacement)) {
            delete item;
            placed = true;
        }
    }
    // Without a layout, the replacement simply takes the placeholder's geometry.
    if (!placed)
        replacement->setGeometry(old->geometry());
    // isHidden rather than isVisible, so a placeholder on a page that is not shown yet still
    // yields a replacement that will show with its page.
    replacement->setVisible(!old->isHidden());
    delete old;
}

} // namespace

EepromEditor::EepromEditor(SharedState &state, EepromImage &image, Messages &messages, QObject *parent)
    : QObject(parent), mState(state), mImage(image), mMessages(messages), mNoCodec(new NoViewCodec)
{
    // Every pane change refreshes the description and may emit selectionChanged.
    connect(&mPane, &EepromPane::changed, this, &EepromEditor::showDescription);
}

EepromEditor::~EepromEditor()
{
    // Only the fallback codec is owned here; a codec passed to setCodec is not deleted.
    delete mNoCodec;
}

void EepromEditor::attach(QWidget *root)
{
    mRoot = root;
    for (int n : {1, 3, 5}) {
        const int slot = slotOf(n);
        const QString paneName = QStringLiteral("EE_Editor_Text_%1").arg(n);
        QWidget *found = root->findChild<QWidget *>(paneName);
        auto *view = qobject_cast<EepromPaneView *>(found);
        // A placeholder that is already a pane view is kept, so attach can run twice; any other
        // widget is replaced by a new view on the shared pane.
        if (found && !view) {
            view = new EepromPaneView(&mPane);
            view->setObjectName(paneName);
            replaceWidget(found, view);
        }
        // A page without the placeholder leaves its slot null, and every later use of the slot
        // checks for that.
        mViews[slot] = view;
        if (view) {
            connect(view, &EepromPaneView::emptiedFromOutside, this, &EepromEditor::clearPanes,
                    Qt::UniqueConnection);
        }
        mDescBoxes[slot] = root->findChild<QWidget *>(QStringLiteral("Byte_Desc_%1").arg(n));
        // The caption's mnemonic leads to the pane's description box.
        if (auto *label = root->findChild<QLabel *>(QStringLiteral("Byte_Desc_Label_%1").arg(n))) {
            // A buddy already set elsewhere is kept.
            if (!label->buddy())
                label->setBuddy(mDescBoxes[slot]);
        }
    }
    // A box given through setProtectionSwitch before attach takes precedence over the search by
    // name.
    if (!mProtectionSwitch) {
        if (auto *box = root->findChild<QAbstractButton *>(QStringLiteral("Check_Array_4")))
            setProtectionSwitch(box);
    }
    activateCurrentView();
}

void EepromEditor::setProtectionSwitch(QAbstractButton *box)
{
    // The old box is disconnected, so only one box ever triggers rebuilds.
    if (mProtectionSwitch)
        disconnect(mProtectionSwitch, nullptr, this, nullptr);
    mProtectionSwitch = box;
    if (box)
        connect(box, &QAbstractButton::toggled, this, &EepromEditor::buildByteDescTable);
}

void EepromEditor::setCodec(EepromViewCodec *codec)
{
    mCodec = codec;
}

EepromViewCodec &EepromEditor::codec() const
{
    // With no codec set, calls go to the owned NoViewCodec, so callers never get a null reference.
    return mCodec ? *mCodec : *mNoCodec;
}

EepromPaneView *EepromEditor::paneView(int editorPageIndex) const
{
    if (editorPageIndex != 1 && editorPageIndex != 3 && editorPageIndex != 5)
        return nullptr;
    return mViews[slotOf(editorPageIndex)];
}

EepromPaneView *EepromEditor::currentView() const
{
    return mViews[slotOf(mState.editorPageIndex)];
}

bool EepromEditor::editorViewShown() const
{
    if (!mRoot)
        return false;
    // Any index other than 3 or 5 looks at page 1, for example 0 checks Frame9_1, which matches
    // slotOf.
    const int page = mState.editorPageIndex == 3 || mState.editorPageIndex == 5 ? mState.editorPageIndex : 1;
    const QWidget *frame = mRoot->findChild<QWidget *>(QStringLiteral("Frame9_%1").arg(page));
    // A missing frame counts as not shown; isHidden tests only the frame's own flag, not whether
    // the window is on screen.
    return frame && !frame->isHidden();
}

void EepromEditor::activateCurrentView()
{
    const int current = slotOf(mState.editorPageIndex);
    for (int slot = 0; slot < 3; ++slot) {
        if (mViews[slot])
            mViews[slot]->setActive(slot == current);
    }
}

void EepromEditor::showDescription()
{
    const int address = mPane.selectedAddress();
    // Only the current page's box gets the text; the other pages' boxes keep their old text.
    if (QWidget *box = mDescBoxes[slotOf(mState.editorPageIndex)])
        setWidgetText(box, mTable.description(address));
    // The signal fires only for a different address; starting from -1 makes the first selection
    // always fire.
    if (address != mLastAddress) {
        mLastAddress = address;
        emit selectionChanged(address);
    }
}

void EepromEditor::buildByteDescTable()
{
    // The "Security" frame may be built after the editor was attached.
    if (!mProtectionSwitch && mRoot) {
        if (auto *box = mRoot->findChild<QAbstractButton *>(QStringLiteral("Check_Array_4")))
            setProtectionSwitch(box);
    }
    // An unchecked or missing box means protection stays on in the table.
    const bool protectionOff = mProtectionSwitch && mProtectionSwitch->isChecked();
    mTable = ByteDescTable::build(mState.productIndex, mState.labBuildMode, protectionOff);
    showDescription();
}

void EepromEditor::buildEditorPane()
{
    activateCurrentView();
    mPane.build(mImage);
    // Focus and cursor placement happen only when the editor view is shown; in the GUI view the
    // pane is filled without the focus.
    if (editorViewShown()) {
        focusPane();
        selectEditorByte(mPane.selectedAddress());
    }
}

void EepromEditor::selectEditorByte(int address)
{
    activateCurrentView();
    mPane.select(address);
}

bool EepromEditor::parseEditorToImage(bool force)
{
    activateCurrentView();
    return mPane.parseInto(&mImage, force, mTable, mState.productIndex);
}

void EepromEditor::clearPanes()
{
    mPane.clear();
    activateCurrentView();
}

void EepromEditor::focusPane()
{
    if (EepromPaneView *view = currentView()) {
        if (editorViewShown())
            view->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace veltrio
