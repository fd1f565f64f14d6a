/*
 * Stands in for a serial port or TCP connection in tests. Serial opens settle at once; TCP opens
 * settle on the event loop, so stateChanged comes later as in a real connect. Fields set by the
 * test decide success, refusal texts, failing writes and failing modem calls, and the lists record
 * each call.
 */
#include "links/fakelinkport.h"

#include <QTimer>

namespace veltrio {

FakeLinkPort::FakeLinkPort(Kind kind, QObject *parent)
    : LinkPort(parent), mKind(kind)
{
}

bool FakeLinkPort::open(const LinkTarget &target)
{
    opens.append(target);
    // Each open starts with no error, so an earlier refusal text does not outlive a later success.
    mOpen = false;
    mErrorText.clear();
    mErrorAdvice.clear();
    if (mKind == Kind::Serial) {
        mOpen = openable;
        if (!mOpen) {
            mErrorText = refusal;
            mErrorAdvice = refusalAdvice;
        }
        emit stateChanged();
        return mOpen;
    }
    // TCP: the connection comes up (or is refused) once events run.
    mConnecting = true;
    QTimer::singleShot(0, this, [this] {
        // The outcome is dropped if close or lose ended the attempt first; with openable true and
        // answers false the port stays connecting.
        if (!mConnecting || (openable && !answers))
            return;
        mConnecting = false;
        mOpen = openable;
        if (!mOpen)
            mErrorText = refusal;
        emit stateChanged();
    });
    // True even for a coming refusal, which arrives through stateChanged.
    return true;
}

void FakeLinkPort::close()
{
    ++closes;
    const bool was = mOpen || mConnecting;
    mOpen = false;
    mConnecting = false;
    mBreakOn = false;
    if (was)
        emit stateChanged();
}

bool FakeLinkPort::write(const QByteArray &data)
{
    if (!mOpen)
        return false;
    // With failWrites = 2 the next two writes on an open port fail and the third succeeds; writes
    // on a closed port leave the count alone.
    if (failWrites > 0) {
        --failWrites;
        return false;
    }
    written += data;
    writes.append(data);
    return true;
}

QByteArray FakeLinkPort::readAll()
{
    // A TCP port still hands over input after closing, so bytes fed before a close can be
    // collected.
    if (!mOpen && mKind == Kind::Serial)
        return QByteArray();
    return std::exchange(mInput, QByteArray());
}

bool FakeLinkPort::setHandshaking(Handshaking mode)
{
    if (!mOpen || failModemCalls)
        return false;
    handshakingCalls.append(mode);
    handshaking = mode;
    return true;
}

bool FakeLinkPort::setRts(bool on)
{
    if (!mOpen || failModemCalls)
        return false;
    rtsCalls.append(on);
    rts = on;
    return true;
}

bool FakeLinkPort::setBreak(bool on)
{
    if (!mOpen || failModemCalls)
        return false;
    breakCalls.append(on);
    mBreakOn = on;
    return true;
}

bool FakeLinkPort::discardOutput()
{
    if (!mOpen)
        return false;
    mOutputCount = 0;
    return true;
}

void FakeLinkPort::feed(const QByteArray &bytes)
{
    mInput += bytes;
    emit readyRead();
}

void FakeLinkPort::lose()
{
    mOpen = false;
    mConnecting = false;
    emit stateChanged();
}

void FakeLinkPort::setCts(bool on)
{
    if (mCts == on)
        return;
    mCts = on;
    emit ctsChanged();
}

} // namespace veltrio
