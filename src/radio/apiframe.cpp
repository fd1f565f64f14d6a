#include "radio/apiframe.h"

#include "base/eepromimage.h"
#include "base/utilities.h"

namespace veltrio::apiframe {

QByteArray build(quint8 type, QByteArrayView payload)
{
    const qsizetype n = qMin<qsizetype>(payload.size(), 0xFFFF);
    QByteArray f;
    f.reserve(n + kOverhead);
    f.append(char(type));
    f.append(char(n & 0xFF));
    f.append(char((n >> 8) & 0xFF));
    f.append(payload.data(), n);
    return withChecksum(f);
}

QByteArray query()
{
    return build(Query, {});
}

QByteArray reset()
{
    return build(Reset, {});
}

QByteArray eepromReadRequest()
{
    return build(EepromRequest, QByteArrayView("\x02\x00\x00\xFF\x00", 5));
}

QByteArray eepromWriteRequest(const EepromImage &image)
{
    return build(EepromRequest, QByteArray("\x09\x00\x00\xFF\x00", 5) + image.bytes());
}

QByteArray sendData(QByteArrayView destination, QByteArrayView own, QByteArrayView data)
{
    QByteArray payload = destination.first(qMin<qsizetype>(6, destination.size())).toByteArray().leftJustified(6, '\0', true);
    payload += own.first(qMin<qsizetype>(6, own.size())).toByteArray().leftJustified(6, '\0', true);
    payload += data.toByteArray();
    return build(SendData, payload);
}

QByteArray eepromReadReplyHead()
{
    return QByteArray("\x87\x01\x01\x02", 4);
}

QByteArray eepromWriteReply()
{
    return build(EepromReply, QByteArrayView("\x09\x00", 2));
}

QByteArray resetReply()
{
    return build(Reset, QByteArrayView("\x00", 1));
}

bool payloadLimits(quint8 type, int *min, int *max)
{
    // Data frames and those whose payload means nothing to us take any
    // length a range-test packet gives them. A stray type byte announcing
    // more is skipped at once, not waited on for up to 64 KB.
    constexpr int kAny = kMaxDataPayload;
    switch (type) {
    case Query:         *min = 0;  *max = 0;               return true;
    case TxStatus:      *min = 1;  *max = 8;               return true;
    case ReceiveData:   *min = 12; *max = kAny;            return true;
    case Address:       *min = 6;  *max = 16;              return true;
    case Status85:      *min = 0;  *max = kAny;            return true;
    case EepromReply:   *min = 1;  *max = 257;             return true;
    case Status8B:      *min = 0;  *max = kAny;            return true;
    case Status8C:      *min = 0;  *max = 0;               return true;
    case Status8E:      *min = 1;  *max = 1;               return true;
    case Reset:         *min = 0;  *max = 1;               return true;
    // Our own request types coming back (a loop-back, a confused module).
    case SendData:      *min = 12; *max = kAny;            return true;
    case EepromRequest: *min = 5;  *max = 5 + 256;         return true;
    default:
        return false;
    }
}

Scan scanHead(QByteArrayView b)
{
    if (b.isEmpty())
        return {Scan::Empty, 0};
    int min = 0, max = 0;
    const bool known = payloadLimits(quint8(b[0]), &min, &max);
    if (known) {
        if (b.size() < 3)
            return {Scan::Incomplete, 0};
        const int n = quint8(b[1]) | quint8(b[2]) << 8;
        if (n >= min && n <= max) {
            const int size = n + kOverhead;
            return {b.size() < size ? Scan::Incomplete : Scan::Frame, size};
        }
    }
    // Not a frame start: skip to the next byte that could begin one.
    int skip = 1;
    while (skip < b.size() && !payloadLimits(quint8(b[skip]), &min, &max))
        ++skip;
    return {Scan::Garbage, skip};
}

Scan scan(QByteArrayView b)
{
    Scan s = scanHead(b);
    if (s.status == Scan::Frame && !checksumMatches(b.first(s.size)))
        s.status = Scan::BadFrame;
    if (s.status == Scan::Incomplete)
        s.size = 0;
    return s;
}

} // namespace veltrio::apiframe
