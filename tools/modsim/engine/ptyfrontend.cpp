/*
 * Serves a module on a pseudo-terminal. open() creates the master side, keeps the slave side open
 * in raw mode and sets up two notifiers on the master. Bytes the host writes arrive through the
 * read notifier and are emitted as received(). Replies are queued in a bounded backlog that the
 * write notifier drains whenever the terminal can take more.
 */
#include "engine/ptyfrontend.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace modsim {

PtyFrontend::PtyFrontend(QObject *parent)
    : Frontend(parent)
{
}

PtyFrontend::~PtyFrontend()
{
    // The notifiers go before the descriptors are closed, so neither still watches a closed
    // descriptor.
    mReadNotifier.reset();
    mWriteNotifier.reset();
    if (mSlave >= 0)
        ::close(mSlave);
    if (mMaster >= 0)
        ::close(mMaster);
}

bool PtyFrontend::open(QString *error)
{
    mMaster = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (mMaster < 0 || ::grantpt(mMaster) != 0 || ::unlockpt(mMaster) != 0) {
        *error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    const char *name = ::ptsname(mMaster);
    if (!name) {
        *error = QStringLiteral("pseudo-terminal has no name");
        return false;
    }
    mPath = QString::fromLocal8Bit(name);
    // Keeping this side open means the terminal stays usable when the host closes its own handle.
    mSlave = ::open(name, O_RDWR | O_NOCTTY);
    if (mSlave >= 0) {
        termios tio{};
        if (::tcgetattr(mSlave, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(mSlave, TCSANOW, &tio);
        }
    }
    ::fcntl(mMaster, F_SETFL, ::fcntl(mMaster, F_GETFL) | O_NONBLOCK);
    mReadNotifier = std::make_unique<QSocketNotifier>(mMaster, QSocketNotifier::Read);
    connect(mReadNotifier.get(), &QSocketNotifier::activated, this, &PtyFrontend::onReadable);
    mWriteNotifier = std::make_unique<QSocketNotifier>(mMaster, QSocketNotifier::Write);
    // Enabled only while bytes are pending; otherwise it would fire on every loop turn while the
    // terminal is writable.
    mWriteNotifier->setEnabled(false);
    connect(mWriteNotifier.get(), &QSocketNotifier::activated, this, &PtyFrontend::onWritable);
    return true;
}

void PtyFrontend::onReadable()
{
    char buf[4096];
    // Takes at most 4096 bytes per activation; an error or nothing read emits nothing, and the
    // notifier fires again if more is waiting.
    const ssize_t n = ::read(mMaster, buf, sizeof buf);
    if (n > 0)
        emit received(QByteArray(buf, int(n)));
}

void PtyFrontend::write(const QByteArray &bytes)
{
    // Nobody reading the terminal: keep a bounded backlog, newest bytes last.
    constexpr qsizetype kMaxPending = 1 << 20;
    mPending += bytes;
    // Drops the oldest bytes: with the limit of 1 MiB plus 10 bytes queued, the first 10 are
    // removed.
    if (mPending.size() > kMaxPending)
        mPending.remove(0, mPending.size() - kMaxPending);
    onWritable();
}

void PtyFrontend::onWritable()
{
    while (!mPending.isEmpty()) {
        const ssize_t n = ::write(mMaster, mPending.constData(), size_t(mPending.size()));
        // A full terminal makes write() fail or take nothing; the rest stays pending for the write
        // notifier.
        if (n <= 0)
            break;
        mPending.remove(0, int(n));
    }
    mWriteNotifier->setEnabled(!mPending.isEmpty());
}

QString PtyFrontend::announcement() const
{
    return QStringLiteral("pty %1").arg(mPath);
}

} // namespace modsim
