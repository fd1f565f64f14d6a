#pragma once

#include "base/waiter.h"

#include <functional>

namespace veltrio {

class Flag;
class TransactionLink;

/// The waits of a range test, each on the program's one wait primitive with
/// a deadline of its own (a negative one: none), each ended early by \a stop.
namespace rangewaits {

/// Lets the events that are pending run once.
void yieldOnce(const Flag &stop);

/// A pause of \a ms that keeps the window alive; false when stopped.
bool pause(int ms, const Flag &stop);

/// Until \a done (tested whenever bytes arrive on either link), the
/// deadline or a stop. While \a workLeft answers true after a test, \a done
/// is tested again at the next pass of the event loop, bytes or not: a test
/// that does its work in parts lets the window run between them.
Waiter::Result forData(TransactionLink &links, int deadlineMs, const Flag &stop,
                       const std::function<bool()> &done, const std::function<bool()> &workLeft = {});

/// Until \a done, tested every \a intervalMs (a modem line, the output
/// count: nothing signals them), the deadline or a stop.
Waiter::Result polling(int deadlineMs, const Flag &stop, const std::function<bool()> &done, int intervalMs = 1);

} // namespace rangewaits
} // namespace veltrio
