#pragma once

#include <functional>

namespace veltrio {

class RangeSession;

/// The set-up of a QM6430 range test in API mode (ReadApiPortMacs): for
/// Port 1, and for Port 2 when it can carry bytes, reset the module (AA),
/// make sure it answers in API mode (80), read its EEPROM (86/87) for its
/// own address (bytes 28h to 2Dh), and send to every module (FF x 6) until
/// a module is heard from.
///
/// Each wait has the radio exchange deadline of its own. The EEPROM reply
/// goes into the receiver's own buffer for the port, never into the working
/// image.
class ApiPingSetup
{
public:
    static constexpr int kDeadlineMs = 2000;

    explicit ApiPingSetup(RangeSession &session) : mSession(session) {}

    /// One round. True when the last step it ran got its reply in time;
    /// false on a time-out or a stop.
    bool run();

    /// Rounds until one succeeds or a stop is requested.
    void runUntilDone();

private:
    bool awaitFrames(int port, const std::function<bool()> &seen);

    RangeSession &mSession;
};

} // namespace veltrio
