/*
 * Fits the window to the product in the shared state. It shows the Configure tab of the product's
 * page family and hides the other two. It applies the control and row visibility, help ids,
 * captions and row moves from the product layout tables, and greys or restores the AT-command
 * check caption. It can reload the test-page files. Every path, including the one with no product,
 * ends in commonTail, which sets the watchdog interval, the caption and the lab-only baud item.
 */
#include "app/ui/productlayout.h"

#include "base/messages.h"
#include "base/products.h"
#include "base/sharedstate.h"
#include "base/timers.h"
#include "base/utilities.h"
#include "base/welcome.h"
#include "params/helpids.h"
#include "params/productlayoutplan.h"
#include "params/ui/configurepage.h"
#include "testpages/testpagesservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTabWidget>

namespace veltrio {

namespace {

// Tab index of PC Settings, which is selected when no product is chosen.
constexpr int kPcSettingsTab = 6;

// A ShownState names either one control by object name or a whole row. A named control takes
// precedence, and a name that is not found is ignored without falling back to the row.
void setShown(ConfigurePage *page, const ShownState &s)
{
    if (s.control) {
        if (QWidget *w = page->findChild<QWidget *>(QString::fromLatin1(s.control)))
            w->setVisible(s.shown);
        return;
    }
    for (QWidget *w : page->row(s.row).widgets())
        w->setVisible(s.shown);
}

} // namespace

void ProductLayout::configureProductGui(const QString &commIniPath, const QString &pingFilePath, bool loadTestFiles)
{
    const int product = mParts.state->productIndex;
    const ProductInfo *info = productInfo(product);
    QWidget *atCheck = mParts.window->findChild<QWidget *>(QStringLiteral("Check_Array_1"));

    if (!info) {
        // No product yet: PC Settings and a greeting. PC Settings is
        // selected before the Configure tabs go, so that hiding the tab on
        // show does not pass through another tab first.
        mParts.tabs->setCurrentIndex(kPcSettingsTab);
        showTabs({{2, false}, {0, false}});
        // The injected userName callback, when set, replaces the login name in the greeting.
        mParts.messages->show(welcomeMessage(mParts.userName ? mParts.userName() : userName()));
        commonTail();
        return;
    }

    // Each family hides the other two Configure tabs before showing its own, in the listed order.
    switch (info->family) {
    case PageFamily::A:
        showTabs({{1, false}, {2, false}, {0, true}});
        setCheckCaptionGrey(atCheck, false);
        break;
    case PageFamily::C:
        showTabs({{0, false}, {1, false}, {2, true}});
        setCheckCaptionGrey(atCheck, true);
        break;
    case PageFamily::B:
        showTabs({{2, false}, {0, false}, {1, true}});
        // Help ids are only assigned for family B.
        setWhatsThisIds();
        setCheckCaptionGrey(atCheck, false);
        break;
    case PageFamily::None:
        break;
    }
    // Also runs for PageFamily::None, using that product's familyTab.
    applyExtras(product);
    if (mParts.testPages && loadTestFiles) {
        mParts.testPages->loadCommandSetFile(commIniPath, false);
        mParts.testPages->loadPingFile(pingFilePath, false);
    }
    // Runs after applyExtras, so page B's own visibility entries win where both name the same
    // control or row.
    if (info->family == PageFamily::B)
        layOutPageB(product);
    commonTail();
}

void ProductLayout::showTabs(std::initializer_list<std::pair<int, bool>> order)
{
    for (const auto &[tab, shown] : order)
        mParts.tabs->setTabVisible(tab, shown);
}

void ProductLayout::setWhatsThisIds()
{
    ConfigurePage *page = mParts.pages[1];
    // The help set chosen depends only on whether the product is QM6410.
    for (const HelpIdEntry &e : pageBHelpSet(mParts.state->productIndex == QM6410)) {
        if (e.target == HelpIdEntry::Control)
            ConfigurePage::setHelpId(page->findChild<QWidget *>(QString::fromLatin1(e.control)), e.id);
        else
            for (QWidget *w : page->row(e.rowIndex).widgets())
                ConfigurePage::setHelpId(w, e.id);
    }
}

void ProductLayout::setCheckCaptionGrey(QWidget *check, bool grey)
{
    if (!check)
        return;
    // The colours come from the application palette rather than the check's current palette, so
    // the result never depends on an earlier call. Using the disabled text colour gives a greyed
    // look while the control stays usable.
    const QPalette app = QApplication::palette();
    const QColor colour = grey ? app.color(QPalette::Disabled, QPalette::WindowText)
                               : app.color(QPalette::ButtonText);
    QPalette p = check->palette();
    p.setColor(QPalette::WindowText, colour);
    p.setColor(QPalette::ButtonText, colour);
    check->setPalette(p);
}

void ProductLayout::applyExtras(int product)
{
    const ProductInfo *info = productInfo(product);
    // familyTab indexes pages directly, so it must lie between 0 and 2.
    ConfigurePage *page = mParts.pages[info->familyTab];
    for (const ShownState &s : labExtras(product, mParts.state->labBuildMode, mParts.state->customerModeFlag))
        setShown(page, s);
}

void ProductLayout::layOutPageB(int product)
{
    const std::optional<PageBVariant> variant = pageBVariant(product);
    // A product with no page B variant keeps the layout already set on page B.
    if (!variant)
        return;
    ConfigurePage *page = mParts.pages[1];
    for (const ShownState &s : pageBShown(*variant))
        setShown(page, s);
    for (const CaptionTip &c : pageBCaptions(*variant)) {
        if (auto *box = page->findChild<QAbstractButton *>(QString::fromLatin1(c.control))) {
            box->setText(QString::fromLatin1(c.caption));
            box->setToolTip(QString::fromLatin1(c.toolTip));
        }
    }
    // Row moves come last, after visibility and captions.
    for (const RowMove &m : pageBRowMoves(*variant))
        page->moveRow(m.row, m.anchorRow, m.offset);
}

void ProductLayout::commonTail()
{
    // The watchdog interval follows the rate of port 0 only, and is skipped while that list shows
    // nothing.
    if (mParts.timers && mParts.baudLists[0] && !mParts.baudLists[0]->currentText().isEmpty())
        mParts.timers->applyWatchdogInterval(mParts.baudLists[0]->currentText());
    // While no product is chosen the caption is the suffix alone, whatever
    // the list happens to show.
    const bool chosen = productInfo(mParts.state->productIndex) != nullptr;
    const QString productText = chosen && mParts.productList ? mParts.productList->currentText() : QString();
    mParts.window->setWindowTitle(productText + QStringLiteral(" Configuration/Test Utility"));
    for (QComboBox *list : mParts.baudLists) {
        if (list)
            updateBaudList(list);
    }
}

// findText keeps repeated runs from adding the lab item twice. When the list has fewer than 13
// items, insertItem at 12 appends the item instead.
void ProductLayout::updateBaudList(QComboBox *list)
{
    const QString item = QString::fromLatin1(kLabBaudItem);
    const int at = list->findText(item);
    if (mParts.state->labBuildMode) {
        if (at < 0)
            list->insertItem(12, item);
        return;
    }
    if (at < 0)
        return;
    // Without the lab build the item goes; a list that had it selected
    // falls back to the highest rate left.
    if (list->currentIndex() == at) {
        // For example, when the lab item is selected and removed, "115200" is selected if it
        // exists, otherwise the first item. The new choice is made before removal, so the list
        // never points at the removed item.
        const int fallback = list->findText(QStringLiteral("115200"));
        list->setCurrentIndex(fallback >= 0 ? fallback : 0);
    }
    list->removeItem(at);
}

} // namespace veltrio
