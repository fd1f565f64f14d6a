#include "configure/ui/qm6430baudcontrols.h"

#include "base/messages.h"
#include "base/sharedstate.h"
#include "configure/ui/baudlist.h"
#include "configure/ui/listclick.h"
#include "params/baudmath.h"
#include "params/configurestate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>

namespace veltrio {

Qm6430BaudControls::Qm6430BaudControls(QComboBox *list, QSpinBox *reg, QCheckBox *doubling, QLineEdit *regBox,
                                       ConfigureState &state, const SharedState &shared, Messages &messages,
                                       QObject *parent)
    : QObject(parent), mList(list), mRegister(reg), mDoubling(doubling), mState(state), mShared(shared),
      mMessages(messages)
{
    if (!list || !reg || !doubling)
        return;
    if (regBox && !reg->isAncestorOf(regBox)) {
        // The box always shows the up-down's value as decimal text.
        regBox->setText(QString::number(reg->value()));
        connect(reg, &QSpinBox::valueChanged, regBox, [regBox](int v) { regBox->setText(QString::number(v)); });
    }
    auto *click = new ListClick(list, this);
    connect(click, &ListClick::clicked, this, &Qm6430BaudControls::rateClicked);
    connect(reg, &QSpinBox::valueChanged, this, &Qm6430BaudControls::registerChanged);
    connect(doubling, &QCheckBox::toggled, this, &Qm6430BaudControls::registerChanged);
    connect(&state, &ConfigureState::updatingBaudControlsChanged, this, &Qm6430BaudControls::flagChanged);
    connect(&state, &ConfigureState::baudRegisterSet, this, [this] {
        if (mShared.productIndex == kProduct)
            registerChanged();
    });
}

void Qm6430BaudControls::flagChanged(bool on)
{
    // Code elsewhere (the page decoder, the calculator) sets the flag while
    // it ticks or unticks the doubling flag, then sets the register. Should
    // the register keep its value, no Change follows: show the rate now.
    if (!on && !mOwnRun && mShared.productIndex == kProduct)
        registerChanged();
}

bool Qm6430BaudControls::controlsAlive() const
{
    return mList && mRegister && mDoubling;
}

void Qm6430BaudControls::rateClicked()
{
    if (mState.updatingBaudControls() || !controlsAlive())
        return;
    BaudUpdateGuard guard(mState, &mOwnRun);

    baudlist::dropExtraAfterStandardPick(mList, kStandardItems);

    const auto rate = baud::itemRate(mList->currentText());
    const auto result = rate ? baud::fromListRate(baud::Group::Qm6430, mShared.crystalHz, *rate) : baud::RateResult{};
    if (result.outcome == baud::Outcome::Ok) {
        mRegister->setValue(result.reg);
        mDoubling->setChecked(result.doubled);
        return;
    }
    mMessages.tell(QString::fromLatin1(baud::kUnableMessage));
    // The register kept its value: the list shows the rate it produces.
    selectRateOfRegister();
}

void Qm6430BaudControls::registerChanged()
{
    if (mState.updatingBaudControls() || !controlsAlive())
        return;
    BaudUpdateGuard guard(mState, &mOwnRun);
    selectRateOfRegister();
}

void Qm6430BaudControls::selectRateOfRegister()
{
    const auto a = baud::producedRate(baud::Group::Qm6430, mShared.crystalHz, mRegister->value(),
                                      mDoubling->isChecked());
    if (!a)
        return; // no crystal: nothing to show
    baudlist::showRate(mList, kStandardItems, *a);
}

} // namespace veltrio
