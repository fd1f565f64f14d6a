#include "links/tcplinkport.h"

#include <sys/socket.h>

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
    // Straight to the system when nothing handed over earlier still waits in
    // the socket's buffer: the bytes are on their way at once instead of on
    // the next pass of the event loop, and the socket's write notifier is not
    // switched on and off for a request of a few bytes.
    qsizetype sent = 0;
    const qintptr fd = mSocket.socketDescriptor();
    if (fd >= 0 && mSocket.bytesToWrite() == 0) {
        const ssize_t n = ::send(int(fd), data.constData(), size_t(data.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent = n;
    }
    if (sent == data.size())
        return true;
    // What the system did not take now (or a failure, which the socket then
    // reports and which closes the link) goes through the socket's buffer.
    const qsizetype rest = data.size() - sent;
    return mSocket.write(data.constData() + sent, rest) == rest;
}

QByteArray TcpLinkPort::readAll()
{
    if (!mSocket.isOpen())
        return QByteArray();
    // Exactly what waits: readAll() would allocate a whole read chunk for a
    // reply of a few bytes.
    const qint64 n = mSocket.bytesAvailable();
    return n > 0 ? mSocket.read(n) : QByteArray();
}

} // namespace veltrio
