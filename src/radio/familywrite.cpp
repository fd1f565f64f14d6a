#include "radio/familywrite.h"

#include "base/eepromimage.h"
#include "base/sharedstate.h"
#include "base/utilities.h"
#include "base/waiter.h"
#include "radio/apiframe.h"
#include "radio/commandmode.h"
#include "radio/transaction.h"

namespace veltrio {

namespace {

using family::ModeEntry;

/// How long a soft reset's echo is waited for.
constexpr int kResetEchoMs = 300;
using family::RadioUnit;

/// What a write procedure sends once the transfer is over.
enum class Closing {
    None,
    ExitCommandMode,
    ConfigExit,
    ConfigExitThenSoftReset,
    SoftReset,          ///< CC FF, its echo taken in briefly
    SoftResetEchoed,    ///< CC FF, its echo awaited but not examined
    RemoteResetThenExit,
    AtReset,            ///< "ATZ" CR
    ApiReset,           ///< the AAh frame
};

/// One write procedure: its mode, its verify read, its closings (without /
/// with AT mode) after a good verify and after a failure, and whether each
/// block written is followed by the remote pause.
struct WriteRow
{
    WriteProcedure procedure;
    ModeEntry entry;
    ReadProcedure verify;
    Closing good[2];
    Closing bad[2];
    bool pauseAfterUnit;
};

const WriteRow kWriteRows[] = {
    {WriteProcedure::QM7310, ModeEntry::AtOrConfig, ReadProcedure::QM7310,
     {Closing::ConfigExitThenSoftReset, Closing::SoftReset}, {Closing::ConfigExit, Closing::ExitCommandMode}, false},
    {WriteProcedure::QM7380, ModeEntry::AtOnly, ReadProcedure::QM7380,
     {Closing::SoftReset, Closing::SoftReset}, {Closing::None, Closing::ExitCommandMode}, false},
    {WriteProcedure::ExtraQM8110, ModeEntry::AtOnly, ReadProcedure::ExtraQM8110,
     {Closing::SoftReset, Closing::SoftReset}, {Closing::None, Closing::ExitCommandMode}, false},
    {WriteProcedure::Remote, ModeEntry::AtOnly, ReadProcedure::Remote,
     {Closing::RemoteResetThenExit, Closing::RemoteResetThenExit}, {Closing::None, Closing::ExitCommandMode}, true},
    {WriteProcedure::QM6410, ModeEntry::AtOrConfig, ReadProcedure::QM7310,
     {Closing::ConfigExit, Closing::SoftResetEchoed}, {Closing::ConfigExit, Closing::ExitCommandMode}, false},
    {WriteProcedure::QM6490, ModeEntry::Config, ReadProcedure::QM6490,
     {Closing::ConfigExit, Closing::ConfigExit}, {Closing::ConfigExit, Closing::ConfigExit}, false},
    {WriteProcedure::QM6430, ModeEntry::AtOrFrame, ReadProcedure::QM6430,
     {Closing::ApiReset, Closing::AtReset}, {Closing::None, Closing::ExitCommandMode}, false},
};

const WriteRow *rowOf(WriteProcedure procedure)
{
    for (const WriteRow &row : kWriteRows) {
        if (row.procedure == procedure)
            return &row;
    }
    return nullptr;
}

using family::bytes;

/// A block of 64 (or the Extra area's 128) image bytes from \a address.
RadioUnit blockWrite(const EepromImage &image, int op, int address, int length, bool ccForm)
{
    RadioUnit u;
    u.address = address;
    const QByteArray data = image.bytes(address, length);
    const QByteArray head = bytes({op, address, length});
    u.request = (ccForm ? QByteArray(1, char(0xCC)) : QByteArray()) + head + data;
    u.expected = (ccForm ? head.mid(1) : head) + data.right(1);
    u.check = RadioUnit::Check::None;
    return u;
}

/// The soft reset CC FF. The module echoes it as it resets; the echo is
/// taken in (briefly, and not examined) so that it cannot land in front of
/// the reply to the next operation's first request.
void collectResetEcho(RadioTransaction &t, int link)
{
    RadioTransaction brief(t.links(), t.state(), qMin(t.deadlineMs(), kResetEchoMs));
    brief.setProduct(t.product());
    brief.sendAndExpect(link, commandmode::rtsLevelFor(t.product()), commandmode::kSoftReset,
                        commandmode::kSoftReset, 0, nullptr, 0);
}

void close(RadioJob &job, Closing closing)
{
    RadioTransaction &t = *job.transaction;
    const int link = job.link;
    const bool rts = commandmode::rtsLevelFor(job.product());
    switch (closing) {
    case Closing::None:
        return;
    case Closing::ExitCommandMode:
        exitCommandMode(t, link);
        return;
    case Closing::ConfigExit:
        configExit(t, link);
        return;
    case Closing::ConfigExitThenSoftReset:
        configExit(t, link);
        collectResetEcho(t, link);
        return;
    case Closing::SoftReset:
        collectResetEcho(t, link);
        return;
    case Closing::SoftResetEchoed:
        t.sendAndExpect(link, rts, commandmode::kSoftReset, commandmode::kSoftReset, 0, nullptr, 0);
        return;
    case Closing::RemoteResetThenExit: {
        const QByteArray reset = remotePrefix(job.remoteAddress) + commandmode::kSoftReset;
        t.sendAndExpect(link, rts, reset, reset, 0, nullptr, 0);
        exitCommandMode(t, link);
        return;
    }
    case Closing::AtReset:
        t.sendAndExpect(link, rts, QByteArray("ATZ\r"), commandmode::kOkReply, 0, nullptr, 0);
        return;
    case Closing::ApiReset:
        t.sendAndExpect(link, rts, apiframe::reset(), apiframe::resetReply(), 0, nullptr, 0);
        return;
    }
}

/// The pause after a remote block: the window lives on meanwhile.
void pause(const RadioJob &job)
{
    Waiter w(qBound(0, job.options.delayMs, 9999));
    if (job.abort)
        w.stopOn(job.abort);
    w.sleep();
}

} // namespace

namespace family {

ReadProcedure verifyReadOf(WriteProcedure procedure)
{
    const WriteRow *row = rowOf(procedure);
    return row ? row->verify : ReadProcedure::None;
}

QList<RadioUnit> writeUnits(const RadioJob &job, WriteProcedure procedure, const EepromImage &image)
{
    QList<RadioUnit> units;
    const bool at = job.options.atMode;
    switch (procedure) {
    case WriteProcedure::None:
        break;
    case WriteProcedure::QM7310:
    case WriteProcedure::QM7380: {
        const bool cc = procedure == WriteProcedure::QM7380 || at;
        for (int a = 0; a < EepromImage::kSize; a += 0x40)
            units << blockWrite(image, 0xC1, a, 0x40, cc);
        break;
    }
    case WriteProcedure::ExtraQM8110:
        units << blockWrite(image, 0xC3, 0x00, 0x80, true);
        break;
    case WriteProcedure::Remote: {
        const QByteArray prefix = remotePrefix(job.remoteAddress);
        for (int a = 0; a < EepromImage::kSize; a += 0x40) {
            RadioUnit u = blockWrite(image, 0xC1, a, 0x40, true);
            u.request = prefix + u.request;
            u.expected = prefix + QByteArray(1, char(0xCC)) + u.expected;
            u.attempts = qMax(1, job.options.attempts);
            units << u;
        }
        break;
    }
    case WriteProcedure::QM6410:
    case WriteProcedure::QM6490: {
        const bool cc = procedure == WriteProcedure::QM6410 && at;
        for (int a = 0; a < EepromImage::kSize; ++a)
            units << blockWrite(image, 0xC1, a, 0x01, cc);
        break;
    }
    case WriteProcedure::QM6430:
        if (at) {
            for (int a = 0; a < EepromImage::kSize; ++a) {
                RadioUnit u;
                u.address = a;
                u.request = "ATW" + hexPair(quint8(a)) + '=' + hexPair(image.byte(a)) + '\r';
                u.trailing = 3;
                u.attempts = kRegisterAttempts;
                u.check = RadioUnit::Check::Ok;
                units << u;
            }
        } else {
            RadioUnit u;
            u.request = apiframe::eepromWriteRequest(image);
            u.expected = apiframe::eepromWriteReply();
            u.check = RadioUnit::Check::None;
            units << u;
        }
        break;
    }
    return units;
}

} // namespace family

bool writeEeprom(RadioJob &job, WriteProcedure procedure, const EepromImage &image)
{
    const WriteRow *row = rowOf(procedure);
    if (!row)
        return false;
    SharedState &s = job.state();
    const int at = job.options.atMode ? 1 : 0;
    job.setActivity(family::kAttemptingWrite);

    // The bytes sent and the bytes the verify compares with are one copy,
    // whatever happens to the caller's image while the exchanges wait.
    const EepromImage sent = image;
    bool ok = false;
    if (!family::enterMode(job, row->entry)) {
        // The QM6430 leaves command mode even so; the entry's code stays.
        if (procedure == WriteProcedure::QM6430 && at)
            close(job, Closing::ExitCommandMode);
    } else {
        bool written = true;
        for (const RadioUnit &unit : family::writeUnits(job, procedure, sent)) {
            QByteArray data;
            if (!family::exchangeUnit(job, unit, &data)) {
                s.radioStatus = RadioStatusCode::WriteFailed;
                s.radioStatusDetail = hexAddress(unit.address);
                written = false;
                break;
            }
            if (row->pauseAfterUnit)
                pause(job);
        }
        if (written) {
            EepromImage copy = sent;
            ok = readEeprom(job, row->verify, &copy, true, true);
        }
        close(job, ok ? row->good[at] : row->bad[at]);
    }
    job.setActivity(family::kIdle);
    return ok;
}

} // namespace veltrio
