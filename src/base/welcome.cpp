/*
 * Builds the three-line greeting: the user's name padded with blanks, then the line naming the
 * utility, then a prompt indented by 29 blanks.
 */
#include "base/welcome.h"

#include <cmath>

namespace veltrio {

QString welcomeMessage(const QString &user)
{
    // Leading blanks: (length + 58) / 2, rounded half to even.
    const int pad = int(std::nearbyint((user.size() + 58) / 2.0));
    // For a three-letter name, 61 / 2.0 is 30.5, which rounds to 30 blanks; the lines are joined
    // by CR LF.
    return QString(pad, QLatin1Char(' ')) + user + QLatin1Char(',') + QStringLiteral("\r\n")
         + QStringLiteral("Welcome to your Veltrio ") + QString::fromLatin1(kUtilityTitle)
         + QLatin1Char('.') + QStringLiteral("\r\n")
         + QString(29, QLatin1Char(' ')) + QStringLiteral("Please select a product.");
}

} // namespace veltrio
