#pragma once

#include "links/linkport.h"

#include <QTcpSocket>

namespace veltrio {

/// A TCP link to a gateway on QTcpSocket.
class TcpLinkPort : public LinkPort
{
    Q_OBJECT
public:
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
    QByteArray readAll() override;
    qint64 outputCount() const override { return mSocket.bytesToWrite(); }

private:
    QTcpSocket mSocket;
    QString mErrorText;
};

} // namespace veltrio
