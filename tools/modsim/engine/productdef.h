#pragma once

#include <QString>

namespace modsim {

/// How a module family talks on its serial side.
enum class Family {
    CcCommands, ///< QM7310, QM7380, QM6410, QM8150, QM8110: "AT+++", CC-led commands
    AtApi,      ///< QM6430: AT registers and API frames
    ConfigOnly, ///< QM6490, QM5910: configuration mode only, "UUU:" framed data
};

/// What the simulator knows of one product, seen from the module.
struct ProductDef
{
    const char *name;
    int number;         ///< the product number hosts use (1..8)
    Family family;
    bool configMode;    ///< answers the configuration-mode letter "e"
    bool directCc;      ///< takes CC commands without entering command mode first
    bool relays;        ///< reaches a second module through the air (CC CC r4 r5 r6 ...)
    bool hasStatic;     ///< has the two 256-byte static areas
    bool hasExtra;      ///< has the 128-byte extra area
    int addressAt;      ///< EEPROM address of the module's own six address bytes
};

/// The product called \a name ("QM7310", case-insensitive) or with that
/// number ("1"); nullptr when there is none.
const ProductDef *findProduct(const QString &name);

} // namespace modsim
