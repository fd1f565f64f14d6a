#pragma once

#include "testpages/rangerecord.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

namespace veltrio {

/// The Range Test page's settings as its controls hold them when asked.
struct RangeOptions
{
    /// Test_Selection_Option: 0 "Port 1 -> Port 2", 1 "Port 2 -> Port 1",
    /// 2 "Port 1 <-> Port 2", 3 "Port 1 Loopback", 4 "Port 1 Send Only",
    /// 5 "Port 1 Receive Only".
    int direction = 3;
    /// TestType_Option: 0 "Continuous", 1 "Timed", 2 "Number of Runs",
    /// 3 "Single Step", 4 "Break on Error".
    int testType = 0;
    bool loadFile = false;   ///< "Load File" chosen as the source, not "Create Data"
    bool api = false;        ///< "API" ticked (QM6430)
    bool onlyErrors = false; ///< "Only Display Errors"
    bool timeStamp = false;  ///< "Packet Time Stamp"
    bool hex = false;        ///< received text shown as hex ("ASCII" not chosen)
    QString txDelay;         ///< Text5, ms
    QString rxTimeout;       ///< Text3, ms
    QString testTime;        ///< Text4(0), seconds of a timed test
    QString runs;            ///< Text4(1), number of runs

    bool breakOnError() const { return testType == 4; }
};

/// What the range test shows and reads of its page. The page implements
/// it; tests give a recorder.
class RangeTestView
{
public:
    enum class Statistic { Runs, Errors, PercentGood, Throughput, Remaining };

    virtual ~RangeTestView() = default;

    virtual RangeOptions options() const = 0;
    /// The generated packet of a port (Ping_TXTerminalGenerate).
    virtual QByteArray generatedData(int port) const = 0;
    /// A script step writes its time into the Rx Timeout box.
    virtual void setRxTimeoutText(const QString &text) = 0;
    /// "View RX Packets" chosen, so the receive panes show.
    virtual void showReceivedView() = 0;
    /// A record goes on top of a port's receive pane.
    virtual void addRecord(int port, const RangeRecord &record) = 0;
    /// Keeps both receive panes to their most recent lines.
    virtual void capPanes() = 0;
    virtual void clearPanes() = 0;
    virtual void setStatistic(Statistic which, const QString &text) = 0;
    /// The error bar's width, and the width of the box it grows in.
    virtual void setErrorBarWidth(int width) = 0;
    virtual int errorBarRange() const = 0;
    /// The activity panel of the lower status bar.
    virtual void setActivity(const QString &text) = 0;
};

/// The range test's clock for rates and timed tests: milliseconds from a
/// monotonic start, never wrapping at a minute or at midnight.
class RangeClock
{
public:
    virtual ~RangeClock() = default;
    virtual qint64 nowMs() const = 0;
};

/// The monotonic clock of the machine.
class SteadyRangeClock : public RangeClock
{
public:
    SteadyRangeClock() { mTimer.start(); }
    qint64 nowMs() const override { return mTimer.elapsed(); }

private:
    QElapsedTimer mTimer;
};

} // namespace veltrio
