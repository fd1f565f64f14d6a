#include "gateway/gatewaytexts.h"

namespace veltrio::gatewaytexts {

QString socketNotOpened(const QString &reason)
{
    QString text = QStringLiteral("Unable to open the gateway discovery socket.");
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    return text;
}

QString searchFailed(int code, const QString &reason)
{
    QString text = QStringLiteral("Error scanning ADDP devices (Error code:%1)").arg(code);
    if (!reason.isEmpty())
        text += QStringLiteral("\r\n") + reason;
    return text;
}

QString saveFailed(const QString &gatewayAnswer)
{
    QString text = QStringLiteral("Failed to communicate with Lanquay.\r\n"
                                  "Make sure IP Address, Subnet Mask and Gateway Address are all within a valid "
                                  "network scope.");
    if (!gatewayAnswer.isEmpty())
        text += QStringLiteral("\r\nThe Lanquay answered: ") + gatewayAnswer;
    return text;
}

} // namespace veltrio::gatewaytexts
