#pragma once

#include "links/linkport.h"

#include <QTcpSocket>

#include <memory>

namespace veltrio {

/// A TCP link to a gateway on QTcpSocket, unbuffered: a read takes the bytes
/// straight from the system and a write hands them straight to it, so an
/// exchange of a few bytes costs no more system calls than it must.
class TcpLinkPort : public LinkPort
{
    Q_OBJECT
public:
    /// What a read of the input asks the system for first; when it got all
    /// that, the rest of what waits follows, up to the most one call takes.
    static constexpr qint64 kFirstRead = 64 * 1024;
    static constexpr qint64 kMostPerRead = 4 * 1024 * 1024;

    explicit TcpLinkPort(QObject *parent = nullptr);

    Kind kind() const override { return Kind::Tcp; }
    bool open(const LinkTarget &target) override;
    void close() override;
    bool isOpen() const override { return mSocket.state() == QAbstractSocket::ConnectedState; }
    /// No connection and none coming: never connected, refused, or closed
    /// (by either end).
    bool isClosed() const override
    {
        const auto state = mSocket.state();
        return state == QAbstractSocket::UnconnectedState || state == QAbstractSocket::ClosingState;
    }
    QString errorText() const override { return mErrorText; }

    bool write(const QByteArray &data) override;
    /// What waits in the system, up to kMostPerRead bytes.
    QByteArray readAll() override;
    qint64 bytesWaiting() const override;
    qint64 outputCount() const override { return mSocket.bytesToWrite(); }

private:
    void readable();
    void endedByRead();

    QTcpSocket mSocket;
    QString mErrorText;
    bool mEndPending = false;
    /// Where a read takes its first kFirstRead bytes; made on the first read.
    std::unique_ptr<char[]> mFirstRead;
};

} // namespace veltrio
