/*
 * Supplies the texts a Configure page decode shows: its warning messages and the date-of-birth,
 * firmware, MAC and byte-string labels. It also converts between image bytes and random backoff
 * list items, BCD digits and hex byte strings. The functions keep no state; dateOfBirthText builds
 * on bcd, and both hex string functions pass through to hexbytes.
 */
#include "params/codectexts.h"

#include "params/hexbytes.h"

namespace veltrio::codec {

QString invalidValuesMessage()
{
    return QStringLiteral("   Some variables in the radio have invalid values.\r\n"
                          "Please correct these values on the EEPROM Editor page.");
}

QString backoffMessage(int address)
{
    return QStringLiteral("Invalid value set for Random Backoff at address ")
         + QString::number(address, 16).toUpper() + QStringLiteral("h.");
}

QString serverClientBMessage()
{
    return QStringLiteral("Invalid value set at address 41h.  Setting to Client.");
}

QString intModeMessage()
{
    return QStringLiteral("Invalid value set for Int Mode at address 4Ah.");
}

QString receiveModeMessage()
{
    return QStringLiteral("Invalid value set for Receive Mode at address 31h.");
}

QString functionAMessage()
{
    return QStringLiteral("Invalid value set at address 33h.");
}

int backoffItem(quint8 v)
{
    // Counts the right shifts that take v to zero, which is the position of its highest set bit
    // plus one. So 7 gives 3, 4 also gives 3, and 0 gives 0.
    int bits = 0;
    while (v >> bits)
        ++bits;
    return bits;
}

quint8 backoffByte(int item)
{
    // The shift is unsigned, so item 8 gives 256 - 1 = 255 before narrowing, and item 3 gives 7.
    return quint8((1u << item) - 1);
}

std::optional<int> bcd(quint8 byte)
{
    const int high = byte >> 4;
    const int low = byte & 0x0F;
    // Example: 15h gives 15, while 1Ah gives nothing.
    if (high > 9 || low > 9)
        return std::nullopt;
    return high * 10 + low;
}

std::optional<QString> dateOfBirthText(const EepromImage &image, int address)
{
    const auto month = bcd(image.byte(address));
    const auto day = bcd(image.byte(address + 1));
    const auto century = bcd(image.byte(address + 2));
    const auto year = bcd(image.byte(address + 3));
    // A byte that is not BCD in any of the four places refuses the whole label.
    if (!month || !day || !century || !year)
        return std::nullopt;
    const QString head = QStringLiteral("D.O.B.:  ");
    // An out-of-range month or day that is still valid BCD is shown as "Not available" rather than
    // refused. The day is not checked against the month.
    if (*month == 0 || *month > 12 || *day == 0 || *day > 31)
        return head + QStringLiteral("Not available");
    // The year is padded to two digits and the century is not. Example: bytes 03 15 20 05 give
    // "3/15/2005".
    return head + QString::number(*month) + QLatin1Char('/') + QString::number(*day) + QLatin1Char('/')
         + QString::number(*century) + QStringLiteral("%1").arg(*year, 2, 10, QLatin1Char('0'));
}

QString firmwareText(const EepromImage &image, int address)
{
    return QStringLiteral("&Firmware Version:  ") + QString::fromLatin1(image.bytes(address, 8));
}

QString macText(const EepromImage &image, int address)
{
    QString out = QStringLiteral("&MAC Address:  ");
    for (int i = 0; i < 6; ++i)
        out += QStringLiteral("%1 ").arg(image.byte(address + i), 2, 16, QLatin1Char('0')).toUpper();
    return out;
}

QString hexStringText(const EepromImage &image, int address, int count)
{
    return hexbytes::text(image.bytes(address, count));
}

std::optional<QByteArray> hexStringBytes(const QString &text, int count)
{
    return hexbytes::read(text, count);
}

} // namespace veltrio::codec
