/*
 * Implements the command set of the modules whose commands start with byte CC, on top of a stream
 * that measure() cuts into commands, plain data or dropped bytes. How a byte is read depends on
 * the module's mode, its Program/Normal switch and the product's flags, so the same bytes can be a
 * command in one state and data in another. ccLength works out how long a CC command is, and
 * execute() then acts on each complete command. executeCc builds the replies, and relayed commands
 * reach the far module through Module::relay. executeRemote is the far side of that path.
 */
#include "engine/ccprotocol.h"

#include "engine/hextext.h"
#include "engine/module.h"
#include "engine/streamtools.h"

namespace modsim {

namespace {
constexpr char kEnter[] = "AT+++\r";
constexpr char kExitTail[] = "\xCC" "ATO\r";
constexpr quint8 CC = 0xCC;
} // namespace

// Returns -1 when more bytes are needed and 0 when the bytes are not a command; otherwise it
// returns the full length. For example, the write CC C1 10 03 x y z is 4 + 3 = 7 bytes. The C2/C3
// and 0A/0C forms count only on products that have the extra area or the static areas.
int CcProtocol::ccLength(const Module &m, QByteArrayView in, bool allowRelay) const
{
    if (in.size() < 2)
        return -1;
    const ProductDef &p = m.product();
    switch (byteAt(in, 1)) {
    // The exit sequence must match from byte 0. A partial match waits for more bytes, and a
    // mismatch means the bytes are not a command.
    case 'A': {
        Take t;
        if (!takeLiteral(in, QByteArrayView(kExitTail), &t))
            return 0;
        return t.kind == Kind::NeedMore ? -1 : t.length;
    }
    case 0xC0:
        return 4;
    case 0xC2:
        return p.hasExtra ? 4 : 0;
    case 0xC1:
        return in.size() < 4 ? -1 : 4 + byteAt(in, 3);
    case 0xC3:
        if (!p.hasExtra)
            return 0;
        return in.size() < 4 ? -1 : 4 + byteAt(in, 3);
    case 0x0A:
    case 0x0C:
        return p.hasStatic ? 3 : 0;
    case 0xFF:
        return 2;
    // A relay is CC CC r4 r5 r6 followed by a whole CC command. For example, CC CC r4 r5 r6 CC C0
    // aa nn is 5 + 4 = 9 bytes. The inner command is measured with relays disallowed, so relays
    // never nest.
    case CC: {
        if (!allowRelay)
            return 0;
        if (in.size() < 6)
            return -1;
        if (byteAt(in, 5) != CC)
            return 0;
        const int inner = ccLength(m, in.sliced(5), false);
        return inner <= 0 ? inner : 5 + inner;
    }
    default:
        return 0;
    }
}

// Bytes are consumed from byte 1 onward up to the next 'A' or CC. For example, "hello A" gives n =
// 6. Byte 0 is always taken, even when it is CC, so the loop in feed always moves forward.
Protocol::Take CcProtocol::dataOrDrop(const Module &m, QByteArrayView in) const
{
    // A run up to the next byte that could begin a command.
    int n = 1;
    while (n < in.size() && byteAt(in, n) != 'A' && byteAt(in, n) != CC)
        ++n;
    if (m.mode() == Module::Mode::Data && m.programSwitch() == Module::Switch::Normal)
        return {Kind::Data, n};
    return {Kind::Drop, n, "not a command"};
}

Protocol::Take CcProtocol::measure(const Module &m, QByteArrayView in) const
{
    const ProductDef &p = m.product();
    const quint8 b0 = byteAt(in, 0);
    Take t;

    // A leading 'A' that is not the whole enter sequence goes to dataOrDrop. In Command mode it is
    // dropped, because that path treats it as data only in Data mode with the switch at Normal.
    if (b0 == 'A') {
        if (takeLiteral(in, QByteArrayView(kEnter), &t))
            return t;
        return dataOrDrop(m, in);
    }

    switch (m.mode()) {
    case Module::Mode::Command:
        if (b0 == CC) {
            // Relays are accepted only when the product allows them. A length that is known but
            // not yet fully arrived asks for more bytes rather than being cut short.
            const int len = ccLength(m, in, p.relays);
            if (len < 0)
                return {Kind::NeedMore, 0};
            if (len == 0)
                return {Kind::Drop, 1, "unknown command"};
            return in.size() < len ? Take{Kind::NeedMore, 0} : Take{Kind::Command, len};
        }
        if (b0 == 0xD0)
            return {Kind::Command, 1};
        return {Kind::Drop, 1, "unknown command"};

    case Module::Mode::Config:
        if (b0 == CC) {
            if (in.size() < 2)
                return {Kind::NeedMore, 0};
            if (byteAt(in, 1) == 0xFF)
                return {Kind::Command, 2};
            return {Kind::Drop, 1, "unknown command"};
        }
        // Config mode accepts only reset (CC FF) among the CC forms. Everything else is measured
        // by the shared configuration parser.
        return config::measure(in);

    case Module::Mode::Data:
        // 'e' enters configuration mode, but only on products that have it and only while the
        // switch is at Program.
        if (b0 == 'e' && p.configMode && m.programSwitch() == Module::Switch::Program)
            return {Kind::Command, 1};
        if (b0 == CC) {
            if (p.directCc) {
                const int len = ccLength(m, in, p.relays);
                if (len < 0)
                    return {Kind::NeedMore, 0};
                // On direct-CC products an unrecognised CC byte (len 0) falls through to
                // dataOrDrop and becomes data or a drop.
                if (len > 0)
                    return in.size() < len ? Take{Kind::NeedMore, 0} : Take{Kind::Command, len};
            } else {
                if (in.size() < 2)
                    return {Kind::NeedMore, 0};
                if (byteAt(in, 1) == 0xFF)
                    return {Kind::Command, 2};
                // The static areas are read without any mode while the
                // switch is in Program (nothing goes on the air then).
                const quint8 op = byteAt(in, 1);
                if ((op == 0x0A || op == 0x0C) && p.hasStatic
                    && m.programSwitch() == Module::Switch::Program)
                    return in.size() < 3 ? Take{Kind::NeedMore, 0} : Take{Kind::Command, 3};
            }
        }
        return dataOrDrop(m, in);
    }
    // Reached only for a mode value outside the three handled above.
    return {Kind::Drop, 1};
}

bool CcProtocol::staleIsData(const Module &m) const
{
    // This matches the condition dataOrDrop uses for Data, so incomplete input that is flushed
    // later is sent as data exactly when fresh plain data would be.
    return m.mode() == Module::Mode::Data && m.programSwitch() == Module::Switch::Normal;
}

void CcProtocol::execute(Module &m, QByteArrayView cmd)
{
    const quint8 b0 = byteAt(cmd, 0);
    // The enter sequence is the only command beginning with 'A'. The exit sequence begins with CC
    // and is handled by executeCc under op 'A'.
    if (cmd == QByteArrayView(kEnter)) {
        m.setMode(Module::Mode::Command);
        m.reply(QByteArray("\xCC" "COM"));
        return;
    }
    if (b0 == 0xD0) {
        // A write-protected module still answers, with D0 15 instead of D0 0D, and its version
        // stays unchanged.
        if (m.writeProtected()) {
            m.note(QStringLiteral("write-protected: version byte unchanged"));
            m.reply(QByteArray("\xD0\x15"));
        } else {
            ++m.memory().version;
            m.changed();
            m.reply(QByteArray("\xD0\x0D"));
        }
        return;
    }
    if (b0 == CC) {
        m.reply(executeCc(m, cmd));
        return;
    }
    // 'e' and every configuration-mode command end up here.
    config::execute(m, cmd);
}

QByteArray CcProtocol::executeCc(Module &m, QByteArrayView cmd)
{
    ModuleMemory &mem = m.memory();
    const quint8 op = byteAt(cmd, 1);
    // Writes the data at address aa. The reply repeats aa and nn plus the last data byte when nn >
    // 0, so CC C1 10 02 11 22 answers 10 02 22. The reply is the same whether or not the module is
    // write-protected. It carries no CC prefix; executeRemote adds one for writes.
    auto write = [&](QByteArray &area) {
        const int aa = byteAt(cmd, 2), nn = byteAt(cmd, 3);
        const QByteArrayView data = cmd.sliced(4);
        if (m.writeProtected()) {
            m.note(QStringLiteral("write-protected: memory unchanged"));
        } else {
            writeArea(area, aa, data);
            m.changed();
        }
        QByteArray r = cmd.sliced(2, 2).toByteArray();
        if (nn > 0)
            r.append(data.back());
        return r;
    };

    switch (op) {
    case 'A':
        m.setMode(Module::Mode::Data);
        return QByteArray("\xCC" "DAT");
    case 0xC0:
        // A read answers CC, the echoed aa nn, and the bytes read from that area.
        return QByteArray(1, char(CC)) + cmd.sliced(2, 2).toByteArray()
               + readArea(mem.ee, byteAt(cmd, 2), byteAt(cmd, 3));
    case 0xC2:
        return QByteArray(1, char(CC)) + cmd.sliced(2, 2).toByteArray()
               + readArea(mem.extra, byteAt(cmd, 2), byteAt(cmd, 3));
    case 0xC1:
        return write(mem.ee);
    case 0xC3:
        return write(mem.extra);
    case 0x0A:
        return QByteArray(1, char(CC)) + mem.static1.at(byteAt(cmd, 2));
    case 0x0C:
        return QByteArray(1, char(CC)) + mem.static2.at(byteAt(cmd, 2));
    case 0xFF:
        m.reset();
        return QByteArray("\xCC\xFF");
    case CC: {
        // The prefix is CC CC r4 r5 r6, and its last three bytes address the far module. With no
        // answer the reply stays empty, so feed sends the host nothing.
        const QByteArray prefix = cmd.first(5).toByteArray();
        const QByteArrayView inner = cmd.sliced(5);
        const auto answer = m.relay(prefix.mid(2, 3), inner);
        if (!answer) {
            m.note(QStringLiteral("no answer through the air for %1").arg(hexText(prefix.mid(2, 3))));
            return {};
        }
        m.addReplyDelay(answer->delayMs);
        const quint8 innerOp = byteAt(inner, 1);
        // When the inner command returns data, the answer is CC 01 followed by the prefix and the
        // far module's bytes. Other answers carry only the prefix and the far bytes.
        const bool returnsData = innerOp == 0xC0 || innerOp == 0xC2 || innerOp == 0x0A || innerOp == 0x0C;
        return (returnsData ? QByteArray("\xCC\x01") : QByteArray()) + prefix + answer->bytes;
    }
    default:
        return {};
    }
}

QByteArray CcProtocol::executeRemote(Module &m, QByteArrayView cmd)
{
    // Short input, non-CC input, nested relays and the exit command get no answer here.
    if (cmd.size() < 2 || byteAt(cmd, 0) != CC || byteAt(cmd, 1) == CC || byteAt(cmd, 1) == 'A')
        return {};
    const QByteArray r = executeCc(m, cmd);
    const quint8 op = byteAt(cmd, 1);
    if (op == 0xC1 || op == 0xC3)
        return QByteArray(1, char(CC)) + r;
    return r;
}

} // namespace modsim
