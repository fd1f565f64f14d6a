#include "links/tcplinkport.h"

namespace veltrio {

TcpLinkPort::TcpLinkPort(QObject *parent)
    : LinkPort(parent)
{
    connect(&mSocket, &QTcpSocket::readyRead, this, &LinkPort::readyRead);
    connect(&mSocket, &QTcpSocket::stateChanged, this, &LinkPort::stateChanged);
    connect(&mSocket, &QTcpSocket::errorOccurred, this, [this] { mErrorText = mSocket.errorString(); });
}

bool TcpLinkPort::open(const LinkTarget &target)
{
    mSocket.abort();
    mErrorText.clear();
    mSocket.connectToHost(target.host, target.port);
    // Radio exchanges are short requests and replies: send them at once.
    mSocket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return !isClosed();
}

void TcpLinkPort::close()
{
    // Bytes handed over before the close still go out, as far as the
    // system takes them now.
    if (mSocket.state() == QAbstractSocket::ConnectedState)
        mSocket.flush();
    mSocket.abort();
}

bool TcpLinkPort::write(const QByteArray &data)
{
    if (!isOpen())
        return false;
    return mSocket.write(data) == data.size();
}

QByteArray TcpLinkPort::readAll()
{
    return mSocket.isOpen() ? mSocket.readAll() : QByteArray();
}

} // namespace veltrio
