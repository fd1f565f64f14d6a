/*
 * Sends the version byte command on the job's link and classifies the reply as Taken, Refused or
 * Silent. The link is marked as exchanging for the duration of the command, and RTS is raised
 * around it. The function waits until at least two bytes are buffered or the wait is stopped, then
 * always clears the buffer and releases RTS and the exchange mark.
 */
#include "radio/versionbyte.h"

#include "base/sharedstate.h"
#include "base/waiter.h"
#include "radio/familyread.h"
#include "radio/productiontools.h"
#include "radio/transaction.h"
#include "radio/transactionlink.h"

#include <QTimer>

namespace veltrio {

VersionByteResult programVersionByte(RadioJob &job, QTimer *watchdog)
{
    TransactionLink *links = job.transaction->links();
    SharedState &state = job.state();
    const int link = job.link;
    // If another exchange is already running on this link, the result is Silent, and the lines and
    // buffer are left alone.
    if (links->exchangeActive(link))
        return VersionByteResult::Silent;
    links->setExchangeActive(link, true);

    links->setRtsLine(true, link);
    links->clearRxBuffer(link);
    // Cleared so an expiry left over from an earlier wait does not end this wait at once.
    state.waitExpired.turnOff();
    VersionByteResult result = VersionByteResult::Silent;
    if (links->sendTxData(link, production::kVersionCommand)) {
        const QByteArray &rx = links->rxBuffer(link);
        // With a watchdog, the waiter gets -1 and the watchdog limits the wait; otherwise the
        // transaction's deadline does.
        Waiter w(watchdog ? -1 : job.transaction->deadlineMs());
        w.wakeOn(links, &TransactionLink::rxAppended);
        w.stopOn(&state.waitExpired);
        if (job.abort)
            w.stopOn(job.abort);
        if (watchdog)
            watchdog->start();
        w.wait([&] { return rx.size() >= 2; });
        if (watchdog)
            watchdog->stop();
        if (rx.size() >= 2)
            result = rx.endsWith(production::kVersionTaken) ? VersionByteResult::Taken : VersionByteResult::Refused;
        qCDebug(lcRadio) << "link" << link << "version byte reply" << rx.toHex(' ');
    }
    // The cleanup runs even when sending failed, so the link never stays marked active with RTS
    // high.
    links->clearRxBuffer(link);
    links->setRtsLine(false, link);
    links->setExchangeActive(link, false);
    return result;
}

} // namespace veltrio
