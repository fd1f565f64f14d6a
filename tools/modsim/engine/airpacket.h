#pragma once

#include <QByteArray>

namespace modsim {

/// What one module sends another through the air during a range test.
struct AirPacket
{
    enum class Kind {
        Raw,    ///< transparent data, given out as it came
        Api,    ///< a QM6430 API send: given out in a received-data frame
        Framed, ///< QM6490/QM5910 "UUU:" data: given out with its length prefix
    };
    Kind kind = Kind::Raw;
    QByteArray data;
    QByteArray sender;      ///< six address bytes of the sending module
    QByteArray destination; ///< six bytes (API sends only)
};

/// A relayed command's answer from the far module.
struct RemoteReply
{
    QByteArray bytes;
    int delayMs = 0;
};

} // namespace modsim
