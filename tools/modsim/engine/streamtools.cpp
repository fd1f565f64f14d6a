/*
 * Recognises fixed literals, reads and writes byte areas that wrap around, and handles the
 * configuration-mode commands. config::measure looks only at the leading bytes to say how long the
 * next command is, or that more bytes are needed. config::execute then acts on exactly that many
 * bytes against the Module's EEPROM area and sends the reply.
 */
#include "engine/streamtools.h"

#include "engine/module.h"

namespace modsim {

bool takeLiteral(QByteArrayView input, QByteArrayView text, Protocol::Take *take)
{
    // Only the overlap is compared, so a partial match counts: input "e" against "ex" gives n=1
    // and NeedMore, while input "exit" against "ex" gives Command of length 2.
    const qsizetype n = qMin(input.size(), text.size());
    if (input.first(n) != text.first(n))
        return false;
    if (n < text.size())
        *take = {Protocol::Kind::NeedMore, 0};
    else
        *take = {Protocol::Kind::Command, int(text.size())};
    return true;
}

QByteArray readArea(const QByteArray &area, int start, int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out.append(area[(start + i) % area.size()]);
    return out;
}

void writeArea(QByteArray &area, int start, QByteArrayView data)
{
    for (int i = 0; i < data.size(); ++i)
        area[(start + i) % area.size()] = data[i];
}

namespace config {

Protocol::Take measure(QByteArrayView in)
{
    using K = Protocol::Kind;
    switch (byteAt(in, 0)) {
    case 'e':
    case 'V':
        return {K::Command, 1};
    case 0xC0:
        return in.size() < 3 ? Protocol::Take{K::NeedMore, 0} : Protocol::Take{K::Command, 3};
    case 0xC1:
        if (in.size() < 3)
            return {K::NeedMore, 0};
        // The length is the three header bytes plus nn data bytes, so C1 10 02 means a 5-byte
        // command.
        return {K::Command, 3 + byteAt(in, 2)};
    default:
        return {K::Drop, 1, "not a configuration command"};
    }
}

bool execute(Module &m, QByteArrayView cmd)
{
    switch (byteAt(cmd, 0)) {
    case 'e':
        m.setMode(Module::Mode::Config);
        m.reply(QByteArray("e"));
        return true;
    case 'V':
        m.setMode(Module::Mode::Data);
        m.reply(QByteArray("V"));
        return true;
    case 0xC0: {
        const int aa = byteAt(cmd, 1), nn = byteAt(cmd, 2);
        m.reply(cmd.first(3).toByteArray() + readArea(m.memory().ee, aa, nn));
        return true;
    }
    case 0xC1: {
        const int aa = byteAt(cmd, 1), nn = byteAt(cmd, 2);
        const QByteArrayView data = cmd.sliced(3);
        // A reply is still sent when the module is write-protected; only the EEPROM write and the
        // changed() call are skipped.
        if (m.writeProtected()) {
            m.note(QStringLiteral("write-protected: EEPROM unchanged"));
        } else {
            writeArea(m.memory().ee, aa, data);
            m.changed();
        }
        QByteArray r = cmd.first(3).toByteArray();
        // When nn is 0, the reply is the three header bytes alone.
        if (nn > 0)
            r.append(data.back());
        m.reply(r);
        return true;
    }
    default:
        return false;
    }
}

} // namespace config
} // namespace modsim
