/*
 * Handles the products that have only a configuration mode. In Config mode measure() hands the
 * input to the shared configuration parser. Outside it, 'e' is a command and "UUU:" frames become
 * data; any other byte is dropped. data() sends the framed data on the air.
 */
#include "engine/configonlyprotocol.h"

#include "engine/module.h"
#include "engine/streamtools.h"

namespace modsim {

Protocol::Take ConfigOnlyProtocol::measure(const Module &m, QByteArrayView in) const
{
    if (m.mode() == Module::Mode::Config)
        return config::measure(in);

    const quint8 b0 = byteAt(in, 0);
    if (b0 == 'e')
        return {Kind::Command, 1};
    if (b0 == 'U') {
        Take t;
        // Only the first four bytes are compared, so a short prefix such as "UU" can still wait
        // for more.
        if (!takeLiteral(in.first(qMin<qsizetype>(in.size(), 4)), "UUU:", &t))
            return {Kind::Drop, 1, "not a command"};
        if (in.size() < 6)
            return {Kind::NeedMore, 0};
        // The length is big-endian. For example, 00 03 gives 3, so the frame is 6 + 3 = 9 bytes.
        const int n = byteAt(in, 4) << 8 | byteAt(in, 5); // any length the two bytes give
        if (in.size() < 6 + n)
            return {Kind::NeedMore, 0};
        return {Kind::Data, 6 + n};
    }
    return {Kind::Drop, 1, "not a command"};
}

void ConfigOnlyProtocol::execute(Module &m, QByteArrayView cmd)
{
    config::execute(m, cmd);
}

void ConfigOnlyProtocol::data(Module &m, QByteArrayView bytes)
{
    AirPacket p;
    p.kind = AirPacket::Kind::Framed;
    // The 4-byte "UUU:" marker is cut off here.
    p.data = bytes.sliced(4).toByteArray(); // the length bytes and the data
    p.sender = m.address();
    m.transmit(p);
}

} // namespace modsim
