#pragma once

#include "base/sharedstate.h"

#include <QString>

namespace veltrio {

class Messages;

/// The message for a radio status code and its detail, as ReportRadioStatus
/// shows it; an empty text for a code outside 0..5. An empty detail reads "0".
QString radioStatusMessage(RadioStatusCode code, const QString &detail);

/// Shows the message of the current RadioStatus (OK box, the program's title)
/// and resets the code and the detail.
void reportRadioStatus(SharedState *state, Messages *messages);

/// Sets RadioStatus to 0 and the detail to "".
void clearRadioStatus(SharedState *state);

/// Marks one radio operation (read, write, production tool) as running: a
/// second one is refused while it lasts.
class RadioOperationGuard
{
public:
    explicit RadioOperationGuard(SharedState *state);
    ~RadioOperationGuard();
    RadioOperationGuard(const RadioOperationGuard &) = delete;
    RadioOperationGuard &operator=(const RadioOperationGuard &) = delete;

    /// False when another radio operation was already running.
    bool acquired() const { return mAcquired; }

private:
    SharedState *mState;
    bool mAcquired;
};

} // namespace veltrio
