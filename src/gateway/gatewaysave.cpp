#include "gateway/gatewaysave.h"

#include "base/flag.h"
#include "base/messages.h"
#include "base/waiter.h"
#include "gateway/addpclient.h"
#include "gateway/gatewaylog.h"
#include "gateway/gatewaytexts.h"
#include "params/baudmath.h"

#include <QElapsedTimer>

namespace veltrio {

GatewaySave::GatewaySave(AddpClient *client, Messages *messages, const Flag *stop)
    : mClient(client), mMessages(messages), mStop(stop)
{
    QElapsedTimer since;
    since.start();
    mClock = [since] { return since.elapsed(); };
    mPause = [stop](int ms) {
        Waiter w(ms);
        if (stop)
            w.stopOn(stop);
        w.sleep();
    };
}

bool GatewaySave::stopped() const
{
    return mStop && mStop->isOn();
}

GatewaySave::Outcome GatewaySave::run(const GatewaySaveRequest &request, GatewayRecord *current)
{
    auto report = [this](int percent) {
        if (progress)
            progress(qBound(0, percent, 100));
    };
    if (!mClient->isOpen() && !mClient->open()) {
        qCWarning(lcGateway) << "no discovery socket for the save:" << mClient->errorString();
        mMessages->tell(QString::fromLatin1(gatewaytexts::kNoHandle));
        return Outcome::NotOpened;
    }
    qCDebug(lcGateway) << "saving" << macText(request.mac) << addressText(request.ip) << "dhcp" << request.dhcp;

    // The addresses are always written, then DHCP is switched on or off.
    int result = mClient->setNetwork(request.mac, request.ip, request.mask, request.gateway, request.password);
    if (result == 0)
        result = mClient->setDhcp(request.mac, request.dhcp, request.password);
    if (stopped())
        return Outcome::Stopped;
    if (result != 0) {
        mMessages->tell(gatewaytexts::saveFailed(mClient->lastMessage()));
        return Outcome::Failed;
    }
    // A restart the gateway refuses leaves the new settings out of effect.
    // One that goes unanswered may still have happened (the gateway can go
    // down before its answer is out): the polls tell.
    result = mClient->reboot(request.mac, request.password);
    if (stopped())
        return Outcome::Stopped;
    if (result == AddpClient::Refused) {
        mMessages->tell(gatewaytexts::rebootRefused(mClient->lastMessage()));
        return Outcome::Failed;
    }

    // Poll until the gateway answers again with what was written; the first
    // poll right away. One that answers with other settings may not have
    // restarted yet, so the polls go on until the time is up.
    report(0);
    const qint64 start = mClock();
    qint64 elapsed = 0;
    bool answered = false;
    bool applied = false;
    GatewayRecord record;
    do {
        answered = mClient->deviceInfo(request.mac, &record, mTiming.pollDeadlineMs) == AddpClient::Done;
        applied = answered && reportsWritten(record, request);
        mPause(mTiming.pauseMs);
        if (stopped())
            return Outcome::Stopped;
        elapsed = mClock() - start;
        report(int(baud::roundHalfEven(double(elapsed) / double(mTiming.limitMs) * 100.0)));
    } while (!applied && elapsed < mTiming.limitMs);

    // A gateway back with the settings written counts as saved even when its
    // answer came with the last poll, after the time was up.
    if (!applied) {
        if (answered) {
            qCDebug(lcGateway) << "gateway" << macText(request.mac) << "reports" << addressText(record.ip)
                               << "dhcp" << record.dhcp;
            mMessages->tell(gatewaytexts::settingsNotApplied(record));
            return Outcome::NotApplied;
        }
        mMessages->tell(QString::fromLatin1(gatewaytexts::kRebootTimeout));
        return Outcome::TimedOut;
    }
    report(100);
    *current = record;
    if (saved)
        saved(record);
    mMessages->tell(QString::fromLatin1(gatewaytexts::kUpdated));
    return Outcome::Saved;
}

bool GatewaySave::reportsWritten(const GatewayRecord &reported, const GatewaySaveRequest &request)
{
    if (reported.dhcp != request.dhcp)
        return false;
    return request.dhcp
        || (reported.ip == request.ip && reported.mask == request.mask && reported.gateway == request.gateway);
}

} // namespace veltrio
