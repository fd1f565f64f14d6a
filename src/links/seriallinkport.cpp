#include "links/seriallinkport.h"

#include "links/linktexts.h"

#include <QFile>
#include <QLoggingCategory>

#include <cerrno>
#include <vector>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <linux/serial.h>
#endif

namespace veltrio {

Q_LOGGING_CATEGORY(lcSerial, "veltrio.links.serial", QtWarningMsg)

namespace {

// Line event codes of the error counters, in the order readCounters fills them.
constexpr int kCounterEvents[5] = {LineEvent::Framing, LineEvent::Overrun, LineEvent::RxOverflow,
                                   LineEvent::Parity, LineEvent::Break};

QSerialPort::Parity parityOf(char letter)
{
    switch (letter) {
    case 'E': return QSerialPort::EvenParity;
    case 'O': return QSerialPort::OddParity;
    case 'M': return QSerialPort::MarkParity;
    case 'S': return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QSerialPort::StopBits stopBitsOf(float stop)
{
    if (stop == 1.5f)
        return QSerialPort::OneAndHalfStop;
    return stop == 2.0f ? QSerialPort::TwoStop : QSerialPort::OneStop;
}

} // namespace

SerialLinkPort::SerialLinkPort(QObject *parent)
    : LinkPort(parent)
{
    mPoll.setInterval(kPollMs);
    connect(&mPoll, &QTimer::timeout, this, &SerialLinkPort::poll);
    connect(&mPort, &QSerialPort::readyRead, this, &LinkPort::readyRead);
    connect(&mPort, &QSerialPort::errorOccurred, this, &SerialLinkPort::onError);
}

SerialLinkPort::~SerialLinkPort()
{
    close();
}

bool SerialLinkPort::open(const LinkTarget &target)
{
    close();
    mErrorText.clear();
    mErrorAdvice.clear();
    mPort.setPortName(target.device);
    mPort.setBaudRate(target.baud);
    mPort.setParity(parityOf(target.parity));
    mPort.setDataBits(QSerialPort::DataBits(target.dataBits));
    mPort.setStopBits(stopBitsOf(target.stopBits));
    mPort.setFlowControl(QSerialPort::NoFlowControl);
    mHandshaking = Handshaking::None;
    if (!mPort.open(QIODevice::ReadWrite)) {
        mErrorText = mPort.errorString();
        // Refused by the device's permissions (not a port in use, which
        // reads as a permission error too): say which group gives access.
        if (mPort.error() == QSerialPort::PermissionError && deviceAccessDenied(target.device))
            mErrorAdvice = linktexts::deviceAccessAdvice(target.device, deviceGroup(target.device));
        mPort.clearError();
        return false;
    }
    mBreakOn = false;
    mModemLines = true;
    mCounters = true;
    mLastCts = cts();
    if (!readCounters(mCounts))
        mCounters = false;
    if (mModemLines || mCounters)
        mPoll.start();
    emit stateChanged();
    return true;
}

void SerialLinkPort::close()
{
    mPoll.stop();
    if (!mPort.isOpen())
        return;
    closePort();
    mBreakOn = false;
    emit stateChanged();
}

void SerialLinkPort::closePort()
{
    // The port closes its descriptor first and removes its lock file after.
    // Where that descriptor is the last one open on the terminal (a
    // pseudo-terminal whose other end has gone), the system may give the
    // terminal's name to the next program that opens a terminal in between,
    // and that program finds our lock: "Permission error while locking the
    // device". A copy of the descriptor, held until the lock is gone, keeps
    // the name ours till then.
#ifdef Q_OS_UNIX
    const int held = ::fcntl(int(mPort.handle()), F_DUPFD_CLOEXEC, 0);
#endif
    mPort.close();
#ifdef Q_OS_UNIX
    if (held >= 0)
        ::close(held);
#endif
}

bool SerialLinkPort::write(const QByteArray &data)
{
    if (!mPort.isOpen())
        return false;
    return mPort.write(data) == data.size();
}

QByteArray SerialLinkPort::readAll()
{
    return mPort.isOpen() ? mPort.readAll() : QByteArray();
}

qint64 SerialLinkPort::bytesWaiting() const
{
    // Only counted: a read here, outside the port's own notification, would
    // leave that notification nothing to read, and the port takes an empty
    // read for an error.
    //
    // FIONREAD counts only the bytes in the terminal's line discipline, which
    // holds at most 4,095 of them. The kernel brings the rest up from its
    // receive buffers later, from a work queue: after a read has made room,
    // and after bytes come in, where under load that work runs late. Right
    // then the count reads 0 while thousands of bytes are still on their
    // way. A poll of the terminal that finds nothing to read first waits
    // for that work to finish (as every pass of the event loop does), so
    // asked after it the count is the system's answer. The poll reads
    // nothing and waits for no byte to come.
#ifdef Q_OS_UNIX
    if (!mPort.isOpen())
        return 0;
    const int fd = int(mPort.handle());
    pollfd ready{fd, POLLIN, 0};
    int polled;
    do {
        polled = ::poll(&ready, 1, 0);
    } while (polled < 0 && errno == EINTR);
    int waiting = 0;
    if (::ioctl(fd, FIONREAD, &waiting) == 0)
        return waiting;
#endif
    return 0;
}

bool SerialLinkPort::modemCallDone(bool ok)
{
    if (ok)
        return true;
    const QSerialPort::SerialPortError error = mPort.error();
    mPort.clearError();
    if (!mPort.isOpen())
        return false;
    switch (error) {
    case QSerialPort::ResourceError:
    case QSerialPort::NotOpenError:
    case QSerialPort::DeviceNotFoundError:
        return false;
    default:
        // The device has no such line (a pseudo-terminal): nothing to do.
        return true;
    }
}

bool SerialLinkPort::setHandshaking(Handshaking mode)
{
    if (!mPort.isOpen())
        return false;
    const QSerialPort::FlowControl flow = mode == Handshaking::None ? QSerialPort::NoFlowControl
        : mode == Handshaking::XonXoff                              ? QSerialPort::SoftwareControl
                                                                    : QSerialPort::HardwareControl;
    const bool ok = modemCallDone(mPort.setFlowControl(flow));
    if (ok)
        mHandshaking = mode;
    return ok;
}

bool SerialLinkPort::setRts(bool on)
{
    if (!mPort.isOpen())
        return false;
    // Under RTS/CTS handshaking the driver holds RTS itself.
    if (mHandshaking == Handshaking::RtsCts || mHandshaking == Handshaking::Both)
        return true;
    return modemCallDone(mPort.setRequestToSend(on));
}

bool SerialLinkPort::setBreak(bool on)
{
    if (!mPort.isOpen())
        return false;
    const bool ok = modemCallDone(mPort.setBreakEnabled(on));
    if (ok)
        mBreakOn = on;
    return ok;
}

bool SerialLinkPort::inputLine(QSerialPort::PinoutSignal line) const
{
    if (!mPort.isOpen() || !mModemLines)
        return false;
    auto *self = const_cast<SerialLinkPort *>(this);
    self->mPort.clearError(); // an older write error must not read as "no modem lines"
    const QSerialPort::PinoutSignals pins = self->mPort.pinoutSignals();
    if (self->mPort.error() != QSerialPort::NoError) {
        // A device without modem lines (a pseudo-terminal): stop asking.
        self->mPort.clearError();
        self->mModemLines = false;
        return false;
    }
    return pins.testFlag(line);
}

bool SerialLinkPort::cts() const
{
    return inputLine(QSerialPort::ClearToSendSignal);
}

bool SerialLinkPort::dsr() const
{
    return inputLine(QSerialPort::DataSetReadySignal);
}

qint64 SerialLinkPort::outputCount() const
{
    return mPort.isOpen() ? mPort.bytesToWrite() : 0;
}

bool SerialLinkPort::discardOutput()
{
    if (!mPort.isOpen())
        return false;
    return modemCallDone(mPort.clear(QSerialPort::Output));
}

void SerialLinkPort::onError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::NoError)
        return;
    qCDebug(lcSerial) << mPort.portName() << error << mPort.errorString();
    if (error == QSerialPort::ResourceError && mPort.isOpen()) {
        // The device went away: close it, so the next operation re-opens it.
        mErrorText = mPort.errorString();
        mPoll.stop();
        closePort();
        emit stateChanged();
    }
}

bool SerialLinkPort::readCounters(int counts[5]) const
{
#ifdef Q_OS_LINUX
    serial_icounter_struct icount{};
    if (!mPort.isOpen() || ::ioctl(mPort.handle(), TIOCGICOUNT, &icount) != 0)
        return false;
    counts[0] = icount.frame;
    counts[1] = icount.overrun;
    counts[2] = icount.buf_overrun;
    counts[3] = icount.parity;
    counts[4] = icount.brk;
    return true;
#else
    Q_UNUSED(counts);
    return false;
#endif
}

void SerialLinkPort::poll()
{
    if (!mPort.isOpen()) {
        mPoll.stop();
        return;
    }
    if (mModemLines) {
        const bool now = cts();
        if (mModemLines && now != mLastCts) {
            mLastCts = now;
            emit ctsChanged();
        }
    }
    if (mCounters) {
        int counts[5];
        if (!readCounters(counts)) {
            mCounters = false;
        } else {
            for (int k = 0; k < 5; ++k) {
                if (counts[k] != mCounts[k])
                    emit lineEvent(kCounterEvents[k]);
                mCounts[k] = counts[k];
            }
        }
    }
    if (!mModemLines && !mCounters)
        mPoll.stop();
}

bool deviceAccessDenied(const QString &device)
{
#ifdef Q_OS_UNIX
    // The effective identity decides, as it does for the open itself.
    const QByteArray path = QFile::encodeName(device);
    if (::faccessat(AT_FDCWD, path.constData(), R_OK | W_OK, AT_EACCESS) == 0)
        return false;
    return errno == EACCES || errno == EPERM;
#else
    Q_UNUSED(device);
    return false;
#endif
}

QString deviceGroup(const QString &device)
{
#ifdef Q_OS_UNIX
    struct stat info{};
    if (::stat(QFile::encodeName(device).constData(), &info) != 0)
        return QString();
    long size = ::sysconf(_SC_GETGR_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
    struct group entry{};
    struct group *found = nullptr;
    while (::getgrgid_r(info.st_gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE
           && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    return found ? QString::fromLocal8Bit(found->gr_name) : QString();
#else
    Q_UNUSED(device);
    return QString();
#endif
}

} // namespace veltrio
