#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

namespace veltrio {

/// Where a link port connects to: a serial device with its line settings, or
/// a gateway's TCP address.
struct LinkTarget
{
    // Serial
    QString device;          ///< device path, e.g. /dev/ttyUSB0
    qint32 baud = 9600;
    char parity = 'N';       ///< 'N', 'E', 'O', 'M' or 'S'
    int dataBits = 8;
    float stopBits = 1;      ///< 1, 1.5 or 2

    // TCP
    QHostAddress host;
    quint16 port = 0;
};

/// Handshaking of a serial port, numbered as the "Handshaking" option stores it.
enum class Handshaking { None = 0, XonXoff = 1, RtsCts = 2, Both = 3 };

/// One physical link: a serial port or a TCP connection. The link layer
/// drives its two ports per link through this interface only, so tests can
/// put a fake in their place.
///
/// The modem-line calls (handshaking, RTS, break) answer false only when the
/// link itself failed (the port is gone or not open); a call that the device
/// does not support, such as RTS on a pseudo-terminal, does nothing and
/// answers true. A TCP port has no modem lines and answers true.
class LinkPort : public QObject
{
    Q_OBJECT
public:
    enum class Kind { Serial, Tcp };

    using QObject::QObject;

    virtual Kind kind() const = 0;

    /// Serial: opens the port now. TCP: starts connecting; connected() or
    /// stateChanged() follow. False when it could not even start.
    virtual bool open(const LinkTarget &target) = 0;
    virtual void close() = 0;
    /// Serial: the port is open. TCP: the connection stands.
    virtual bool isOpen() const = 0;
    /// TCP: no connection and none being set up. Serial: not open.
    virtual bool isClosed() const { return !isOpen(); }
    /// The system's reason for the last failure, for the user.
    virtual QString errorText() const = 0;
    /// What the user can do about the last failed open, when the port knows
    /// (a serial device the user may not use: the group to join); else empty.
    virtual QString errorAdvice() const { return QString(); }

    /// Hands all of \a data to the link; false when the link refused it.
    virtual bool write(const QByteArray &data) = 0;
    /// Takes every byte waiting in the input (none when nothing waits).
    virtual QByteArray readAll() = 0;
    /// How many bytes the system holds for the port that the port has not
    /// read yet: its own read notification brings them, with readyRead().
    /// Asking reads nothing and changes nothing.
    virtual qint64 bytesWaiting() const { return 0; }

    virtual bool setHandshaking(Handshaking mode) { Q_UNUSED(mode); return true; }
    virtual bool setRts(bool on) { Q_UNUSED(on); return true; }
    virtual bool setBreak(bool on) { Q_UNUSED(on); return true; }
    virtual bool isBreakOn() const { return false; }
    virtual bool cts() const { return false; }
    virtual bool dsr() const { return false; }
    /// True when the port has modem lines to read (not a pseudo-terminal,
    /// not a TCP connection).
    virtual bool hasModemLines() const { return false; }
    /// Bytes handed to the port and not yet sent.
    virtual qint64 outputCount() const { return 0; }
    /// Drops the bytes not yet sent.
    virtual bool discardOutput() { return true; }

signals:
    /// Bytes are waiting in the input.
    void readyRead();
    /// The open state changed: connected, closed by the peer, port lost.
    void stateChanged();
    /// The CTS input changed.
    void ctsChanged();
    /// A communication event of the serial line (framing error and the
    /// like), with the event codes the link layer reports.
    void lineEvent(int code);
};

/// Communication event codes of a serial line.
namespace LineEvent {
inline constexpr int CtsChanged = 3;
inline constexpr int Break = 1001;
inline constexpr int Framing = 1004;
inline constexpr int Overrun = 1006;
inline constexpr int RxOverflow = 1008;
inline constexpr int Parity = 1009;
inline constexpr int TxFull = 1010;
inline constexpr int Dcb = 1011;
} // namespace LineEvent

} // namespace veltrio
