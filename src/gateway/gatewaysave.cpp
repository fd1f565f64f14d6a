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
    mClient->reboot(request.mac, request.password); // the gateway may go down before it answers
    if (stopped())
        return Outcome::Stopped;

    // Poll until the gateway answers again; the first poll right away.
    report(0);
    const qint64 start = mClock();
    qint64 elapsed = 0;
    bool answered = false;
    GatewayRecord record;
    do {
        answered = mClient->deviceInfo(request.mac, &record, mTiming.pollDeadlineMs) == 0;
        mPause(mTiming.pauseMs);
        if (stopped())
            return Outcome::Stopped;
        elapsed = mClock() - start;
        report(int(baud::roundHalfEven(double(elapsed) / double(mTiming.limitMs) * 100.0)));
    } while (!answered && elapsed < mTiming.limitMs);

    if (!answered) {
        mMessages->tell(QString::fromLatin1(gatewaytexts::kRebootTimeout));
        return Outcome::TimedOut;
    }
    report(100);
    mMessages->tell(QString::fromLatin1(gatewaytexts::kUpdated));
    *current = record;
    return Outcome::Saved;
}

} // namespace veltrio
