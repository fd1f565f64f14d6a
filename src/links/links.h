#pragma once

#include "links/linkport.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace veltrio {

class Messages;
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

/// What the window shows of one link: the state label Label7(i) and the
/// link's three panels of StatusBar1 (state, RTS, CTS).
struct LinkStatus
{
    QString label;       ///< "Open", "Unavailable", "Connected" or "Closed"
    QString statePanel;  ///< "Port1: Open" ...
    QString rtsPanel;    ///< "RTS Port1: High" ...
    QString ctsPanel;    ///< "CTS Port1: High" ...
    QString reason;      ///< why the last open failed and what to do (tooltip), else empty
};

/// The two links, "Port 1" (0) and "Port 2" (1): open and close, send,
/// receive into the per-link receive buffers, RTS and break, and the state
/// texts ("Open", "Unavailable", "Connected", "Closed").
///
/// Every byte that arrives on a link is appended to that link's receive
/// buffer; rxAppended(link) tells waiting code. Consumers read the buffer and
/// remove what they use.
///
/// Each link has a serial port and a TCP port (made on first use by the port
/// factory); whether an operation uses one or the other is read from
/// config(link).tcp when it runs.
class Links : public QObject
{
    Q_OBJECT
public:
    using PortFactory = std::function<std::unique_ptr<LinkPort>(int link, LinkPort::Kind kind)>;
    /// Device path of a COM slot (1..16); empty when no device is bound to it.
    using DeviceResolver = std::function<QString(int comPort)>;

    /// Receive buffer cap per link; the oldest bytes make room beyond it.
    static constexpr qsizetype kDefaultRxCap = 8 * 1024 * 1024;
    /// How long a TCP connection may take to come up.
    static constexpr int kConnectDeadlineMs = 2000;

    explicit Links(SharedState *state, QObject *parent = nullptr);
    ~Links() override;

    // --- set-up ---
    void setMessages(Messages *messages);
    void setPortFactory(PortFactory factory);
    void setDeviceResolver(DeviceResolver resolver);
    /// Handshaking a serial port opens with until RTS is first set ("Handshaking").
    void setHandshaking(int link, Handshaking mode);
    void setRxBufferCap(qsizetype bytes);

    LinkConfig &config(int link);
    const LinkStatus &status(int link) const;

    // --- the link operations ---
    bool openLink(int link);
    void closeLink(int link);
    /// Hands \a data to the link in one go; false when it could not be sent.
    bool sendTxData(int link, const QByteArray &data);
    /// Takes the bytes waiting on the link (also kept as rxChunk(link)). The
    /// receive events collect arriving bytes by themselves, so this mostly
    /// finds nothing; callers append what it returns to the receive buffer.
    QByteArray readRxData(int link);
    QByteArray rxChunk(int link) const;
    void setRtsLine(bool level, int link);
    void sendBreak(int link, int ms);

    /// "Open Port": closes the link, opens it again and keeps bytes that were
    /// already waiting on a serial port.
    void openPortByHand(int link);
    /// Re-opens the link once control returns to the event loop (or before
    /// the next operation on it); several requests in a row open it once.
    void requestReopen(int link);
    bool reopenPending(int link) const;

    // --- what the range test reads of a link ---
    bool cts(int link) const;
    bool dsr(int link) const;
    /// True for an open serial link whose port has modem lines.
    bool hasModemLines(int link) const;
    /// Bytes handed to the link (serial or TCP) and not sent yet.
    qint64 outputCount(int link) const;
    /// Drops the output of a serial link that has not gone yet.
    void discardOutput(int link);

    /// Link state text: "Open", "Unavailable", "Connected" or "Closed".
    QString stateText(int link) const;
    /// True when the link can carry bytes ("Open" or "Connected").
    bool isUsable(int link) const;

    QByteArray &rxBuffer(int link);
    void clearRxBuffer(int link);
    /// How many bytes the system holds for the link's port that have not
    /// reached the receive buffer yet (they came while the window was busy):
    /// the port's own receive event brings them, and rxAppended() follows.
    /// Asking reads nothing.
    qint64 bytesWaiting(int link) const;
    /// Bytes dropped from the front of the buffer because it was full.
    qint64 rxDropped(int link) const;
    /// Every byte that has reached the receive buffer of \a link since the
    /// program started (for statistics; nothing is taken from it).
    qint64 rxReceived(int link) const;

    /// The port of \a kind for \a link, made when first asked for.
    LinkPort *port(int link, LinkPort::Kind kind);

signals:
    /// Bytes were appended to the receive buffer of \a link.
    void rxAppended(int link);
    /// The label or a panel text of \a link changed.
    void stateChanged(int link);
    /// openLink(link) ended: the link's Configure page port choices follow.
    void openLinkResult(int link, bool open);
    /// A serial open of \a link succeeded or failed: its panels follow.
    void panelsEnabledChanged(int link, bool enabled);
    /// A line error while a range test or script runs.
    void lineError(int link, int code, const QString &message);
    /// A serial open of \a link was refused for want of access to the
    /// device: \a text gives the system's reason and what to do, for the
    /// activity text.
    void accessRefused(int link, const QString &text);

private:
    bool openSerialLink(int link);
    bool openTcpLink(int link);
    bool recoverSerial(int link);
    void dropPorts();
    void flushReopen(int link);
    void appendRx(int link, const QByteArray &bytes);
    void drainSerial();
    void lineEvent(int link, int code);
    void tcpStateChanged(int link);
    void setStatus(int link, const std::function<void(LinkStatus &)> &change);
    void setLabel(int link, const QString &label, const QString &reason);
    void tell(const QString &text);
    void fail(const QString &text);
    /// "Port not open." for a serial link that did not open again, with
    /// the advice when the device refused the user.
    QString portNotOpen(int link) const;

    class Private;
    std::unique_ptr<Private> d;
};

} // namespace veltrio
