/*
 * Serves the simulator over a loopback TCP port with one client at a time. Each readyRead forwards
 * the client's bytes through the received signal, and write sends bytes back only to the client
 * currently held.
 */
#include "engine/tcpfrontend.h"

namespace modsim {

TcpFrontend::TcpFrontend(QObject *parent)
    : Frontend(parent)
{
    connect(&mServer, &QTcpServer::newConnection, this, &TcpFrontend::onNewConnection);
}

bool TcpFrontend::listen(quint16 port, QString *error)
{
    if (!mServer.listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(mServer.errorString());
        return false;
    }
    return true;
}

void TcpFrontend::onNewConnection()
{
    // All pending connections are drained in turn, and each replaces and aborts the one before, so
    // after a burst only the last stays connected.
    while (QTcpSocket *next = mServer.nextPendingConnection()) {
        if (mClient) {
            mClient->abort();
            mClient->deleteLater();
        }
        mClient = next;
        next->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(next, &QTcpSocket::readyRead, this, [this, next] { emit received(next->readAll()); });
        // Once the socket is deleted, the QPointer in mClient becomes null, so write quietly does
        // nothing.
        connect(next, &QTcpSocket::disconnected, next, &QObject::deleteLater);
    }
}

void TcpFrontend::write(const QByteArray &bytes)
{
    // Bytes written while no client is connected are dropped, not queued.
    if (mClient && mClient->state() == QAbstractSocket::ConnectedState)
        mClient->write(bytes);
}

QString TcpFrontend::announcement() const
{
    return QStringLiteral("listening on 127.0.0.1:%1").arg(port());
}

} // namespace modsim
