/*
 * Runs the range test. Run checks the options and data, then loops pass after pass until the
 * shared stop flag is on. Each pass either sends and receives on the two ports in the chosen
 * direction or walks a loaded script step by step. After each pass, tail updates throughput, the
 * time or runs left, and the counts. Sends and receives go through mExchange, which works on the
 * shared RangeSession; for a QM6430 in API mode, mApiSetup runs to completion before the loop.
 * stop(), the run and time limits and a 'B' step all end the test by turning the stop flag on.
 */
#include "testpages/rangetestengine.h"

#include "base/messages.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "radio/apiframe.h"
#include "radio/radiostatus.h"
#include "radio/transactionlink.h"
#include "testpages/pingdata.h"
#include "testpages/pingpattern.h"
#include "testpages/rangestats.h"
#include "testpages/rangetestview.h"
#include "testpages/rangewaits.h"

#include <QLoggingCategory>

namespace veltrio {

Q_LOGGING_CATEGORY(lcRangeTest, "veltrio.rangetest", QtWarningMsg)

namespace {

using Statistic = RangeTestView::Statistic;

// stop() shows this text; the end of a run shows kRunEnded, which differs only in its capital I.
const char *const kIdle = "Communications idle";
const char *const kRunEnded = "Communications Idle";
const char *const kScriptingProgram = "Scripting.  The Program/Normal switch must be set to Program.";
const char *const kScriptingNormal = "Scripting.  The Program/Normal switch must be set to Normal.";
const char *const kTooLongFramed = "The packet is too long to send: a QM6490 or QM5910 packet holds at most 65,535 bytes.";

// Only these two products put a length prefix in front of each packet, both when sending and in
// the pattern expected back.
bool isFramed(int product)
{
    return product == QM6490 || product == QM5910;
}

/// The most data one send step of \a script sends.
qsizetype longestSend(const QList<Stimulus> &script)
{
    qsizetype longest = 0;
    for (const Stimulus &s : script) {
        // Only 'T' and 'S' steps send data; receive patterns are not counted.
        if (s.type == 'T' || s.type == 'S')
            longest = qMax(longest, s.data.size());
    }
    return longest;
}

/// The number in a box, or nothing for an empty box or one that holds no number.
std::optional<qint64> boxNumber(const QString &text)
{
    // Spaces are trimmed first, so " 30 " gives 30; empty or non-numeric text leaves ok false and
    // gives nothing.
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

RangeTestEngine::RangeTestEngine(SharedState &state, TransactionLink &links, RangeTestView &view,
                                 Messages &messages, RangeClock &clock, QObject *parent)
    : QObject(parent), mSession(state, links, view, messages, clock), mApiSetup(mSession),
      mExchange(mSession, mApiSetup)
{
}

bool RangeTestEngine::apiRunRefuses(qsizetype longest, bool showErrors)
{
    // The sends of a running test read the API box each time, as this does.
    const bool apiRun = mRunning && mSession.product() == QM6430 && mSession.view.options().api;
    if (!apiRun || longest <= apiframe::kMaxRangeData)
        return false;
    // With showErrors off the refusal is still returned, only without a message.
    if (showErrors)
        mSession.messages.show(QString::fromLatin1(kTooLongApi), Messages::Buttons::Ok);
    return true;
}

bool RangeTestEngine::setPingPacket(const QByteArray &packet, bool showErrors)
{
    if (apiRunRefuses(packet.size(), showErrors))
        return false;
    // Both ports get the same packet; its pattern is the packet escaped, so its ?, *, [ and #
    // bytes match only themselves.
    for (int i = 0; i < 2; ++i) {
        mTx[i] = packet;
        mPattern[i] = PingPattern::escaped(packet);
    }
    return true;
}

bool RangeTestEngine::setScript(const QList<Stimulus> &steps, bool showErrors)
{
    if (apiRunRefuses(longestSend(steps), showErrors))
        return false;
    mScript = steps;
    return true;
}

void RangeTestEngine::setRunning(bool running)
{
    mRunning = running;
    emit runningChanged(running);
}

void RangeTestEngine::run()
{
    // Run starts only from rest: the stop flag on and no run in progress.
    if (!mSession.stopRequested() || mRunning)
        return;
    // No range test while a radio operation runs, and none of those while it does.
    RadioOperationGuard guard(&mSession.state);
    // The guard lives until run returns, which is after the whole test loop in runPingTest.
    if (!guard.acquired())
        return;
    const RangeOptions o = mSession.view.options();
    // Without a loaded file, each port's packet is regenerated from the view on every Run,
    // replacing any packet set by setPingPacket.
    if (!o.loadFile) {
        for (int i = 0; i < 2; ++i) {
            mTx[i] = mSession.view.generatedData(i);
            mPattern[i] = PingPattern::escaped(mTx[i]);
        }
    }
    mSession.view.showReceivedView();
    // Script mode needs both a script path and the load-file option.
    const bool scriptMode = isScriptPath(mSession.state.pingFilePath) && o.loadFile;
    if (!prepare(scriptMode, mSession.product() == QM6430 && o.api))
        return;

    TransactionLink &links = mSession.links;
    // Framed products get no RTS change here; other products raise RTS on port 0, and on port 1
    // only when port 1 reads "Open".
    if (isFramed(mSession.product())) {
        mSession.view.setActivity(QString::fromLatin1(kScriptingProgram));
    } else {
        links.setRtsLine(true, 0);
        if (links.stateText(1) == QLatin1String("Open"))
            links.setRtsLine(true, 1);
        mSession.view.setActivity(QString::fromLatin1(kScriptingNormal));
    }
    runPingTest(scriptMode);
}

bool RangeTestEngine::prepare(bool scriptMode, bool api)
{
    // Nothing to do means an empty script in script mode; otherwise it means both packets and both
    // patterns are empty.
    const bool nothing = scriptMode ? mScript.isEmpty()
                                    : mTx[0].isEmpty() && mTx[1].isEmpty() && mPattern[0].isEmpty()
                                          && mPattern[1].isEmpty();
    if (nothing) {
        mSession.messages.show(QString::fromLatin1(kNoData), Messages::Buttons::Ok);
        return false;
    }
    // The lengths the frames carry have two bytes. In API mode the receiver
    // takes no data frame longer than a range-test packet's, so none longer
    // goes out, from a script either.
    const qsizetype longest = qMax(mTx[0].size(), mTx[1].size());
    const qsizetype longestApi = scriptMode ? longestSend(mScript) : longest;
    const char *tooLong = nullptr;
    // An empty lengthPrefix result means the packet does not fit the two-byte length; this is
    // checked only outside script mode.
    if (!scriptMode && isFramed(mSession.product()) && !lengthPrefix(longest))
        tooLong = kTooLongFramed;
    else if (api && longestApi > apiframe::kMaxRangeData)
        tooLong = kTooLongApi;
    if (tooLong) {
        mSession.messages.show(QString::fromLatin1(tooLong), Messages::Buttons::Ok);
        return false;
    }
    return true;
}

void RangeTestEngine::runPingTest(bool scriptMode)
{
    SharedState &state = mSession.state;
    TransactionLink &links = mSession.links;
    // Mark the run, flush stale received bytes, then clear the stop flag that run() required to be
    // on; the loop then runs until something turns it back on.
    setRunning(true);
    links.clearRxBuffer(0);
    links.clearRxBuffer(1);
    state.stopRequested.turnOff();
    qCInfo(lcRangeTest) << "run starts" << (scriptMode ? "(script)" : "");

    if (mSession.product() == QM6430 && mSession.view.options().api)
        mApiSetup.runUntilDone();

    mSession.throughputBytes = 0;
    // Rate timing starts now, so the first throughput update comes at least a second into the run.
    mLastRateMs = mSession.clock.nowMs();
    mSmoothed = 0;
    mTimedMs = 0;
    // -1 means the timed-test clock is not running; followTestType starts it when the test type is
    // timed.
    mTimedSinceMs = -1;
    followTestType(mSession.view.options().testType);
    mRunCount = 0;
    // Drops a refusal left by an earlier run, so the check in the loop sees only this run's.
    mExchange.forgetRefusal();
    while (!state.stopRequested.isOn()) {
        if (scriptMode)
            scriptIteration();
        else
            directionIteration(mSession.view.options().direction);
        // A send refused for its length ends the test as Run's refusal
        // leaves it: the pass it cut short is not counted as a run.
        if (mExchange.refusedTooLong())
            break;
        tail(mSession.view.options());
    }

    // However the loop ended, both receive buffers are flushed and RTS is dropped on both ports.
    links.clearRxBuffer(0);
    links.clearRxBuffer(1);
    links.setRtsLine(false, 0);
    links.setRtsLine(false, 1);
    mSession.view.setActivity(QString::fromLatin1(kRunEnded));
    qCInfo(lcRangeTest) << "run ended after" << mSession.runs << "runs," << mSession.errors << "errors";
    setRunning(false);
}

void RangeTestEngine::sendFrom(int port)
{
    QByteArray data = mTx[port];
    // When the packet is too long for a prefix, value_or adds nothing; prepare refuses such
    // packets outside script mode.
    if (isFramed(mSession.product()))
        data.prepend(lengthPrefix(data.size()).value_or(QByteArray()));
    mExchange.send(port, data);
}

void RangeTestEngine::receiveOn(int port, int fromPort)
{
    // A copy, so the prefix is added for this receive only. The prefix is built from the sending
    // port's packet and escaped, so it matches literally.
    QByteArray pattern = mPattern[port];
    // The far module gives the packet out with its length in front.
    if (isFramed(mSession.product()))
        pattern.prepend(PingPattern::escaped(lengthPrefix(mTx[fromPort].size()).value_or(QByteArray())));
    mExchange.receive(port, pattern);
}

void RangeTestEngine::directionIteration(int direction)
{
    // Direction 3 and any value not listed run port 1 in loopback.
    switch (direction) {
    case 0: // Port 1 -> Port 2
        sendFrom(0);
        receiveOn(1, 0);
        break;
    case 1: // Port 2 -> Port 1
        sendFrom(1);
        receiveOn(0, 1);
        break;
    case 2: // Port 1 <-> Port 2
        sendFrom(0);
        receiveOn(1, 0);
        sendFrom(1);
        receiveOn(0, 1);
        break;
    case 4: // Port 1 Send Only
        sendFrom(0);
        break;
    case 5: // Port 1 Receive Only
        // Receive only waits on port 0 and takes the length prefix from port 0's own packet.
        receiveOn(0, 0);
        break;
    default: // Port 1 Loopback
        sendFrom(0);
        receiveOn(0, 0);
        break;
    }
}

void RangeTestEngine::scriptIteration()
{
    // A script loaded while a step waits replaces the list: the pass goes
    // on at the next index of the new one, and the step that runs holds its
    // own copy of what it sends and expects.
    for (qsizetype i = 0; i < mScript.size(); ++i) {
        const Stimulus s = mScript[i];
        step(s);
        // A stop during a step, including one set by a 'B' step, ends the pass after that step.
        if (mSession.stopRequested())
            break;
    }
}

void RangeTestEngine::step(const Stimulus &s)
{
    TransactionLink &links = mSession.links;
    const int port = s.port & 1;
    switch (s.type) {
    case 'T':
    case 'S':
        mSession.view.setRxTimeoutText(QString::number(s.value));
        mExchange.send(port, s.data);
        break;
    case 'R':
    case 'C':
        mSession.view.setRxTimeoutText(QString::number(s.value));
        // The step's data is used unescaped, so its wildcards apply, and it also becomes the
        // port's expected pattern.
        mPattern[port] = s.data;
        mExchange.receive(port, s.data);
        break;
    case 'P':
        // A value of 1 raises RTS; any other value lowers it.
        links.setRtsLine(s.value == 1, port);
        break;
    case 'D':
        // A delay of zero or less does nothing.
        if (s.value > 0)
            rangewaits::pause(s.value, mSession.state.stopRequested);
        break;
    case 'B':
        mSession.state.stopRequested.turnOn();
        mSession.messages.show(QString::fromLatin1(kEndOfScript), Messages::Buttons::Ok);
        break;
    case 'W':
        // Without modem lines there is no pulse to wait for.
        if (links.hasModemLines(port))
            mExchange.waitDsrPulse(port);
        break;
    case 'U':
        links.sendBreak(port, s.value);
        break;
    default:
        break;
    }
}

void RangeTestEngine::tail(const RangeOptions &o)
{
    RangeTestView &view = mSession.view;
    const qint64 now = mSession.clock.nowMs();
    // Throughput is updated at most once a second, from the bytes moved since the last update over
    // the elapsed ms, then smoothed.
    if (now - mLastRateMs >= 1000) {
        const float rate = rangestats::rateBps(mSession.throughputBytes, now - mLastRateMs);
        mSmoothed = rangestats::smoothedRate(mSmoothed, rate);
        view.setStatistic(Statistic::Throughput, rangestats::throughputText(mSmoothed));
        mSession.throughputBytes = 0;
        mLastRateMs = now;
        view.capPanes();
    }
    // Called before timedMs is read, so a change of test type first pauses or restarts the timed
    // clock.
    followTestType(o.testType);
    // Timed run: with the box at 60 after 45,500 ms, 60 - 45 = 15 leaves "00:00:15". At zero or
    // below, stop() ends it. An unreadable box leaves the run going.
    if (o.testType == 1) {
        if (const auto length = boxNumber(o.testTime)) {
            const qint64 remaining = *length - timedMs() / 1000;
            if (remaining > 0) {
                view.setStatistic(Statistic::Remaining, rangestats::remainingTime(remaining));
            } else {
                view.setStatistic(Statistic::Remaining, QStringLiteral("00:00:00"));
                stop();
            }
        }
    } else if (o.testType == 2) {
        // Counted runs: an unreadable box stops the test after this pass. A box of 10 stops it
        // after the tenth pass and shows 0.
        ++mRunCount;
        const auto runs = boxNumber(o.runs);
        if (!runs) {
            mSession.state.stopRequested.turnOn();
            view.setStatistic(Statistic::Remaining, QStringLiteral("0"));
        } else {
            if (*runs <= mRunCount)
                mSession.state.stopRequested.turnOn();
            view.setStatistic(Statistic::Remaining, QString::number(qMax<qint64>(*runs - mRunCount, 0)));
        }
    }
    // The runs count goes up after the stop checks, so the last pass still counts.
    ++mSession.runs;
    mSession.showCounts();
    // Test type 3 runs a single pass.
    if (o.testType == 3)
        mSession.state.stopRequested.turnOn();
    rangewaits::yieldOnce(mSession.state.stopRequested);
}

void RangeTestEngine::stop()
{
    // The run loop sees the flag at its next check; received text and buffers are dropped now.
    mSession.state.stopRequested.turnOn();
    for (int port = 0; port < 2; ++port) {
        mSession.clearAccumulator(port);
        mSession.links.clearRxBuffer(port);
    }
    mSession.links.setRtsLine(false, 0);
    mSession.links.setRtsLine(false, 1);
    mSession.view.setActivity(QString::fromLatin1(kIdle));
}

void RangeTestEngine::clear()
{
    mSession.runs = 0;
    mSession.errors = 0;
    mSession.showCounts();
    mSession.view.setStatistic(Statistic::Throughput, QStringLiteral("0 bps"));
    for (int port = 0; port < 2; ++port) {
        mSession.clearAccumulator(port);
        mSession.links.clearRxBuffer(port);
    }
    mSession.view.clearPanes();
    mSession.throughputBytes = 0;
    mSession.view.setStatistic(Statistic::Remaining, QStringLiteral("0"));
    mTimedMs = 0;
    // A running timed clock restarts from now; a stopped one stays stopped.
    if (mTimedSinceMs >= 0)
        mTimedSinceMs = mSession.clock.nowMs();
    mRunCount = 0;
}

void RangeTestEngine::followTestType(int testType)
{
    if (!mRunning)
        return;
    const qint64 now = mSession.clock.nowMs();
    // Time counts only while test type 1 is selected. Switching to it starts a span, and switching
    // away adds that span to mTimedMs.
    if (testType == 1 && mTimedSinceMs < 0) {
        mTimedSinceMs = now;
    } else if (testType != 1 && mTimedSinceMs >= 0) {
        mTimedMs += now - mTimedSinceMs;
        mTimedSinceMs = -1;
    }
}

qint64 RangeTestEngine::timedMs() const
{
    // With 10,000 ms banked and a span started 2,500 ms ago, this gives 12,500.
    return mTimedMs + (mTimedSinceMs >= 0 ? mSession.clock.nowMs() - mTimedSinceMs : 0);
}

} // namespace veltrio
