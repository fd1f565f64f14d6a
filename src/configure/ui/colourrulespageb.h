#pragma once

#include "configure/colourrulesb.h"
#include "configure/ui/colourrulescontrols.h"
#include "configure/ui/colourrulespainter.h"

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

namespace veltrio {

/// The conflict colours of page B (QM7310, QM7380, QM6410, QM8150,
/// QM8110): the addressing, mode and feature controls run their rules
/// whenever their values change, by the user or by code (a decode, the
/// feature reset), and the colours are painted at once. The rules colour
/// nothing for the QM7380.
class PageBColourRules : public QObject
{
    Q_OBJECT
public:
    /// Watches the controls of \a page (found by name); lives as long as it.
    PageBColourRules(QWidget *page, const ColourRulesContext &context);

    /// Runs the handler of \a rule as a change of its control would.
    void run(PageBRule rule);
    /// Runs the handler of the control named \a control, if it has one.
    void runFor(const QString &control);

    /// What the rules read now.
    PageBColourInputs inputs() const;

private:
    RowReading row(int index) const;

    ColourRulesContext mContext;
    ColourPainter mPainter;
    QHash<PageBRule, QPointer<QWidget>> mControls;
    QHash<int, QPointer<QWidget>> mRowBoxes;
};

/// Attaches the colour rules to page B \a page ("ConfigurePageB"); nullptr
/// for any other widget.
PageBColourRules *attachPageBColourRules(QWidget *page, const ColourRulesContext &context);

} // namespace veltrio
