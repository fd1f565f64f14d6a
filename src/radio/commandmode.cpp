/*
 * Sends the entry and exit exchanges of command mode and configuration mode through a
 * RadioTransaction. It picks the request, expected reply and RTS level by product and records a
 * failure in the shared RadioStatus. Entry failures overwrite the status, exit keeps the first
 * failure, and configExit and softReset set none.
 */
#include "radio/commandmode.h"

#include "base/products.h"
#include "base/sharedstate.h"
#include "radio/transaction.h"

namespace veltrio {

namespace commandmode {

bool rtsLevelFor(int productIndex)
{
    return productIndex != QM6490 && productIndex != QM5910;
}

bool hasCommandMode(int productIndex)
{
    // Relies on the product indices from QM7310 through QM6430 being consecutive.
    return productIndex >= QM7310 && productIndex <= QM6430;
}

} // namespace commandmode

using namespace commandmode;

bool enterCommandMode(RadioTransaction &t, int link)
{
    const int product = t.product();
    bool ok = false;
    // QM6430 is tested first because it also lies in hasCommandMode's range but answers OK. A
    // product without command mode sends nothing and counts as a failure.
    if (product == QM6430)
        ok = t.sendAndExpect(link, true, kEnterRequest, kOkReply, 0, nullptr, 0);
    else if (hasCommandMode(product))
        ok = t.sendAndExpect(link, true, kEnterRequest, kEnterReplyCc, 0, nullptr, 0);
    if (!ok)
        t.state()->radioStatus = RadioStatusCode::EnterCommandModeFailed;
    return ok;
}

bool exitCommandMode(RadioTransaction &t, int link)
{
    const int product = t.product();
    bool ok = false;
    if (product == QM6430)
        ok = t.sendAndExpect(link, true, kExitRequestAt, kOkReply, 0, nullptr, 0);
    else if (hasCommandMode(product))
        ok = t.sendAndExpect(link, true, kExitRequestCc, kExitReplyCc, 0, nullptr, 0);
    if (!ok && t.state()->radioStatus == RadioStatusCode::Success)
        t.state()->radioStatus = RadioStatusCode::ExitCommandModeFailed;
    return ok;
}

bool configEnter(RadioTransaction &t, int link)
{
    const bool ok = t.sendAndExpect(link, rtsLevelFor(t.product()), kConfigEnter,
                                    kConfigEnter, 0, nullptr, 0);
    if (!ok)
        t.state()->radioStatus = RadioStatusCode::EnterCommandModeFailed;
    return ok;
}

bool configExit(RadioTransaction &t, int link)
{
    return t.sendAndExpect(link, rtsLevelFor(t.product()), kConfigExit, kConfigExit, 0,
                           nullptr, 0);
}

void softReset(RadioTransaction &t, int link)
{
    t.sendAndExpect(link, rtsLevelFor(t.product()), kSoftReset, QByteArray(), 0, nullptr, 0);
}

} // namespace veltrio
