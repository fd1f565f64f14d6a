#pragma once

#include "base/eepromimage.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace veltrio {

/// The read procedures, one per product family and way of access.
enum class ReadProcedure {
    None,
    QM6430,        ///< QM6430: AT registers or one API frame
    QM7310,        ///< QM7310, QM6410, QM8150: 64-byte blocks, AT or configuration mode
    QM7380,        ///< QM7380, QM8110: 64-byte CC blocks
    ExtraQM8110,   ///< QM8110 Extra area: one 128-byte block
    Static1,       ///< Static1 area, byte by byte
    Static2,       ///< Static2 area, byte by byte
    Remote,        ///< EE of a remote module through a QM7380
    Static1Remote, ///< Static1 of a remote module
    Static2Remote, ///< Static2 of a remote module
    QM6490,        ///< QM6490, QM5910: byte by byte in configuration mode
};

/// The write procedures, one per product family and memory area.
enum class WriteProcedure {
    None,
    QM7310,      ///< QM7310, QM8150: 64-byte blocks
    QM7380,      ///< QM7380, QM8110: 64-byte CC blocks
    ExtraQM8110, ///< QM8110 Extra area
    Remote,      ///< EE of a remote module through a QM7380
    QM6410,      ///< QM6410: byte by byte
    QM6490,      ///< QM6490, QM5910: byte by byte in configuration mode
    QM6430,      ///< QM6430: AT registers or one API frame
};

/// How Read Radio shows what it read.
enum class ReadShownAs { Nothing, GuiView, EditorView };

/// The options of the Configure pages that a radio operation works with.
/// They are read once, when the operation starts, and hold for all of it.
struct RadioOptions
{
    bool atMode = false;       ///< "Read/Write with AT Commands"
    bool autoArchive = false;  ///< "Auto Archive EEPROM Settings"
    bool remote = false;       ///< "Remote Rd/Wr"
    int area = 0;              ///< memory area: 0 "EE", 1 "Static1", 2 "Static2", 3 "Extra"
    QString remoteAddressText; ///< the remote module's address as typed ("00 A8 3C 0F 0F 0F")
    int attempts = 3;          ///< attempts per remote block or byte, 1 to 256
    int delayMs = 16;          ///< pause after each remote block written, 0 to 9999 ms
};

/// The six bytes of a remote module's address, when \a text is exactly six
/// two-digit hexadecimal pairs separated by single spaces; nothing otherwise.
std::optional<QByteArray> parseRemoteAddress(const QString &text);

/// Shown when a remote operation finds no valid address.
QString remoteAddressMessage(const QString &text);

/// CC CC r4 r5 r6: put before a command the local module relays to the
/// remote module whose address ends r4 r5 r6 (\a address holds six bytes).
QByteArray remotePrefix(const QByteArray &address);

/// The area's name as the memory area options show it: "EE", "Static1"...
QString memoryAreaName(MemoryArea area);

/// What Read Radio and Write Radio do for one product, memory area and
/// remote choice. One route serves both, so that a read and a write with the
/// same choices reach the same module and the same area.
struct RadioRoute
{
    ReadProcedure read = ReadProcedure::None;    ///< Read Radio's procedure
    ReadShownAs shownAs = ReadShownAs::Nothing;  ///< how Read Radio shows the result
    ReadProcedure preRead = ReadProcedure::None; ///< Write Radio's read before the merge
    WriteProcedure write = WriteProcedure::None; ///< Write Radio's procedure
    MemoryArea area = MemoryArea::EE;            ///< the area read and written
    bool remote = false;                         ///< through the air to a remote module
};

/// The route for \a product (1..8), memory area \a area (0..3) and "Remote
/// Rd/Wr". The remote procedures exist for the QM7380 alone; every other
/// product reads and writes its own module whatever "Remote Rd/Wr" says.
RadioRoute radioRoute(int product, int area, bool remote);

/// The memory area a read procedure reads.
MemoryArea areaOf(ReadProcedure procedure);

/// True for the procedures that go through the air.
bool isRemote(ReadProcedure procedure);

/// Upper-case hexadecimal without leading zeros, as status details show an
/// address: "0", "40", "1A".
QString hexAddress(int address);

} // namespace veltrio
