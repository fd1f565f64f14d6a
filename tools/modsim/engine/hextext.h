#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace modsim {

/// "CC C0 00 40": the bytes as upper-case hex pairs separated by spaces.
QString hexText(QByteArrayView bytes);

/// The bytes of a text like "00 A8 3C 0F 0F 0F" or "00A83C0F0F0F"; an empty
/// array when it is not whole hex pairs.
QByteArray bytesFromHex(const QString &text);

} // namespace modsim
