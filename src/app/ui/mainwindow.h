#pragma once

#include "app/startupsequence.h"
#include "base/sharedstate.h"
#include "gateway/gatewaysearch.h"
#include "links/links.h"

#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>

class QComboBox;
class QTabWidget;

namespace veltrio {

class AboutBox;
class CommandPage;
class ConfigurePage;
class ConfigureSelectors;
class ConfigureState;
class EepromEditor;
class EepromFileCommands;
class EepromPrinter;
class GatewayService;
class Messages;
class PagesLoader;
class PcSettingsPage;
class ProductController;
class ProductFields;
class ProductLayout;
class ProgramSettings;
class RadioTimers;
class LineErrorReport;
class LinkStatusView;
class PortDiscovery;
class RangeTestPage;
class SerialDeviceSource;
class SettingsStore;
class StatusPanels;
class TabController;
class TerminalPage;
class TestPagesService;
class WhatsThisHelp;
class WidgetSettingsBinder;

/// What the main window is built with. Empty members take the program's
/// usual choices; tests fill them.
struct MainWindowOptions
{
    Messages *messages = nullptr;          ///< default: message boxes on screen
    QString settingsFile;                  ///< default: the per-user store
    GatewayService *gateway = nullptr;     ///< default: the gateway search and settings dialog
    /// How long the program's own gateway search listens; tests on a loaded
    /// machine give it longer.
    GatewaySearch::Timing gatewaySearch;
    TestPagesService *testPages = nullptr; ///< loads the product's command set and ping file
    /// Called with each start-up step's name before it runs.
    std::function<void(const QString &)> beforeStartupStep;
    /// The user name the greeting shows; default: the account's login name.
    std::function<QString()> userName;
    /// The serial devices present; default: those the system lists.
    SerialDeviceSource *serialDevices = nullptr;
    /// Makes the links' serial and TCP ports; default: the real ones.
    Links::PortFactory linkPorts;
};

/// The main window "Main": the tab pages, both status bars, the product list
/// and the life cycle (start-up, activation, F10, shutdown).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    /// Tabs of SSTab1.
    enum Tab { TabConfigureA = 0, TabConfigureB, TabConfigureC, TabRangeTest, TabTerminal,
               TabCommand, TabPcSettings };

    explicit MainWindow(const MainWindowOptions &options = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    /// The program's icon, the one the package installs, built into the program.
    static QIcon programIcon();

    /// The start-up sequence; run once before the window is first shown.
    /// Returns false when a step failed (its message has been shown).
    bool load();

    /// Repeated on every activation of the window.
    void activate();

    SharedState &state() { return mState; }
    Messages &messages() { return *mMessages; }
    /// The two links, "Port 1" and "Port 2".
    Links &links() { return *mLinks; }
    SettingsStore &settings() { return *mSettings; }
    RadioTimers &timers() { return *mTimers; }
    ProgramSettings &programSettings() { return *mProgramSettings; }
    TabController &tabSwitch() { return *mTabSwitch; }
    const StartupSequence &startup() const { return mStartup; }
    /// The generic rows of the Configure pages and their table.
    ProductFields &productFields() { return *mFields; }
    ConfigureState &configureState() { return *mConfigureState; }
    /// The EEPROM editor of the Configure pages (hex pane, byte descriptions).
    EepromEditor &eepromEditor() { return *mEepromEditor; }
    /// The link, view and memory-area options of the Configure pages.
    ConfigureSelectors &configureSelectors() { return *mSelectors; }
    EepromFileCommands &eepromFiles() { return *mEepromFiles; }
    EepromPrinter &eepromPrinter() { return *mEepromPrinter; }

    /// The About box while it is open.
    AboutBox *aboutBox() const;
    /// "What's This?" of the Configure pages' caption labels.
    WhatsThisHelp &whatsThis() { return *mWhatsThis; }

    void setActivityText(const QString &text);
    QString activityText() const;

    /// True once the shutdown has run.
    bool isShutDown() const { return mShutDown; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void buildStartup();
    void shutdown();
    void selectFamilyTab();
    void buildSettingsAndTabs();
    void buildLinks();
    void buildHelpAndAbout();
    void showAbout();
    void switchHiddenMode(int code);
    void closeDialogs();

    // Steps of the start-up that later parts of the program fill.
    void loadProgramSettings();
    /// \a loadTestFiles: the product's command set and ping file load too.
    void configureProductGui(bool loadTestFiles = true);
    void buildByteDescTable();
    void defineProductFields();
    void findComPorts();
    void openLink(int link);
    void closeLink(int link);
    void setRtsLine(bool on, int link);
    void saveProgramSettings();

    MainWindowOptions mOptions;
    SharedState mState;
    std::unique_ptr<Messages> mOwnMessages;
    Messages *mMessages = nullptr;
    std::unique_ptr<SettingsStore> mSettings;
    RadioTimers *mTimers = nullptr;
    StartupSequence mStartup;

    QTabWidget *mTabs = nullptr;
    QComboBox *mProductList = nullptr;
    StatusPanels *mStatusBar1 = nullptr;
    StatusPanels *mStatusBar2 = nullptr;
    ConfigurePage *mConfigure[3] = {};
    ConfigureState *mConfigureState = nullptr;
    ProductFields *mFields = nullptr;
    std::unique_ptr<ProductLayout> mLayout;
    EepromEditor *mEepromEditor = nullptr;
    ConfigureSelectors *mSelectors = nullptr;
    EepromFileCommands *mEepromFiles = nullptr;
    EepromPrinter *mEepromPrinter = nullptr;
    RangeTestPage *mRangeTest = nullptr;
    PcSettingsPage *mPcSettings = nullptr;
    TerminalPage *mTerminal = nullptr;
    CommandPage *mCommand = nullptr;
    std::unique_ptr<PagesLoader> mPagesLoader;
    std::unique_ptr<WidgetSettingsBinder> mSettingsBinder;
    std::unique_ptr<ProgramSettings> mProgramSettings;
    ProductController *mProduct = nullptr;
    TabController *mTabSwitch = nullptr;

    std::unique_ptr<SerialDeviceSource> mOwnSerialDevices;
    std::unique_ptr<PortDiscovery> mDiscovery;
    Links *mLinks = nullptr;
    LinkStatusView *mLinkView = nullptr;
    LineErrorReport *mLineErrors = nullptr;
    GatewayService *mGateway = nullptr; ///< the options' one, or the program's own

    QPointer<AboutBox> mAbout;
    WhatsThisHelp *mWhatsThis = nullptr;

    bool mShutDown = false;
    bool mClosePending = false;
};

} // namespace veltrio
