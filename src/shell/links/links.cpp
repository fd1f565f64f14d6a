/*
 * Holds the two links' settings, receive buffers and state texts behind a private object that
 * Links deletes itself. In this implementation opening and sending report failure, and the state
 * text stays "Closed", so isUsable() is false for both links. Link indexes are used unchecked and
 * must be 0 or 1.
 */
#include "shell/links/links.h"

namespace veltrio {

class Links::Private
{
public:
    LinkConfig config[2];
    QByteArray rx[2];
    // Both links start as "Closed"; no method here changes the text.
    QString state[2] = {QStringLiteral("Closed"), QStringLiteral("Closed")};
};

Links::Links(SharedState *, QObject *parent)
    : QObject(parent), d(new Private)
{
}

Links::~Links()
{
    // d is a raw owning pointer allocated in the constructor and freed only here.
    delete d;
}

LinkConfig &Links::config(int link) { return d->config[link]; }
bool Links::openLink(int) { return false; }
void Links::closeLink(int) {}
bool Links::sendTxData(int, const QByteArray &) { return false; }
void Links::setRtsLine(bool, int) {}
void Links::sendBreak(int, int) {}
QString Links::stateText(int link) const { return d->state[link]; }
// Only "Open" and "Connected" count as usable; "Unavailable" and "Closed" do not.
bool Links::isUsable(int link) const
{
    return d->state[link] == QLatin1String("Open") || d->state[link] == QLatin1String("Connected");
}
// Returns a reference, so callers read and trim the live buffer in place.
QByteArray &Links::rxBuffer(int link) { return d->rx[link]; }
void Links::clearRxBuffer(int link) { d->rx[link].clear(); }

} // namespace veltrio
