#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace veltrio {

class Links;
class SharedState;

/// Reports a line error of a link in the Range Test page while a test runs:
/// at the top of the link's receive pane Ping_Terminal(i) the time (when
/// "Packet Time Stamp" is ticked), the error text and the partly received
/// packet, in red; the range test's error count goes up by one; with "Break
/// on Error" selected the test stops. Received bytes go in as text, never as
/// markup.
class LineErrorReport : public QObject
{
    Q_OBJECT
public:
    LineErrorReport(Links *links, SharedState *state, QWidget *window);

    /// Hands over the range test's partial packet of a link (RxAccumulator),
    /// empties it and counts its bytes as throughput. Set by the range test;
    /// without it no partial packet is shown.
    std::function<QByteArray(int link)> takePartialPacket;
    /// Adds one to the range test's error count (Label_Errors shows it).
    /// Set by the range test; without it nothing is counted.
    std::function<void()> countError;

    void report(int link, const QString &message);

private:
    SharedState *mState;
    QPointer<QWidget> mWindow;
};

} // namespace veltrio
