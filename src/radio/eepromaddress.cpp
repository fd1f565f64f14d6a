/*
 * Finds where a product keeps its module address bytes in an image and turns those bytes into
 * upper-case hex digits, which also name the default save file.
 */
#include "radio/eepromaddress.h"

#include "base/eepromimage.h"
#include "base/products.h"

namespace veltrio {

ModuleAddressRange moduleAddressRange(int productIndex)
{
    if (productIndex == QM6430)
        return {0x28, 6};
    if (productInfo(productIndex))
        return {0x80, 6};
    return {0x00, 1};
}

QString moduleAddressDigits(const EepromImage &image, int productIndex)
{
    // An unknown product gives no digits at all, not the byte at 00h, so the default file name is
    // just ".txt".
    if (!productInfo(productIndex))
        return QString();
    const ModuleAddressRange range = moduleAddressRange(productIndex);
    return QString::fromLatin1(image.bytes(range.first, range.count).toHex().toUpper());
}

QString defaultEepromFileName(const EepromImage &image, int productIndex)
{
    return moduleAddressDigits(image, productIndex) + QStringLiteral(".txt");
}

} // namespace veltrio
