#pragma once

#include "base/waiter.h"

#include <QDeadlineTimer>

#include <functional>

namespace veltrio {

class ApiFrameReceiver;
class Flag;
class TransactionLink;

/// The waits of a range test, each on the program's one wait primitive with
/// a deadline of its own (a negative one: none), each ended early by \a stop.
namespace rangewaits {

/// Lets the events that are pending run once.
void yieldOnce(const Flag &stop);

/// A pause of \a ms that keeps the window alive; false when stopped.
bool pause(int ms, const Flag &stop);

/// The most a deadline's let-in takes, looked at between its passes: no
/// pass starts once kLetInMs have gone by since the let-in began, or once
/// kLetInBytes have come in since it. The pass under way ends first; it
/// brings one read of the link (a terminal's 4,095 bytes at most, a
/// socket's all the system holds for it).
constexpr int kLetInMs = 250;
constexpr qint64 kLetInBytes = qint64(1) << 20;

/// A clock in milliseconds, from any origin.
using Clock = std::function<qint64()>;

/// When a wait's deadline has come on \a port: lets the link's own receive
/// event bring in every byte the system holds for it (they came before the
/// deadline, while the window was busy). A terminal hands its bytes over at
/// most 4,095 at a time, each after the last was read, so it takes as many
/// passes as that needs: it ends at the first pass that finds nothing
/// waiting, or at the limits above, measured by \a clock (by default the
/// system's monotonic clock). Bytes that come while it runs cannot be told
/// from those that came before the deadline: they are let in too. False
/// once a stop is requested.
bool letWaitingBytesIn(TransactionLink &links, int port, const Flag &stop, const Clock &clock = {});

/// When a wait's deadline has come on \a port: lets the bytes waiting in
/// (letWaitingBytesIn()), then has \a frames take the frames behind heads
/// still incomplete (noise by then). False, with nothing taken, once a stop
/// is requested.
bool takeFramesAtDeadline(TransactionLink &links, ApiFrameReceiver &frames, int port, const Flag &stop);

/// Until \a done (tested whenever bytes arrive on either link), the
/// deadline or a stop.
Waiter::Result forData(TransactionLink &links, int deadlineMs, const Flag &stop, const std::function<bool()> &done);

/// Until \a done (tested whenever bytes arrive on \a port or a silence
/// there ends, after \a frames has taken the frames in), the deadline or a
/// stop. When the deadline comes first, the bytes the system held for the
/// port by then are let in, and the frames behind heads that are still
/// incomplete are taken too (they are noise by then) before \a done
/// decides.
Waiter::Result forFrames(TransactionLink &links, ApiFrameReceiver &frames, int port, int deadlineMs,
                         const Flag &stop, const std::function<bool()> &done);

/// How long the one slice of a scan in a pass of the event loop may hold
/// the window.
constexpr int kScanSliceMs = 10;

/// A scan of arriving bytes that does its work in slices.
struct Scan
{
    /// Takes the bytes that arrived into the text under scan (an arrival).
    std::function<void()> take;
    /// Looks through the text taken for at most one slice, to the time
    /// given; true once it found what it looks for.
    std::function<bool(QDeadlineTimer until)> slice;
    /// The text taken holds work that no slice has done yet.
    std::function<bool()> workLeft;
    /// Takes what the deadline settles (the frames behind heads that are
    /// noise by then) into the text under scan; may be empty.
    std::function<void()> atDeadline;
    /// A receiver whose silences also wake the wait (API mode), or none.
    const ApiFrameReceiver *frames = nullptr;
};

/// Until \a scan finds what it looks for, the deadline or a stop. Bytes are
/// taken whenever they arrive; at most one slice runs in each pass of the
/// event loop, so many arrivals in one pass hold the window no longer than
/// one. When the deadline passes, what it settles is taken; with work left,
/// the bytes taken by then are looked through to the end, slice by slice, before the wait gives
/// Expired (Done when they hold it); bytes that arrive after the deadline
/// are not taken. A stop ends it at once.
Waiter::Result forScan(TransactionLink &links, int deadlineMs, const Flag &stop, const Scan &scan);

/// Until \a done, tested every \a intervalMs (a modem line, the output
/// count: nothing signals them), the deadline or a stop.
Waiter::Result polling(int deadlineMs, const Flag &stop, const std::function<bool()> &done, int intervalMs = 1);

} // namespace rangewaits
} // namespace veltrio
