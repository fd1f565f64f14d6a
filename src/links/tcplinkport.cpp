#include "links/tcplinkport.h"

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#endif

namespace veltrio {

TcpLinkPort::TcpLinkPort(QObject *parent)
    : LinkPort(parent)
{
    // channelReadyRead, unlike readyRead, also comes while a handler of an
    // earlier one still runs (a wait of its own, a message box): an
    // unbuffered socket that told of bytes nobody took stops telling.
    connect(&mSocket, &QTcpSocket::channelReadyRead, this, &TcpLinkPort::readable);
    connect(&mSocket, &QTcpSocket::stateChanged, this, &LinkPort::stateChanged);
    connect(&mSocket, &QTcpSocket::errorOccurred, this, [this] { mErrorText = mSocket.errorString(); });
}

bool TcpLinkPort::open(const LinkTarget &target)
{
    mSocket.abort();
    mErrorText.clear();
    mEndPending = false;
    mSocket.connectToHost(target.host, target.port, QIODevice::ReadWrite | QIODevice::Unbuffered);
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
    // Unbuffered, the socket gives the bytes to the system at once and keeps
    // only what the system did not take, for its write notifier.
    if (mSocket.write(data) == data.size())
        return true;
    // The system refused them (the peer reset the connection): the link is
    // of no more use, as a buffered socket would decide on its next pass.
    mErrorText = mSocket.errorString();
    mSocket.abort();
    return false;
}

QByteArray TcpLinkPort::readAll()
{
    if (!isOpen())
        return QByteArray();
    // Most reads are a reply of a few bytes: one read, into a buffer the
    // link keeps (not the stack: with stack-clash protection a frame that
    // large is probed page by page on every call). It asks for as much as
    // the system hands over in one piece on a loopback or fast link; asking
    // for less splits that piece, which costs a bulk transfer a third of its
    // speed.
    if (!mFirstRead)
        mFirstRead = std::make_unique_for_overwrite<char[]>(size_t(kFirstRead));
    qint64 n = mSocket.read(mFirstRead.get(), kFirstRead);
    QByteArray out;
    if (n == kFirstRead) {
        // As a rule more waits: take what the system holds in one piece, up
        // to a bound per call so that a flood leaves room for other events.
        const qint64 waiting = qMax<qint64>(qMin(mSocket.bytesAvailable(), kMostPerRead - n), 0);
        out.reserve(n + waiting);
        out.append(mFirstRead.get(), n);
        if (waiting > 0) {
            out.resize(n + waiting);
            const qint64 more = mSocket.read(out.data() + n, waiting);
            out.truncate(n + qMax<qint64>(more, 0));
            n = more;
        }
    } else if (n > 0) {
        out = QByteArray(mFirstRead.get(), n);
    }
    // An unbuffered socket learns of the peer's close (or a failure) from a
    // read, and ends without a signal: say it here.
    if (n < 0 || !isOpen())
        endedByRead();
    return out;
}

qint64 TcpLinkPort::bytesWaiting() const
{
#ifdef Q_OS_UNIX
    int waiting = 0;
    if (isOpen() && ::ioctl(int(mSocket.socketDescriptor()), FIONREAD, &waiting) == 0)
        return waiting;
#endif
    return 0;
}

void TcpLinkPort::readable()
{
    emit readyRead();
    if (mEndPending) {
        mEndPending = false;
        emit stateChanged();
    }
}

void TcpLinkPort::endedByRead()
{
    mErrorText = mSocket.errorString();
    if (mEndPending)
        return;
    mEndPending = true;
    // Told at once after the read that found it; from elsewhere on the
    // next pass of the event loop.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!mEndPending)
                return;
            mEndPending = false;
            emit stateChanged();
        },
        Qt::QueuedConnection);
}

} // namespace veltrio
