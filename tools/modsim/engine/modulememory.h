#pragma once

#include <QByteArray>

namespace modsim {

/// The memories of one module: the 256-byte EEPROM, the two static areas,
/// the extra area and the version byte. Sizes never change.
struct ModuleMemory
{
    static constexpr int kEeSize = 256;
    static constexpr int kStaticSize = 256;
    static constexpr int kExtraSize = 128;

    QByteArray ee = QByteArray(kEeSize, '\0');
    QByteArray static1 = QByteArray(kStaticSize, '\0');
    QByteArray static2 = QByteArray(kStaticSize, '\0');
    QByteArray extra = QByteArray(kExtraSize, '\0');
    quint8 version = 0;

    /// A recognisable image: every area holds a pattern of its own, and the
    /// six address bytes at \a addressAt hold \a address.
    static ModuleMemory pattern(int addressAt, const QByteArray &address);
};

} // namespace modsim
