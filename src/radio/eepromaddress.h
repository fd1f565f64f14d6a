#pragma once

#include <QString>

namespace veltrio {

class EepromImage;

/// Where a product keeps the module's six address bytes in its image: 80h to
/// 85h, 28h to 2Dh for the QM6430. Without a product the range is address 00h
/// alone (what the editor compares to tell another module's image).
struct ModuleAddressRange
{
    int first = 0;
    int count = 1;
};
ModuleAddressRange moduleAddressRange(int productIndex);

/// The module's six address bytes as twelve upper-case hex digits; "" while
/// no product is chosen. Names the archive file and the default file name.
QString moduleAddressDigits(const EepromImage &image, int productIndex);

/// The name the Save dialog offers: the address digits followed by ".txt".
QString defaultEepromFileName(const EepromImage &image, int productIndex);

} // namespace veltrio
