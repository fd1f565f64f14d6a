/*
 * Builds the program's main window and runs its start-up. The constructor makes the widgets,
 * links, settings and tabs, then wires the radio operations, production tools and EEPROM compare
 * to the shared mState, the message sink and the settings store. load() then runs the registered
 * start-up steps, and any failure shows one message. An application-wide event filter turns an F10
 * release on the Range Test tab into a Run click. Closing waits until no Waiter is on the call
 * stack; shutdown() then stops loops, closes ports and gateway, saves settings and closes child
 * windows.
 */
#include "app/ui/mainwindow.h"

#include "app/ui/aboutbox.h"
#include "app/ui/optionsstrip.h"
#include "app/ui/pcsettingspage.h"
#include "app/ui/productcontroller.h"
#include "app/ui/productlayout.h"
#include "app/ui/tabcontroller.h"
#include "base/programfolders.h"
#include "base/programsettings.h"
#include "base/settingsstore.h"
#include "base/timers.h"
#include "base/ui/qtmessages.h"
#include "base/ui/statuspanels.h"
#include "base/ui/widgetsettingsbinder.h"
#include "base/utilities.h"
#include "base/waiter.h"
#include "configure/ui/configurepages.h"
#include "gateway/gatewayservice.h"
#include "links/portdiscovery.h"
#include "params/configurestate.h"
#include "params/ui/codecguiview.h"
#include "params/ui/configurepage.h"
#include "params/ui/productfields.h"
#include "radio/ui/configureselectors.h"
#include "radio/ui/eepromcomparecommand.h"
#include "radio/ui/eepromeditor.h"
#include "radio/ui/eepromfilecommands.h"
#include "radio/ui/eepromprinter.h"
#include "radio/ui/productiontoolsview.h"
#include "radio/ui/radiooperations.h"
#include "radio/ui/remoteoptions.h"
#include "testpages/ui/commandpage.h"
#include "testpages/ui/pagesloader.h"
#include "testpages/ui/rangetestpage.h"
#include "testpages/ui/terminalpage.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace veltrio {

Q_LOGGING_CATEGORY(lcApp, "veltrio.app", QtWarningMsg)

namespace {
const char *const kHelpFileName = "QM7310 Diagnostics.chm";
const char *const kIdle = "Communications idle";
} // namespace

MainWindow::MainWindow(const MainWindowOptions &options, QWidget *parent)
    : QMainWindow(parent), mOptions(options)
{
    setObjectName(QStringLiteral("Main"));
    // A message sink from the options is used as is; otherwise the window owns a QtMessages
    // through mOwnMessages. Either way everything below talks to mMessages.
    if (mOptions.messages) {
        mMessages = mOptions.messages;
    } else {
        mOwnMessages = std::make_unique<QtMessages>(this);
        mMessages = mOwnMessages.get();
    }
    // An empty settingsFile means the store's default file.
    mSettings = mOptions.settingsFile.isEmpty()
        ? std::make_unique<SettingsStore>()
        : std::make_unique<SettingsStore>(mOptions.settingsFile);
    mTimers = new RadioTimers(&mState, mMessages, this);
    connect(mTimers, &RadioTimers::activityText, this, &MainWindow::setActivityText);

    // buildUi must come first: mEepromEditor, mSelectors, mTabs, mRangeTest and mPcSettings, which
    // the parts below and the start-up steps point at, are made there.
    buildUi();
    buildLinks();
    buildSettingsAndTabs();
    // Only registers the steps; they run later, in load().
    buildStartup();
    buildHelpAndAbout();
    // Read Radio and Write Radio of the Configure pages.
    const RadioOperations::Parts radio{&mState, mLinks, mSettings.get(), mMessages, mEepromEditor, mSelectors,
                                       [this](const QString &text) { setActivityText(text); }};
    auto *operations = new RadioOperations(radio, this);
    operations->attach(this);
    // The production tools and the "Compare EE" buttons.
    const ProductionToolsView::Parts tools{&mState, mMessages, operations, mEepromEditor, mSettings.get(),
                                           mTimers->timer2()};
    (new ProductionToolsView(tools, this))->attach(this);
    auto *compare = new EepromCompareCommand(*mEepromEditor, *mMessages, this);
    compare->activity = [this](const QString &text) { setActivityText(text); };
    compare->attach(this);
    // Filters events of every object in the application, so F10 is seen whichever widget has the
    // focus; the destructor removes the filter.
    qApp->installEventFilter(this);
}

MainWindow::~MainWindow()
{
    qApp->removeEventFilter(this);
    delete mAbout.data();
    // The pages outlive the shared state: no tab or product handler runs now.
    if (mTabSwitch)
        QObject::disconnect(mTabs, nullptr, mTabSwitch, nullptr);
    if (mProduct)
        QObject::disconnect(mProductList, nullptr, mProduct, nullptr);
}

QIcon MainWindow::programIcon()
{
    return QIcon(QStringLiteral(":/veltrio-oem.svg"));
}

void MainWindow::buildUi()
{
    setWindowTitle(QtMessages::programTitle());
    setWindowIcon(programIcon());
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);

    auto *top = new QHBoxLayout;
    top->addStretch(1);
    auto *help = new QPushButton(tr("Help"), central);
    help->setObjectName(QStringLiteral("Button_Help"));
    // Help only shows a fixed message.
    connect(help, &QPushButton::clicked, this,
            [this] { mMessages->tell(QStringLiteral("Unavailable at this time.")); });
    top->addWidget(help);
    auto *about = new QPushButton(tr("About"), central);
    about->setObjectName(QStringLiteral("Button_About"));
    top->addWidget(about);
    layout->addLayout(top);

    mTabs = new QTabWidget(central);
    mTabs->setObjectName(QStringLiteral("SSTab1"));
    // The three Configure pages with their rows, editors and colour rules.
    const ConfigurePages configure = buildConfigurePages(this, mTabs, &mState, mMessages);
    // The three pages keep their order; configureProductGui and the GUI view codec use them by
    // index.
    for (int f = 0; f < 3; ++f)
        mConfigure[f] = configure.pages[f];
    mConfigureState = configure.state;
    mFields = configure.fields;
    mRangeTest = new RangeTestPage(mTabs);
    mTabs->addTab(mRangeTest, tr("Range Test"));
    mTerminal = new TerminalPage(mTabs);
    mTabs->addTab(mTerminal, tr("Terminal/Chat"));
    mCommand = new CommandPage(mTabs);
    mTabs->addTab(mCommand, tr("Command"));
    // The test pages for configureProductGui unless the options supply their own.
    mPagesLoader = std::make_unique<PagesLoader>(mCommand, mRangeTest);
    mPcSettings = new PcSettingsPage(mTabs);
    // The destructor disconnects this list from the product handler, and activate() gives it the
    // focus.
    mProductList = mPcSettings->productList();
    mTabs->addTab(mPcSettings, tr("PC Settings"));
    layout->addWidget(mTabs, 1);

    layout->addWidget(new OptionsStrip(central));

    // Upper bar: state, RTS and CTS of Port 1, then of Port 2. Lower bar: activity.
    mStatusBar1 = new StatusPanels(QStringLiteral("StatusBar1"), 6, central);
    // The activity text lives in panel index 1 of this bar (setActivityText, activityText).
    mStatusBar2 = new StatusPanels(QStringLiteral("StatusBar2"), 1, central);
    layout->addWidget(mStatusBar1);
    layout->addWidget(mStatusBar2);
    setCentralWidget(central);

    // The EEPROM editor of the Configure pages and the options that steer
    // the radio operations.
    mEepromEditor = new EepromEditor(mState, mState.eepromImage, *mMessages, this);
    mEepromEditor->attach(this);
    // The GUI view of each Configure page, filled from the image and written into it.
    mEepromEditor->setCodec(new GuiViewCodec(mState, *mFields, *mConfigureState, *mMessages,
                                             {mConfigure[0], mConfigure[1], mConfigure[2]}, this));
    // Built after the codec is set, on the same editor, as are the file commands and the printer.
    mSelectors = new ConfigureSelectors(*mEepromEditor, this);
    mSelectors->attach(this);
    (new RemoteOptions(*mMessages, this))->attach(this);
    mEepromFiles = new EepromFileCommands(*mEepromEditor, this);
    // Read at each load, so a load uses the memory area selected at that moment.
    mEepromFiles->areaForLoads = [this] { return MemoryArea(mSelectors->memoryArea()); };
    mEepromFiles->attach(this);
    mEepromPrinter = new EepromPrinter(*mEepromEditor, this);
    mEepromPrinter->attach(this);
}

void MainWindow::buildStartup()
{
    // Called before each step with its name.
    mStartup.beforeStep = mOptions.beforeStartupStep;
    mStartup.add(QStringLiteral("GetProgramDirectory"), [this] {
        // The data folders beside the executable (a build folder), else in
        // the share folder of an installed program.
        const QString executableDir = programDirectory();
        // With no program directory the step shows a message but returns normally, so the sequence
        // goes on with mState.programDir unchanged; only a thrown exception stops it.
        if (executableDir.isEmpty()) {
            mMessages->tell(QString::fromLatin1(kNoProgramDirMessage));
            return;
        }
        const ProgramFolders folders = findProgramFolders(executableDir);
        // Without data folders the executable's folder stands in, and the finder's message is
        // shown.
        mState.programDir = folders.dataDir.isEmpty() ? executableDir : folders.dataDir;
        if (folders.dataDir.isEmpty()) {
            qCWarning(lcApp) << "data folders not found";
            mMessages->tell(folders.message);
        } else {
            qCInfo(lcApp).noquote() << "data folders in" << folders.dataDir;
        }
    });
    mStartup.add(QStringLiteral("HelpFile"), [this] {
        // Joined with no separator added, so the path relies on programDir ending in one.
        mState.helpFile = mState.programDir + QString::fromLatin1(kHelpFileName);
    });
    mStartup.add(QStringLiteral("LoadProgramSettings"), [this] { loadProgramSettings(); });
    mStartup.add(QStringLiteral("ConfigureProductGui"), [this] { configureProductGui(); });
    mStartup.add(QStringLiteral("BuildByteDescTable"), [this] { buildByteDescTable(); });
    mStartup.add(QStringLiteral("EepromLastAddress"), [this] { mState.eepromLastAddress = 255; });
    // eventFilter acts on F10 only while this flag is on.
    mStartup.add(QStringLiteral("StopRequested"), [this] { mState.stopRequested.turnOn(); });
    mStartup.add(QStringLiteral("IsNtPlatform"), [this] {
        if (isWindowsNT())
            mState.isNtPlatform = true;
    });
    mStartup.add(QStringLiteral("DefineProductFields"), [this] { defineProductFields(); });
    mStartup.add(QStringLiteral("StatusIdle"), [this] { setActivityText(QString::fromLatin1(kIdle)); });
    mStartup.add(QStringLiteral("SelectFamilyTab"), [this] { selectFamilyTab(); });
    mStartup.add(QStringLiteral("RangeTestView"), [this] { mRangeTest->viewTxPackets()->setChecked(true); });
    mStartup.add(QStringLiteral("GeneratePingData"), [this] { mRangeTest->generatePingData(); });
    mStartup.add(QStringLiteral("ErrorBar"), [this] { mRangeTest->errorBar()->setFixedWidth(0); });
    mStartup.add(QStringLiteral("FindComPorts"), [this] { findComPorts(); });
    // Port 1 opens only when its serial choice is ticked; port 2 also needs "Port 2" enabled, the
    // same test shutdown() uses to close it.
    mStartup.add(QStringLiteral("OpenPort1"), [this] {
        if (mPcSettings->serialSelect(0)->isChecked())
            openLink(0);
    });
    mStartup.add(QStringLiteral("OpenPort2"), [this] {
        if (mPcSettings->port2Enabled()->isChecked() && mPcSettings->serialSelect(1)->isChecked())
            openLink(1);
    });
}

// On failure the run has already logged the failing step and its reason; the user sees only
// kStartupErrorMessage. The window stays usable, and main shows it either way.
bool MainWindow::load()
{
    if (mStartup.run())
        return true;
    mMessages->tell(QString::fromLatin1(kStartupErrorMessage));
    return false;
}

void MainWindow::selectFamilyTab()
{
    // For example productIndex 3 selects TabConfigureB; 0 and any value above 8 leave the current
    // tab.
    switch (mState.productIndex) {
    case 6: mTabs->setCurrentIndex(TabConfigureA); break;
    case 1: case 2: case 3: case 4: case 5: mTabs->setCurrentIndex(TabConfigureB); break;
    case 7: case 8: mTabs->setCurrentIndex(TabConfigureC); break;
    default: break;
    }
}

void MainWindow::activate()
{
    // Raise the view and remote handlers of the Configure pages once more;
    // "Remote Rd/Wr" always ends unticked.
    // "GUI View" of the QM6430 page is set off and on: its handler runs
    // again, the EEPROM Editor View's does not.
    mSelectors->reselectGuiView();
    // If the box was unticked, its toggled handlers run twice; if ticked, only the untick fires.
    // Either way it ends unticked.
    if (auto *remote = findChild<QCheckBox *>(QStringLiteral("Check4"))) {
        remote->setChecked(true);
        remote->setChecked(false);
    }
    // The timed-test editor sits in a layout, which keeps it centred on Text4(0).
    if (mState.productIndex == 0)
        mProductList->setFocus();
}

void MainWindow::setActivityText(const QString &text)
{
    mStatusBar2->setPanelText(1, text);
}

QString MainWindow::activityText() const
{
    return mStatusBar2->panelText(1);
}

void MainWindow::changeEvent(QEvent *event)
{
    // Only on becoming active, not on losing activation, and never after shutdown.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !mShutDown)
        activate();
    QMainWindow::changeEvent(event);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyRelease) {
        auto *w = qobject_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        // Any widget of this window counts. Auto-repeat is skipped, so holding F10 clicks once.
        // Returning true stops the release here.
        if (w && w->window() == this && key->key() == Qt::Key_F10 && !key->isAutoRepeat()
            && mTabs->currentIndex() == TabRangeTest && mState.stopRequested.isOn()) {
            mRangeTest->runButton()->click();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // Once shut down, a close is accepted with no second shutdown.
    if (mShutDown) {
        event->accept();
        return;
    }
    // Set before the wait check, so waits still running see them and unwind.
    mState.stopLoops.turnOn();
    mState.stopRequested.turnOn();
    if (Waiter::depth() > 0) {
        // A wait is still on the call stack: let it unwind, then close.
        event->ignore();
        // mClosePending keeps to one pending idle connection, however many closes arrive; the
        // single-shot connection drops itself after the first idle.
        if (!mClosePending) {
            mClosePending = true;
            // The close comes back once the waits are gone; one that finds a
            // new wait started meanwhile is put off again.
            connect(static_cast<WaitTracker *>(Waiter::tracker()), &WaitTracker::idle, this,
                    [this] {
                        mClosePending = false;
                        // Queued so the close runs after the idle handler returns; it passes
                        // through closeEvent again and is put off once more if Waiter::depth() is
                        // above zero by then.
                        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
                    },
                    Qt::SingleShotConnection);
        }
        return;
    }
    shutdown();
    event->accept();
}

void MainWindow::shutdown()
{
    mState.stopLoops.turnOn();
    mState.stopRequested.turnOn();
    // Lets queued events that see the stop flags run before the RTS lines drop and the ports
    // close.
    QCoreApplication::processEvents();
    setRtsLine(false, 0);
    setRtsLine(false, 1);
    closeLink(0);
    if (mPcSettings->port2Enabled()->isChecked())
        closeLink(1);
    if (mGateway && mGateway->isOpen())
        mGateway->close();
    saveProgramSettings();
    const QString options = QStringLiteral("Options");
    const QString tempEnable = QStringLiteral("TempEnable");
    // Done after saveProgramSettings, so a TempEnable that the save wrote is dropped too, before
    // sync.
    if (mSettings->contains(options, tempEnable))
        mSettings->remove(options, tempEnable);
    mSettings->sync();
    closeDialogs();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Only visible windows owned by this one; this window itself stays open for the accepted
        // close.
        if (w != this && w->isVisible() && w->parentWidget() == this)
            w->close();
    }
    // Set last. From here closeEvent accepts at once and changeEvent no longer calls activate().
    mShutDown = true;
}

// --- steps that the settings store, product layout and links fill in ---

void MainWindow::configureProductGui(bool loadTestFiles)
{
    // The layout is built on the first call and reused after. It points at widgets from buildUi,
    // so it cannot be built before that.
    if (!mLayout) {
        ProductLayoutParts parts;
        parts.state = &mState;
        parts.window = this;
        parts.tabs = mTabs;
        for (int f = 0; f < 3; ++f)
            parts.pages[f] = mConfigure[f];
        parts.productList = mProductList;
        parts.baudLists[0] = mPcSettings->baudBox(0);
        parts.baudLists[1] = mPcSettings->baudBox(1);
        parts.timers = mTimers;
        parts.messages = mMessages;
        parts.testPages = mOptions.testPages ? mOptions.testPages : mPagesLoader.get();
        parts.userName = mOptions.userName;
        mLayout = std::make_unique<ProductLayout>(parts);
    }
    // The ini and ping file paths are read from mState at each call, so later calls see any change
    // to them.
    mLayout->configureProductGui(mState.commIniPath, mState.pingFilePath, loadTestFiles);
}
void MainWindow::buildByteDescTable()
{
    mEepromEditor->buildByteDescTable();
}
void MainWindow::defineProductFields()
{
    // Fields are defined before the special-format boxes are placed.
    mFields->defineProductFields();
    mFields->placeSpecialFormatBoxes();
}
} // namespace veltrio
