/*
 * Fits two page-B timing registers to the interface baud rate. Each function first compares the
 * time its current register gives with the time the rate needs. If the register already covers it,
 * the function returns nothing; otherwise it returns a new register, clamped by toByte.
 */
#include "params/codectiming.h"

#include "params/baudmath.h"

#include <algorithm>
#include <cmath>

namespace veltrio::codec {

namespace {

int toByte(qint64 v, int min, int max)
{
    // Forces the range into 0 to 255, with high never below low; min 300 therefore yields 255.
    const qint64 low = std::clamp(min, 0, 255);
    const qint64 high = std::clamp(max, int(low), 255);
    return int(std::clamp<qint64>(v, low, high));
}

} // namespace

std::optional<int> interfaceTimeoutByte(bool qm6410, qint64 r, double baud, int min, int max)
{
    const float c = 20.0f / float(baud);
    if (qm6410) {
        // Example at 9600 baud: 20 bit times are about 2.08 ms, and 2.08 / 0.16 floors to 13. The
        // result is 256 - 14 = 242, which gives 14 × 160 us = 2.24 ms.
        const float t = float(256 - r) * 0.00016f;
        if (!(c > t))
            return std::nullopt;
        // Far below the list's lowest rate the formula goes negative: the
        // longest timeout the row allows is the nearest it can get.
        return toByte(256 - (qint64(std::floor(c / 0.00016f)) + 1), min, max);
    }
    const float t = float(r - 1) * 0.0005f;
    if (!(c > t))
        return std::nullopt;
    if (r <= 1)
        return toByte(2, min, max);
    return toByte(baud::roundHalfEven(double(c / 0.0005f)) + 1, min, max);
}

std::optional<int> stopBitDelayByte(qint64 r, double baud, int min, int max)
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
        return toByte(0, min, max);
    if (baud > 57600)
        return toByte(255, min, max);
    return toByte(qint64(std::fabs(bitTime - base) / step), min, max);
}

} // namespace veltrio::codec
