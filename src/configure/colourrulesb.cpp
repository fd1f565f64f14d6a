// Colour rules of page B (QM7310, QM6410, QM8150, QM8110): addressing in
// Stream and Acknowledge mode, Sync to Channel, Full Duplex, Sub Hop Adjust
// and the feature check boxes. The QM7380 gives the shared boxes other
// meanings, so no rule colours anything for it.
#include "configure/colourrulesb.h"

#include "base/products.h"
#include "params/rowvalue.h"

#include <optional>

namespace veltrio {

namespace {

using colourwrites::add;
using colourwrites::addRow;

constexpr RuleColour N = RuleColour::Normal;
constexpr RuleColour G = RuleColour::Grey;
constexpr RuleColour R = RuleColour::Red;

const char *const kAutoDest = "AutoDest7310_Check";
const char *const kBroadcast = "VQBroadcast_Check";
const char *const kSyncChannel = "SyncChannel_Check";
const char *const kFullDuplex = "FullDuplex_Check";
const char *const kModem = "ModemMode_Check";
const char *const kRs485 = "RS485Enable_Check";
const char *const kRts = "RTSEnabled_Check";

const char *const kBroadcastAddress = "FF FF FF FF FF FF";

// pageBColours returns an empty list for any product this does not accept.
bool coveredProduct(int product)
{
    return product == QM7310 || product == QM6410 || product == QM8150 || product == QM8110;
}

void destination(ColourWrites &out, RuleColour c)
{
    // The destination's caption, value box and unit box share one colour.
    for (const char *name : {"Label18", "QM6410_Dest_Addr_Box", "Generic_TextBoxLabel_368"})
        add(out, name, c);
}

void desKeyGroup(ColourWrites &out, RuleColour c)
{
    for (const char *name : {"DESKey_Label", "DESKey_Box", "Generic_TextBoxLabel_464"})
        add(out, name, c);
}

/// One line of an addressing table; an empty colour is not written.
struct Addressing
{
    // The braced lists in the tables fill fields in this order, so {R, N, G} sets only Auto
    // Destination, Broadcast and the destination.
    std::optional<RuleColour> autoDest = {};
    std::optional<RuleColour> broadcast = {};
    std::optional<RuleColour> destination = {};
    std::optional<RuleColour> attempts = {}; ///< row 4Dh
    std::optional<RuleColour> retries = {};  ///< row 4Ch
};

// Writes in the fixed order Auto Destination, Broadcast, destination, attempts, retries, and skips
// empty fields.
void write(const Addressing &line, ColourWrites &out)
{
    if (line.autoDest)
        add(out, kAutoDest, *line.autoDest);
    if (line.broadcast)
        add(out, kBroadcast, *line.broadcast);
    if (line.destination)
        destination(out, *line.destination);
    if (line.attempts)
        addRow(out, kPageBBroadcastAttemptsRow, *line.attempts);
    if (line.retries)
        addRow(out, kPageBTransmitRetriesRow, *line.retries);
}

bool toAll(const PageBColourInputs &in)
{
    return in.destination == QLatin1String(kBroadcastAddress);
}

std::optional<qint64> rowValue(const RowReading &row)
{
    // Any format but RowDec is read as hexadecimal.
    return parseRowText(row.text, row.format == RowDec ? RowDec : RowHex);
}

/// Whether the channel to synchronise to lies below the RF channel; nothing
/// when either row holds no number.
std::optional<bool> syncChannelValid(const PageBColourInputs &in)
{
    const std::optional<qint64> rf = rowValue(in.rfChannel);
    const std::optional<qint64> sync = rowValue(in.syncToChannel);
    if (!rf || !sync)
        return std::nullopt;
    // Strictly below, so equal values are invalid. For example, rf = 10 and sync = 10 gives false,
    // and the row turns red.
    return *rf > *sync;
}

void fullDuplexRule(const PageBColourInputs &in, ColourWrites &out)
{
    // In Stream mode Full Duplex cannot apply: red if ticked, grey if not. Any other mode,
    // including none, is normal.
    if (in.rfMode == 0)
        add(out, kFullDuplex, isTicked(in.fullDuplex) ? R : G);
    else
        add(out, kFullDuplex, N);
}

/// The QM6410's Sub Hop Adjust must hold 80h in Stream mode and D0h
/// otherwise, written as its row shows it.
void subHopAdjustRule(const PageBColourInputs &in, ColourWrites &out)
{
    const bool decimal = in.subHopAdjust.format == RowDec;
    // The text must match exactly. In hex, "80" passes but "080" or "d0" gives red.
    const char *expected = in.rfMode == 0 ? (decimal ? "128" : "80") : (decimal ? "208" : "D0");
    addRow(out, kPageBSubHopAdjustRow, in.subHopAdjust.text == QLatin1String(expected) ? N : R);
}

void retryRowsGrey(ColourWrites &out)
{
    addRow(out, kPageBTransmitRetriesRow, G);
    addRow(out, kPageBBroadcastAttemptsRow, G);
}

} // namespace

ColourWrites streamAddressingColours(const PageBColourInputs &in, AddressingOrder order)
{
    ColourWrites out;
    // The retry rows are greyed first. No Stream line sets attempts or retries, so they stay grey.
    retryRowsGrey(out);
    const bool a = isTicked(in.autoDest);
    const bool b = isTicked(in.broadcast);
    const bool server = in.function == 0;
    Addressing line;
    // Looked at from Broadcast, a ticked Broadcast decides the line at once, whatever the function
    // or destination.
    if (order == AddressingOrder::BroadcastFirst && b)
        line = {a ? R : G, N, G}; // S3, and S7/S8 looked at from Broadcast
    else if (!a && !b)
        line = toAll(in) ? Addressing{R, R, R} : Addressing{N, N, N}; // S1, S2
    else if (!a && b)
        line = {G, N, G}; // S3
    else if (a && !b && server)
        line = toAll(in) ? Addressing{R, R, R} : Addressing{R, N, N}; // S4, S5
    else if (a && !b)
        line = {N, G, G}; // S6
    else if (server)
        line = {R, std::nullopt, G}; // S7
    else
        line = {N, R, G}; // S8
    write(line, out);
    return out;
}

ColourWrites acknowledgeAddressingColours(const PageBColourInputs &in, AddressingOrder order,
                                          bool qm6410Variant)
{
    ColourWrites out;
    // The variant always takes Auto Destination as cleared, so only the first three branches can
    // match.
    const bool a = !qm6410Variant && isTicked(in.autoDest);
    const bool b = isTicked(in.broadcast);
    const bool server = in.function == 0;
    const bool all = toAll(in);
    // Where the QM6410 variant leaves Auto Destination alone.
    const std::optional<RuleColour> keep;
    Addressing line;
    // This branch writes Auto Destination even in the variant: grey for Server, red otherwise.
    if (!a && !b && all)
        line = {server ? G : R, R, R, G, G}; // A1, A2
    else if (!a && !b)
        line = {qm6410Variant ? keep : std::optional(server ? G : N), N, N, G, N}; // A3, A4
    else if (!a && b)
        line = {qm6410Variant ? keep : std::optional(G), N, G, N, G}; // A5
    else if (!b && server && all)
        line = {R, R, R, G, G}; // A6
    else if (!b && server)
        line = {R, keep, N, G, N}; // A7
    else if (!b)
        line = {N, G, G, G, N}; // A8
    else if (order == AddressingOrder::BroadcastFirst)
        line = {R, N, G, N, G}; // A9, A10: A5 with Auto Destination red
    else if (server)
        line = {R}; // A9
    else
        line = {N, R, G, G, N}; // A10: A8 with Broadcast red
    write(line, out);
    return out;
}

ColourWrites syncToChannelColours(const PageBColourInputs &in, SyncRuleForm form)
{
    ColourWrites out;
    const bool client = in.function == 1;
    // The function list form greys the row and box for Client and stops. Otherwise it shows the
    // box as normal and goes on to the checks below.
    if (form == SyncRuleForm::FunctionList) {
        if (client) {
            addRow(out, kPageBSyncToChannelRow, G);
            add(out, kSyncChannel, G);
            return out;
        }
        add(out, kSyncChannel, N);
    } else if (isTicked(in.sync) && in.function < 0) {
        return out; // no function chosen yet
    }
    // With no function, the function list form gets here as not Client, so a ticked box goes on to
    // the channel check.
    if (!isTicked(in.sync) || client) {
        addRow(out, kPageBSyncToChannelRow, G);
        return out;
    }
    // If either row holds no number, the row keeps its colour.
    if (const std::optional<bool> valid = syncChannelValid(in))
        addRow(out, kPageBSyncToChannelRow, *valid ? N : R);
    return out;
}

ColourWrites pageBColours(PageBRule rule, const PageBColourInputs &in)
{
    ColourWrites out;
    if (!coveredProduct(in.product))
        return out;
    // Only rfMode 1 counts as Acknowledge. No selection (-1) is treated as Stream.
    const bool ack = in.rfMode == 1;
    const bool qm6410 = in.product == QM6410;
    const bool modem = isTicked(in.modem);
    const bool rs485 = isTicked(in.rs485);
    switch (rule) {
    case PageBRule::Destination:
        // The destination handler looks at Broadcast first in Acknowledge mode but at Auto
        // Destination first in Stream mode.
        return ack ? acknowledgeAddressingColours(in, AddressingOrder::BroadcastFirst)
                   : streamAddressingColours(in, AddressingOrder::AutoFirst);
    case PageBRule::AutoDest:
        return ack ? acknowledgeAddressingColours(in, AddressingOrder::AutoFirst)
                   : streamAddressingColours(in, AddressingOrder::AutoFirst);
    case PageBRule::Broadcast:
        return ack ? acknowledgeAddressingColours(in, AddressingOrder::BroadcastFirst)
                   : streamAddressingColours(in, AddressingOrder::BroadcastFirst);
    case PageBRule::Function:
    case PageBRule::RfMode:
        if (rule == PageBRule::Function) {
            out = syncToChannelColours(in, SyncRuleForm::FunctionList);
        } else {
            fullDuplexRule(in, out);
            if (qm6410)
                subHopAdjustRule(in, out);
        }
        // Only these two handlers pass the QM6410 variant. In Stream they grey the retry rows
        // without writing an addressing line.
        if (ack)
            out += acknowledgeAddressingColours(in, AddressingOrder::BroadcastFirst, qm6410);
        else
            retryRowsGrey(out);
        break;
    case PageBRule::AutoConfig:
        // Ticking Auto Config greys the packet size and both CTS rows.
        for (int row : {kPageBPacketSizeRow, kPageBCtsOnRow, kPageBCtsOffRow})
            addRow(out, row, isTicked(in.autoConfig) ? G : N);
        break;
    case PageBRule::Des:
        desKeyGroup(out, isTicked(in.des) ? RuleColour::Black : G);
        break;
    case PageBRule::Modem:
        // A ticked Modem makes RS485 red if it is also ticked, or grey if not. A ticked Modem
        // without RTS makes RTS red.
        add(out, kModem, !modem && rs485 ? G : N);
        add(out, kRs485, modem ? (rs485 ? R : G) : N);
        add(out, kRts, modem && !isTicked(in.rts) ? R : N);
        break;
    case PageBRule::Rs485:
        add(out, kRs485, !rs485 && modem ? G : N);
        // Mirrors the Modem case but leaves RTS alone.
        add(out, kModem, rs485 ? (modem ? R : G) : N);
        break;
    case PageBRule::Rts:
        add(out, kRts, modem && !isTicked(in.rts) ? R : N);
        break;
    case PageBRule::FullDuplex:
        fullDuplexRule(in, out);
        break;
    case PageBRule::Peer2Peer:
        // Only the QM6410's Sub Hop Adjust is checked. The Peer2Peer box itself is not read.
        if (qm6410)
            subHopAdjustRule(in, out);
        break;
    case PageBRule::SyncChannel:
        out = syncToChannelColours(in, SyncRuleForm::SyncCheck);
        break;
    }
    return out;
}

} // namespace veltrio
