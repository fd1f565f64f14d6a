#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace veltrio {

class EepromImage;

/// QM6430 API frames: type, payload length (low byte first), payload, then
/// the XOR of every byte before it.
namespace apiframe {

enum Type : quint8 {
    Query = 0x80,
    SendData = 0x81,
    TxStatus = 0x82,
    ReceiveData = 0x83,
    Address = 0x84,
    Status85 = 0x85,
    EepromRequest = 0x86,
    EepromReply = 0x87,
    Status8B = 0x8B,
    Status8C = 0x8C,
    Status8E = 0x8E,
    Reset = 0xAA,
};

enum Operation : quint8 { OpRead = 0x02, OpWrite = 0x09 };

/// The largest payload the 16-bit length can carry.
constexpr int kMaxPayload = 0xFFFF;
/// Bytes of a frame around its payload.
constexpr int kOverhead = 4;
/// The most data a range-test packet holds, and so the most an 81h or 83h
/// frame carries behind its two addresses.
constexpr int kMaxRangeData = 9999;
/// The largest payload of a data frame (81h, 83h) or of a frame whose payload
/// means nothing to us (85h, 8Bh): no longer one comes of anything the
/// program sends, so a longer length is noise.
constexpr int kMaxDataPayload = kMaxRangeData + 12;

/// A whole frame of \a type around \a payload (at most 65535 bytes).
QByteArray build(quint8 type, QByteArrayView payload);

QByteArray query();      ///< 80 00 00 80
QByteArray reset();      ///< AA 00 00 AA
QByteArray eepromReadRequest();  ///< 86 05 00 02 00 00 FF 00 7E
QByteArray eepromWriteRequest(const EepromImage &image); ///< 86 05 01 09 00 00 FF 00, 256 bytes, XOR
/// 81, length, \a destination (6 bytes), \a own (6 bytes), \a data, XOR.
QByteArray sendData(QByteArrayView destination, QByteArrayView own, QByteArrayView data);

/// The replies the EEPROM exchanges expect.
QByteArray eepromReadReplyHead();  ///< 87 01 01 02 (then 256 bytes and the XOR)
QByteArray eepromWriteReply();     ///< 87 02 00 09 00 8C
QByteArray resetReply();           ///< AA 01 00 00 AB

/// Payload size limits of a frame type the program receives; false for a
/// type it does not know.
bool payloadLimits(quint8 type, int *min, int *max);

/// What the front of a receive buffer holds.
struct Scan
{
    enum Status {
        Empty,      ///< nothing
        Incomplete, ///< the start of a plausible frame: wait for more
        Frame,      ///< a whole frame of `size` bytes (checked, from scan())
        BadFrame,   ///< a whole frame of `size` bytes whose XOR is wrong
        Garbage,    ///< `size` bytes that start no known frame: drop them and resync
    };
    Status status = Empty;
    int size = 0;
};

/// Reads the head at the front of \a buffer: a known type with a length
/// within its limits is a Frame once `size` bytes are there (its XOR not
/// looked at), Incomplete before; anything else is Garbage up to the next
/// byte that could start a frame.
Scan scanHead(QByteArrayView buffer);

/// scanHead() with a whole frame's XOR checked: Frame or BadFrame. Without a
/// start byte nothing tells a frame from noise that looks like one, so a
/// BadFrame is noise or a damaged frame alike: whoever reads a stream drops
/// its type byte only and reads on from the next byte, where a good frame
/// may start. A good frame is taken whole: nothing inside it is read as a
/// frame.
Scan scan(QByteArrayView buffer);

} // namespace apiframe
} // namespace veltrio
