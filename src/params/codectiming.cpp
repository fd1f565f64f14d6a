#include "params/codectiming.h"

#include "params/baudmath.h"

#include <algorithm>
#include <cmath>

namespace veltrio::codec {

namespace {

int toByte(qint64 v)
{
    return int(std::clamp<qint64>(v, 0, 255));
}

} // namespace

std::optional<int> interfaceTimeoutByte(bool qm6410, qint64 r, double baud)
{
    const float c = 20.0f / float(baud);
    if (qm6410) {
        const float t = float(256 - r) * 0.00016f;
        if (!(c > t))
            return std::nullopt;
        // Far below the list's lowest rate the formula goes negative: the
        // longest timeout the register holds is the nearest it can get.
        return toByte(256 - (qint64(std::floor(c / 0.00016f)) + 1));
    }
    const float t = float(r - 1) * 0.0005f;
    if (!(c > t))
        return std::nullopt;
    if (r <= 1)
        return 2;
    return toByte(baud::roundHalfEven(double(c / 0.0005f)) + 1);
}

std::optional<int> stopBitDelayByte(qint64 r, double baud)
{
    const float step = 1.6e-6f;
    const float base = 12e-6f;
    float d = base + float(r) * step;
    if (r == 0)
        d = base + 256.0f * step;
    else if (r == 255)
        d = base;
    const float bitTime = 1.0f / float(baud);
    if (!(bitTime > d))
        return std::nullopt;
    if (baud < 2400)
        return 0;
    if (baud > 57600)
        return 255;
    return toByte(qint64(std::fabs(bitTime - base) / step));
}

} // namespace veltrio::codec
