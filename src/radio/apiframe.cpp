#include "radio/apiframe.h"

#include "base/eepromimage.h"
#include "base/utilities.h"

#include <array>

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

namespace {

/// Payload limits per type byte; max below 0 for a type we do not know.
struct Limits
{
    int min = 0;
    int max = -1;
};

constexpr std::array<Limits, 256> makeLimits()
{
    // Data frames and those whose payload means nothing to us take any
    // length a range-test packet gives them. A stray type byte announcing
    // more is skipped at once, not waited on for up to 64 KB.
    constexpr int kAny = kMaxDataPayload;
    std::array<Limits, 256> t{};
    t[Query] = {0, 0};
    t[TxStatus] = {1, 8};
    t[ReceiveData] = {12, kAny};
    t[Address] = {6, 16};
    t[Status85] = {0, kAny};
    t[EepromReply] = {1, 257};
    t[Status8B] = {0, kAny};
    t[Status8C] = {0, 0};
    t[Status8E] = {1, 1};
    t[Reset] = {0, 1};
    // Our own request types coming back (a loop-back, a confused module).
    t[SendData] = {12, kAny};
    t[EepromRequest] = {5, 5 + 256};
    return t;
}

constexpr std::array<Limits, 256> kLimits = makeLimits();

} // namespace

bool payloadLimits(quint8 type, int *min, int *max)
{
    const Limits &l = kLimits[type];
    if (l.max < 0)
        return false;
    *min = l.min;
    *max = l.max;
    return true;
}

Scan scanHead(QByteArrayView b)
{
    if (b.isEmpty())
        return {Scan::Empty, 0};
    const Limits &l = kLimits[quint8(b[0])];
    if (l.max >= 0) {
        if (b.size() < 3)
            return {Scan::Incomplete, 0};
        const int n = quint8(b[1]) | quint8(b[2]) << 8;
        if (n >= l.min && n <= l.max) {
            const int size = n + kOverhead;
            return {b.size() < size ? Scan::Incomplete : Scan::Frame, size};
        }
    }
    // Not a frame start: skip to the next byte that could begin one.
    qsizetype skip = 1;
    while (skip < b.size() && kLimits[quint8(b[skip])].max < 0)
        ++skip;
    return {Scan::Garbage, int(skip)};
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
