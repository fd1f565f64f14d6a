#pragma once

#include <QDialog>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veltrio {

class ConfigureState;
class Messages;
class SharedState;

/// The baud-rate calculator "CalcBaud1" ("Calculate Baud Rate"): a desired
/// interface rate, typed freely, becomes the selected product's baud
/// register (its high and low byte in hexadecimal), the rate that register
/// really gives and, for the QM6430, whether the rate must be doubled.
/// "Update" puts the register into the Configure page's baud controls of
/// \a window and brings the page's rate list up to date; the dialog then
/// closes and is discarded, as it is by "Cancel".
class CalcBaudDialog : public QDialog
{
    Q_OBJECT
public:
    CalcBaudDialog(const SharedState &shared, ConfigureState &state, Messages &messages, QWidget *window);

    /// Calculate (`Command3`).
    void calculate();
    /// Update (`Command1`): false when the result boxes were refused and the
    /// dialog stays open.
    bool update();

private:
    void setLoadCaptions();
    bool readByte(const QLineEdit *box, int *value) const;
    void fail();

    const SharedState &mShared;
    ConfigureState &mState;
    Messages &mMessages;
    QPointer<QWidget> mWindow;

    QLineEdit *mDesired = nullptr;   ///< Combo1
    QLabel *mDoubleLabel = nullptr;  ///< Label4
    QComboBox *mDouble = nullptr;    ///< Baud_Double_Box
    QLabel *mHighLabel = nullptr;    ///< Label1
    QLineEdit *mHigh = nullptr;      ///< Baud_High
    QLabel *mLowLabel = nullptr;     ///< Label2
    QLineEdit *mLow = nullptr;       ///< Baud_Low
    QLineEdit *mActual = nullptr;    ///< Baud_Box
    QPushButton *mUpdate = nullptr;  ///< Command1
};

} // namespace veltrio
