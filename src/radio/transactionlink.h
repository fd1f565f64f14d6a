#pragma once

#include <QByteArray>
#include <QObject>

namespace veltrio {

class Links;

/// What a radio exchange needs of the links: the receive buffers, RTS and
/// sending, and a signal when bytes arrive. The program's Links provide it
/// through LinksTransactionLink; tests give a fake module.
class TransactionLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QByteArray &rxBuffer(int link) = 0;
    virtual void clearRxBuffer(int link) = 0;
    virtual void setRtsLine(bool level, int link) = 0;
    /// False when the bytes could not be handed to the link.
    virtual bool sendTxData(int link, const QByteArray &data) = 0;

    /// True while an exchange owns the receive buffer of \a link.
    bool exchangeActive(int link) const { return mActive[link & 1]; }
    void setExchangeActive(int link, bool on) { mActive[link & 1] = on; }

signals:
    /// Bytes were appended to the receive buffer of \a link.
    void rxAppended(int link);

private:
    bool mActive[2] = {false, false};
};

/// The program's two links seen as a TransactionLink.
class LinksTransactionLink : public TransactionLink
{
    Q_OBJECT
public:
    explicit LinksTransactionLink(Links *links, QObject *parent = nullptr);

    QByteArray &rxBuffer(int link) override;
    void clearRxBuffer(int link) override;
    void setRtsLine(bool level, int link) override;
    bool sendTxData(int link, const QByteArray &data) override;

private:
    Links *mLinks;
};

} // namespace veltrio
