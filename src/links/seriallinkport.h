#pragma once

#include "links/linkport.h"

#include <QSerialPort>
#include <QTimer>

namespace veltrio {

/// A serial link on QSerialPort.
///
/// While the port is open its CTS input and, where the driver keeps them,
/// the line error counters are polled; a change raises ctsChanged() or
/// lineEvent(). A device that has no modem lines (a pseudo-terminal) is
/// noticed at the first poll and not polled again.
class SerialLinkPort : public LinkPort
{
    Q_OBJECT
public:
    static constexpr int kPollMs = 100;

    explicit SerialLinkPort(QObject *parent = nullptr);
    ~SerialLinkPort() override;

    Kind kind() const override { return Kind::Serial; }
    bool open(const LinkTarget &target) override;
    void close() override;
    bool isOpen() const override { return mPort.isOpen(); }
    QString errorText() const override { return mErrorText; }
    QString errorAdvice() const override { return mErrorAdvice; }

    bool write(const QByteArray &data) override;
    QByteArray readAll() override;
    qint64 bytesWaiting() const override;

    bool setHandshaking(Handshaking mode) override;
    bool setRts(bool on) override;
    bool setBreak(bool on) override;
    bool isBreakOn() const override { return mBreakOn; }
    bool cts() const override;
    bool dsr() const override;
    bool hasModemLines() const override { return mPort.isOpen() && mModemLines; }
    qint64 outputCount() const override;
    bool discardOutput() override;

private:
    /// Closes the port, holding the terminal until its lock file is gone.
    void closePort();
    bool inputLine(QSerialPort::PinoutSignal line) const;
    bool modemCallDone(bool ok);
    void onError(QSerialPort::SerialPortError error);
    void poll();
    bool readCounters(int counts[5]) const;

    QSerialPort mPort;
    QTimer mPoll;
    QString mErrorText;
    QString mErrorAdvice;
    Handshaking mHandshaking = Handshaking::None;
    bool mBreakOn = false;
    bool mModemLines = true;
    bool mCounters = true;
    bool mLastCts = false;
    int mCounts[5] = {};
};

/// True when the system refuses this process read and write access to
/// \a device (by its permissions, not because it is missing or busy).
bool deviceAccessDenied(const QString &device);
/// The name of the group that owns \a device; empty when it can't be told.
QString deviceGroup(const QString &device);

} // namespace veltrio
