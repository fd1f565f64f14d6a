#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace modsim {

/// The module's frame layout: type, payload length (low byte first), payload,
/// then the XOR of every byte before it.
QByteArray apiFrame(quint8 type, QByteArrayView payload);

/// XOR of all bytes.
quint8 xorOf(QByteArrayView bytes);

} // namespace modsim
