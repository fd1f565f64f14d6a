#pragma once

#include <QObject>
#include <QStringList>

namespace veltrio {

/// Display forms of the QM6430 page's special fields.
enum class EndCharForm { Decimal = 0, Hexadecimal = 1, Character = 2 };
enum class SysIdForm { Hexadecimal = 1, Characters = 2 };
enum class TimeForm { Decimal = 0, Hexadecimal = 1, Time = 2 };
enum class SweepThresholdForm { Decimal = 0, Hexadecimal = 1 };

/// State the Configure pages, their field editors and the page codecs share:
/// the display form of each QM6430 special field and the flag that keeps the
/// interface-baud handlers from recomputing one another.
///
/// One instance lives beside the main window's shared state and is handed to
/// the pages, the editors and the codecs.
class ConfigureState : public QObject
{
    Q_OBJECT
public:
    explicit ConfigureState(QObject *parent = nullptr) : QObject(parent) {}

    EndCharForm endCharFormat = EndCharForm::Hexadecimal;
    SysIdForm sysIdFormat = SysIdForm::Hexadecimal;
    TimeForm sleepTimeFormat = TimeForm::Hexadecimal;
    TimeForm waitTimeFormat = TimeForm::Hexadecimal;
    SweepThresholdForm sweepThresholdFormat = SweepThresholdForm::Hexadecimal;

    /// What laying out the QM6430 page does: every special field back to
    /// hexadecimal.
    /// The field editors follow at once: each box's text, check mark,
    /// length limit, tooltip and unit text are brought to the new form.
    void resetSpecialFormats()
    {
        endCharFormat = EndCharForm::Hexadecimal;
        sysIdFormat = SysIdForm::Hexadecimal;
        sleepTimeFormat = TimeForm::Hexadecimal;
        waitTimeFormat = TimeForm::Hexadecimal;
        sweepThresholdFormat = SweepThresholdForm::Hexadecimal;
        emit specialFormatsReset();
    }

    /// Called by code that changed a display form above without converting
    /// the box's text itself (a decoder that writes the text next): the
    /// editors take on the form's check mark, limits, tooltip and lock state.
    void notifyFormatsChanged() { emit formatsChanged(); }

    /// On while code changes the interface-baud controls; their handlers do
    /// nothing while it is on.
    bool updatingBaudControls() const { return mUpdatingBaudControls; }
    void setUpdatingBaudControls(bool on)
    {
        if (mUpdatingBaudControls == on)
            return;
        mUpdatingBaudControls = on;
        emit updatingBaudControlsChanged(on);
    }

    /// Called by code that has just put a register into a baud up-down (a
    /// decode, the calculator) so the rate list is brought up to date even
    /// when the register did not change.
    void notifyBaudRegisterSet() { emit baudRegisterSet(); }

    /// Called by a page codec once a decode has set the controls of page
    /// \a pageIndex (0 A, 1 B, 2 C), named in \a controls in the order it set
    /// them: the colour rules then run once on the values the page shows.
    void notifyDecoded(int pageIndex, const QStringList &controls) { emit decoded(pageIndex, controls); }

signals:
    void specialFormatsReset();
    void formatsChanged();
    void updatingBaudControlsChanged(bool on);
    void baudRegisterSet();
    void decoded(int pageIndex, const QStringList &controls);

private:
    bool mUpdatingBaudControls = false;
};

/// Turns the baud flag on for one handler's run and off again on every exit.
/// \a ownRun, when given, is on for the same time, so the handler's owner can
/// tell its own runs from code elsewhere that raises the flag.
class BaudUpdateGuard
{
public:
    explicit BaudUpdateGuard(ConfigureState &state, bool *ownRun = nullptr) : mState(state), mOwnRun(ownRun)
    {
        if (mOwnRun)
            *mOwnRun = true;
        mState.setUpdatingBaudControls(true);
    }
    ~BaudUpdateGuard()
    {
        mState.setUpdatingBaudControls(false);
        if (mOwnRun)
            *mOwnRun = false;
    }
    BaudUpdateGuard(const BaudUpdateGuard &) = delete;
    BaudUpdateGuard &operator=(const BaudUpdateGuard &) = delete;

private:
    ConfigureState &mState;
    bool *mOwnRun;
};

} // namespace veltrio
