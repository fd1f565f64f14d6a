#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace veltrio {

class Links;

/// What a radio exchange needs of the links: the receive buffers, RTS and
/// sending, and a signal when bytes arrive; and what a range test reads of
/// them besides: the link state, the modem lines, the output waiting to go
/// and breaks. The program's Links provide it through LinksTransactionLink;
/// tests give a fake module.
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

    /// The link's state caption: "Open", "Connected", "Closed" or "Unavailable".
    virtual QString stateText(int link) const { Q_UNUSED(link); return QStringLiteral("Open"); }
    /// True when the link can carry bytes ("Open" or "Connected").
    bool isUsable(int link) const;
    /// True when the link has modem lines to read (a serial port with them).
    virtual bool hasModemLines(int link) const { Q_UNUSED(link); return false; }
    virtual bool dsr(int link) const { Q_UNUSED(link); return false; }
    /// Bytes handed to the link and not sent yet.
    virtual qint64 outputCount(int link) const { Q_UNUSED(link); return 0; }
    virtual void discardOutput(int link) { Q_UNUSED(link); }
    /// Holds a break for \a ms on a serial link; the wait ends early on a stop.
    virtual void sendBreak(int link, int ms) { Q_UNUSED(link); Q_UNUSED(ms); }
    /// How long one byte takes on the link's line in milliseconds; 0 where
    /// the link has no rate of its own (TCP).
    virtual double byteTimeMs(int link) const { Q_UNUSED(link); return 0; }
    /// How many bytes the system holds for the link that have not reached
    /// its receive buffer yet (they came while the window was busy); its own
    /// receive event brings them, with rxAppended(). Asking reads nothing.
    virtual qint64 bytesWaiting(int link) const { Q_UNUSED(link); return 0; }
    /// Every byte that has reached the receive buffer of \a link so far,
    /// those a full buffer then dropped among them (0 where not counted).
    virtual qint64 rxReceived(int link) const { Q_UNUSED(link); return 0; }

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
    QString stateText(int link) const override;
    bool hasModemLines(int link) const override;
    bool dsr(int link) const override;
    qint64 outputCount(int link) const override;
    void discardOutput(int link) override;
    void sendBreak(int link, int ms) override;
    double byteTimeMs(int link) const override;
    qint64 bytesWaiting(int link) const override;
    qint64 rxReceived(int link) const override;

private:
    Links *mLinks;
};

} // namespace veltrio
