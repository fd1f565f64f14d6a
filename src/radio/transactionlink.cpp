#include "radio/transactionlink.h"

#include "links/links.h"

namespace veltrio {

bool TransactionLink::isUsable(int link) const
{
    const QString state = stateText(link);
    return state == QLatin1String("Open") || state == QLatin1String("Connected");
}

LinksTransactionLink::LinksTransactionLink(Links *links, QObject *parent)
    : TransactionLink(parent), mLinks(links)
{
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

} // namespace veltrio
