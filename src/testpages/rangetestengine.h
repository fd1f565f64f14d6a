#pragma once

#include "testpages/apipingsetup.h"
#include "testpages/packetexchange.h"
#include "testpages/rangesession.h"
#include "testpages/scriptfile.h"

#include <QByteArray>
#include <QList>
#include <QObject>

namespace veltrio {

class Messages;
class RangeClock;
class RangeTestView;
class SharedState;
class TransactionLink;
struct RangeOptions;

/// The range test engine behind the Range Test page: Run prepares the data
/// and runs iterations until a stop, each one packet exchange in the chosen
/// direction or one pass through the loaded script; after each, the test
/// type is applied and the statistics are updated, and once a second the
/// smoothed throughput. Stop and Clear are the page's buttons.
///
/// Widget-free: it works through the links, the page (RangeTestView) and a
/// clock, all passed in.
class RangeTestEngine : public QObject
{
    Q_OBJECT
public:
    RangeTestEngine(SharedState &state, TransactionLink &links, RangeTestView &view, Messages &messages,
                    RangeClock &clock, QObject *parent = nullptr);

    // --- the data to send and expect (PingTxData, PingRxPattern, StimulusList) ---
    /// A ping file's packet: the data of both ports, and their pattern.
    /// While an API run goes, a packet longer than an API packet holds is
    /// refused as Run refuses it: nothing changes, the run goes on with what
    /// it had, and Run's message is shown where \a showErrors. False then.
    bool setPingPacket(const QByteArray &packet, bool showErrors = true);
    /// A script's steps, refused during an API run as a ping file is when a
    /// step sends more than an API packet holds.
    bool setScript(const QList<Stimulus> &steps, bool showErrors = true);
    const QByteArray &txData(int port) const { return mTx[port & 1]; }
    const QByteArray &rxPattern(int port) const { return mPattern[port & 1]; }
    const QList<Stimulus> &script() const { return mScript; }

    // --- the page's buttons ---
    /// Run (and F10): starts a test while none runs; returns when it ended.
    void run();
    /// Stop: ends a running test at its next step.
    void stop();
    /// Clear: the counters and panes start from nothing; a running test goes on.
    void clear();

    bool isRunning() const { return mRunning; }

    /// The test type chosen now (TestType_Option): a timed test counts only
    /// the time it runs as one, from the moment it was chosen.
    void followTestType(int testType);
    RangeSession &session() { return mSession; }

    /// The partial packet of \a port for the line-error report: emptied and
    /// counted as moved.
    QByteArray takePartialPacket(int port) { return mSession.takePartialPacket(port); }
    /// One more error, from the line-error report.
    void countError() { mSession.countError(); }

    /// Nothing to send: the message Run shows.
    static constexpr const char *kNoData = "No data to send.  Select a file or create data.";
    static constexpr const char *kEndOfScript = "End of Script.";
    /// An API packet longer than the most Packet Size gives.
    static constexpr const char *kTooLongApi = PacketExchange::kTooLongApi;

signals:
    void runningChanged(bool running);

private:
    bool prepare(bool scriptMode, bool api);
    bool apiRunRefuses(qsizetype longest, bool showErrors);
    void runPingTest(bool scriptMode);
    void directionIteration(int direction);
    void scriptIteration();
    void step(const Stimulus &s);
    void tail(const RangeOptions &o);
    void sendFrom(int port);
    void receiveOn(int port, int fromPort);
    void setRunning(bool running);

    RangeSession mSession;
    ApiPingSetup mApiSetup;
    PacketExchange mExchange;
    QByteArray mTx[2];
    QByteArray mPattern[2];
    QList<Stimulus> mScript;
    bool mRunning = false;

    // Run state: from zero at every run.
    float mSmoothed = 0;
    qint64 mLastRateMs = 0;
    qint64 timedMs() const;

    qint64 mTimedMs = 0;       ///< ElapsedSeconds: time run as a timed test before mTimedSinceMs
    qint64 mTimedSinceMs = -1; ///< when the test became timed; -1 while it is not
    qint64 mRunCount = 0;
};

} // namespace veltrio
