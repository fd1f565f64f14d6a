#pragma once

#include <QObject>

#include <functional>

namespace veltrio {

class Flag;

/// The receive monitor of a page (Terminal/Chat, Command). It is event
/// driven: start() when the page is entered; it stops when the shared
/// StopLoops flag turns on (the page is left, a link failed, the window
/// closes). A monitor that runs is never started a second time.
///
/// What a monitor does while it runs is given by onStart/onStop, which the
/// page that shows the received data fills.
class PageMonitor : public QObject
{
    Q_OBJECT
public:
    PageMonitor(const QString &name, Flag *stopLoops, QObject *parent = nullptr);

    /// Starts the monitor unless it runs already. StopLoops must be off.
    void start();
    bool isRunning() const { return mRunning; }
    /// How many times the monitor has started.
    int starts() const { return mStarts; }

    std::function<void()> onStart;
    std::function<void()> onStop;

signals:
    void started();
    void stopped();

private:
    void stop();

    Flag *mStopLoops;
    bool mRunning = false;
    int mStarts = 0;
};

} // namespace veltrio
