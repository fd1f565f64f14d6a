#pragma once

#include "base/eepromimage.h"

#include <QByteArray>
#include <QDate>
#include <QString>

#include <optional>

class QRandomGenerator;

namespace veltrio {

/// The production tools of the "Other Features" frame and the Configure
/// pages, and the products each is made for.
enum class ProductionTool {
    Pairing,       ///< "Pairing": own address, model text, date, optional partner
    ProgMac,       ///< "Prog MAC": a client that sends to everyone
    RandomPairing, ///< "Rdm ChnSys": QM6430 client and server on a random channel
    TempTables,    ///< "Prgm Temp": the two temperature tables
    VersionByte,   ///< "Prgm Version": the version byte
};

namespace production {

/// The maker's address prefix a scanned address must begin with; the
/// settings key kPrefixKey in "Options" may name another.
inline constexpr const char *kDefaultPrefix = "00A83C";
inline constexpr const char *kPrefixKey = "MacAddressPrefix";

inline constexpr const char *kMacTitle = "QM7310 MAC Address Programming";
inline constexpr const char *kAskAddress = "Scan or type the MAC Address";
inline constexpr const char *kAskPartner = "Scan or type the Destination MAC Address (for pairing).\r\n\r\n"
                                           "Otherwise, scan same radio and no Destination will be programmed.";
inline constexpr const char *kInvalidAddress = "Invalid address scanned (incorrect number of characters).";

inline constexpr const char *kRandomTitle = "Random Channel/System ID Pairing";
inline constexpr const char *kRandomIntro
    = "Connect the Client to the serial port.\r\n\r\n"
      "This feature will:\r\n"
      "1) Set Client/Server byte.\r\n"
      "2) Set Client in Auto Dest and address Server to Client.\r\n"
      "3) Set Channel to Random number between 0 and 76.\r\n"
      "4) Set System ID to Client MAC Address and 2 random bytes between 0 and FFh";
inline constexpr const char *kConnectServer = "Now connect the corresponding Server to the serial port.";

inline constexpr const char *kChangesUpdated = "Changes updated.";
inline constexpr const char *kChangesNotUpdated = "Changes not updated.";
inline constexpr const char *kUseDifferentRadio = "  Failed to calculate changes.  Use a different radio.";
inline constexpr const char *kWriteFailed = "  Failed to write changes to EEPROM.";

inline constexpr const char *kHoldWriteEnable = "Press and hold the EEPROM Write Enable button.";
inline constexpr const char *kVersionUpdated
    = "Version number successfully updated.  You may release Write Enable now.";
inline constexpr const char *kVersionNotUpdated
    = "Version number not updated.  Make sure Program/Normal switch is set to Program.";

/// The model text every paired module carries at 90h-93h.
inline constexpr const char *kModelText = "7310";

/// The byte the version tool sends, and the reply that says it was taken.
inline const QByteArray kVersionCommand("\xD0", 1);
inline const QByteArray kVersionTaken("\xD0\x0D", 2);

/// True when \a tool is made for \a product: the tools address one family's
/// EEPROM layout and would overwrite unrelated bytes of any other.
bool toolAccepts(ProductionTool tool, int product);
/// Why \a tool refuses \a product.
QString refusalText(ProductionTool tool, int product);

/// The prefix from its settings text: six hexadecimal digits, upper case;
/// anything else gives the default.
QString prefixFromSetting(const QString &text);

/// The six bytes of a scanned address: exactly 12 hexadecimal digits that
/// begin with \a prefix (compared as written). Nothing for anything else.
std::optional<QByteArray> parseScannedAddress(const QString &text, const QString &prefix);

/// "MAC Address (<module>) programmed successfully." and the form with the
/// partner's address.
QString programmedText(const QString &module);
QString pairedText(const QString &module, const QString &partner);

/// The four date bytes at E0h-E3h: month, day, century and year, each as two
/// decimal digits in BCD (25 December 2007: 12h 25h 20h 07h).
QByteArray bcdDate(const QDate &date);

/// 1 (server) when the partner's last three address bytes form a greater
/// number than the module's, 2 (client) otherwise.
quint8 serverClientByte(const QByteArray &module, const QByteArray &partner);

/// Pairing: the module address at 80h-85h, "7310" at 90h-93h, the date at
/// E0h-E3h and, with a partner other than the module itself, the partner at
/// 70h-75h and the server/client byte at 41h.
EepromImage pairingEdits(EepromImage image, const QByteArray &module, const QByteArray &partner, const QDate &date);

/// Prog MAC: the module address at 80h-85h, FFh at 70h-75h (send to all) and
/// 2 (client) at 41h.
EepromImage progMacEdits(EepromImage image, const QByteArray &module);

/// The channel and the system ID's two random bytes that client and server
/// of a random pairing share.
struct RandomPairing
{
    int channel = 0;      ///< 0 to 76
    quint16 systemId = 0; ///< 0 to 65535: high byte at 3Ah, low byte at 3Bh
};

/// Draws a channel (0 to 76) and two system ID bytes from \a random.
RandomPairing drawRandomPairing(QRandomGenerator &random);

/// The module address of a QM6430 image (28h-2Dh).
QByteArray qm6430Address(const EepromImage &image);

/// The client of a random pairing: Auto Destination (4Fh bit 7) set, 02 at
/// 33h, the channel at 2Eh, the system ID at 34h-3Bh (its own address, then
/// the two random bytes).
EepromImage randomClientEdits(EepromImage image, const RandomPairing &pairing);

/// The server: Auto Destination cleared, the client's address at 50h-55h,
/// 01 at 33h, the same channel and system ID as the client.
EepromImage randomServerEdits(EepromImage image, const QByteArray &clientAddress, const RandomPairing &pairing);

/// The temperature tables: A0h-AFh each the value of 4Bh (Crystal Tune),
/// B0h-BFh each the value of 4Ah (IF Tune).
EepromImage temperatureTableEdits(EepromImage image);

/// Addresses as the success messages show them, "00A83C000010"; bytes as
/// upper-case hex without separators.
QString addressText(const QByteArray &address);

} // namespace production

} // namespace veltrio
