#pragma once

#include <QLoggingCategory>

namespace veltrio {

/// The gateway network setup's log ("veltrio.gateway"), quiet by default.
/// Passwords never go into it.
Q_DECLARE_LOGGING_CATEGORY(lcGateway)

} // namespace veltrio
