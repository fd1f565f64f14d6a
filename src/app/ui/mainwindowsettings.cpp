// The main window's program settings, product list and tab switch.
#include "app/ui/mainwindow.h"

#include "app/ui/pcsettingspage.h"
#include "app/ui/productcontroller.h"
#include "app/ui/tabcontroller.h"
#include "base/messages.h"
#include "base/programsettings.h"
#include "base/settingsstore.h"
#include "base/ui/widgetsettingsbinder.h"
#include "base/utilities.h"
#include "links/links.h"
#include "testpages/ui/commandpage.h"
#include "testpages/ui/terminalpage.h"

#include <QCheckBox>
#include <QLabel>
#include <QTabWidget>

namespace veltrio {

// Builds the widget binding, the program settings, the tab switch, the Terminal and Command pages'
// services and the product controller. The order matters: ProgramSettings must exist before the
// API box's handler can run, and mTabSwitch must exist before its monitors are handed to the two
// pages.
void MainWindow::buildSettingsAndTabs()
{
    mSettingsBinder = std::make_unique<WidgetSettingsBinder>(this);
    mProgramSettings = std::make_unique<ProgramSettings>(mSettings.get(), mSettingsBinder.get(), &mState);

    // The "API" box is stored the moment it changes, whatever "Save Settings on Exit" says.
    if (auto *api = findChild<QCheckBox *>(QStringLiteral("APIPingCheck"))) {
        connect(api, &QCheckBox::stateChanged, this, [this](int state) {
            // Maps the tri-state box to the stored number: checked stores 1, partially checked
            // stores 2, anything else stores 0.
            mProgramSettings->storeApiPingCheck(state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0);
        });
    }

    TabSwitchActions actions;
    actions.setRtsLine = [this](bool level, int link) { setRtsLine(level, link); };
    // Reads a link's state from the PC Settings page's status caption, found by object name. Link
    // 1 looks for "Label7_1"; if no such label is found, the state is an empty string.
    actions.linkState = [this](int link) {
        const auto *label = findChild<QLabel *>(QStringLiteral("Label7_%1").arg(link));
        return label ? label->text() : QString();
    };
    actions.clearRxBuffer = [this](int link) { mLinks->clearRxBuffer(link); };
    actions.findComPorts = [this] { findComPorts(); };
    actions.setActivityText = [this](const QString &text) { setActivityText(text); };
    // The options' userName wins, so tests can fix the greeting. Without it, the program's own
    // userName() is used.
    actions.userName = [this] { return mOptions.userName ? mOptions.userName() : userName(); };
    mTabSwitch = new TabController(mTabs, this, &mState, mMessages, mTimers, std::move(actions), this);

    // The Terminal/Chat and Command pages run their monitors while shown.
    TerminalPage::Services terminal;
    terminal.links = mLinks;
    terminal.state = &mState;
    terminal.messages = mMessages;
    terminal.monitor = mTabSwitch->terminalMonitor();
    terminal.userName = [this] { return mOptions.userName ? mOptions.userName() : userName(); };
    mTerminal->attach(terminal);
    CommandPage::Services command;
    command.state = &mState;
    command.links = mLinks;
    command.timers = mTimers;
    command.messages = mMessages;
    command.settings = mSettings.get();
    command.monitor = mTabSwitch->commandMonitor();
    mCommand->attach(command);

    // The product controller runs these steps when the product changes. configureProductGui takes
    // its default here, so the command set and ping file load too; the hidden-mode switch passes
    // false instead.
    ProductChangeSteps steps;
    steps.loadProgramSettings = [this] { loadProgramSettings(); };
    steps.configureProductGui = [this] { configureProductGui(); };
    steps.buildByteDescTable = [this] { buildByteDescTable(); };
    steps.defineProductFields = [this] { defineProductFields(); };
    mProduct = new ProductController(mProductList, mTabs, this, &mState, mMessages, std::move(steps), this);
}

void MainWindow::loadProgramSettings()
{
    // load returns the names of the settings it could not use; an empty list means nothing to
    // report.
    const QStringList bad = mProgramSettings->load();
    // The serial lists re-open their link once after the load; a disabled
    // Port 2 stays closed.
    if (!mPcSettings->port2Enabled()->isChecked() && mLinks->reopenPending(1))
        mLinks->closeLink(1);
    // The bad names are reported together in one warning, after Port 2's link has been dealt with.
    if (!bad.isEmpty())
        mMessages->show(badSettingsMessage(bad), Messages::Buttons::Ok, Messages::Icon::Warning);
}

void MainWindow::saveProgramSettings()
{
    // save returns false when the store could not be written; the store builds the failure text
    // naming "The settings".
    if (!mProgramSettings->save())
        mMessages->show(mSettings->syncFailureMessage(QStringLiteral("The settings")), Messages::Buttons::Ok,
                        Messages::Icon::Warning);
}

} // namespace veltrio
