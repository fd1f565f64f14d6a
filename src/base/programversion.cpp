/*
 * Builds the version strings and the about-box text from version numbers supplied at build time,
 * each falling back to 0 when the build defines none.
 */
#include "base/programversion.h"

#include <QStringList>

#ifndef VELTRIO_VERSION_MAJOR
#define VELTRIO_VERSION_MAJOR 0
#endif
#ifndef VELTRIO_VERSION_MINOR
#define VELTRIO_VERSION_MINOR 0
#endif
#ifndef VELTRIO_VERSION_REVISION
#define VELTRIO_VERSION_REVISION 0
#endif

namespace veltrio {

ProgramVersion programVersion()
{
    return {VELTRIO_VERSION_MAJOR, VELTRIO_VERSION_MINOR, VELTRIO_VERSION_REVISION};
}

QString versionLine(const ProgramVersion &version)
{
    // The minor number is padded to two digits, so major 3 and minor 7 read "Version: 3.07".
    return QStringLiteral("Version: %1.%2").arg(version.major).arg(version.minor, 2, 10, QLatin1Char('0'));
}

QString revisionLine(const ProgramVersion &version)
{
    return QStringLiteral("Revision: %1").arg(version.revision);
}

QString aboutText(const ProgramVersion &version)
{
    const QStringList lines = {
        QStringLiteral("4180 Quarry Ridge Road"),
        QStringLiteral("Halvern, OR 97301"),
        QStringLiteral("(503) 555-0147"),
        QStringLiteral("Fax: (503) 555-0148"),
        QStringLiteral("www.veltrio.example"),
        QStringLiteral("email: support@veltrio.example"),
        versionLine(version),
        revisionLine(version),
    };
    // Lines are joined with CR LF on every platform.
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace veltrio
