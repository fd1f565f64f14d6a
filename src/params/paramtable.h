#pragma once

#include "params/fielddef.h"

#include <QList>

#include <array>

namespace veltrio {

/// The generic rows of the selected product, one entry per EEPROM address.
/// Never cleared: a product change overwrites the entries of its own rows,
/// and the others keep the last definition they were given.
class ParamTable
{
public:
    static constexpr int kSize = 256;

    const FieldDef &at(int address) const { return mRows[address & 0xFF]; }
    FieldDef &operator[](int address) { return mRows[address & 0xFF]; }

    /// The row of a control index (page base plus address): index And 255.
    const FieldDef &forIndex(int controlIndex) const { return at(controlIndex & 0xFF); }

private:
    std::array<FieldDef, kSize> mRows;
};

/// Control index of EEPROM address 0 on each Configure page.
inline constexpr int kPageBaseB = 256;
inline constexpr int kPageBaseA = 512;
inline constexpr int kPageBaseC = 768;
/// The three extra QM7380 rows (Stale Count Reload, Sense Adjust, Session
/// Count Refresh) have their own controls at this base.
inline constexpr int kPageBaseQM7380Extra = 1536;
inline constexpr int kQM7380StaleCountRow = kPageBaseQM7380Extra + 0x4F;     // 1615
inline constexpr int kQM7380SessionRefreshRow = kPageBaseQM7380Extra + 0xC4; // 1732
inline constexpr int kQM7380SenseAdjustRow = kPageBaseQM7380Extra + 0xC8;    // 1736

/// One row as a product defines it.
struct RowSpec
{
    int address;
    int size;
    qint32 min;
    qint32 max;
    const char *caption;
    const char *longName;
    int pageBase;

    int controlIndex() const { return pageBase + address; }
    FieldDef fieldDef(qint32 format = RowHex) const;
};

/// The generic rows of \a product (1..8) in the order they are defined;
/// empty for any other number.
QList<RowSpec> productRows(int product);

/// The page base of \a product's Configure page (256, 512 or 768), or -1.
int pageBaseOf(int product);

} // namespace veltrio
