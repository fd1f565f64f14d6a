// Colour rules of the QM6430 page: the addressing settings, the interface
// mode and function, and the feature check boxes.
#include "configure/colourrulesa.h"

#include "base/products.h"

#include <optional>

namespace veltrio {

namespace {

using colourwrites::add;
using colourwrites::addRow;

constexpr RuleColour N = RuleColour::Normal;
constexpr RuleColour G = RuleColour::Grey;
constexpr RuleColour R = RuleColour::Red;

const char *const kAutoDest = "AutoDest_Check";
const char *const kBroadcast = "Broad_Check";
const char *const kApiTimeout = "API_Timeout_Check";
const char *const kAtCommand = "AT_Command_Check";
const char *const kMixedMode = "Mixed_Mode_Check";
const char *const kSleepWalk = "Walk_Check";
const char *const kModemControl = "Modem_Check";
const char *const kReadSwitches = "RdSw_Check";
const char *const kInRange = "InRnge_Check";
const char *const kRts = "RTS_Check";
const char *const kRts485 = "RTS485_Check";
const char *const kReceiveModeCaption = "Label43_561";

const char *const kBroadcastAddress = "FF FF FF FF FF FF";

// Int_Mode_Box position of API mode (see PageAColourInputs::intMode).
constexpr int kApiMode = 2;

/// Red while the box is ticked (it conflicts), grey while it is not.
RuleColour redIfTicked(int value)
{
    // A greyed box (value 2) is not ticked, so it gives grey.
    return isTicked(value) ? R : G;
}

void addAll(ColourWrites &out, std::initializer_list<const char *> controls, RuleColour colour)
{
    for (const char *c : controls)
        add(out, c, colour);
}

void destination(ColourWrites &out, RuleColour c)
{
    // The destination's caption, unit box and value box always take one colour.
    addAll(out, {"Label43_592", "Generic_TextBoxLabel_592", "Dest_Addr_Box"}, c);
}

void sleepAndWaitTimes(ColourWrites &out, RuleColour c)
{
    addAll(out,
           {"Label43_634", "Sleep_Time_Box", "Generic_TextBoxLabel_634", "Label43_637", "Wait_Time_Box",
            "Generic_TextBoxLabel_637"},
           c);
}

void endChar(ColourWrites &out, RuleColour c)
{
    addAll(out, {"Label43_574", "End_Char_Box"}, c);
}

void sweepThreshold(ColourWrites &out, RuleColour c)
{
    addAll(out, {"Label43_633", "Sweep_Threshold_Box"}, c);
}

void randomBackoff(ColourWrites &out, RuleColour c)
{
    addAll(out, {"Label43_581", "Rand_Bkoff_Box"}, c);
}

void intModeRule(const PageAColourInputs &in, ColourWrites &out)
{
    const int m = in.intMode;
    // Nothing selected (-1) or an unknown mode writes nothing.
    if (m < 0 || m > 3)
        return;
    const bool api = m == kApiMode;
    const bool fixedLength = m == 0 || m == 3;
    // The Interface Timeout row is in effect in mode 0, and in API mode only while API Timeout is
    // ticked. For example, m = 2 with apiTimeout = 0 gives grey.
    addRow(out, kQM6430InterfaceTimeoutRow, m == 0 ? N : api && isTicked(in.apiTimeout) ? N : G);
    addRow(out, kQM6430PacketLengthRow, fixedLength ? N : G);
    endChar(out, m == 1 ? N : G);
    // The receive mode caption conflicts unless the mode is API or receive mode is promiscuous
    // (2).
    add(out, kReceiveModeCaption, api || in.receiveMode == 2 ? N : R);
    add(out, kMixedMode, api ? redIfTicked(in.mixedMode) : N);
    add(out, kApiTimeout, api ? N : redIfTicked(in.apiTimeout));
    // AT Command and the sweep threshold apply only in the fixed-length modes 0 and 3. Elsewhere a
    // ticked AT Command turns red.
    add(out, kAtCommand, fixedLength ? N : redIfTicked(in.atCommand));
    sweepThreshold(out, fixedLength && isTicked(in.atCommand) ? N : G);
}

void functionRule(const PageAColourInputs &in, ColourWrites &out)
{
    const bool api = in.intMode == kApiMode;
    // Server: the sleep and wait times never apply, and a ticked Sleep Walk or Auto Destination
    // conflicts.
    if (in.function == 0) { // Server
        sleepAndWaitTimes(out, G);
        add(out, kSleepWalk, redIfTicked(in.sleepWalk));
        add(out, kAutoDest, redIfTicked(in.autoDest));
        // In API mode the Broadcast box is left as it is.
        if (!api)
            add(out, kBroadcast, N);
    } else if (in.function == 1) { // Client
        if (isTicked(in.sleepWalk))
            sleepAndWaitTimes(out, N);
        add(out, kSleepWalk, N);
        const bool a = isTicked(in.autoDest);
        const bool b = isTicked(in.broadcast);
        if (api) {
            add(out, kAutoDest, a ? R : G);
            add(out, kBroadcast, b ? R : G);
        } else {
            // Outside API mode, both ticked turns both red, and one ticked greys the other. For
            // example, a = 1 and b = 0 gives Auto Destination normal and Broadcast grey.
            add(out, kAutoDest, a && b ? R : b ? G : N);
            add(out, kBroadcast, a && b ? R : a ? G : N);
        }
    }
}

void atCommandRule(const PageAColourInputs &in, ColourWrites &out)
{
    const int m = in.intMode;
    // In modes 1 and 2 the sweep threshold is grey and a ticked AT Command is red. In modes 0 and
    // 3 a clear box only greys the threshold and leaves the box's colour. Any other mode writes
    // nothing.
    if (m == 1 || m == 2) {
        sweepThreshold(out, G);
        add(out, kAtCommand, redIfTicked(in.atCommand));
    } else if (m == 0 || m == 3) {
        if (isTicked(in.atCommand)) {
            sweepThreshold(out, N);
            add(out, kAtCommand, N);
        } else {
            sweepThreshold(out, G);
        }
    }
}

/// Two features that exclude each other: the clicked box \a x and its
/// partner \a y. \a withInRange: Read Switches, which also needs InRange
/// Select.
void exclusivePair(const PageAColourInputs &in, int x, int y, const char *xName, const char *yName,
                   bool withInRange, ColourWrites &out)
{
    // While x is ticked, the partner is red if it is ticked too and grey if not. For example, x =
    // 1 and y = 1 gives y red and x grey.
    add(out, yName, isTicked(x) ? redIfTicked(y) : N);
    if (withInRange)
        add(out, kInRange, isTicked(x) && !isTicked(in.inRange) ? R : N);
    add(out, xName, isTicked(y) ? G : N);
}

} // namespace

ColourWrites qm6430AddressingColours(const PageAColourInputs &in)
{
    ColourWrites out;
    // Any other product gets an empty list.
    if (in.product != QM6430)
        return out;
    // API mode has one fixed outcome and returns early, which skips the red-if-ticked API Timeout
    // write at the end.
    if (in.intMode == kApiMode) {
        add(out, kApiTimeout, N);
        addRow(out, kQM6430InterfaceTimeoutRow, isTicked(in.apiTimeout) ? N : G);
        add(out, kAutoDest, redIfTicked(in.autoDest));
        add(out, kBroadcast, redIfTicked(in.broadcast));
        destination(out, G);
        addRow(out, kQM6430TransmitRetriesRow, N);
        addRow(out, kQM6430BroadcastAttemptsRow, N);
        return out;
    }

    struct Case
    {
        RuleColour autoDest, broadcast, retries, attempts, destination;
    };
    // An exact text match, so any other spacing or case of the address does not count as
    // broadcast.
    const bool toAll = in.destination == QLatin1String(kBroadcastAddress);
    const int a = in.autoDest;
    const int b = in.broadcast;
    // Columns: autoDest, broadcast, retries, attempts, destination. For example, a = 1, b = 0,
    // Server, broadcast destination gives R, N, G, N, N.
    std::optional<Case> c;
    if (a == 1 && b == 1)
        c = Case{R, R, G, G, G};
    else if (a == 0 && b == 1)
        c = Case{G, N, G, N, G};
    else if (a == 1 && b == 0 && in.function == 0)
        c = toAll ? Case{R, N, G, N, N} : Case{R, N, N, G, N};
    else if (a == 1 && b == 0 && in.function == 1)
        c = Case{N, G, N, G, G};
    else if (a == 0 && b == 0)
        c = toAll ? Case{N, N, G, N, N} : Case{N, N, N, G, N};
    // Anything else (Auto Destination without a function, a greyed check
    // box) leaves these five as they are.
    if (c) {
        add(out, kAutoDest, c->autoDest);
        add(out, kBroadcast, c->broadcast);
        addRow(out, kQM6430TransmitRetriesRow, c->retries);
        addRow(out, kQM6430BroadcastAttemptsRow, c->attempts);
        destination(out, c->destination);
    }
    // Outside API mode, a ticked API Timeout conflicts.
    add(out, kApiTimeout, redIfTicked(in.apiTimeout));
    return out;
}

ColourWrites pageAColours(PageARule rule, const PageAColourInputs &in)
{
    ColourWrites out;
    const bool api = in.intMode == kApiMode;
    switch (rule) {
    case PageARule::IntMode:
        intModeRule(in, out);
        // The addressing writes are appended after intModeRule's. Since a later write wins, they
        // override its API Timeout box and Interface Timeout row in every mode.
        out += qm6430AddressingColours(in);
        break;
    case PageARule::Function:
        functionRule(in, out);
        out += qm6430AddressingColours(in);
        break;
    case PageARule::AutoDest:
    case PageARule::Broadcast:
    case PageARule::Destination:
        // These three handlers run only the addressing rule.
        out = qm6430AddressingColours(in);
        break;
    case PageARule::ReceiveMode:
        // With no receive mode selected (-1), nothing is written.
        if (in.receiveMode == 0 || in.receiveMode == 1)
            add(out, kReceiveModeCaption, api ? N : R);
        else if (in.receiveMode == 2)
            add(out, kReceiveModeCaption, N);
        break;
    case PageARule::ApiTimeout:
        // In API mode only the timeout row follows the box; otherwise the box itself is red when
        // ticked.
        if (api)
            addRow(out, kQM6430InterfaceTimeoutRow, isTicked(in.apiTimeout) ? N : G);
        else
            add(out, kApiTimeout, redIfTicked(in.apiTimeout));
        break;
    case PageARule::AtCommand:
        atCommandRule(in, out);
        break;
    case PageARule::MixedMode:
        add(out, kMixedMode, api ? redIfTicked(in.mixedMode) : N);
        break;
    case PageARule::SleepWalk:
        // Server makes a ticked Sleep Walk red. Any other function, including none, shows the box
        // as normal and the times follow it.
        if (in.function == 0) {
            add(out, kSleepWalk, redIfTicked(in.sleepWalk));
        } else {
            add(out, kSleepWalk, N);
            sleepAndWaitTimes(out, isTicked(in.sleepWalk) ? N : G);
        }
        break;
    case PageARule::Turbo:
        // A ticked Turbo greys the random backoff.
        randomBackoff(out, isTicked(in.turbo) ? G : N);
        break;
    case PageARule::ModemControl:
        exclusivePair(in, in.modemControl, in.readSwitches, kModemControl, kReadSwitches, false, out);
        break;
    case PageARule::ReadSwitches:
        exclusivePair(in, in.readSwitches, in.modemControl, kReadSwitches, kModemControl, true, out);
        break;
    case PageARule::Rts:
        exclusivePair(in, in.rts, in.rts485, kRts, kRts485, false, out);
        break;
    case PageARule::Rts485:
        exclusivePair(in, in.rts485, in.rts, kRts485, kRts, false, out);
        break;
    case PageARule::InRange:
        // A cleared InRange with Read Switches also cleared writes nothing.
        if (isTicked(in.inRange))
            add(out, kInRange, N);
        else if (isTicked(in.readSwitches))
            add(out, kInRange, R);
        break;
    }
    return out;
}

} // namespace veltrio
