#pragma once

#include <QString>

#include <array>

namespace veltrio {

/// What the editor knows of one EEPROM address of the selected product.
struct ByteDescRecord
{
    bool isProtected = false;
    QString description;
};

/// Per EEPROM address of the selected product: its description (shown beside
/// the hex pane and in the compare report) and whether it is protected.
/// Protected bytes are the module's identity and calibration; they keep their
/// image values when a pane carrying another module's address is taken in.
class ByteDescTable
{
public:
    static constexpr const char *kReserved = "Veltrio Reserved";

    /// Every record empty and unprotected (before the first build).
    ByteDescTable() = default;

    /// The table of \a productIndex (0: none chosen, every address reserved
    /// and unprotected). \a labBuild adds the lab-only names; \a protectionOff
    /// ("Disable EEPROM Protection") clears every protected flag.
    static ByteDescTable build(int productIndex, bool labBuild, bool protectionOff);

    const ByteDescRecord &record(int address) const { return mRecords[address & 0xFF]; }
    QString description(int address) const { return record(address).description; }
    bool isProtected(int address) const { return record(address).isProtected; }

    void setDescription(int address, const QString &text) { mRecords[address & 0xFF].description = text; }
    void setProtected(int address, bool on) { mRecords[address & 0xFF].isProtected = on; }

private:
    std::array<ByteDescRecord, 256> mRecords;
};

/// "<base><t> °C (<t in °F>°F)": the description of a temperature table entry.
QString temperatureDescription(const QString &base, int celsius);

} // namespace veltrio
