/*
 * Keeps the window in step with the link layer: it follows three link-layer signals, and the
 * constructor paints links 0 and 1 once, since the signals come only on change. Each link owns
 * three consecutive status-bar panels starting at link * 3 + 1. The window is held weakly; the
 * status bar is used without a check.
 */
#include "links/ui/linkstatusview.h"

#include "base/ui/statuspanels.h"
#include "links/links.h"

#include <QLabel>
#include <QWidget>

namespace veltrio {

LinkStatusView::LinkStatusView(Links *links, StatusPanels *statusBar1, QWidget *window)
    : QObject(window), mLinks(links), mBar(statusBar1), mWindow(window)
{
    connect(mLinks, &Links::stateChanged, this, &LinkStatusView::refresh);
    connect(mLinks, &Links::panelsEnabledChanged, this, &LinkStatusView::setPanelsEnabled);
    connect(mLinks, &Links::openLinkResult, this, &LinkStatusView::openResult);
    refresh(0);
    refresh(1);
}

void LinkStatusView::refresh(int link)
{
    const LinkStatus &s = mLinks->status(link);
    // Example: link 1 gives first = 4, so panels 4, 5 and 6 hold state, RTS and CTS.
    const int first = link * 3 + 1;
    mBar->setPanelText(first, s.statePanel);
    mBar->setPanelText(first + 1, s.rtsPanel);
    mBar->setPanelText(first + 2, s.ctsPanel);
    // The status bar is already written; only the label and the tooltip need the window.
    if (!mWindow)
        return;
    // A link whose label is not found is skipped without error.
    if (auto *label = mWindow->findChild<QLabel *>(QStringLiteral("Label7_%1").arg(link))) {
        label->setText(s.label);
        label->setToolTip(s.reason);
    }
    if (QLabel *panel = mBar->panel(first))
        panel->setToolTip(s.reason);
}

void LinkStatusView::setTransport(int link, bool tcp)
{
    const int first = link * 3 + 1;
    if (tcp) {
        // Only the TCP branch touches the state panel's enabled state; the serial branch leaves it
        // as it was.
        mBar->panel(first)->setEnabled(true);
        mBar->panel(first + 1)->hide();
        mBar->panel(first + 2)->hide();
    } else {
        mBar->panel(first + 1)->show();
        mBar->panel(first + 2)->show();
    }
}

void LinkStatusView::setPanelsEnabled(int link, bool enabled)
{
    const int first = link * 3 + 1;
    // Exactly the three panels first, first + 1, first + 2.
    for (int p = first; p < first + 3; ++p)
        mBar->panel(p)->setEnabled(enabled);
}

void LinkStatusView::openResult(int link, bool open)
{
    if (!mWindow)
        return;
    // Link i owns the port choices i, i + 2, i + 6 and i + 8 of the Configure pages.
    for (int offset : {0, 2, 6, 8}) {
        // Example: link 1 enables or disables Option15_1, Option15_3, Option15_7 and Option15_9;
        // missing controls are skipped.
        if (auto *w = mWindow->findChild<QWidget *>(QStringLiteral("Option15_%1").arg(link + offset)))
            w->setEnabled(open);
    }
}

} // namespace veltrio
