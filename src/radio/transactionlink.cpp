#include "radio/transactionlink.h"

#include "links/links.h"

namespace veltrio {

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

} // namespace veltrio
