#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace veltrio {

class Links;
class StatusPanels;

/// Shows the state of both links in the window: the state labels Label7(i)
/// (with the reason of a failed open as tooltip), the panels of StatusBar1
/// (1-3 Port 1, 4-6 Port 2) and the Configure page port choices Option15,
/// which follow whether their link opened.
class LinkStatusView : public QObject
{
    Q_OBJECT
public:
    LinkStatusView(Links *links, StatusPanels *statusBar1, QWidget *window);

    /// Writes the link's label and panel texts from the link layer.
    void refresh(int link);
    /// A TCP link has no RTS or CTS: hides those panels and enables its
    /// state panel; a serial link shows them again.
    void setTransport(int link, bool tcp);
    /// Enables or disables the three panels of \a link.
    void setPanelsEnabled(int link, bool enabled);

private:
    void openResult(int link, bool open);

    Links *mLinks;
    StatusPanels *mBar;
    QPointer<QWidget> mWindow;
};

} // namespace veltrio
