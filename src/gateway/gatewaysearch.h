#pragma once

#include "gateway/gatewayrecord.h"

#include <QList>

namespace veltrio {

class AddpClient;
class Messages;

/// The gateway search and the list of gateways it found (GatewayList): the
/// list is replaced only by a search that finds at least one gateway, in
/// the order they answered; a failed or empty search leaves it as it was.
class GatewaySearch
{
public:
    /// How long a search listens: it ends once no new gateway has answered
    /// for quietMs after the first, or after maxMs in all.
    struct Timing
    {
        int quietMs = 50;
        int maxMs = 100;
    };

    GatewaySearch(AddpClient *client, Messages *messages);

    void setTiming(const Timing &timing) { mTiming = timing; }

    /// Opens the client when it is not open, searches and returns how many
    /// gateways answered. A client that can't be opened, a failed search and
    /// an empty result each give their message and 0. A search asked for
    /// while one runs does nothing and returns -1.
    int find();

    bool isSearching() const { return mSearching; }

    const QList<GatewayRecord> &list() const { return mList; }
    /// Where the gateway \a mac is in the list, or -1.
    int indexOf(const MacAddress &mac) const;
    /// Puts \a record in the place of the gateway with its MAC, when listed.
    void update(const GatewayRecord &record);

private:
    AddpClient *mClient;
    Messages *mMessages;
    Timing mTiming;
    QList<GatewayRecord> mList;
    bool mSearching = false;
};

} // namespace veltrio
