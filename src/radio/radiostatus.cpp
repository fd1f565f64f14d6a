/*
 * Turns the status code and detail left in the shared state by a radio operation into the text the
 * user sees, shows it in an OK box and resets both. RadioOperationGuard raises the shared busy
 * flag for the lifetime of one operation, but only if it was down when the guard was made.
 */
#include "radio/radiostatus.h"

#include "base/messages.h"

namespace veltrio {

QString radioStatusMessage(RadioStatusCode code, const QString &detail)
{
    // For example, ReadFailed with an empty detail reads "Unable to Read Radio beginning at
    // address 0h."
    const QString d = detail.isEmpty() ? QStringLiteral("0") : detail;
    switch (code) {
    case RadioStatusCode::Success:
        return QStringLiteral("Success.");
    case RadioStatusCode::EnterCommandModeFailed:
        return QStringLiteral("Failed to Enter Command Mode.");
    case RadioStatusCode::ExitCommandModeFailed:
        return QStringLiteral("Failed to Exit Command Mode.");
    case RadioStatusCode::EepromCorrupt:
        return QStringLiteral("EEPROM corruption detected at addresses [hex]:") + QStringLiteral("\r\n") + d;
    case RadioStatusCode::ReadFailed:
        return QStringLiteral("Unable to Read Radio beginning at address ") + d + QStringLiteral("h.");
    case RadioStatusCode::WriteFailed:
        return QStringLiteral("Unable to Write to Radio beginning at address ") + d + QStringLiteral("h.");
    }
    // An empty text, which reportRadioStatus does not show.
    return QString();
}

void reportRadioStatus(SharedState *state, Messages *messages)
{
    const QString text = radioStatusMessage(state->radioStatus, state->radioStatusDetail);
    if (!text.isEmpty())
        messages->show(text, Messages::Buttons::Ok);
    // Cleared even when nothing was shown, so the next operation starts from Success.
    clearRadioStatus(state);
}

void clearRadioStatus(SharedState *state)
{
    state->radioStatus = RadioStatusCode::Success;
    state->radioStatusDetail.clear();
}

RadioOperationGuard::RadioOperationGuard(SharedState *state)
    : mState(state), mAcquired(!state->busy)
{
    if (mAcquired)
        mState->setBusy(true);
}

RadioOperationGuard::~RadioOperationGuard()
{
    if (mAcquired)
        mState->setBusy(false);
}

} // namespace veltrio
