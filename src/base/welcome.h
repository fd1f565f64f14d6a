#pragma once

#include <QString>

namespace veltrio {

/// The words after "Welcome to your Veltrio" in the greeting.
inline constexpr const char *kUtilityTitle = "OEM Configuration/Test Utility";

/// The three-line greeting shown while no product is chosen, for \a user.
QString welcomeMessage(const QString &user);

} // namespace veltrio
