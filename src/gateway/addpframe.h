#pragma once

#include "gateway/gatewayrecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace veltrio {

/// The gateway discovery protocol on the wire: frames of an 8-byte header
/// (the protocol's magic 44 49 47 49, type, payload length, both big-endian)
/// and a payload. Requests have fixed layouts; replies carry a list of fields
/// (code, length, value).
namespace addp {

/// Where the gateways listen: UDP port 2362 on the multicast group 224.0.5.128.
constexpr quint16 kPort = 2362;
inline constexpr const char *kMulticastGroup = "224.0.5.128";

/// Header size; a datagram shorter than this is no frame.
constexpr int kHeaderSize = 8;
/// The largest datagram read; a longer one is cut and then refused by its
/// length field.
constexpr int kMaxDatagram = 2048;
/// The longest password the one length byte can carry.
constexpr int kMaxPassword = 255;

/// Message types: a reply is its request's type plus one.
enum Type : quint16 {
    DiscoveryRequest = 0x0001,
    DiscoveryReply = 0x0002,
    StaticConfigRequest = 0x0003,
    StaticConfigReply = 0x0004,
    RebootRequest = 0x0005,
    RebootReply = 0x0006,
    DhcpRequest = 0x0007,
    DhcpReply = 0x0008,
};

/// One frame: its type and payload.
struct Frame
{
    quint16 type = 0;
    QByteArray payload;
};

/// The frame of \a type around \a payload.
QByteArray build(quint16 type, QByteArrayView payload);

/// The frame a datagram holds, or nothing when it is shorter than a header,
/// lacks the magic or its length field differs from its payload size.
std::optional<Frame> parse(QByteArrayView datagram);

/// The search for \a target (FF:FF:FF:FF:FF:FF for every gateway).
QByteArray discoveryRequest(const MacAddress &target);
/// A static address for the gateway \a target. \a password at most kMaxPassword bytes.
QByteArray staticConfigRequest(const MacAddress &target, quint32 ip, quint32 mask, quint32 gateway,
                               QByteArrayView password);
/// DHCP on (\a enable) or off for the gateway \a target.
QByteArray dhcpRequest(const MacAddress &target, bool enable, QByteArrayView password);
/// A restart of the gateway \a target.
QByteArray rebootRequest(const MacAddress &target, QByteArrayView password);

/// The fields of a reply that the program uses.
struct Reply
{
    GatewayRecord record; ///< MAC, addresses, DHCP flag and names
    bool hasMac = false;
    bool hasResult = false;
    quint8 resultFlag = 0;  ///< 0 success, FFh failure
    bool hasErrorCode = false;
    quint8 errorCode = 0;   ///< 0 none, 1 wrong password, ...
    QString message;        ///< the gateway's own result text

    /// True when the reply says the operation succeeded.
    bool succeeded() const { return hasResult && resultFlag == 0 && (!hasErrorCode || errorCode == 0); }
};

/// The fields of a reply payload, or nothing when a field runs past the end
/// of the payload or a known field has a size it cannot have. Unknown codes
/// are skipped by their length.
std::optional<Reply> parseReply(QByteArrayView payload);

} // namespace addp
} // namespace veltrio
