#pragma once

#include <QByteArray>

#include <array>

namespace veltrio {

/// The memory area an image was read from.
enum class MemoryArea { EE, Static1, Static2, Extra };

/// The working copy of a module's 256 EEPROM bytes: the byte values, whether
/// it holds an image yet, and the memory area it came from. Two-byte
/// parameters are stored high byte first. A value type: encoders and file
/// loads work on a copy and assign it back only when everything succeeded.
class EepromImage
{
public:
    static constexpr int kSize = 256;
    static constexpr int kLastAddress = 255;

    EepromImage() { mBytes.fill(0); }

    /// True once a read, a file load or an encode has filled it.
    bool hasImage() const { return mHasImage; }
    void setHasImage(bool on) { mHasImage = on; }
    void clear()
    {
        mBytes.fill(0);
        mHasImage = false;
        mArea = MemoryArea::EE;
    }

    MemoryArea area() const { return mArea; }
    void setArea(MemoryArea area) { mArea = area; }

    quint8 byte(int address) const { return mBytes[address & 0xFF]; }
    void setByte(int address, quint8 value) { mBytes[address & 0xFF] = value; }

    /// The two-byte value at \a address (high byte) and \a address + 1.
    quint16 word(int address) const { return quint16(byte(address) << 8 | byte(address + 1)); }
    void setWord(int address, quint16 value)
    {
        setByte(address, quint8(value >> 8));
        setByte(address + 1, quint8(value & 0xFF));
    }

    /// \a count bytes from \a address.
    QByteArray bytes(int address = 0, int count = kSize) const
    {
        QByteArray out;
        for (int i = 0; i < count && address + i < kSize; ++i)
            out.append(char(mBytes[address + i]));
        return out;
    }
    void setBytes(int address, const QByteArray &data)
    {
        for (int i = 0; i < data.size() && address + i < kSize; ++i)
            mBytes[address + i] = quint8(data[i]);
    }

    bool operator==(const EepromImage &o) const
    {
        return mBytes == o.mBytes && mHasImage == o.mHasImage && mArea == o.mArea;
    }
    bool sameBytes(const EepromImage &o) const { return mBytes == o.mBytes; }

private:
    std::array<quint8, kSize> mBytes;
    bool mHasImage = false;
    MemoryArea mArea = MemoryArea::EE;
};

} // namespace veltrio
