#pragma once

#include "engine/protocol.h"

#include <QByteArray>
#include <QByteArrayView>

namespace modsim {

/// How \a input stands against the literal \a text: the whole of it (Command
/// of its length), the start of it (NeedMore) or neither (nullptr returned).
/// Returns true and sets \a take unless it is neither.
bool takeLiteral(QByteArrayView input, QByteArrayView text, Protocol::Take *take);

inline quint8 byteAt(QByteArrayView b, qsizetype i)
{
    return quint8(b[i]);
}

/// \a count bytes of \a area from \a start, wrapping at its end.
QByteArray readArea(const QByteArray &area, int start, int count);
/// Writes \a data into \a area from \a start, wrapping at its end.
void writeArea(QByteArray &area, int start, QByteArrayView data);

/// Configuration-mode commands shared by the families that have it:
/// "e" (enter, echoed), "V" (leave, echoed), C0 aa nn (read, answered
/// C0 aa nn and the nn bytes from aa), C1 aa nn and nn bytes (write, answered
/// C1 aa nn and the last byte).
namespace config {
Protocol::Take measure(QByteArrayView input);
/// Acts on a configuration-mode command; false when \a command is not one.
bool execute(class Module &m, QByteArrayView command);
} // namespace config

} // namespace modsim
