#pragma once

#include "links/linkport.h"

#include <QByteArrayList>
#include <QList>

namespace veltrio {

/// A link port for tests: it opens (or refuses to), records what is written,
/// feeds bytes as if they arrived, loses its device or peer on request, and
/// shows modem lines and line events that a pseudo-terminal cannot.
class FakeLinkPort : public LinkPort
{
    Q_OBJECT
public:
    explicit FakeLinkPort(Kind kind, QObject *parent = nullptr);

    // --- LinkPort ---
    Kind kind() const override { return mKind; }
    bool open(const LinkTarget &target) override;
    void close() override;
    bool isOpen() const override { return mOpen; }
    bool isClosed() const override { return !mOpen && !mConnecting; }
    QString errorText() const override { return mErrorText; }
    QString errorAdvice() const override { return mErrorAdvice; }
    bool write(const QByteArray &data) override;
    QByteArray readAll() override;
    bool setHandshaking(Handshaking mode) override;
    bool setRts(bool on) override;
    bool setBreak(bool on) override;
    bool isBreakOn() const override { return mBreakOn; }
    bool cts() const override { return mCts; }
    bool dsr() const override { return mDsr; }
    bool hasModemLines() const override { return mKind == Kind::Serial && mOpen && modemLines; }
    qint64 outputCount() const override { return mOutputCount; }
    bool discardOutput() override;

    // --- what a test sets ---
    /// Whether the next opens succeed (serial) or connect (TCP).
    bool openable = true;
    /// TCP: whether a connect that is not refused ever completes.
    bool answers = true;
    /// Writes that fail before writing works again.
    int failWrites = 0;
    /// Modem-line calls fail as on a lost device.
    bool failModemCalls = false;
    /// A serial port with modem lines (false: as a pseudo-terminal).
    bool modemLines = true;
    QString refusal = QStringLiteral("No such device");
    /// What a refused serial open advises (as for a device the user may not use).
    QString refusalAdvice;

    /// Bytes arrive: they wait in the input and readyRead() fires.
    void feed(const QByteArray &bytes);
    /// Bytes wait in the input without readyRead() (already there at open).
    void preload(const QByteArray &bytes) { mInput += bytes; }
    /// The device is unplugged or the peer closes: the port is no longer open.
    void lose();
    void setCts(bool on);
    void setDsr(bool on) { mDsr = on; }
    void setOutputCount(qint64 n) { mOutputCount = n; }
    void raiseLineEvent(int code) { emit lineEvent(code); }

    // --- what a test reads ---
    QByteArray written;             ///< every byte written, in order
    QByteArrayList writes;          ///< one entry per successful write
    QList<LinkTarget> opens;        ///< every open call's target
    QList<bool> rtsCalls;
    QList<Handshaking> handshakingCalls;
    QList<bool> breakCalls;
    int closes = 0;
    bool rts = false;
    Handshaking handshaking = Handshaking::None;

private:
    Kind mKind;
    bool mOpen = false;
    bool mConnecting = false;
    bool mBreakOn = false;
    bool mCts = false;
    bool mDsr = false;
    qint64 mOutputCount = 0;
    QByteArray mInput;
    QString mErrorText;
    QString mErrorAdvice;
};

} // namespace veltrio
