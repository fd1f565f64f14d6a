#pragma once

// The range test engine on a fake link pair, a recording page and a clock
// the test moves by hand.
#include "support/fakeradiolink.h"

#include "base/products.h"
#include "base/sharedstate.h"
#include "support/recordingmessages.h"
#include "testpages/rangetestengine.h"
#include "testpages/rangetestview.h"

#include <QMap>
#include <QTimer>

#include <functional>

namespace veltrio::test {

/// A list of Latin-1 texts.
inline QStringList texts(std::initializer_list<const char *> items)
{
    QStringList out;
    for (const char *t : items)
        out << QString::fromLatin1(t);
    return out;
}

/// Two links with the range test's view of them: their state, modem lines,
/// the output waiting and breaks.
class RangeLink : public FakeRadioLink
{
    Q_OBJECT
public:
    QString state[2] = {QStringLiteral("Open"), QStringLiteral("Open")};
    bool modemLines[2] = {false, false};
    /// The DSR input as each read finds it, in turn; the last value stays.
    mutable QList<bool> dsrReads[2];
    qint64 output[2] = {0, 0};
    int discards[2] = {0, 0};
    QList<std::pair<int, int>> breaks;

    QString stateText(int link) const override { return state[link]; }
    bool hasModemLines(int link) const override { return modemLines[link]; }
    bool dsr(int link) const override
    {
        QList<bool> &reads = dsrReads[link];
        if (reads.isEmpty())
            return false;
        return reads.size() > 1 ? reads.takeFirst() : reads.first();
    }
    qint64 outputCount(int link) const override { return output[link]; }
    void discardOutput(int link) override
    {
        ++discards[link];
        output[link] = 0;
    }
    void sendBreak(int link, int ms) override { breaks.append({link, ms}); }

    /// Everything sent on \a link comes back on \a to after a millisecond.
    void forward(int link, int to)
    {
        mRoutes[link] = to;
        onSend = [this](int from, const QByteArray &data) {
            if (mRoutes[from] >= 0)
                arriveLater(mRoutes[from], data, 1);
        };
    }

    /// Everything sent comes straight back on the same link; \a sends counts
    /// the sends, and \a act runs at send number \a at.
    void echoCounting(int *sends, int at, std::function<void()> act)
    {
        onSend = [this, sends, at, act = std::move(act)](int link, const QByteArray &data) {
            if (++*sends == at)
                act();
            arriveLater(link, data, 0);
        };
    }

private:
    int mRoutes[2] = {-1, -1};
};

/// The page as the engine sees it, recording what it is told.
class RecordingView : public RangeTestView
{
public:
    RangeOptions opts;
    QByteArray generated[2];
    QList<std::pair<int, RangeRecord>> records;
    QMap<Statistic, QString> stats;
    QMap<Statistic, QStringList> history;
    QStringList activities;
    QStringList rxTimeouts;
    int barWidth = 0;
    int caps = 0;
    int panesCleared = 0;
    bool receivedViewShown = false;
    std::function<void(int port, const RangeRecord &)> onRecord;

    RangeOptions options() const override { return opts; }
    QByteArray generatedData(int port) const override { return generated[port]; }
    void setRxTimeoutText(const QString &text) override
    {
        rxTimeouts.append(text);
        opts.rxTimeout = text;
    }
    void showReceivedView() override { receivedViewShown = true; }
    void addRecord(int port, const RangeRecord &record) override
    {
        records.append({port, record});
        if (onRecord)
            onRecord(port, record);
    }
    void capPanes() override { ++caps; }
    void clearPanes() override { ++panesCleared; }
    void setStatistic(Statistic which, const QString &text) override
    {
        stats[which] = text;
        history[which].append(text);
    }
    void setErrorBarWidth(int width) override { barWidth = width; }
    int errorBarRange() const override { return 120; }
    void setActivity(const QString &text) override { activities.append(text); }

    QString stat(Statistic which) const { return stats.value(which); }
    /// The records of \a port, in the order they were written.
    QList<RangeRecord> of(int port) const
    {
        QList<RangeRecord> out;
        for (const auto &[p, r] : records) {
            if (p == port)
                out.append(r);
        }
        return out;
    }
};

class ManualClock : public RangeClock
{
public:
    qint64 now = 0;
    qint64 nowMs() const override { return now; }
};

struct RangeRig
{
    SharedState state;
    RangeLink link;
    RecordingView view;
    RecordingMessages messages;
    ManualClock clock;
    RangeTestEngine engine{state, link, view, messages, clock};

    explicit RangeRig(int product = QM7310)
    {
        state.productIndex = product;
        state.stopRequested.turnOn(); // no test runs
        view.opts.rxTimeout = QStringLiteral("2000");
        view.opts.txDelay = QStringLiteral("0");
        view.opts.testType = 3; // Single Step unless a test says otherwise
    }

    /// "Create Data" with \a data for both ports.
    void create(const QByteArray &data)
    {
        view.generated[0] = data;
        view.generated[1] = data;
        view.opts.loadFile = false;
    }
    /// Runs the script \a steps (the page's file name ends in "rtc").
    void useScript(const QList<Stimulus> &steps)
    {
        engine.setScript(steps);
        state.pingFilePath = QStringLiteral("/tmp/test.rtc");
        view.opts.loadFile = true;
    }
    /// Stops the running test after \a ms from the event loop.
    void stopAfter(int ms)
    {
        QTimer::singleShot(ms, &link, [this] { engine.stop(); });
    }
    QByteArray sent(int port) const
    {
        QByteArray all;
        for (const QByteArray &b : link.sent[port])
            all += b;
        return all;
    }
    using Statistic = RangeTestView::Statistic;
};

} // namespace veltrio::test
