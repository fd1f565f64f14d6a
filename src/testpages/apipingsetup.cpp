/*
 * Runs the API-mode set-up rounds of a range test on the shared RangeSession: for Port 1 and, when
 * usable, Port 2 it resets the module, queries it, then reads its EEPROM for the module's address.
 * Each wait goes through awaitFrames, which is true only when the reply flag turns true before
 * kDeadlineMs, not on a time-out or a stop. runUntilDone repeats whole rounds until one succeeds
 * or a stop is requested.
 */
#include "testpages/apipingsetup.h"

#include "base/sharedstate.h"
#include "radio/apiframe.h"
#include "radio/transactionlink.h"
#include "testpages/rangesession.h"
#include "testpages/rangewaits.h"

namespace veltrio {

bool ApiPingSetup::awaitFrames(int port, const std::function<bool()> &seen)
{
    const auto result = rangewaits::forFrames(mSession.links, mSession.receiver, port, kDeadlineMs,
                                              mSession.state.stopRequested, seen);
    return result == Waiter::Result::Done;
}

bool ApiPingSetup::run()
{
    TransactionLink &links = mSession.links;
    ApiReceiveState &api = mSession.api;
    bool answered = true;
    for (int port = 0; port < 2; ++port) {
        // With Port 2 unusable the loop ends after Port 1, and the round returns Port 1's result.
        if (port == 1 && !links.isUsable(1))
            break;
        api.portApiMac[port] = QByteArray(6, '\xFF');
        rangewaits::yieldOnce(mSession.state.stopRequested);
        if (mSession.stopRequested())
            return false;

        links.clearRxBuffer(port);
        api.apiResetSeen = false;
        links.sendTxData(port, apiframe::reset());
        if (!awaitFrames(port, [&] { return api.apiResetSeen; }))
            return false; // a silent module ends the round; Port 2 is not asked

        links.clearRxBuffer(port);
        api.apiQuerySeen = false;
        links.sendTxData(port, apiframe::query());
        answered = awaitFrames(port, [&] { return api.apiQuerySeen; });
        links.clearRxBuffer(port);
        if (mSession.stopRequested())
            return false;
        // A module that does not answer the query skips the EEPROM read; answered stays false and
        // becomes the round's result if this was the last port.
        if (!answered)
            continue;

        api.eepromReplySeen[port] = false;
        links.sendTxData(port, apiframe::eepromReadRequest());
        answered = awaitFrames(port, [&] { return api.eepromReplySeen[port]; });
        if (mSession.stopRequested())
            return false;
        if (answered)
            mSession.moduleMac[port] = api.eepromReply[port].mid(0x28, 6);
    }
    return answered;
}

void ApiPingSetup::runUntilDone()
{
    while (!mSession.stopRequested() && !run()) {
    }
}

} // namespace veltrio
