#pragma once

#include "configure/colourrulesa.h"
#include "configure/ui/colourrulescontrols.h"
#include "configure/ui/colourrulespainter.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace veltrio {

/// The conflict colours of the QM6430 page: each control whose value a rule
/// depends on runs its rule whenever its value changes, by the user or by
/// code (a decode), and the rule's colours are painted at once. The rules
/// keep no state: what a page shows after a decode follows the order in
/// which the decode set the controls.
class PageAColourRules : public QObject
{
    Q_OBJECT
public:
    /// Watches the controls of \a page (found by name); lives as long as it.
    PageAColourRules(QWidget *page, const ColourRulesContext &context);

    /// Runs the handler of \a rule as a change of its control would.
    void run(PageARule rule);
    /// Runs the handler of the control named \a control, if it has one.
    void runFor(const QString &control);

    /// What the rules read now.
    PageAColourInputs inputs() const;

private:
    ColourRulesContext mContext;
    ColourPainter mPainter;
    QHash<PageARule, QPointer<QWidget>> mControls;
};

/// Attaches the colour rules to the QM6430 page \a page ("ConfigurePageA");
/// nullptr for any other widget.
PageAColourRules *attachPageAColourRules(QWidget *page, const ColourRulesContext &context);

} // namespace veltrio
