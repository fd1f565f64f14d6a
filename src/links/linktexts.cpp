/*
 * Turns link states, counts and line events into the status texts the link pages show. It also
 * checks the PC Settings values before a link opens. serialTarget and tcpTarget each return a
 * LinkTarget only when every value passes; otherwise they return nothing and a sentence naming the
 * first bad value, and a null reason pointer is allowed. deviceAccessAdvice and
 * accessRefusedActivity combine into one activity line for a serial device the user may not open.
 * formatCount and parseCount convert error counts to and from the comma-grouped form.
 */
#include "links/linktexts.h"

#include "links/links.h"

#include <QLocale>

#include <cmath>

namespace veltrio::linktexts {

namespace {

QString portName(int link)
{
    // Any link other than 0 is named Port2.
    return link == 0 ? QStringLiteral("Port1") : QStringLiteral("Port2");
}

bool allDigits(const QString &text)
{
    // Empty text is not a number, so an empty octet or port is refused.
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        // Only ASCII 0 to 9 pass, so a sign, a space or a non-ASCII digit fails.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QString foundSerialPorts(int count)
{
    return QStringLiteral("Found %1 serial ports and updated drop-down lists.").arg(count);
}

QString foundGateways(int count)
{
    return QStringLiteral("Found %1 Lanquay devices and updated drop-down lists.").arg(count);
}

QString statePanel(int link, const QString &state)
{
    return portName(link) + QStringLiteral(": ") + state;
}

QString rtsPanel(int link, bool raised)
{
    // The panel names the opposite of the line: a raised RTS reads "Low".
    return QStringLiteral("RTS ") + portName(link) + (raised ? QStringLiteral(": Low") : QStringLiteral(": High"));
}

QString ctsPanel(int link, bool asserted)
{
    return QStringLiteral("CTS ") + portName(link) + (asserted ? QStringLiteral(": Low") : QStringLiteral(": High"));
}

QString initialStatePanel(int link)
{
    return link == 0 ? QStringLiteral("Port1: Unavailable") : QStringLiteral("Port 2: Unavailable");
}

std::optional<QString> lineErrorMessage(int code)
{
    switch (code) {
    case LineEvent::Framing: return QStringLiteral("Framing Error.  Check baud rate.");
    case LineEvent::Overrun: return QStringLiteral("Overrun Error.  Shut down other programs that are running.");
    case LineEvent::RxOverflow: return QStringLiteral("Receive buffer overflow.");
    case LineEvent::Parity: return QStringLiteral("Parity error.  Check parity settings.");
    case LineEvent::TxFull: return QStringLiteral("Transmit buffer full.");
    // Break and every other code give nothing, so no message is shown for them.
    default: return std::nullopt;
    }
}

QString settingsString(const PortSettingsRecord &s)
{
    // Stop bits as 1, 1.5 or 2: the shortest decimal form of the number.
    const QString stop = QString::number(double(s.stopBits), 'g', 6);
    return QStringLiteral("%1,%2,%3,%4").arg(s.baud).arg(s.parity).arg(s.dataBits).arg(stop);
}

std::optional<LinkTarget> serialTarget(const PortSettingsRecord &s, QString *reasonOut)
{
    QString spare;
    // Errors are written through reason, which points at a local spare when the caller passed
    // null, so no failure branch needs a null check.
    QString *reason = reasonOut ? reasonOut : &spare;
    LinkTarget t;
    const QString letters = QStringLiteral("NEOMS");
    if (s.baud <= 0) {
        *reason = QStringLiteral("The baud rate %1 is not valid.").arg(s.baud);
        return std::nullopt;
    }
    // The size test comes first, so an empty parity or one like "NE" is refused before the letter
    // lookup.
    if (s.parity.size() != 1 || !letters.contains(s.parity)) {
        *reason = QStringLiteral("The parity \"%1\" is not valid.").arg(s.parity);
        return std::nullopt;
    }
    if (s.dataBits < 5 || s.dataBits > 8) {
        *reason = QStringLiteral("%1 data bits are not valid.").arg(s.dataBits);
        return std::nullopt;
    }
    // Exact float comparison works because 1, 1.5 and 2 are exactly representable; a value such as
    // 1.25 is refused.
    if (s.stopBits != 1.0f && s.stopBits != 1.5f && s.stopBits != 2.0f) {
        *reason = QStringLiteral("%1 stop bits are not valid.").arg(double(s.stopBits));
        return std::nullopt;
    }
    // Only the serial fields are filled; the rest of the target keeps LinkTarget's defaults.
    t.baud = s.baud;
    t.parity = s.parity.at(0).toLatin1();
    t.dataBits = s.dataBits;
    t.stopBits = s.stopBits;
    return t;
}

std::optional<LinkTarget> tcpTarget(const LinkConfig &config, QString *reasonOut)
{
    QString spare;
    QString *reason = reasonOut ? reasonOut : &spare;
    quint32 ip = 0;
    // Octets are read in order and the first ends up highest: "192","168","0","1" gives
    // 0xC0A80001, "010" reads as 10, and with no octets the address stays 0.
    for (const QString &octet : config.octets) {
        const QString text = octet.trimmed();
        // At most three digits, so no overflow and no sign or other base.
        if (!allDigits(text) || text.size() > 3 || text.toInt() > 255) {
            *reason = QStringLiteral("The address part \"%1\" is not a number from 0 to 255.").arg(octet);
            return std::nullopt;
        }
        ip = (ip << 8) | quint32(text.toInt());
    }
    const QString port = config.tcpPort.trimmed();
    // Text that is not at most five digits maps to -1, so one range test rejects it along with 0
    // and 70000.
    const int value = allDigits(port) && port.size() <= 5 ? port.toInt() : -1;
    if (value < 1 || value > 65535) {
        *reason = QStringLiteral("The port number \"%1\" is not a number from 1 to 65535.").arg(config.tcpPort);
        return std::nullopt;
    }
    LinkTarget t;
    t.host = QHostAddress(ip);
    t.port = quint16(value);
    return t;
}

QString deviceAccessAdvice(const QString &device, const QString &group)
{
    // With an empty group name, or root, no group is offered to join; the text only asks for
    // access.
    if (group.isEmpty() || group == QStringLiteral("root"))
        return QStringLiteral("You may not use %1: ask your administrator for read and write access to it.")
            .arg(device);
    return QStringLiteral("You may not use %1: it belongs to the group \"%2\". Join it "
                          "(sudo usermod -aG %2 $USER), then log out and log in again.")
        .arg(device, group);
}

QString accessRefusedActivity(int link, const QString &reason, const QString &advice)
{
    // Link 0 is shown as Port 1, so the reason "Permission denied " becomes "Port 1: Permission
    // denied." before the advice.
    QString text = QStringLiteral("Port %1: %2").arg(link + 1).arg(reason.trimmed());
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text + QLatin1Char(' ') + advice;
}

QString formatCount(qint64 count)
{
    // A fixed US English locale keeps the separator a comma whatever the system locale: 1234567
    // gives "1,234,567".
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(count);
}

qint64 parseCount(const QString &text)
{
    QString digits = text;
    // Commas and spaces are dropped, so "1,234" and "1 234" both read 1234; empty text, or text
    // that is still not a whole number, gives 0.
    digits.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    bool ok = false;
    const qint64 n = digits.toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace veltrio::linktexts
