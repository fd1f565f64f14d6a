/*
 * Connects every "Calc Baud" button found on the window to open. open shows one calculator centred
 * on the window. The dialog is held through a QPointer, so once it has closed and deleted itself
 * the next click makes a new one.
 */
#include "configure/ui/calcbaudlauncher.h"

#include "configure/ui/calcbauddialog.h"

#include <QAbstractButton>
#include <QWidget>

namespace veltrio {

CalcBaudLauncher::CalcBaudLauncher(QWidget *window, std::function<bool()> imageShown, const SharedState &shared,
                                   ConfigureState &state, Messages &messages)
    : QObject(window), mWindow(window), mImageShown(std::move(imageShown)), mShared(shared), mState(state),
      mMessages(messages)
{
    setObjectName(QStringLiteral("CalcBaudLauncher"));
    // A name with no button on the window is skipped.
    for (const char *name : {"Button_CalcBaud", "Command5_0", "Command5_1"}) {
        if (auto *button = window->findChild<QAbstractButton *>(QString::fromLatin1(name)))
            connect(button, &QAbstractButton::clicked, this, &CalcBaudLauncher::open);
    }
}

CalcBaudLauncher::~CalcBaudLauncher()
{
    // The dialog has no parent, so it is deleted here; data() is null once it is gone, and
    // deleting null does nothing.
    delete mDialog.data();
}

void CalcBaudLauncher::open()
{
    // Only once an EEPROM image is on screen.
    if (!mWindow || (mImageShown && !mImageShown()))
        return;
    if (!mDialog)
        mDialog = new CalcBaudDialog(mShared, mState, mMessages, mWindow);
    // Only a hidden dialog is placed: the centre of its rect goes to the centre of the window's
    // frame, and an open one stays where it is.
    if (!mDialog->isVisible()) {
        mDialog->adjustSize();
        const QRect frame = mWindow->frameGeometry();
        mDialog->move(frame.center() - mDialog->rect().center());
    }
    mDialog->show();
    mDialog->raise();
    mDialog->activateWindow();
}

void CalcBaudLauncher::close()
{
    if (mDialog)
        mDialog->close();
}

} // namespace veltrio
