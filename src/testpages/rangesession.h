#pragma once

#include "radio/apiframereceiver.h"
#include "testpages/packetscanner.h"

#include <QByteArray>

namespace veltrio {

class Messages;
class RangeClock;
class RangeTestView;
class SharedState;
class TransactionLink;

/// What the parts of a range test share: the links, the page, the shared
/// flags, each port's received text under comparison (RxAccumulator) with
/// its scanner, the QM6430 addresses, and the counts, kept as numbers.
class RangeSession
{
public:
    RangeSession(SharedState &state, TransactionLink &links, RangeTestView &view, Messages &messages,
                 RangeClock &clock);

    SharedState &state;
    TransactionLink &links;
    RangeTestView &view;
    Messages &messages;
    RangeClock &clock;

    /// The QM6430 frame receiver's findings: the destination addresses
    /// (PortApiMac), the received text of each port (RxAccumulator, which
    /// received data frames add to) and the awaited flags.
    ApiReceiveState api;
    ApiFrameReceiver receiver;
    QByteArray moduleMac[2]; ///< PortModuleMac: each module's own address
    PacketScanner scanner[2];

    qint64 runs = 0;            ///< Label_RunNum
    qint64 errors = 0;          ///< Label_Errors
    qint64 throughputBytes = 0; ///< bytes moved since the last rate update

    int product() const;
    bool stopRequested() const;

    /// The received text under comparison of \a port.
    QByteArray &accumulator(int port) { return api.rxAccumulator[port & 1]; }
    /// Empties a port's received text under comparison and its scanner.
    void clearAccumulator(int port);
    /// The partial packet of \a port, handed over (a line error): it counts
    /// as moved and the port starts afresh.
    QByteArray takePartialPacket(int port);

    /// One more error, shown at once.
    void countError();
    /// Every result label from the counts.
    void showCounts();
};

} // namespace veltrio
