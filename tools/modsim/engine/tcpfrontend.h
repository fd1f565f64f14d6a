#pragma once

#include "engine/frontend.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace modsim {

/// A TCP server on 127.0.0.1, as a gateway would offer. One host at a time:
/// a new connection replaces the one before.
class TcpFrontend : public Frontend
{
    Q_OBJECT
public:
    explicit TcpFrontend(QObject *parent = nullptr);

    /// Listens on \a port (0: a free port the system picks).
    bool listen(quint16 port, QString *error);
    quint16 port() const { return mServer.serverPort(); }

    void write(const QByteArray &bytes) override;
    QString announcement() const override;

private:
    void onNewConnection();

    QTcpServer mServer;
    QPointer<QTcpSocket> mClient;
};

} // namespace modsim
