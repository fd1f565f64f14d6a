#pragma once

#include "links/linkport.h"

#include <QString>

#include <optional>

namespace veltrio {

struct LinkConfig;
struct PortSettingsRecord;

namespace linktexts {

inline constexpr const char *kPortNotOpen = "Port not open.  Check the PC Settings page.";
inline constexpr const char *kTcpUnableToOpen =
    "Unable to open port.  Check to see that no other programs are using the port.";
inline constexpr const char *kDcbError = "DCB error";
inline constexpr const char *kOctetRange = "Value must be between 0 and 255.";
inline constexpr const char *kPortNumberRange = "Select a value between 0 and 65,535.";
inline constexpr const char *kNoComPorts = "Can't find COM Ports in Registry.";
inline constexpr const char *kGatewaySearchMissing =
    "The gateway search is not available in this build.";

/// "Found 2 serial ports and updated drop-down lists."
QString foundSerialPorts(int count);
/// "Found 3 Lanquay devices and updated drop-down lists."
QString foundGateways(int count);

/// "Port1: Open", "Port2: Closed" ... for link 0 or 1 and a state text.
QString statePanel(int link, const QString &state);
/// "RTS Port1: Low" for a raised RTS, "RTS Port1: High" for a dropped one.
QString rtsPanel(int link, bool raised);
/// "CTS Port1: Low" for an asserted CTS, "CTS Port1: High" otherwise.
QString ctsPanel(int link, bool asserted);
/// The state panel before any link operation ("Port1: Unavailable", "Port 2: Unavailable").
QString initialStatePanel(int link);

/// The message of a line error event, or nothing for other events.
std::optional<QString> lineErrorMessage(int code);

/// "9600,N,8,1": baud, parity letter, data bits and stop bits.
QString settingsString(const PortSettingsRecord &settings);

/// The serial part of a link target from the PC Settings values; nothing
/// (and the reason) when a value is not one a serial port takes.
std::optional<LinkTarget> serialTarget(const PortSettingsRecord &settings, QString *reason);
/// The gateway address and port from the octet and port texts: each octet a
/// decimal number 0..255 (leading zeros are decimal), the port 1..65535.
std::optional<LinkTarget> tcpTarget(const LinkConfig &config, QString *reason);

/// What to do about a serial device the user may not open: join the
/// device's \a group (and log in again), or ask for access when the device
/// has no group to join (\a group empty or "root").
QString deviceAccessAdvice(const QString &device, const QString &group);
/// The activity text of a serial link that did not open for want of access:
/// "Port 1: " with the system's reason and the advice.
QString accessRefusedActivity(int link, const QString &reason, const QString &advice);

/// An error count written as "###,##0": 1,000 for a thousand.
QString formatCount(qint64 count);
/// The number shown by formatCount (separators ignored); 0 for other text.
qint64 parseCount(const QString &text);

} // namespace linktexts
} // namespace veltrio
