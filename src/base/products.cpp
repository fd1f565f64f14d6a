/*
 * Holds a fixed table of per-product facts and looks entries up by their 1-based product number.
 * Any number outside 1..8 gives nullptr from productInfo() and an empty caption from
 * productCaption(), so callers test the pointer rather than the number.
 */
#include "base/products.h"

namespace veltrio {

namespace {
// The QM7380 reads and writes its crystal under "QM7310 Xtal", like the other
// products of its crystal, so a saved value is the one the next start loads.
const ProductInfo kProducts[kProductCount] = {
    {QM7310, "QM7310", "QM7310", "QM7310 Xtal", "QM7310 Xtal", 14745600, "QM7310_Default.ini", 10, 1, 3, 1, 256, PageFamily::B},
    {QM7380, "QM7380", "QM7380", "QM7310 Xtal", "QM7310 Xtal", 14745600, "QM7380_Default.ini", 10, 1, 3, 1, 256, PageFamily::B},
    {QM6410, "QM6410", "QM6410", "QM6410 Xtal", "QM6410 Xtal", 18432000, "QM6410_Default.ini", 11, 1, 3, 1, 256, PageFamily::B},
    {QM8150, "QM8150-5", "QM8150_5", "QM7310 Xtal", "QM7310 Xtal", 14745600, "QM8150_Default.ini", 10, 1, 3, 1, 256, PageFamily::B},
    {QM8110, "QM8110-250", "QM8110_250", "QM7310 Xtal", "QM7310 Xtal", 14745600, "QM8110_Default.ini", 10, 1, 3, 1, 256, PageFamily::B},
    {QM6430, "QM6430", "QM6430", "QM6430 Xtal", "QM6430 Xtal", 28224000, "QM6430_Default.ini", 10, 1, 1, 0, 512, PageFamily::A},
    {QM6490, "QM6490", "QM6490", "QM6490 Xtal", "QM6490 Xtal", 18432000, "QM6490_Default.ini", 10, 0, 5, 2, 768, PageFamily::C},
    {QM5910, "QM5910", "QM5910", "QM5910 Xtal", "QM5910 Xtal", 18432000, "QM5910_Default.ini", 10, 0, 5, 2, 768, PageFamily::C},
};
} // namespace

const ProductInfo *productInfo(int index)
{
    // Product numbers start at 1 and the array at 0, so number 3 reads kProducts[2]; 0 (no
    // product) and anything above the count give nullptr.
    if (index < 1 || index > kProductCount)
        return nullptr;
    return &kProducts[index - 1];
}

const ProductInfo *products()
{
    return kProducts;
}

QString productCaption(int index)
{
    const ProductInfo *p = productInfo(index);
    if (!p)
        return QString();
    // The list texts in the table are plain ASCII, so reading them as Latin-1 keeps them
    // unchanged.
    return QString::fromLatin1(p->listText) + QStringLiteral(" Configuration/Test Utility");
}

} // namespace veltrio
