/*
 * Implements AtApiProtocol. measure decides how much of the buffered input forms the next unit (an
 * AT line, an API frame, a run of data, or bytes to drop), based on the module's mode and program
 * switch. execute then runs a unit that measure accepted, sending AT lines to executeAt and frames
 * to executeFrame. Answers go back through Module::reply, EEPROM writes call changed, and sends
 * leave through transmit as API air packets. AT+++ and ATO switch the mode, which changes how the
 * next input is measured.
 */
#include "engine/atapiprotocol.h"

#include "engine/apiframes.h"
#include "engine/hextext.h"
#include "engine/module.h"
#include "engine/streamtools.h"

namespace modsim {

namespace {
constexpr char kEnter[] = "AT+++\r";
const QByteArray kOk("OK\r");
const QByteArray kError("ERROR\r");

// Gives -1 unless the input is exactly two hex digits: "0A" gives 10, "1g" gives -1.
int hexPair(QByteArrayView two)
{
    bool ok = false;
    const int v = QByteArray(two.data(), two.size()).toInt(&ok, 16);
    return ok && two.size() == 2 ? v : -1;
}

// Two uppercase digits: 10 gives "0A".
QByteArray hexByte(int v)
{
    return QByteArray::number(v, 16).rightJustified(2, '0').toUpper();
}
} // namespace

Protocol::Take AtApiProtocol::measure(const Module &m, QByteArrayView in) const
{
    if (m.mode() == Module::Mode::Command) {
        const qsizetype cr = in.indexOf('\r');
        // The CR must come within the first kMaxAtLine bytes, and the returned length includes it.
        if (cr >= 0 && cr < kMaxAtLine)
            return {Kind::Command, int(cr + 1)};
        // With no CR in the first kMaxAtLine bytes, the whole buffer is dropped.
        if (in.size() >= kMaxAtLine)
            return {Kind::Drop, int(in.size()), "command line too long"};
        return {Kind::NeedMore, 0};
    }

    const quint8 b0 = byteAt(in, 0);
    // A first byte of 80h or above starts a frame.
    if (b0 >= 0x80) {
        if (in.size() < 3)
            return {Kind::NeedMore, 0};
        // Any length the two bytes give; a frame with a wrong XOR goes whole,
        // so nothing in its payload is taken for a frame.
        const int n = byteAt(in, 1) | byteAt(in, 2) << 8;
        if (in.size() < n + 4)
            return {Kind::NeedMore, 0};
        if (xorOf(in.first(n + 3)) != byteAt(in, n + 3))
            return {Kind::Drop, n + 4, "frame checksum wrong"};
        return {Kind::Command, n + 4};
    }
    Take t;
    // The escape sequence is recognised in data mode; if takeLiteral does not accept it, the 'A'
    // is measured as data below.
    if (b0 == 'A' && takeLiteral(in, QByteArrayView(kEnter), &t))
        return t;

    int n = 1;
    // A data run stops before the next 'A' or frame byte, so an escape or frame after the data is
    // measured on its own; "hiA" gives n = 2.
    while (n < in.size() && byteAt(in, n) != 'A' && byteAt(in, n) < 0x80)
        ++n;
    // Data counts only with the Normal switch; in any other position the bytes are dropped.
    if (m.programSwitch() == Module::Switch::Normal)
        return {Kind::Data, n};
    return {Kind::Drop, n, "not a command"};
}

// Reports stale input as data under the same condition measure uses to accept data.
bool AtApiProtocol::staleIsData(const Module &m) const
{
    return m.mode() == Module::Mode::Data && m.programSwitch() == Module::Switch::Normal;
}

void AtApiProtocol::execute(Module &m, QByteArrayView cmd)
{
    // In data mode the only unit that is not a frame is the escape sequence; the trailing CR is
    // cut off before executeAt sees the line.
    if (m.mode() == Module::Mode::Command || cmd == QByteArrayView(kEnter))
        executeAt(m, cmd.first(cmd.size() - 1));
    else
        executeFrame(m, cmd);
}

void AtApiProtocol::executeAt(Module &m, QByteArrayView line)
{
    if (line == "AT+++") {
        m.setMode(Module::Mode::Command);
        m.reply(kOk);
    } else if (line == "ATO") {
        m.setMode(Module::Mode::Data);
        m.reply(kOk);
    } else if (line == "ATZ") {
        m.reply(kOk);
        m.reset();
    } else if (line.size() == 6 && line.startsWith("ATW") && line[5] == '?' && hexPair(line.sliced(3, 2)) >= 0) {
        const int aa = hexPair(line.sliced(3, 2));
        m.reply(hexByte(quint8(m.memory().ee[aa])) + '\r');
    } else if (line.size() == 8 && line.startsWith("ATW") && line[5] == '='
               && hexPair(line.sliced(3, 2)) >= 0 && hexPair(line.sliced(6, 2)) >= 0) {
        // A write-protected module answers ERROR and keeps its EEPROM unchanged.
        if (m.writeProtected()) {
            m.reply(kError);
            return;
        }
        m.memory().ee[hexPair(line.sliced(3, 2))] = char(hexPair(line.sliced(6, 2)));
        m.changed();
        m.reply(kOk);
    } else {
        m.reply(kError);
    }
}

void AtApiProtocol::executeFrame(Module &m, QByteArrayView f)
{
    const quint8 type = byteAt(f, 0);
    // The payload leaves out the 3-byte header and the final XOR byte.
    const QByteArrayView payload = f.sliced(3, f.size() - 4);
    switch (type) {
    case 0x80:
        m.reply(apiFrame(0x80, {}));
        return;
    case 0xAA:
        m.reply(apiFrame(0xAA, QByteArray(1, '\0')));
        m.reset();
        return;
    case 0x86: {
        const quint8 op = payload.isEmpty() ? 0 : byteAt(payload, 0);
        // A read needs exactly 5 payload bytes and is answered with 87h, op 02, then the whole
        // EEPROM.
        if (op == 0x02 && payload.size() == 5) {
            m.reply(apiFrame(0x87, QByteArray(1, '\x02') + m.memory().ee));
        } else if (op == 0x09 && payload.size() == 5 + 256) {
            char status = 0;
            if (m.writeProtected()) {
                m.note(QStringLiteral("write-protected: EEPROM unchanged"));
                status = 1;
            } else {
                m.memory().ee = payload.sliced(5).toByteArray();
                m.changed();
            }
            m.reply(apiFrame(0x87, QByteArray("\x09", 1) + status));
        } else {
            // No answer is sent here, only a note.
            m.note(QStringLiteral("EEPROM request not understood: %1").arg(hexText(payload)));
        }
        return;
    }
    case 0x81: {
        // A payload under 12 bytes is answered with status 02, and nothing is transmitted.
        if (payload.size() < 12) {
            m.reply(apiFrame(0x82, QByteArray(1, '\x02')));
            return;
        }
        AirPacket p;
        p.kind = AirPacket::Kind::Api;
        // The destination is the first six bytes, and the data starts at offset 12.
        p.destination = payload.first(6).toByteArray();
        p.sender = m.address();
        p.data = payload.sliced(12).toByteArray();
        m.transmit(p);
        m.reply(apiFrame(0x82, QByteArray(1, '\0')));
        return;
    }
    default:
        // Unknown frame types get no answer; their type is noted as two hex digits.
        m.note(QStringLiteral("frame type %1 not handled").arg(type, 2, 16, QLatin1Char('0')));
        return;
    }
}

} // namespace modsim
