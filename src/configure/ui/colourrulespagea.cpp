/*
 * Binds each QM6430 page rule to one named control. The constructor finds the controls and hooks
 * each one's change signal to that rule. Every run first reads all bound controls afresh into
 * PageAColourInputs through a table of member pointers. It then hands them to pageAColours and
 * paints the result. A control absent from the page reads as 0, -1 or empty text.
 */
#include "configure/ui/colourrulespagea.h"

#include "base/sharedstate.h"

#include <QWidget>

namespace veltrio {

namespace {

/// The control of each handler, and where its value goes in the inputs.
struct Binding
{
    PageARule rule;
    const char *control;
    // Pointer to the int field of PageAColourInputs that receives this control's value.
    int PageAColourInputs::*value; ///< a check box or list value; nullptr for the destination text
};

// Each rule has one entry; Destination alone has no member and fills the destination text instead.
const Binding kBindings[] = {
    {PageARule::IntMode, "Int_Mode_Box", &PageAColourInputs::intMode},
    {PageARule::Function, "Function_Box", &PageAColourInputs::function},
    {PageARule::ReceiveMode, "Receive_Mode_Box", &PageAColourInputs::receiveMode},
    {PageARule::AutoDest, "AutoDest_Check", &PageAColourInputs::autoDest},
    {PageARule::Broadcast, "Broad_Check", &PageAColourInputs::broadcast},
    {PageARule::Destination, "Dest_Addr_Box", nullptr},
    {PageARule::ApiTimeout, "API_Timeout_Check", &PageAColourInputs::apiTimeout},
    {PageARule::AtCommand, "AT_Command_Check", &PageAColourInputs::atCommand},
    {PageARule::MixedMode, "Mixed_Mode_Check", &PageAColourInputs::mixedMode},
    {PageARule::SleepWalk, "Walk_Check", &PageAColourInputs::sleepWalk},
    {PageARule::Turbo, "Super_Check", &PageAColourInputs::turbo},
    {PageARule::ModemControl, "Modem_Check", &PageAColourInputs::modemControl},
    {PageARule::ReadSwitches, "RdSw_Check", &PageAColourInputs::readSwitches},
    {PageARule::InRange, "InRnge_Check", &PageAColourInputs::inRange},
    {PageARule::Rts, "RTS_Check", &PageAColourInputs::rts},
    {PageARule::Rts485, "RTS485_Check", &PageAColourInputs::rts485},
};

bool isList(PageARule rule)
{
    // These three rules read a list position; every other bound rule reads a check box value.
    return rule == PageARule::IntMode || rule == PageARule::Function || rule == PageARule::ReceiveMode;
}

} // namespace

PageAColourRules::PageAColourRules(QWidget *page, const ColourRulesContext &context)
    : QObject(page), mContext(context), mPainter(page)
{
    setObjectName(QStringLiteral("PageAColourRules"));
    ColourPainter::detachUnitBoxes(page);
    for (const Binding &b : kBindings) {
        QWidget *w = page->findChild<QWidget *>(QString::fromLatin1(b.control));
        // A control the page lacks gets no entry in mControls and no handler.
        if (!w)
            continue;
        mControls.insert(b.rule, w);
        const PageARule rule = b.rule;
        // The rule is captured by value; the handler belongs to this object, so it stops with it.
        rulecontrols::onChange(w, this, [this, rule] { run(rule); });
    }
}

PageAColourInputs PageAColourRules::inputs() const
{
    PageAColourInputs in;
    // Without shared state the product reads as 0.
    in.product = mContext.shared ? mContext.shared->productIndex : 0;
    for (const Binding &b : kBindings) {
        // An absent rule gives a null pointer, which the readers turn into 0, -1 or empty text.
        const QWidget *w = mControls.value(b.rule);
        if (!b.value)
            in.destination = rulecontrols::text(w);
        else if (isList(b.rule))
            in.*(b.value) = rulecontrols::listIndex(w);
        else
            in.*(b.value) = rulecontrols::checkValue(w);
    }
    return in;
}

void PageAColourRules::run(PageARule rule)
{
    mPainter.apply(pageAColours(rule, inputs()));
}

void PageAColourRules::runFor(const QString &control)
{
    for (const Binding &b : kBindings) {
        // The names are matched exactly; the first matching binding runs, and an unknown name does
        // nothing.
        if (control == QLatin1String(b.control)) {
            run(b.rule);
            return;
        }
    }
}

PageAColourRules *attachPageAColourRules(QWidget *page, const ColourRulesContext &context)
{
    // A null page or any other name gives nullptr; the rules object becomes a child of the page.
    if (!page || page->objectName() != QLatin1String("ConfigurePageA"))
        return nullptr;
    return new PageAColourRules(page, context);
}

} // namespace veltrio
