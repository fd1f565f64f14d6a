// The main window's help, its About box and the hidden modes the About box
// switches.
#include "app/ui/mainwindow.h"

#include "app/ui/aboutbox.h"
#include "app/ui/whatsthishelp.h"
#include "base/hiddenmodes.h"
#include "base/messages.h"
#include "base/programsettings.h"
#include "base/settingsstore.h"
#include "configure/ui/calcbaudlauncher.h"
#include "params/ui/configurepage.h"

#include <QCheckBox>
#include <QPushButton>

namespace veltrio {

void MainWindow::buildHelpAndAbout()
{
    // "What's This?" on the caption labels of the three Configure pages.
    mWhatsThis = new WhatsThisHelp(*mMessages, [this] { return mState.helpFile; }, this);
    for (ConfigurePage *page : mConfigure)
        mWhatsThis->attach(page);

    // The lab build is recognised by the configured value.
    mProgramSettings->setLabBuildValue(HiddenModes(mSettings.get()).labBuildValue());

    if (auto *about = findChild<QPushButton *>(QStringLiteral("Button_About")))
        connect(about, &QPushButton::clicked, this, &MainWindow::showAbout);
}

AboutBox *MainWindow::aboutBox() const
{
    return mAbout;
}

void MainWindow::showAbout()
{
    if (!mAbout) {
        mAbout = new AboutBox(HiddenModes(mSettings.get()).codes());
        connect(mAbout, &AboutBox::codeEntered, this, &MainWindow::switchHiddenMode);
        mAbout->adjustSize();
        mAbout->move(frameGeometry().center() - mAbout->rect().center());
    }
    mAbout->show();
    mAbout->raise();
    mAbout->activateWindow();
}

void MainWindow::switchHiddenMode(int code)
{
    if (code < 0 || code >= HiddenModes::table().size())
        return;
    const QString message = HiddenModes(mSettings.get()).apply(code);
    if (HiddenModes::table().at(code).uncheckProtection) {
        if (auto *protection = findChild<QCheckBox *>(QStringLiteral("Check_Array_4")))
            protection->setChecked(false);
    }
    mMessages->tell(message);

    // Only the mode keys are applied again: options changed since the last
    // load (and not yet saved) stay as they are, and the product's command
    // set and ping file are not loaded over the pages' current content.
    const QStringList bad = mProgramSettings->loadModes();
    if (!bad.isEmpty())
        mMessages->show(badSettingsMessage(bad), Messages::Buttons::Ok, Messages::Icon::Warning);
    configureProductGui(false);
    buildByteDescTable();
}

void MainWindow::closeDialogs()
{
    if (mAbout)
        mAbout->close();
    if (auto *calc = findChild<CalcBaudLauncher *>(QStringLiteral("CalcBaudLauncher")))
        calc->close();
}

} // namespace veltrio
