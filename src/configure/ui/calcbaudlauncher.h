#pragma once

#include "configure/ui/calcbauddialog.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace veltrio {

class ConfigureState;
class Messages;
class SharedState;

/// Opens the one baud-rate calculator from the "Calc Baud" buttons of the
/// Configure pages (`Button_CalcBaud`, `Command5_0`, `Command5_1`), only
/// while the current page set's EEPROM pane shows an image. The calculator
/// is made on first use and again after it was closed.
class CalcBaudLauncher : public QObject
{
    Q_OBJECT
public:
    CalcBaudLauncher(QWidget *window, std::function<bool()> imageShown, const SharedState &shared,
                     ConfigureState &state, Messages &messages);
    ~CalcBaudLauncher() override;

    /// What a "Calc Baud" click does.
    void open();
    /// The calculator while it is open.
    CalcBaudDialog *dialog() const { return mDialog; }
    /// Closes and discards the calculator, if open.
    void close();

private:
    QPointer<QWidget> mWindow;
    std::function<bool()> mImageShown;
    const SharedState &mShared;
    ConfigureState &mState;
    Messages &mMessages;
    QPointer<CalcBaudDialog> mDialog;
};

} // namespace veltrio
