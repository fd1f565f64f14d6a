/*
 * Keeps the baud rate lists and the register up-downs in step for the group of the current
 * product. listElement and registerElement fix which list and which register each group uses, and
 * the Qm6410 and OneByte groups share register 0. Picking a rate sets the register value; changing
 * a register selects the rate it produces. BaudUpdateGuard together with the updatingBaudControls
 * check stops the one from re-entering the other through valueChanged. After a pick, the Qm6490
 * group renews the Byte Time row's limit and the other groups check the Interface Timeout row,
 * both through the BaudRowHooks callbacks.
 */
#include "configure/ui/vqbaudcontrols.h"

#include "base/messages.h"
#include "base/sharedstate.h"
#include "configure/ui/baudlist.h"
#include "configure/ui/listclick.h"
#include "params/configurestate.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QSpinBox>

namespace veltrio {

using baud::Group;

VqBaudControls::VqBaudControls(const std::array<QComboBox *, 3> &lists, const std::array<QSpinBox *, 2> &registers,
                               const std::array<QLineEdit *, 2> &registerBoxes, ConfigureState &state,
                               const SharedState &shared, Messages &messages, BaudRowHooks rows, QObject *parent)
    : QObject(parent), mState(state), mShared(shared), mMessages(messages), mRows(std::move(rows))
{
    // A null list gets no click handler or filter. mListObjects keeps the raw pointer only for
    // comparison in eventFilter.
    for (int i = 0; i < 3; ++i) {
        mLists[i] = lists[i];
        mListObjects[i] = lists[i];
        if (!lists[i])
            continue;
        auto *click = new ListClick(lists[i], this);
        connect(click, &ListClick::clicked, this, [this, i] { rateClicked(i); });
        // A list that comes into view (a product change, the page shown)
        // shows its register's rate.
        lists[i]->installEventFilter(this);
    }
    for (int i = 0; i < 2; ++i) {
        mRegisters[i] = registers[i];
        if (!registers[i])
            continue;
        // A box of its own (not the up-down's editor) shows the value as decimal text.
        QLineEdit *box = registerBoxes[i];
        // A box that lies inside the up-down itself is left alone. A separate box is filled now
        // and again on every value change.
        if (box && !registers[i]->isAncestorOf(box)) {
            box->setText(QString::number(registers[i]->value()));
            connect(registers[i], &QSpinBox::valueChanged, box, [box](int v) { box->setText(QString::number(v)); });
        }
        // Every change goes through registerChanged, which ignores up-downs that the current group
        // does not use.
        connect(registers[i], &QSpinBox::valueChanged, this, [this, i] { registerChanged(i); });
    }
    connect(&state, &ConfigureState::baudRegisterSet, this, &VqBaudControls::refresh);
}

int VqBaudControls::listElement(Group group)
{
    switch (group) {
    case Group::Qm6410:
        return 0;
    case Group::Qm6490:
        return 1;
    case Group::OneByte:
        return 2;
    // Both maps give -1 for the same groups, so a group that passes the register check also has a
    // list index.
    default:
        return -1;
    }
}

int VqBaudControls::registerElement(Group group)
{
    switch (group) {
    case Group::Qm6410:
    case Group::OneByte:
        return 0;
    case Group::Qm6490:
        return 1;
    default:
        return -1;
    }
}

Group VqBaudControls::group() const
{
    return baud::groupOf(mShared.productIndex);
}

bool VqBaudControls::eventFilter(QObject *watched, QEvent *event)
{
    // Only the showing of the current group's list triggers a refresh. Returning false lets the
    // event go on as usual.
    if (event->type() == QEvent::Show) {
        const int element = listElement(group());
        if (element >= 0 && watched == mListObjects[element])
            refresh();
    }
    return false;
}

void VqBaudControls::refresh()
{
    const Group g = group();
    if (registerElement(g) < 0)
        return;
    registerChanged(registerElement(g));
}

void VqBaudControls::rateClicked(int element)
{
    // A pick made while an update is already under way is dropped. Likewise, setValue below
    // re-enters registerChanged, which returns early while the guard is held.
    if (mState.updatingBaudControls())
        return;
    BaudUpdateGuard guard(mState);
    const Group g = group();
    const int listEl = listElement(g);
    const int regEl = registerElement(g);
    // Clicks on a list that the current group does not use, or with a missing widget, change
    // nothing.
    if (listEl < 0 || element != listEl || !mLists[listEl] || !mRegisters[regEl])
        return;
    QComboBox *list = mLists[listEl];
    baudlist::dropExtraAfterStandardPick(list, int(baud::standardItems(g).size()));

    const auto rate = baud::itemRate(list->currentText());
    const auto result = rate ? baud::fromListRate(g, mShared.crystalHz, *rate) : baud::RateResult{};
    std::optional<float> inEffect = result.produced;
    if (result.outcome == baud::Outcome::Ok) {
        mRegisters[regEl]->setValue(result.reg);
    } else {
        mMessages.tell(QString::fromLatin1(baud::kUnableMessage));
        // The register kept its value: the list and the follow-up checks go
        // by the rate that register produces.
        selectRateOfRegister(g);
        inEffect = baud::producedRate(g, mShared.crystalHz, mRegisters[regEl]->value());
    }
    // inEffect is the rate the register now really gives: the computed rate, or the register's old
    // rate after a failure.
    if (g == Group::Qm6490)
        limitByteTime(inEffect);
    else
        checkInterfaceTimeout(g);
}

void VqBaudControls::registerChanged(int element)
{
    if (mState.updatingBaudControls())
        return;
    BaudUpdateGuard guard(mState);
    const Group g = group();
    // Only the register of the current group moves its list.
    if (registerElement(g) != element)
        return;
    selectRateOfRegister(g);
}

void VqBaudControls::selectRateOfRegister(Group g)
{
    QComboBox *list = mLists[listElement(g)];
    QSpinBox *reg = mRegisters[registerElement(g)];
    if (!list || !reg)
        return;
    // The one-byte group's register is a single byte.
    if (reg->value() > baud::registerMaximum(g))
        reg->setValue(baud::registerMaximum(g));
    // When the register gives no rate, the list keeps its current item.
    const auto a = baud::producedRate(g, mShared.crystalHz, reg->value());
    if (!a)
        return;
    baudlist::showRate(list, int(baud::standardItems(g).size()), *a);
}

void VqBaudControls::checkInterfaceTimeout(Group g)
{
    QComboBox *list = mLists[listElement(g)];
    if (!list || list->currentText().isEmpty() || !mRows.rowText || !mRows.colourRow)
        return;
    const QString valueText = mRows.rowText(kInterfaceTimeoutRow);
    if (valueText.isEmpty())
        return;
    // Format 1 reads the text as decimal; 0, or a missing hook, reads it as hexadecimal. For
    // example, "20" is 32 in hexadecimal and 20 in decimal.
    const int format = mRows.rowFormat ? mRows.rowFormat(0x58) : 0;
    bool ok = false;
    const qint64 v = valueText.trimmed().toLongLong(&ok, format == 1 ? 10 : 16);
    const auto rate = baud::itemValue(list->currentText());
    if (!ok || !rate)
        return; // a value that is no number colours nothing
    // An empty result leaves the row's colour as it was. A value, true or false, recolours the row
    // red or back to normal.
    if (const auto conflict = baud::interfaceTimeoutConflict(g, v, *rate))
        mRows.colourRow(kInterfaceTimeoutRow, *conflict);
}

void VqBaudControls::limitByteTime(std::optional<float> rate)
{
    if (!rate)
        return;
    const auto maximum = baud::byteTimeMaximum(mShared.crystalHz, *rate);
    if (!maximum)
        return;
    if (mRows.defineByteTimeRow)
        mRows.defineByteTimeRow(*maximum);
    if (!mRows.rowText || !mRows.setRowText)
        return;
    const QString valueText = mRows.rowText(kByteTimeRow);
    if (valueText.isEmpty())
        return;
    bool ok = false;
    // The row holds hexadecimal text. With a maximum of 200, the text "FF" (255) is replaced by
    // "C8".
    const qint64 v = valueText.trimmed().toLongLong(&ok, 16);
    if (ok && v > *maximum)
        mRows.setRowText(kByteTimeRow, QString::number(*maximum, 16).toUpper());
}

} // namespace veltrio
