#pragma once

#include <QString>

namespace veltrio {

/// The program's own version numbers.
struct ProgramVersion
{
    int major = 0;
    int minor = 0;
    int revision = 0;
};

/// The version this program was built as.
ProgramVersion programVersion();

/// "Version: " with the major version, "." and the minor version written
/// with at least two digits ("Version: 3.04", "Version: 3.12").
QString versionLine(const ProgramVersion &version);
/// "Revision: " with the revision number.
QString revisionLine(const ProgramVersion &version);

/// The contact and version lines of the About box, joined by CR LF (the
/// last line has none).
QString aboutText(const ProgramVersion &version);

/// The maker's company name the About box shows.
inline constexpr const char *kMakerName = "Veltrio Zevezovu, Inc.";

} // namespace veltrio
