/*
 * Holds what the parts of a range test share and keeps its per-port received text and result
 * labels in step. Each port's accumulator lives in the frame receiver's state and pairs with one
 * scanner. The labels are redrawn from the run and error counts. Ports are folded with "& 1", so
 * any int picks port 0 or 1.
 */
#include "testpages/rangesession.h"

#include "base/sharedstate.h"
#include "links/linktexts.h"
#include "testpages/rangestats.h"
#include "testpages/rangetestview.h"

namespace veltrio {

RangeSession::RangeSession(SharedState &state, TransactionLink &links, RangeTestView &view, Messages &messages,
                           RangeClock &clock)
    : state(state), links(links), view(view), messages(messages), clock(clock), receiver(&links, &api)
{
}

int RangeSession::product() const
{
    return state.productIndex;
}

bool RangeSession::stopRequested() const
{
    return state.stopRequested.isOn();
}

void RangeSession::clearAccumulator(int port)
{
    accumulator(port).clear();
    // The text and its scanner are emptied together, so the next comparison starts from nothing on
    // both.
    scanner[port & 1].reset();
}

QByteArray RangeSession::takePartialPacket(int port)
{
    // A copy is taken first, since accumulator returns a reference that clearAccumulator then
    // empties.
    const QByteArray partial = accumulator(port);
    throughputBytes += partial.size();
    clearAccumulator(port);
    return partial;
}

void RangeSession::countError()
{
    ++errors;
    view.setStatistic(RangeTestView::Statistic::Errors, linktexts::formatCount(errors));
}

void RangeSession::showCounts()
{
    view.setStatistic(RangeTestView::Statistic::Runs, linktexts::formatCount(runs));
    view.setStatistic(RangeTestView::Statistic::Errors, linktexts::formatCount(errors));
    // Both helpers give neutral results while runs is 0 ("100%" and width 0), so this can run
    // before the first pass.
    view.setStatistic(RangeTestView::Statistic::PercentGood, rangestats::percentageGood(errors, runs));
    const int width = rangestats::errorBarWidth(errors, runs, view.errorBarRange());
    view.setErrorBarWidth(width);
}

} // namespace veltrio
