#include "testpages/pingdata.h"

namespace veltrio {

QByteArray generatedPingData(int size)
{
    static const char kCycle[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    constexpr int kLen = sizeof(kCycle) - 1;
    QByteArray out;
    out.reserve(qMax(size, 0));
    for (int i = 0; i < size; ++i)
        out.append(kCycle[i % kLen]);
    return out;
}

bool parsePacketSize(const QString &text, int *size)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    if (!ok || n < 0)
        return false;
    *size = n;
    return true;
}

} // namespace veltrio
