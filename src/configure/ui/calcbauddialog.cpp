#include "configure/ui/calcbauddialog.h"

#include "base/messages.h"
#include "base/sharedstate.h"
#include "params/baudmath.h"
#include "params/configurestate.h"
#include "params/ui/configurepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace veltrio {

using baud::Group;

namespace {

QString hex(int v)
{
    return QString::number(v, 16).toUpper();
}

} // namespace

CalcBaudDialog::CalcBaudDialog(const SharedState &shared, ConfigureState &state, Messages &messages,
                               QWidget *window)
    : QDialog(nullptr), mShared(shared), mState(state), mMessages(messages), mWindow(window)
{
    // A window of its own, so that its control names never shadow the main
    // window's; while it is open the rest of the program waits for it.
    setObjectName(QStringLiteral("CalcBaud1"));
    setWindowTitle(tr("Calculate Baud Rate"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);

    auto *grid = new QGridLayout;
    auto addRow = [this, grid](const QString &labelName, const QString &caption, QWidget *field) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(labelName);
        label->setBuddy(field);
        const int row = grid->rowCount();
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        return label;
    };
    auto box = [this](const QString &name) {
        auto *edit = new QLineEdit(QStringLiteral("0"), this);
        edit->setObjectName(name);
        return edit;
    };

    mDesired = box(QStringLiteral("Combo1"));
    addRow(QStringLiteral("Label5"), tr("Desired Baud Rate"), mDesired);
    auto *calc = new QPushButton(tr("Calculate"), this);
    calc->setObjectName(QStringLiteral("Command3"));
    grid->addWidget(calc, grid->rowCount(), 1);

    mDouble = new QComboBox(this);
    mDouble->setObjectName(QStringLiteral("Baud_Double_Box"));
    mDouble->addItems({QStringLiteral("Off"), QStringLiteral("On")});
    mDoubleLabel = addRow(QStringLiteral("Label4"), tr("Baud Rate Double:"), mDouble);

    // The register bytes: one or two hexadecimal digits each.
    const auto *byteText = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]{0,2}")), this);
    mHigh = box(QStringLiteral("Baud_High"));
    mHigh->setValidator(byteText);
    mHighLabel = addRow(QStringLiteral("Label1"), tr("Baud High (Address 45H):"), mHigh);
    mLow = box(QStringLiteral("Baud_Low"));
    mLow->setValidator(byteText);
    mLowLabel = addRow(QStringLiteral("Label2"), tr("Baud Low (Address 45H):"), mLow);
    mActual = box(QStringLiteral("Baud_Box"));
    addRow(QStringLiteral("Label3"), tr("Actual Baud Rate:"), mActual);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    mUpdate = new QPushButton(tr("Update"), this);
    mUpdate->setObjectName(QStringLiteral("Command1"));
    mUpdate->setEnabled(false);
    auto *cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Command2"));
    buttons->addWidget(mUpdate);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(calc, &QPushButton::clicked, this, &CalcBaudDialog::calculate);
    connect(mUpdate, &QPushButton::clicked, this, &CalcBaudDialog::update);
    connect(cancel, &QPushButton::clicked, this, &QDialog::close);

    setLoadCaptions();
}

void CalcBaudDialog::setLoadCaptions()
{
    const Group group = baud::groupOf(mShared.productIndex);
    // The doubling row is a lab-build extra of the QM6430.
    const bool doubling = mShared.labBuildMode && (group == Group::Qm6430 || group == Group::None);
    mDoubleLabel->setVisible(doubling);
    mDouble->setVisible(doubling);
    mDouble->setCurrentIndex(0);
    switch (group) {
    case Group::Qm6430:
        mHighLabel->setText(tr("Baud High (Address 40H):"));
        mLowLabel->setText(tr("Baud Low (Address 41H):"));
        break;
    case Group::Qm6410:
    case Group::OneByte:
    case Group::Qm6490:
        mHighLabel->setText(tr("Baud High (Address 43H):"));
        mLowLabel->setText(tr("Baud Low (Address 42H):"));
        break;
    case Group::None:
        break;
    }
}

void CalcBaudDialog::calculate()
{
    const Group group = baud::groupOf(mShared.productIndex);
    if (group == Group::None)
        return;
    // Text that is no number is refused like a rate out of range.
    const auto rate = baud::itemRate(mDesired->text());
    const baud::RateResult result =
        rate ? baud::fromCalculatorRate(group, mShared.crystalHz, *rate) : baud::RateResult{};
    if (result.outcome != baud::Outcome::Ok || !result.produced) {
        fail();
        return;
    }
    if (group == Group::Qm6430)
        mDouble->setCurrentIndex(result.doubled ? 1 : 0);
    mActual->setText(baud::rateText(double(*result.produced)));
    mHigh->setText(hex(result.reg / 256));
    mLow->setText(hex(result.reg & 0xFF));
    mUpdate->setEnabled(true);
}

void CalcBaudDialog::fail()
{
    mActual->clear();
    mHigh->clear();
    mLow->clear();
    mMessages.tell(QString::fromLatin1(baud::kUnableMessage));
    mUpdate->setEnabled(false);
}

bool CalcBaudDialog::readByte(const QLineEdit *box, int *value) const
{
    bool ok = false;
    const int v = box->text().trimmed().toInt(&ok, 16);
    if (!ok || v < 0 || v > 0xFF)
        return false;
    *value = v;
    return true;
}

bool CalcBaudDialog::update()
{
    const Group group = baud::groupOf(mShared.productIndex);
    if (group == Group::None || !mWindow) {
        close();
        return true;
    }
    // The one-byte group's register is the low byte alone: its Baud High is
    // not read, whatever it holds.
    const bool oneByte = group == Group::OneByte;
    int high = 0;
    int low = 0;
    if (!readByte(mLow, &low) || (!oneByte && !readByte(mHigh, &high))) {
        mMessages.tell(oneByte ? tr("Baud Low must be a hexadecimal value from 0 to FF.")
                               : tr("Baud High and Baud Low must be hexadecimal values from 0 to FF."));
        return false;
    }
    const int value = oneByte ? low : high * 256 + low;
    const int minimum = baud::registerMinimum(group) > 0 || group == Group::OneByte ? 1 : 0;
    const int maximum = baud::registerMaximum(group);
    if (value < minimum || value > maximum) {
        mMessages.tell(tr("The baud register must be between %1 and %2 (hexadecimal).")
                           .arg(hex(minimum), hex(maximum)));
        return false;
    }

    const QString target = group == Group::Qm6430 ? QStringLiteral("Baud_UD")
                         : group == Group::Qm6490 ? QStringLiteral("VQ_Baud_UD_1")
                                                  : QStringLiteral("VQ_Baud_UD_0");
    // What Update sets is the user's choice, as a pick in the page's rate
    // list is: written by the next encode even where it equals what the page
    // showed (a register a stopped decode left from the module before).
    auto *reg = mWindow->findChild<QSpinBox *>(target);
    if (group == Group::Qm6430) {
        if (auto *doubling = mWindow->findChild<QCheckBox *>(QStringLiteral("Baud_Check"))) {
            BaudUpdateGuard guard(mState);
            doubling->setChecked(mDouble->currentIndex() == 1);
            ConfigurePage::noteUserAction(doubling);
        }
    }
    if (reg) {
        reg->setValue(value);
        ConfigurePage::noteUserAction(reg);
    }
    // The rate list shows the register's rate even when the register kept
    // its value (only the doubling changed, or nothing at all).
    mState.notifyBaudRegisterSet();
    close();
    return true;
}

} // namespace veltrio
