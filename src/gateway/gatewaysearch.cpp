/*
 * Runs one search at a time through the client and keeps the gateways it found. find guards
 * against re-entry with mSearching, opens the client and searches, and replaces the list only when
 * the count is positive. update later lets a device query refresh one listed gateway by its MAC.
 */
#include "gateway/gatewaysearch.h"

#include "base/messages.h"
#include "gateway/addpclient.h"
#include "gateway/gatewaytexts.h"

#include <QScopeGuard>

namespace veltrio {

GatewaySearch::GatewaySearch(AddpClient *client, Messages *messages)
    : mClient(client), mMessages(messages)
{
}

int GatewaySearch::find()
{
    if (mSearching)
        return -1;
    mSearching = true;
    // Resets mSearching on every return, including after a failure message, so a later find can
    // run.
    const auto done = qScopeGuard([this] { mSearching = false; });
    const QString title = QString::fromLatin1(gatewaytexts::kDiscoveryTitle);
    if (!mClient->open()) {
        mMessages->show(gatewaytexts::socketNotOpened(mClient->errorString()), Messages::Buttons::Ok,
                        Messages::Icon::Warning, title);
        return 0;
    }
    // A negative result is an error code shown in the message, 0 means no gateway answered, and a
    // positive result is the count.
    const int result = mClient->search(mTiming.quietMs, mTiming.maxMs);
    if (result < 0) {
        mMessages->show(gatewaytexts::searchFailed(result, mClient->errorString()), Messages::Buttons::Ok,
                        Messages::Icon::Warning, title);
        return 0;
    }
    if (result == 0) {
        mMessages->tell(QString::fromLatin1(gatewaytexts::kNoDevices));
        return 0;
    }
    mList = mClient->searchResults();
    return int(mList.size());
}

int GatewaySearch::indexOf(const MacAddress &mac) const
{
    for (qsizetype i = 0; i < mList.size(); ++i) {
        if (mList.at(i).mac == mac)
            return int(i);
    }
    return -1;
}

void GatewaySearch::update(const GatewayRecord &record)
{
    const int i = indexOf(record.mac);
    // A record whose MAC is not listed is dropped, so the list never grows here.
    if (i >= 0)
        mList[i] = record;
}

} // namespace veltrio
