#pragma once

#include "engine/productdef.h"

#include <QByteArray>

namespace modsim {

/// The EEPROM a module of \a product leaves the factory with: every setting
/// in its range (9600 baud, channel 5, 64-byte packets, a client sending to
/// every module), the firmware text, the date of manufacture, and
/// \a address as the module's own six address bytes.
QByteArray factoryImage(const ProductDef &product, const QByteArray &address);

} // namespace modsim
