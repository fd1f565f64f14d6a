/*
 * Builds and reads the gateway discovery protocol's frames. Each request helper lays out its fixed
 * payload with the append helpers, and build then puts the 8-byte header in front: the magic, then
 * the type and the payload length, both big-endian. parse checks a received datagram's magic and
 * length field and splits it into type and payload. parseReply then walks that payload as code,
 * length, value fields and fills a Reply. No state is kept between calls.
 */
#include "gateway/addpframe.h"

#include <QtEndian>

namespace veltrio::addp {

namespace {

/// The protocol's magic, the first four bytes of every frame.
constexpr char kMagic[4] = {0x44, 0x49, 0x47, 0x49};

enum Field : quint8 {
    FieldMac = 0x01,
    FieldIp = 0x02,
    FieldMask = 0x03,
    FieldName = 0x04,
    FieldMessage = 0x09,
    FieldResult = 0x0A,
    FieldGateway = 0x0B,
    FieldProduct = 0x0D,
    FieldDhcp = 0x10,
    FieldErrorCode = 0x11,
};

// Writes the high byte first, so type 0x0003 goes out as 00 03, the order that qFromBigEndian in
// parse reads back.
void appendWord(QByteArray *out, quint16 v)
{
    out->append(char(v >> 8));
    out->append(char(v & 0xFF));
}

void appendAddress(QByteArray *out, quint32 ip)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out->append(char((ip >> shift) & 0xFF));
}

void appendMac(QByteArray *out, const MacAddress &mac)
{
    for (quint8 b : mac)
        out->append(char(b));
}

void appendPassword(QByteArray *out, QByteArrayView password)
{
    // A password longer than kMaxPassword is cut to its first 255 bytes so its size fits the one
    // length byte; an empty password sends only a 0 length byte.
    const QByteArrayView p = password.first(qMin<qsizetype>(password.size(), kMaxPassword));
    out->append(char(p.size()));
    out->append(p);
}

quint32 addressAt(QByteArrayView v)
{
    // Reads four bytes; parseReply calls it only after sized({4}) has checked the value.
    return qFromBigEndian<quint32>(v.data());
}

/// Latin-1 text without control characters: what a message box may show.
QString printable(QByteArrayView v)
{
    QString text;
    for (char c : v) {
        const uchar u = uchar(c);
        // Drops bytes below 0x20 and 0x7F, and keeps 0x80 to 0xFF as Latin-1, so a value "OK\r\n"
        // shows as "OK".
        if (u >= 0x20 && u != 0x7F)
            text += QLatin1Char(char(u));
    }
    return text;
}

} // namespace

QByteArray build(quint16 type, QByteArrayView payload)
{
    QByteArray out(kMagic, 4);
    appendWord(&out, type);
    // The length field counts only the payload, not the 8 header bytes.
    appendWord(&out, quint16(payload.size()));
    out.append(payload);
    return out;
}

std::optional<Frame> parse(QByteArrayView datagram)
{
    // The size check comes first so that first(4) and the reads at offsets 4 and 6 stay inside the
    // datagram.
    if (datagram.size() < kHeaderSize || datagram.first(4) != QByteArrayView(kMagic, 4))
        return std::nullopt;
    const quint16 length = qFromBigEndian<quint16>(datagram.data() + 6);
    // A 12-byte datagram needs the length 4; trailing bytes or a short payload refuse the frame.
    if (length != datagram.size() - kHeaderSize)
        return std::nullopt;
    Frame f;
    f.type = qFromBigEndian<quint16>(datagram.data() + 4);
    // toByteArray copies the bytes, so the Frame does not depend on the datagram's buffer.
    f.payload = datagram.sliced(kHeaderSize).toByteArray();
    return f;
}

QByteArray discoveryRequest(const MacAddress &target)
{
    QByteArray payload;
    appendMac(&payload, target);
    return build(DiscoveryRequest, payload);
}

QByteArray staticConfigRequest(const MacAddress &target, quint32 ip, quint32 mask, quint32 gateway,
                               QByteArrayView password)
{
    QByteArray payload;
    // Payload order: address, mask, gateway, MAC, password length, password, which makes 19 bytes
    // plus the password.
    appendAddress(&payload, ip);
    appendAddress(&payload, mask);
    appendAddress(&payload, gateway);
    appendMac(&payload, target);
    appendPassword(&payload, password);
    return build(StaticConfigRequest, payload);
}

QByteArray dhcpRequest(const MacAddress &target, bool enable, QByteArrayView password)
{
    // Unlike the other requests, this payload starts with the flag byte, before the MAC.
    QByteArray payload(1, enable ? char(0x01) : char(0x00));
    appendMac(&payload, target);
    appendPassword(&payload, password);
    return build(DhcpRequest, payload);
}

QByteArray rebootRequest(const MacAddress &target, QByteArrayView password)
{
    QByteArray payload;
    appendMac(&payload, target);
    appendPassword(&payload, password);
    return build(RebootRequest, payload);
}

std::optional<Reply> parseReply(QByteArrayView payload)
{
    Reply r;
    qsizetype at = 0;
    while (at < payload.size()) {
        // One leftover byte cannot hold a code and a length, so the whole reply is refused.
        if (payload.size() - at < 2)
            return std::nullopt;
        const quint8 code = quint8(payload[at]);
        const qsizetype size = quint8(payload[at + 1]);
        at += 2;
        // A length that runs past the payload refuses the reply instead of cutting the value.
        if (payload.size() - at < size)
            return std::nullopt;
        const QByteArrayView v = payload.sliced(at, size);
        at += size;
        auto sized = [&](std::initializer_list<qsizetype> allowed) {
            for (qsizetype s : allowed) {
                if (s == size)
                    return true;
            }
            return false;
        };
        switch (code) {
        case FieldMac:
            if (!sized({6}))
                return std::nullopt;
            // Only the first MAC field counts; for the address fields, a later field overwrites an
            // earlier one.
            if (!r.hasMac) {
                std::copy(v.begin(), v.end(), r.record.mac.begin());
                r.hasMac = true;
            }
            break;
        case FieldIp:
        case FieldMask:
        case FieldGateway:
            if (!sized({4}))
                return std::nullopt;
            (code == FieldIp ? r.record.ip : code == FieldMask ? r.record.mask : r.record.gateway) = addressAt(v);
            break;
        case FieldDhcp:
            // One byte on most units, four (the DHCP server, or 0) on older ones.
            if (!sized({1, 4}))
                return std::nullopt;
            // True when any byte is nonzero: a 1-byte 01 gives on, and a 4-byte 00 00 00 00 gives
            // off.
            r.record.dhcp = std::any_of(v.begin(), v.end(), [](char c) { return c != 0; });
            break;
        case FieldResult:
            if (!sized({1}))
                return std::nullopt;
            r.hasResult = true;
            r.resultFlag = quint8(v[0]);
            break;
        case FieldErrorCode:
            if (!sized({1}))
                return std::nullopt;
            r.hasErrorCode = true;
            r.errorCode = quint8(v[0]);
            break;
        // Text fields take any length; an empty value gives an empty string, and a repeated field
        // replaces the earlier one.
        case FieldMessage: r.message = printable(v); break;
        case FieldName: r.record.name = printable(v); break;
        case FieldProduct: r.record.product = printable(v); break;
        default: break; // fields the program does not use
        }
    }
    // An empty payload gives a default Reply with no flags set, so succeeded() is false.
    return r;
}

} // namespace veltrio::addp
