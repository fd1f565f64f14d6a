#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace veltrio {

class SharedState;

/// Serial settings of one link, as chosen on the PC Settings page.
struct PortSettingsRecord
{
    qint32 baud = 57600;
    float stopBits = 1;
    qint16 dataBits = 8;
    QString parity = QStringLiteral("N"); ///< "N", "E", "O", "M" or "S"
    qint16 comPort = 1;                   ///< COM slot 1..16
};

/// How one link is reached: a serial slot or a gateway's TCP address.
struct LinkConfig
{
    bool tcp = false;                 ///< TCPSelect(i)
    PortSettingsRecord serial;        ///< PortSettings(i)
    QString octets[4] = {QStringLiteral("192"), QStringLiteral("168"), QStringLiteral("0"),
                         QStringLiteral("11")};
    QString tcpPort = QStringLiteral("2101");
};

/// The two links, "Port 1" (0) and "Port 2" (1): open and close, send,
/// receive into the per-link receive buffers, RTS and break, and the state
/// texts ("Open", "Unavailable", "Connected", "Closed").
///
/// Every byte that arrives on a link is appended to that link's receive
/// buffer; rxAppended(link) tells waiting code. Consumers read the buffer and
/// remove what they use.
class Links : public QObject
{
    Q_OBJECT
public:
    explicit Links(SharedState *state, QObject *parent = nullptr);
    ~Links() override;

    LinkConfig &config(int link);

    bool openLink(int link);
    void closeLink(int link);
    /// Hands \a data to the link in one piece; false when it could not be sent.
    bool sendTxData(int link, const QByteArray &data);
    void setRtsLine(bool level, int link);
    void sendBreak(int link, int ms);

    /// Link state text: "Open", "Unavailable", "Connected" or "Closed".
    QString stateText(int link) const;
    /// True when the link can carry bytes ("Open" or "Connected").
    bool isUsable(int link) const;

    QByteArray &rxBuffer(int link);
    void clearRxBuffer(int link);

signals:
    /// Bytes were appended to the receive buffer of \a link.
    void rxAppended(int link);
    void stateChanged(int link);

private:
    class Private;
    Private *d;
};

} // namespace veltrio
