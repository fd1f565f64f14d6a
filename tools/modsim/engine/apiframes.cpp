/*
 * Builds the module's frames: apiFrame writes the type, the payload length low byte first, the
 * payload, and then the XOR of all those bytes, computed by xorOf. For example, type 80h with an
 * empty payload gives 80 00 00 80.
 */
#include "engine/apiframes.h"

namespace modsim {

quint8 xorOf(QByteArrayView bytes)
{
    quint8 x = 0;
    for (char c : bytes)
        x ^= quint8(c);
    return x;
}

QByteArray apiFrame(quint8 type, QByteArrayView payload)
{
    QByteArray f;
    f.append(char(type));
    f.append(char(payload.size() & 0xFF));
    f.append(char((payload.size() >> 8) & 0xFF));
    f.append(payload.data(), payload.size());
    f.append(char(xorOf(f)));
    return f;
}

} // namespace modsim
