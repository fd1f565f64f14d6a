#pragma once

#include "params/baudmath.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace veltrio {

class ConfigureState;
class Messages;
class SharedState;

/// What the page B and C baud controls need of the generic parameter rows.
struct BaudRowHooks
{
    /// The display format of the row at an EEPROM address: 0 hex, 1 decimal.
    std::function<int(int address)> rowFormat;
    /// The value text of the row with control index \a index.
    std::function<QString(int index)> rowText;
    /// Colours the caption, value box and unit box of the row with control
    /// index \a index: red for a conflict, else the normal text colour.
    std::function<void(int index, bool conflict)> colourRow;
    /// Redefines the Byte Time row (53h, page C) as hexadecimal, caption
    /// "Byte Time:", long name "Byte Time", 1 to \a maximum, one byte.
    std::function<void(int maximum)> defineByteTimeRow;
    /// Replaces the value text of the row with control index \a index.
    std::function<void(int index, const QString &text)> setRowText;
};

/// The interface baud controls of pages B (QM7310 to QM8110) and C (QM6490,
/// QM5910): the rate lists `VQ_Baud_Comb_Box` 0 to 2 and the register
/// up-downs `VQ_Baud_UD` 0 and 1 (shown in `VQ_BaudBox0`, `VQ_BaudBox1`).
/// After a rate is picked, page B checks the Interface Timeout row and
/// page C renews the Byte Time row's upper limit.
class VqBaudControls : public QObject
{
    Q_OBJECT
public:
    static constexpr int kInterfaceTimeoutRow = 256 + 0x58; // 344
    static constexpr int kByteTimeRow = 768 + 0x53;         // 851

    VqBaudControls(const std::array<QComboBox *, 3> &lists, const std::array<QSpinBox *, 2> &registers,
                   const std::array<QLineEdit *, 2> &registerBoxes, ConfigureState &state,
                   const SharedState &shared, Messages &messages, BaudRowHooks rows, QObject *parent = nullptr);

    /// List element \a element was clicked.
    void rateClicked(int element);
    /// Up-down \a element changed.
    void registerChanged(int element);
    /// Brings the current product's list up to date with its register.
    void refresh();

    static int listElement(baud::Group group);
    static int registerElement(baud::Group group);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectRateOfRegister(baud::Group group);
    void checkInterfaceTimeout(baud::Group group);
    void limitByteTime(std::optional<float> rate);
    baud::Group group() const;

    std::array<QPointer<QComboBox>, 3> mLists;
    std::array<const QObject *, 3> mListObjects{}; ///< compared only, never used
    std::array<QPointer<QSpinBox>, 2> mRegisters;
    ConfigureState &mState;
    const SharedState &mShared;
    Messages &mMessages;
    BaudRowHooks mRows;
};

} // namespace veltrio
