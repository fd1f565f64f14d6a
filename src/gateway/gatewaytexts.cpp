/*
 * Composes the gateway setup's message texts. Lines are joined with "\r\n", and the reason or the
 * gateway's answer is added on a new line only when it is not empty. passwordUnusable appends one
 * hint sentence, chosen by the Fix value.
 */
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
    // The code is shown as given, so -3 reads "(Error code:-3)".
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

QString passwordUnusable(const QString &key, const QString &section, const QString &file, const QString &reason,
                         WrittenValue::Fix fix)
{
    // The multi-argument arg fills %1 to %4 in one pass, so a "%" inside the file name or the
    // reason is not substituted again.
    QString text = QStringLiteral("The setting \"%1\" in section \"%2\" of %3 cannot be used as it is written: "
                                  "%4.\r\nNothing was sent to the Lanquay.")
                       .arg(key, section, file, reason);
    // Fix::None adds nothing; each other value appends one sentence after "Nothing was sent".
    switch (fix) {
    case WrittenValue::Fix::None:
        break;
    case WrittenValue::Fix::Quote:
        // The example uses the key itself, e.g. DevicePassword="my;pass, word".
        text += QStringLiteral(" Write the password between double quotes, with \\\" for a double quote and \\\\ "
                               "for a backslash in it, for example %1=\"my;pass, word\".")
                    .arg(key);
        break;
    case WrittenValue::Fix::Escape:
        text += QStringLiteral(" In the password, write \\\" for a double quote and \\\\ for a backslash.");
        break;
    case WrittenValue::Fix::CloseQuote:
        text += QStringLiteral(" End the password with a double quote, and write \\\" for a double quote and \\\\ "
                               "for a backslash in it.");
        break;
    case WrittenValue::Fix::Remove:
        text += QStringLiteral(" Leave that character out of the password.");
        break;
    case WrittenValue::Fix::RemoveEach:
        text += QStringLiteral(" Leave those characters out of the password.");
        break;
    }
    return text;
}

QString rebootRefused(const QString &gatewayAnswer)
{
    QString text = QStringLiteral("The Lanquay did not restart, so its new settings are not in effect.");
    if (!gatewayAnswer.isEmpty())
        text += QStringLiteral("\r\nThe Lanquay answered: ") + gatewayAnswer;
    return text;
}

QString settingsNotApplied(const GatewayRecord &reported)
{
    return QStringLiteral("The Lanquay restarted but does not report the settings that were written.\r\n"
                          "The Lanquay answered: IP Address %1, Subnet Mask %2, Gateway Address %3, DHCP %4")
        .arg(addressText(reported.ip), addressText(reported.mask), addressText(reported.gateway),
             reported.dhcp ? QStringLiteral("on") : QStringLiteral("off"));
}

} // namespace veltrio::gatewaytexts
