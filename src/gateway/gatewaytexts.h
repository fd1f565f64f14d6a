#pragma once

#include "base/writtenvalue.h"
#include "gateway/gatewayrecord.h"

#include <QString>

namespace veltrio::gatewaytexts {

/// Title of the discovery client's own failure messages.
inline constexpr const char *kDiscoveryTitle = "Lanquay Discovery";
inline constexpr const char *kNoDevices = "No devices found";
inline constexpr const char *kAddressNotFound = "Lanquay IP Address not found.  Use Find Ports to locate Lanquays";
inline constexpr const char *kNoHandle =
    "Failed to get handle for Lanquay port. Shut down program, cycle power to Lanquay and try again.";
inline constexpr const char *kRebootTimeout = "Timeout rebooting Lanquay. Perform manual reboot by cycling power.";
inline constexpr const char *kUpdated = "Lanquay successfully updated and rebooted.";
inline constexpr const char *kNoAdapters = "No network adapters found.";
inline constexpr const char *kDialogTitle = "Configure Lanquay Settings";

/// "Unable to open the gateway discovery socket." and the system's reason.
QString socketNotOpened(const QString &reason);
/// "Error scanning ADDP devices (Error code:-2)" and, on a line of its own,
/// the system's reason when there is one.
QString searchFailed(int code, const QString &reason);
/// The failure of a set: "Failed to communicate with Lanquay." CR LF "Make
/// sure ..." and, when the gateway said why, a line with its answer.
QString saveFailed(const QString &gatewayAnswer);
/// A password setting that is not used: \a reason says what is wrong with
/// the line of \a key in \a section of \a file, and \a fix what to do about
/// the way the password is written (nothing where the reason says it).
QString passwordUnusable(const QString &key, const QString &section, const QString &file, const QString &reason,
                         WrittenValue::Fix fix = WrittenValue::Fix::None);
/// A restart the gateway refused: the new settings are not in effect, and
/// a line with its answer when it gave one.
QString rebootRefused(const QString &gatewayAnswer);
/// A gateway that answered after its restart with other settings than
/// those written: its addresses and DHCP state as it reported them.
QString settingsNotApplied(const GatewayRecord &reported);

} // namespace veltrio::gatewaytexts
