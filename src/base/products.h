#pragma once

#include <QString>

namespace veltrio {

/// Product numbers (ProductIndex).
enum Product {
    NoProduct = 0,
    QM7310 = 1,
    QM7380 = 2,
    QM6410 = 3,
    QM8150 = 4,
    QM8110 = 5,
    QM6430 = 6,
    QM6490 = 7,
    QM5910 = 8,
};

/// Configure page family of a product: A (QM6430), B (QM7310..QM8110),
/// C (QM6490, QM5910).
enum class PageFamily { None, A, B, C };

/// Everything the program looks up by product, in one place.
struct ProductInfo
{
    int index;                  ///< ProductIndex, 1..8
    const char *listText;       ///< item text of the product list
    const char *modelKey;       ///< model part of the per-product settings keys
    const char *crystalKey;     ///< settings key the crystal is read from
    const char *crystalSaveKey; ///< settings key the crystal is written to
    qint64 crystalDefault;      ///< Hz
    const char *commandSetFile; ///< default command-set file in "INIFiles"
    int defaultBaudIndex;       ///< index in the PC Settings baud list
    int atDefault;              ///< default of "Read/Write with AT Commands"
    int editorPageIndex;        ///< 1 (A), 3 (B), 5 (C)
    int familyTab;              ///< Configure tab of SSTab1: 0, 1 or 2
    int pageBase;               ///< control index of EEPROM address 0
    PageFamily family;
};

/// The product with number \a index (1..8), or nullptr.
const ProductInfo *productInfo(int index);

/// All eight products in list order.
const ProductInfo *products();
constexpr int kProductCount = 8;

/// "<list text> Configuration/Test Utility".
QString productCaption(int index);

} // namespace veltrio
