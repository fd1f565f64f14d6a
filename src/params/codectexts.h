#pragma once

#include "base/eepromimage.h"

#include <QString>

#include <optional>

namespace veltrio::codec {

/// "   Some variables in the radio have invalid values." CR LF "Please
/// correct these values on the EEPROM Editor page.": a decode that met a
/// value it cannot show at all stops with it.
QString invalidValuesMessage();

/// "Invalid value set for Random Backoff at address C3h." and the like.
QString backoffMessage(int address);
/// "Invalid value set at address 41h.  Setting to Client."
QString serverClientBMessage();
/// "Invalid value set for Int Mode at address 4Ah."
QString intModeMessage();
/// "Invalid value set for Receive Mode at address 31h."
QString receiveModeMessage();
/// "Invalid value set at address 33h."
QString functionAMessage();

/// The item of a random backoff list for byte \a v: the number of its
/// significant bits (0 for 0, 2 for 2 and 3, 8 for 128 to 255).
int backoffItem(quint8 v);
/// The byte of backoff item \a item (0 to 8): 2^item - 1.
quint8 backoffByte(int item);

/// A byte taken as two BCD digits (12h is 12); nothing when a digit is A to F.
std::optional<int> bcd(quint8 byte);

/// The date-of-birth label from the four BCD bytes month, day, century and
/// year at \a address: "D.O.B.:  3/15/2005" or "D.O.B.:  Not available";
/// nothing when a byte holds a digit A to F.
std::optional<QString> dateOfBirthText(const EepromImage &image, int address);

/// "&Firmware Version:  " and the eight bytes from \a address as Latin-1
/// characters.
QString firmwareText(const EepromImage &image, int address);

/// "&MAC Address:  " and the six bytes from \a address as two hex digits
/// each, every one followed by a space (the last one too).
QString macText(const EepromImage &image, int address);

/// \a count bytes from \a address as a hex byte string ("12 AB 00").
QString hexStringText(const EepromImage &image, int address, int count);

/// The bytes of a hex byte string box text: pair k at characters 3k and
/// 3k + 1, a lone digit being its value; nullopt when a pair is missing or
/// malformed (never zeros in its place).
std::optional<QByteArray> hexStringBytes(const QString &text, int count);

} // namespace veltrio::codec
