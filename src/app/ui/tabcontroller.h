#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QTabWidget;
class QWidget;

namespace veltrio {

class Messages;
class PageMonitor;
class RadioTimers;
class SharedState;

/// What the tab switch asks of the rest of the window.
struct TabSwitchActions
{
    std::function<void(bool level, int link)> setRtsLine;
    std::function<QString(int link)> linkState;   ///< the caption of Label7(link)
    std::function<void(int link)> clearRxBuffer;
    std::function<void()> findComPorts;
    std::function<void(const QString &text)> setActivityText;
    std::function<QString()> userName;
};

inline constexpr const char *kTabSwitchErrorMessage =
    "An unknown error has occurred.  Shut down program and retry.";
inline constexpr const char *kTerminalActivity =
    "Type characters to be transmitted. The Program/Normal switch must be set to Normal.";
inline constexpr const char *kCommandActivity = "Send/Receive commands";

/// The tab switch of SSTab1: leaving a page ends what it started (a range
/// test, a page monitor, RTS), entering one starts what it needs, and while
/// no product is chosen the user stays on PC Settings and is greeted.
///
/// The Terminal/Chat and Command monitors run while their page is shown:
/// entering starts one, leaving sets StopLoops, which stops it. When the
/// terminal monitor has stopped, RTS goes down again.
class TabController : public QObject
{
    Q_OBJECT
public:
    enum Tab { ConfigureA = 0, ConfigureB, ConfigureC, RangeTest, Terminal, Command, PcSettings };

    TabController(QTabWidget *tabs, QWidget *window, SharedState *state, Messages *messages,
                  RadioTimers *timers, TabSwitchActions actions, QObject *parent = nullptr);

    PageMonitor *terminalMonitor() const { return mTerminal; }
    PageMonitor *commandMonitor() const { return mCommand; }

private:
    void onCurrentChanged(int tab);
    void switchTabs(int previous, int tab);
    void leave(int tab);
    void enter(int tab);
    void enterTerminal();
    void terminalEnded();
    bool linkOpen(int link) const;
    void rts(bool level, int link);
    void activity(const char *text);
    void clearRxBuffers();

    QTabWidget *mTabs;
    QWidget *mWindow;
    SharedState *mState;
    Messages *mMessages;
    RadioTimers *mTimers;
    TabSwitchActions mActions;
    PageMonitor *mTerminal;
    PageMonitor *mCommand;
    int mCurrent;
};

} // namespace veltrio
