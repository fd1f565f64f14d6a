/*
 * Builds a test image for one module: each area gets its own fixed byte pattern, and the given
 * address is written into the EEPROM.
 */
#include "engine/modulememory.h"

namespace modsim {

ModuleMemory ModuleMemory::pattern(int addressAt, const QByteArray &address)
{
    ModuleMemory m;
    for (int i = 0; i < kEeSize; ++i)
        m.ee[i] = char((i * 7 + 3) & 0xFF);
    for (int i = 0; i < kStaticSize; ++i) {
        m.static1[i] = char(0x5A ^ i);
        m.static2[i] = char(0xA5 ^ i);
    }
    for (int i = 0; i < kExtraSize; ++i)
        m.extra[i] = char(0x3C ^ i);
    // The address is cut off at the end of the EEPROM, so with addressAt 252 only four of six
    // bytes are written.
    for (int i = 0; i < address.size() && addressAt + i < kEeSize; ++i)
        m.ee[addressAt + i] = address[i];
    m.version = 1;
    return m;
}

} // namespace modsim
