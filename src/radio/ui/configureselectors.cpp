#include "radio/ui/configureselectors.h"

#include "base/eepromimage.h"
#include "base/messages.h"
#include "base/sharedstate.h"
#include "params/eepromviewcodec.h"
#include "radio/ui/eepromeditor.h"

#include <QEvent>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace veltrio {

namespace {

void select(QRadioButton *b)
{
    if (b && !b->isChecked())
        b->setChecked(true);
}

} // namespace

ConfigureSelectors::ConfigureSelectors(EepromEditor &editor, QObject *parent) : QObject(parent), mEditor(editor) {}

void ConfigureSelectors::attach(QWidget *root)
{
    mRoot = root;
    for (int i = 0; i < 10; ++i) {
        mPort[i] = root->findChild<QRadioButton *>(QStringLiteral("Option15_%1").arg(i));
        if (mPort[i])
            connect(mPort[i], &QRadioButton::toggled, this, [this, i](bool on) { onPortOption(i, on); });
    }
    for (int i = 0; i < 6; ++i) {
        mView[i] = root->findChild<QRadioButton *>(QStringLiteral("Option16_%1").arg(i));
        if (mView[i])
            connect(mView[i], &QRadioButton::toggled, this, [this, i](bool on) { onViewOption(i, on); });
        mFrames[i] = root->findChild<QWidget *>(QStringLiteral("Frame9_%1").arg(i));
    }
    for (int i = 0; i < 4; ++i) {
        mArea[i] = root->findChild<QRadioButton *>(QStringLiteral("Option17_%1").arg(i));
        if (mArea[i]) {
            connect(mArea[i], &QRadioButton::toggled, this, [this, i](bool on) { onAreaOption(i, on); });
            mArea[i]->installEventFilter(this);
        }
    }
    mWriteB = root->findChild<QAbstractButton *>(QStringLiteral("Button_Write2_1"));
    fallBackToEe();
}

int ConfigureSelectors::memoryArea() const
{
    for (int i = 0; i < 4; ++i) {
        if (mArea[i] && mArea[i]->isChecked())
            return i;
    }
    return 0;
}

void ConfigureSelectors::showGuiView()
{
    select(mView[0]);
}

void ConfigureSelectors::reselectGuiView()
{
    if (mView[0] && mView[0]->isChecked())
        onViewOption(0, true);
    else
        select(mView[0]);
}

void ConfigureSelectors::showEditorView(bool encode)
{
    const int page = mEditor.state().editorPageIndex;
    QRadioButton *option = page == 3 || page == 5 ? mView[page] : mView[1];
    QScopedValueRollback skip(mSkipEncode, !encode);
    select(option);
}

// Option15: the link of the radio operations, the same on every page.
void ConfigureSelectors::onPortOption(int index, bool checked)
{
    if (!checked)
        return;
    const int port = index & 1;
    mEditor.state().activePort = port;
    for (int i = port; i < 10; i += 2)
        select(mPort[i]);
}

// Option16: the view switch. Selecting the other pages' options raises this
// handler for each of them; those runs only mirror the choice, as the
// conversion belongs to the current page and is made once.
void ConfigureSelectors::onViewOption(int index, bool checked)
{
    if (!checked || mSwitching)
        return;
    QScopedValueRollback guard(mSwitching, true);
    if (index % 2 == 0)
        toGuiView();
    else
        toEditorView();
}

void ConfigureSelectors::toGuiView()
{
    for (int i = 0; i < 6; i += 2)
        select(mView[i]);
    if (!mEditor.pane().isEmpty()) {
        // Every byte of the pane, protected or not, goes into the image.
        mEditor.parseEditorToImage(true);
        mEditor.codec().decode(mEditor.image());
    }
    showFrames(false);
}

void ConfigureSelectors::toEditorView()
{
    for (int i = 1; i < 6; i += 2)
        select(mView[i]);
    if (!mEditor.pane().isEmpty()) {
        if (!mSkipEncode) {
            EepromImage copy = mEditor.image();
            QString field;
            if (!mEditor.codec().encode(&copy, &field)) {
                for (int i = 0; i < 6; i += 2)
                    select(mView[i]);
                mEditor.messages().show(
                    QStringLiteral("\"%1\" holds a value that cannot be stored in the EEPROM image.  "
                                   "The GUI View stays shown until it is corrected.")
                        .arg(field),
                    Messages::Buttons::Ok, Messages::Icon::Warning);
                return;
            }
            mEditor.image() = copy;
        }
        mEditor.buildEditorPane();
    }
    showFrames(true);
}

void ConfigureSelectors::showFrames(bool editor)
{
    for (int i = 0; i < 6; ++i) {
        if (mFrames[i])
            mFrames[i]->setVisible((i % 2 == 1) == editor);
    }
}

// Option17: the memory area. The static areas are read only; the static and
// extra areas have no GUI view.
void ConfigureSelectors::onAreaOption(int index, bool checked)
{
    if (!checked)
        return;
    applyAreaRule(index);
    if (index != 0)
        select(mView[3]);
}

void ConfigureSelectors::applyAreaRule()
{
    applyAreaRule(memoryArea());
}

void ConfigureSelectors::applyAreaRule(int index)
{
    if (mWriteB)
        mWriteB->setEnabled(index == 0 || index == 3);
    if (mView[2])
        mView[2]->setEnabled(index == 0);
}

bool ConfigureSelectors::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::HideToParent)
        fallBackToEe();
    return QObject::eventFilter(watched, event);
}

// An area whose option is hidden (outside the lab build, or "Extra" for a
// product without it) is not offered: the choice goes back to "EE".
void ConfigureSelectors::fallBackToEe()
{
    for (int i = 1; i < 4; ++i) {
        if (mArea[i] && mArea[i]->isChecked() && mArea[i]->isHidden()) {
            select(mArea[0]);
            return;
        }
    }
}

} // namespace veltrio
