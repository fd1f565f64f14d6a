/*
 * Connects the Configure pages' controls to the codec layer. A decode has the codec turn an EEPROM
 * image into a list of steps, which apply plays on the page's named controls one by one; an encode
 * reads the page into a ViewState and lets the codec write a copy of the image. The page follows
 * the selected product's family, while the A entry points always use QM6430. Each of the three
 * pages has a StaleFields record: recordUntouched fills it at construction and after each layout
 * placement, record after each decode, the page's userActed signal marks it, and its leaveOut list
 * shapes each encode.
 */
#include "params/ui/codecguiview.h"

#include "base/messages.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "params/codecdecode.h"
#include "params/codecencode.h"
#include "params/codecrules.h"
#include "params/configurestate.h"
#include "params/ui/configurepage.h"
#include "params/ui/productfields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace veltrio {

namespace {

// These indices match ConfigurePage::pageIndex and the slots of mPages and mStale.
constexpr int kPageA = 0;
constexpr int kPageB = 1;
constexpr int kPageC = 2;

/// The page of \a product's family: 0 (A), 1 (B), 2 (C) or -1.
int pageIndexOf(int product)
{
    // An unknown product or one of family None gives -1, which the callers treat as having no
    // page.
    const ProductInfo *p = productInfo(product);
    if (!p)
        return -1;
    switch (p->family) {
    case PageFamily::A: return kPageA;
    case PageFamily::B: return kPageB;
    case PageFamily::C: return kPageC;
    case PageFamily::None: break;
    }
    return -1;
}

} // namespace

codec::ViewState readViewState(const QWidget *page)
{
    codec::ViewState view;
    if (!page)
        return view;
    // findChildren reaches every descendant, so controls inside frames and check grids are read
    // too. Unnamed widgets are skipped because the codec keys every value by object name.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        const QString name = w->objectName();
        if (name.isEmpty())
            continue;
        if (auto *check = qobject_cast<QCheckBox *>(w)) {
            // 1 ticked, 2 greyed, as a check box's value counts.
            const Qt::CheckState s = check->checkState();
            view.numbers.insert(name, s == Qt::Checked ? 1 : s == Qt::PartiallyChecked ? 2 : 0);
        } else if (auto *list = qobject_cast<QComboBox *>(w)) {
            view.numbers.insert(name, list->currentIndex());
            view.texts.insert(name, list->currentText());
        } else if (auto *upDown = qobject_cast<QSpinBox *>(w)) {
            view.numbers.insert(name, upDown->value());
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            view.texts.insert(name, edit->text());
        }
    }
    return view;
}

GuiViewCodec::GuiViewCodec(SharedState &state, ProductFields &fields, ConfigureState &configure,
                           Messages &messages, const QList<ConfigurePage *> &pages, QObject *parent)
    : QObject(parent), mState(state), mFields(fields), mConfigure(configure), mMessages(messages)
{
    setObjectName(QStringLiteral("GuiViewCodec"));
    for (ConfigurePage *p : pages) {
        if (p && p->pageIndex() >= 0 && p->pageIndex() < 3) {
            mPages[p->pageIndex()] = p;
            // The lambda keeps the page's index by value, so each page's signal marks only its own
            // StaleFields.
            connect(p, &ConfigurePage::userActed, this,
                    [this, i = p->pageIndex()](const QString &control) { mStale[i].markActed(control); });
            // Until a decode fills it the page shows no module: nothing the
            // user has not changed is written.
            mStale[p->pageIndex()].recordUntouched(readViewState(p));
        }
    }
    // After a product change the pages still show the module read before,
    // under the old product: until a decode fills them again, only what the
    // user changes from here on is written.
    connect(&mFields, &ProductFields::layoutPlaced, this, [this] {
        for (int i = 0; i < 3; ++i) {
            if (mPages[i])
                mStale[i].recordUntouched(readViewState(mPages[i]));
        }
    });
}

ConfigurePage *GuiViewCodec::page(int pageIndex) const
{
    // QPointer gives null once a page is destroyed, and every caller tests the result.
    return pageIndex >= 0 && pageIndex < 3 ? mPages[pageIndex].data() : nullptr;
}

QStringList GuiViewCodec::staleFields(int pageIndex) const
{
    return pageIndex >= 0 && pageIndex < 3 ? mStale[pageIndex].fields() : QStringList();
}

void GuiViewCodec::decodeGuiViewA(const EepromImage &image)
{
    decodeInto(kPageA, QM6430, image);
}

void GuiViewCodec::decodeGuiViewBC(const EepromImage &image)
{
    // The product is read at call time; a product of page A, or of no page, makes this do nothing.
    const int product = mState.productIndex;
    const int p = pageIndexOf(product);
    if (p == kPageB || p == kPageC)
        decodeInto(p, product, image);
}

bool GuiViewCodec::encodeGuiViewA(EepromImage *image, QString *field)
{
    return encodeFrom(kPageA, QM6430, image, field);
}

bool GuiViewCodec::encodeGuiViewBC(EepromImage *image, QString *field)
{
    const int product = mState.productIndex;
    const int p = pageIndexOf(product);
    // A product without page B or C has nothing to encode: true is returned and the image is left
    // as it was.
    if (p != kPageB && p != kPageC)
        return true;
    return encodeFrom(p, product, image, field);
}

void GuiViewCodec::decode(const EepromImage &image)
{
    if (pageIndexOf(mState.productIndex) == kPageA)
        decodeGuiViewA(image);
    else
        decodeGuiViewBC(image);
}

bool GuiViewCodec::encode(EepromImage *image, QString *field)
{
    if (pageIndexOf(mState.productIndex) == kPageA)
        return encodeGuiViewA(image, field);
    return encodeGuiViewBC(image, field);
}

void GuiViewCodec::resetFeatureChecks()
{
    // page(-1) gives null for a product without a page.
    ConfigurePage *p = page(pageIndexOf(mState.productIndex));
    if (!p)
        return;
    for (const QString &name : codec::featureCheckBoxes(mState.productIndex)) {
        if (auto *box = p->findChild<QCheckBox *>(name)) {
            // Ticking before clearing makes the state change at least once, whatever it was, so
            // the box's toggle handlers run and it ends cleared.
            box->setChecked(true);
            box->setChecked(false);
        }
    }
}

void GuiViewCodec::decodeInto(int pageIndex, int product, const EepromImage &image)
{
    ConfigurePage *p = page(pageIndex);
    if (!p)
        return;
    // The codec decodes first in full; its steps are then played on the widgets so each control's
    // handlers see the values in the codec's order.
    const codec::DecodeResult result
        = codec::decodeGuiView(product, image, mFields.table(), codec::Formats::of(mConfigure));
    QStringList controls; // in the order the decode set them
    for (const codec::Step &step : result.steps) {
        apply(p, step);
        // Repeats are dropped but first places kept, so notifyDecoded gets each control once, in
        // the order it was first set.
        if (!step.control.isEmpty() && !controls.contains(step.control))
            controls.append(step.control);
    }
    // What the page now shows of the module before, if anything.
    mStale[pageIndex].record(product, result, readViewState(p), mFields.table(), codec::Formats::of(mConfigure),
                             image);
    mConfigure.notifyDecoded(pageIndex, controls);
}

bool GuiViewCodec::encodeFrom(int pageIndex, int product, EepromImage *image, QString *field)
{
    ConfigurePage *p = page(pageIndex);
    if (!p || !image)
        return true;
    const codec::ViewState view = readViewState(p);
    const codec::Formats formats = codec::Formats::of(mConfigure);
    // leaveOut names the settings that still show an earlier module; encodeGuiView skips them, so
    // their bytes in the image keep their values.
    const QSet<QString> leaveOut = mStale[pageIndex].leaveOut(product, view, mFields.table(), formats);
    const codec::EncodeResult result = codec::encodeGuiView(product, view, mFields.table(), formats, *image, leaveOut);
    // On failure *image is untouched, since the codec wrote its own copy; the failing setting's
    // name goes back only when \a field is given.
    if (!result.ok) {
        if (field)
            *field = result.field;
        return false;
    }
    *image = result.image;
    return true;
}

void GuiViewCodec::setBoxText(QWidget *box, const QString &text)
{
    QLineEdit *edit = qobject_cast<QLineEdit *>(box);
    // A list's editable part is its line edit; a non-editable list has none, so like any other
    // widget or a null box it gets no text.
    if (auto *list = qobject_cast<QComboBox *>(box))
        edit = list->lineEdit();
    if (!edit)
        return;
    // A decoded value is shown whole, or a later encode would store less.
    if (edit->maxLength() < text.size())
        edit->setMaxLength(int(text.size()));
    edit->setText(text);
}

void GuiViewCodec::apply(ConfigurePage *page, const codec::Step &step)
{
    // A step naming no control or an unknown one gets null, and the qobject_cast of each control
    // case then does nothing. Message, PageBase, UpdatingBaud and SysIdHex steps need no control.
    QWidget *control = step.control.isEmpty() ? nullptr : page->findChild<QWidget *>(step.control);
    switch (step.kind) {
    case codec::Step::Check:
        if (auto *box = qobject_cast<QCheckBox *>(control))
            box->setChecked(step.number != 0);
        break;
    case codec::Step::List:
        if (auto *list = qobject_cast<QComboBox *>(control)) {
            // setCurrentIndex emits nothing for an unchanged index, so the signal is raised by
            // hand; a negative index always goes to setCurrentIndex and clears the selection.
            if (list->currentIndex() == step.number && step.number >= 0)
                emit list->currentIndexChanged(step.number); // a list's click runs for the same item too
            else
                list->setCurrentIndex(step.number);
        }
        break;
    case codec::Step::UpDown:
        if (auto *upDown = qobject_cast<QSpinBox *>(control)) {
            // setValue emits nothing for an unchanged value either. On pages B and C the baud
            // state is told directly instead, while on page A an unchanged value does nothing.
            if (upDown->value() == step.number && page->pageIndex() != kPageA)
                mConfigure.notifyBaudRegisterSet(); // the rate list follows an unchanged register too
            else
                upDown->setValue(step.number);
        }
        break;
    case codec::Step::Text:
        setBoxText(control, step.text);
        break;
    case codec::Step::Label:
        if (auto *label = qobject_cast<QLabel *>(control))
            label->setText(step.text);
        break;
    case codec::Step::Message:
        mMessages.show(step.text);
        break;
    case codec::Step::PageBase:
        mFields.setPageBase(step.number);
        break;
    case codec::Step::UpdatingBaud:
        mConfigure.setUpdatingBaudControls(step.number != 0);
        break;
    case codec::Step::SysIdHex:
        // The box's editor takes on the form (check mark, limits) before the
        // text arrives.
        mConfigure.sysIdFormat = SysIdForm::Hexadecimal;
        mConfigure.notifyFormatsChanged();
        break;
    }
}

} // namespace veltrio
