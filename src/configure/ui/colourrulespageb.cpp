/*
 * Connects page B's addressing, mode and feature controls to the conflict-colour rules. The
 * constructor detaches the unit boxes, finds each control named in kBindings under the page,
 * records it under its rule and hooks its change to run(rule). run builds a fresh
 * PageBColourInputs through inputs(), which reads every bound control plus three generic row
 * boxes, passes it with the rule to pageBColours and hands the returned writes to the painter.
 * runFor maps a control name back to its rule, so a caller can replay a rule by name.
 */
#include "configure/ui/colourrulespageb.h"

#include "base/sharedstate.h"
#include "params/paramtable.h"

#include <QWidget>

namespace veltrio {

namespace {

/// The control of each handler, and where its value goes in the inputs.
struct Binding
{
    PageBRule rule;
    const char *control;
    int PageBColourInputs::*value; ///< a check box or list value; nullptr for the destination text
};

// runFor takes the first entry whose control name matches, and inputs() walks every entry. An
// entry with a null value member is read only when it is Destination, which is read as text.
const Binding kBindings[] = {
    {PageBRule::Destination, "QM6410_Dest_Addr_Box", nullptr},
    {PageBRule::AutoDest, "AutoDest7310_Check", &PageBColourInputs::autoDest},
    {PageBRule::Broadcast, "VQBroadcast_Check", &PageBColourInputs::broadcast},
    {PageBRule::Function, "Box_VQ_Function", &PageBColourInputs::function},
    {PageBRule::RfMode, "VQRFMode_Box", &PageBColourInputs::rfMode},
    {PageBRule::AutoConfig, "AutoConfig_Check", &PageBColourInputs::autoConfig},
    {PageBRule::Des, "DES_Check", &PageBColourInputs::des},
    {PageBRule::Modem, "ModemMode_Check", &PageBColourInputs::modem},
    {PageBRule::Rs485, "RS485Enable_Check", &PageBColourInputs::rs485},
    {PageBRule::Rts, "RTSEnabled_Check", &PageBColourInputs::rts},
    {PageBRule::FullDuplex, "FullDuplex_Check", &PageBColourInputs::fullDuplex},
    {PageBRule::Peer2Peer, "Peer2Peer_Check", nullptr}, // its value is not read
    {PageBRule::SyncChannel, "SyncChannel_Check", &PageBColourInputs::sync},
};

// Function and RfMode are read as the list's selected index. Every other bound member gets the
// check box value.
bool isList(PageBRule rule)
{
    return rule == PageBRule::Function || rule == PageBRule::RfMode;
}

} // namespace

// The page is the QObject parent, so the rules are deleted with the page.
PageBColourRules::PageBColourRules(QWidget *page, const ColourRulesContext &context)
    : QObject(page), mContext(context), mPainter(page)
{
    setObjectName(QStringLiteral("PageBColourRules"));
    // This runs before any handler is hooked, so no paint can reach the unit boxes before they
    // have palettes of their own.
    ColourPainter::detachUnitBoxes(page);
    for (const Binding &b : kBindings) {
        QWidget *w = page->findChild<QWidget *>(QString::fromLatin1(b.control));
        // A control the page lacks gets no handler and no mControls entry.
        if (!w)
            continue;
        mControls.insert(b.rule, w);
        const PageBRule rule = b.rule;
        rulecontrols::onChange(w, this, [this, rule] { run(rule); });
    }
    // A row box is stored even when the lookup finds nothing.
    for (int index : {kPageBSubHopAdjustRow, kPageBRfChannelRow, kPageBSyncToChannelRow})
        mRowBoxes.insert(index, page->findChild<QWidget *>(colourwrites::rowBox(index)));
}

RowReading PageBColourRules::row(int index) const
{
    RowReading r;
    r.text = rulecontrols::text(mRowBoxes.value(index));
    // Without a row table, the row is read as hex.
    r.format = mContext.table ? mContext.table->forIndex(index).format : RowHex;
    return r;
}

PageBColourInputs PageBColourRules::inputs() const
{
    PageBColourInputs in;
    // Without shared state, the product index is 0.
    in.product = mContext.shared ? mContext.shared->productIndex : 0;
    for (const Binding &b : kBindings) {
        const QWidget *w = mControls.value(b.rule);
        // Destination is tested before the null-value skip because its value member is nullptr.
        if (b.rule == PageBRule::Destination)
            in.destination = rulecontrols::text(w);
        else if (!b.value)
            continue;
        else if (isList(b.rule))
            in.*(b.value) = rulecontrols::listIndex(w);
        else
            in.*(b.value) = rulecontrols::checkValue(w);
    }
    in.subHopAdjust = row(kPageBSubHopAdjustRow);
    in.rfChannel = row(kPageBRfChannelRow);
    in.syncToChannel = row(kPageBSyncToChannelRow);
    return in;
}

void PageBColourRules::run(PageBRule rule)
{
    mPainter.apply(pageBColours(rule, inputs()));
}

void PageBColourRules::runFor(const QString &control)
{
    for (const Binding &b : kBindings) {
        // The first matching entry wins. An unknown name runs nothing.
        if (control == QLatin1String(b.control)) {
            run(b.rule);
            return;
        }
    }
}

PageBColourRules *attachPageBColourRules(QWidget *page, const ColourRulesContext &context)
{
    // A null page, or any page not named "ConfigurePageB", gets no rules, so the caller must check
    // for nullptr.
    if (!page || page->objectName() != QLatin1String("ConfigurePageB"))
        return nullptr;
    return new PageBColourRules(page, context);
}

} // namespace veltrio
