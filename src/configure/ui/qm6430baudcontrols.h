#pragma once

#include <QObject>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace veltrio {

class ConfigureState;
class Messages;
class SharedState;

/// The interface baud controls of the QM6430 page kept consistent: the rate
/// list `Baud_Comb_Box`, the register up-down `Baud_UD` (shown in `Baud_Box`)
/// and the doubling flag `Baud_Check`. Picking a rate sets the register and
/// the flag; a register or flag change selects the rate they produce, or
/// shows it as an extra list item.
class Qm6430BaudControls : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStandardItems = 12;
    static constexpr int kProduct = 6; ///< the QM6430, whose page this is

    Qm6430BaudControls(QComboBox *list, QSpinBox *reg, QCheckBox *doubling, QLineEdit *regBox,
                       ConfigureState &state, const SharedState &shared, Messages &messages,
                       QObject *parent = nullptr);

    /// A rate was picked in the list (its Click).
    void rateClicked();
    /// The register or the flag changed (the up-down's Change).
    void registerChanged();

private:
    /// False once any of the three controls is gone (a page being torn down).
    bool controlsAlive() const;
    void selectRateOfRegister();
    void flagChanged(bool on);

    QPointer<QComboBox> mList;
    QPointer<QSpinBox> mRegister;
    QPointer<QCheckBox> mDoubling;
    ConfigureState &mState;
    const SharedState &mShared;
    Messages &mMessages;
    bool mOwnRun = false;
};

} // namespace veltrio
