/*
 * Adapts the program's Links to the TransactionLink interface that radio exchanges and range tests
 * use. Nearly every method forwards to the same link of Links, and Links' rxAppended signal is
 * relayed as TransactionLink's own, which the exchange waiters wait on. byteTimeMs is worked out
 * here from the link's configuration.
 */
#include "radio/transactionlink.h"

#include "links/links.h"

namespace veltrio {

bool TransactionLink::isUsable(int link) const
{
    const QString state = stateText(link);
    // Any other caption, "Closed" or "Unavailable" for instance, makes the link unusable.
    return state == QLatin1String("Open") || state == QLatin1String("Connected");
}

LinksTransactionLink::LinksTransactionLink(Links *links, QObject *parent)
    : TransactionLink(parent), mLinks(links)
{
    // Waiters connect to TransactionLink::rxAppended, so without this relay they would never wake
    // on arriving bytes.
    connect(links, &Links::rxAppended, this, &TransactionLink::rxAppended);
}

QByteArray &LinksTransactionLink::rxBuffer(int link)
{
    return mLinks->rxBuffer(link);
}

void LinksTransactionLink::clearRxBuffer(int link)
{
    mLinks->clearRxBuffer(link);
}

void LinksTransactionLink::setRtsLine(bool level, int link)
{
    mLinks->setRtsLine(level, link);
}

bool LinksTransactionLink::sendTxData(int link, const QByteArray &data)
{
    return mLinks->sendTxData(link, data);
}

QString LinksTransactionLink::stateText(int link) const
{
    return mLinks->stateText(link);
}

bool LinksTransactionLink::hasModemLines(int link) const
{
    return mLinks->hasModemLines(link);
}

bool LinksTransactionLink::dsr(int link) const
{
    return mLinks->dsr(link);
}

qint64 LinksTransactionLink::outputCount(int link) const
{
    return mLinks->outputCount(link);
}

void LinksTransactionLink::discardOutput(int link)
{
    mLinks->discardOutput(link);
}

void LinksTransactionLink::sendBreak(int link, int ms)
{
    mLinks->sendBreak(link, ms);
}

qint64 LinksTransactionLink::bytesWaiting(int link) const
{
    return mLinks->bytesWaiting(link);
}

qint64 LinksTransactionLink::rxReceived(int link) const
{
    return mLinks->rxReceived(link);
}

double LinksTransactionLink::byteTimeMs(int link) const
{
    const LinkConfig &c = mLinks->config(link);
    // TCP, or a serial configuration without a positive baud rate, has no line rate, so 0 is
    // returned.
    if (c.tcp || c.serial.baud <= 0)
        return 0;
    // A start bit, the data bits, a parity bit where there is one and the stop bits.
    const double bits = 1 + c.serial.dataBits + (c.serial.parity == QLatin1String("N") ? 0 : 1) + c.serial.stopBits;
    // At 9600 baud, 10 bits take 10 × 1000 / 9600 ≈ 1.04 ms.
    return bits * 1000.0 / c.serial.baud;
}

} // namespace veltrio
