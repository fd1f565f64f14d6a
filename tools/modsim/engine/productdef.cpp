/*
 * Holds the fixed table of the eight known products and looks one up by its product number or by
 * its name.
 */
#include "engine/productdef.h"

namespace modsim {

namespace {
const ProductDef kProducts[] = {
    {"QM7310", 1, Family::CcCommands, true, false, false, true, false, 0x80},
    {"QM7380", 2, Family::CcCommands, false, true, true, true, false, 0x80},
    {"QM6410", 3, Family::CcCommands, true, false, false, true, false, 0x80},
    {"QM8150", 4, Family::CcCommands, true, false, false, true, false, 0x80},
    {"QM8110", 5, Family::CcCommands, false, true, true, true, true, 0x80},
    {"QM6430", 6, Family::AtApi, false, false, false, false, false, 0x28},
    {"QM6490", 7, Family::ConfigOnly, true, false, false, false, false, 0x80},
    {"QM5910", 8, Family::ConfigOnly, true, false, false, false, false, 0x80},
};
} // namespace

const ProductDef *findProduct(const QString &name)
{
    bool isNumber = false;
    // A purely numeric argument is matched against product numbers only, so "3" finds QM6410 and
    // never a name.
    const int number = name.toInt(&isNumber);
    for (const ProductDef &p : kProducts) {
        // Names compare case-insensitively, so "qm7380" finds the same entry as "QM7380"; the
        // first match in table order wins.
        if (isNumber ? p.number == number
                     : name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0)
            return &p;
    }
    // An unknown name or a number outside the table's numbers, such as "0" or "9", gives nullptr.
    return nullptr;
}

} // namespace modsim
