/*
 * Reads a module's EEPROM image over a link by splitting each read procedure into units of one
 * request and one reply. readEeprom finds the procedure's mode entry in kReadRows and enters that
 * mode unless the caller is already in command mode. It builds the units with readUnits and sends
 * each one through exchangeUnit, which retries and unpacks the reply with takeData. The data fills
 * a copy of the image, or under verify is compared with the image, and failures are recorded in
 * the shared state's status and detail.
 */
#include "radio/familyread.h"

#include "base/eepromimage.h"
#include "base/flag.h"
#include "base/sharedstate.h"
#include "base/utilities.h"
#include "radio/apiframe.h"
#include "radio/commandmode.h"
#include "radio/transaction.h"

#include <QStringList>

namespace veltrio {

SharedState &RadioJob::state() const
{
    return *transaction->state();
}

int RadioJob::product() const
{
    return transaction->product();
}

bool RadioJob::aborted() const
{
    // abort is optional; a job without one never counts as aborted.
    return abort && abort->isOn();
}

void RadioJob::setActivity(const char *text) const
{
    if (activity)
        activity(QString::fromLatin1(text));
}

namespace family {

// Each int is truncated to one char, so an address of 80h goes in as a single byte.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values)
        out.append(char(v));
    return out;
}

namespace {

constexpr char CC = char(0xCC);

bool isHexDigit(char c)
{
    return hexDigitValue(c) >= 0;
}

/// Takes the data out of a reply that matched, as \a check asks.
bool takeData(const RadioUnit &unit, const QByteArray &reply, QByteArray *data)
{
    switch (unit.check) {
    case RadioUnit::Check::Data:
        *data = reply;
        return true;
    case RadioUnit::Check::Register:
        // A register reply must be exactly two hex digits and CR; "3F\r" gives the single byte
        // 3Fh.
        if (reply.size() != 3 || reply[2] != '\r' || !isHexDigit(reply[0]) || !isHexDigit(reply[1]))
            return false;
        *data = QByteArray::fromHex(reply.left(2));
        return true;
    case RadioUnit::Check::Frame:
        // The 87h reply's XOR covers its head too; a wrong one means a byte
        // went wrong on the way.
        if (reply.size() != EepromImage::kSize + 1 || !checksumMatches(unit.expected + reply))
            return false;
        *data = reply.left(EepromImage::kSize);
        return true;
    case RadioUnit::Check::Ok:
        // Ok and None carry no data, so data is cleared and the caller stores no bytes for the
        // unit.
        data->clear();
        return reply == "OK\r";
    case RadioUnit::Check::None:
        data->clear();
        return true;
    }
    return false;
}

RadioUnit blockRead(int address, bool ccForm)
{
    RadioUnit u;
    u.address = address;
    u.trailing = 0x40;
    // The ccForm request begins with an extra CCh, and its expected echo leaves out the request's
    // second byte; otherwise the reply must echo the request exactly. In both forms 40h bytes
    // follow.
    if (ccForm) {
        u.request = bytes({0xCC, 0xC0, address, 0x40});
        u.expected = bytes({0xCC, address, 0x40});
    } else {
        u.request = bytes({0xC0, address, 0x40});
        u.expected = u.request;
    }
    return u;
}

} // namespace

bool enterMode(RadioJob &job, ModeEntry entry)
{
    RadioTransaction &t = *job.transaction;
    switch (entry) {
    case ModeEntry::AtOrConfig:
        return job.options.atMode ? enterCommandMode(t, job.link) : configEnter(t, job.link);
    case ModeEntry::AtOnly:
    // Without atMode, these entries enter no mode and report success.
    case ModeEntry::AtOrFrame:
        return job.options.atMode ? enterCommandMode(t, job.link) : true;
    case ModeEntry::Config:
        return configEnter(t, job.link);
    }
    return false;
}

void exitMode(RadioJob &job, ModeEntry entry)
{
    RadioTransaction &t = *job.transaction;
    switch (entry) {
    case ModeEntry::AtOrConfig:
        if (job.options.atMode)
            exitCommandMode(t, job.link);
        else
            configExit(t, job.link);
        return;
    case ModeEntry::AtOnly:
    case ModeEntry::AtOrFrame:
        if (job.options.atMode)
            exitCommandMode(t, job.link);
        return;
    case ModeEntry::Config:
        configExit(t, job.link);
        return;
    }
}

bool exchangeUnit(RadioJob &job, const RadioUnit &unit, QByteArray *data)
{
    const bool rts = commandmode::rtsLevelFor(job.product());
    // At least one attempt is made even when the unit asks for none.
    const int attempts = qMax(1, unit.attempts);
    // Abort is checked only before each attempt, so it stops retries but not an exchange already
    // under way.
    for (int a = 0; a < attempts && !job.aborted(); ++a) {
        QByteArray reply;
        if (!job.transaction->sendAndExpect(job.link, rts, unit.request, unit.expected,
                                            int(unit.expected.size()) + 1, &reply, unit.trailing))
            continue;
        // A reply that arrives but fails takeData's check counts as a failed attempt and is tried
        // again.
        if (!takeData(unit, reply, data))
            continue;
        // Replies of the attempts that timed out must not be taken for the
        // next unit's reply.
        if (a > 0)
            job.transaction->settleAfterRetry(job.link, a * int(unit.expected.size() + unit.trailing));
        return true;
    }
    return false;
}

QList<RadioUnit> readUnits(const RadioJob &job, ReadProcedure procedure)
{
    QList<RadioUnit> units;
    // The prefix is built once; only the Remote procedures put it in front of their requests and
    // inside their expected replies.
    const QByteArray prefix = remotePrefix(job.remoteAddress);
    // Only Remote units take their attempt count from the options, at least one; the others keep
    // the unit's default.
    const int remoteAttempts = qMax(1, job.options.attempts);
    switch (procedure) {
    case ReadProcedure::None:
        break;
    case ReadProcedure::QM6430:
        // In AT mode each byte is a separate register query: ATW, the address as two hex digits,
        // "?" and CR, with a three-character reply. Otherwise a single frame carries the whole
        // image and a check byte.
        if (job.options.atMode) {
            for (int a = 0; a < EepromImage::kSize; ++a) {
                RadioUnit u;
                u.address = a;
                u.request = "ATW" + hexPair(quint8(a)) + "?\r";
                u.trailing = 3;
                u.attempts = kRegisterAttempts;
                u.check = RadioUnit::Check::Register;
                units << u;
            }
        } else {
            RadioUnit u;
            u.request = apiframe::eepromReadRequest();
            u.expected = apiframe::eepromReadReplyHead();
            u.trailing = EepromImage::kSize + 1;
            u.check = RadioUnit::Check::Frame;
            units << u;
        }
        break;
    case ReadProcedure::QM7310:
        // Units of 40h bytes start at 00h, 40h, 80h and C0h; QM7310 uses the CC form only in AT
        // mode, while QM7380 always uses it.
        for (int a = 0; a < EepromImage::kSize; a += 0x40)
            units << blockRead(a, job.options.atMode);
        break;
    case ReadProcedure::QM7380:
        for (int a = 0; a < EepromImage::kSize; a += 0x40)
            units << blockRead(a, true);
        break;
    // A single unit brings 80h bytes; for a plain read, readEeprom sets the rest of the image to
    // FFh.
    case ReadProcedure::ExtraQM8110: {
        RadioUnit u;
        u.request = bytes({0xCC, 0xC2, 0x00, 0x80});
        u.expected = bytes({0xCC, 0x00, 0x80});
        u.trailing = 0x80;
        units << u;
        break;
    }
    case ReadProcedure::Static1:
    case ReadProcedure::Static2: {
        // Static reads fetch one byte per unit, and the two variants differ only in the second
        // request byte.
        const int op = procedure == ReadProcedure::Static1 ? 0x0A : 0x0C;
        for (int a = 0; a < EepromImage::kSize; ++a) {
            RadioUnit u;
            u.address = a;
            u.request = bytes({0xCC, op, a});
            u.expected = QByteArray(1, CC);
            u.trailing = 1;
            units << u;
        }
        break;
    }
    case ReadProcedure::Remote:
        for (int a = 0; a < EepromImage::kSize;) {
            // qMin shortens the last chunk when fewer than 40h bytes remain.
            const int n = qMin(0x40, EepromImage::kSize - a);
            RadioUnit u;
            u.address = a;
            u.request = prefix + bytes({0xCC, 0xC0, a, n});
            u.expected = bytes({0xCC, 0x01}) + prefix + bytes({0xCC, a, n});
            u.trailing = n;
            u.attempts = remoteAttempts;
            units << u;
            a += n;
        }
        break;
    case ReadProcedure::Static1Remote:
    case ReadProcedure::Static2Remote: {
        const int op = procedure == ReadProcedure::Static1Remote ? 0x0A : 0x0C;
        for (int a = 0; a < EepromImage::kSize; ++a) {
            RadioUnit u;
            u.address = a;
            u.request = prefix + bytes({0xCC, op, a});
            u.expected = bytes({0xCC, 0x01}) + prefix + QByteArray(1, CC);
            u.trailing = 1;
            u.attempts = remoteAttempts;
            units << u;
        }
        break;
    }
    case ReadProcedure::QM6490:
        for (int a = 0; a < EepromImage::kSize; ++a) {
            RadioUnit u;
            u.address = a;
            u.request = bytes({0xC0, a, 0x01});
            u.expected = u.request;
            u.trailing = 1;
            units << u;
        }
        break;
    }
    return units;
}

} // namespace family

namespace {

using family::ModeEntry;

/// How each read procedure enters its mode, and whether a good read archives
/// a module's first image.
struct ReadRow
{
    ReadProcedure procedure;
    ModeEntry entry;
    bool archives;
};

// A procedure missing from this table, such as None, makes rowOf return null, and readEeprom then
// fails.
const ReadRow kReadRows[] = {
    {ReadProcedure::QM6430, ModeEntry::AtOrFrame, true},
    {ReadProcedure::QM7310, ModeEntry::AtOrConfig, true},
    {ReadProcedure::QM7380, ModeEntry::AtOnly, true},
    {ReadProcedure::ExtraQM8110, ModeEntry::AtOnly, false},
    {ReadProcedure::Static1, ModeEntry::AtOnly, false},
    {ReadProcedure::Static2, ModeEntry::AtOnly, false},
    {ReadProcedure::Remote, ModeEntry::AtOnly, false},
    {ReadProcedure::Static1Remote, ModeEntry::AtOnly, false},
    {ReadProcedure::Static2Remote, ModeEntry::AtOnly, false},
    {ReadProcedure::QM6490, ModeEntry::Config, true},
};

const ReadRow *rowOf(ReadProcedure procedure)
{
    for (const ReadRow &row : kReadRows) {
        if (row.procedure == procedure)
            return &row;
    }
    return nullptr;
}

} // namespace

bool readEeprom(RadioJob &job, ReadProcedure procedure, EepromImage *image, bool verify, bool inCommandMode)
{
    const ReadRow *row = rowOf(procedure);
    if (!row || !image)
        return false;
    SharedState &s = job.state();
    job.setActivity(family::kAttemptingRead);

    // When the caller is already in command mode, no entry or exit is sent; otherwise a failed
    // entry skips every unit and leaves ok false.
    const bool entered = inCommandMode || family::enterMode(job, row->entry);
    bool ok = false;
    // Reads go into a copy, so a failed read leaves the caller's image untouched.
    EepromImage read = *image;
    if (entered) {
        // The Extra area fills 00h to 7Fh; the rest of an image read from it
        // shows as FFh.
        if (procedure == ReadProcedure::ExtraQM8110 && !verify) {
            for (int a = 0x80; a < EepromImage::kSize; ++a)
                read.setByte(a, 0xFF);
        }
        ok = true;
        QStringList differences;
        for (const family::RadioUnit &unit : family::readUnits(job, procedure)) {
            QByteArray data;
            if (!family::exchangeUnit(job, unit, &data)) {
                s.radioStatus = RadioStatusCode::ReadFailed;
                // The detail names the first address of the unit that failed.
                s.radioStatusDetail = hexAddress(unit.address);
                ok = false;
                break;
            }
            for (int i = 0; i < data.size(); ++i) {
                const int address = unit.address + i;
                // Under verify, bytes are compared instead of stored, and each address that does
                // not match is collected for the EepromCorrupt detail.
                if (!verify)
                    read.setByte(address, quint8(data[i]));
                else if (image->byte(address) != quint8(data[i]))
                    differences << hexAddress(address);
            }
        }
        if (ok && !differences.isEmpty()) {
            s.radioStatus = RadioStatusCode::EepromCorrupt;
            s.radioStatusDetail = differences.join(QStringLiteral(", "));
            ok = false;
        }
    }

    // The exit goes after a failed unit too; the QM6430 in AT mode sends it
    // even when the entry got no answer.
    const bool qm6430At = procedure == ReadProcedure::QM6430 && job.options.atMode;
    if (!inCommandMode && (entered || qm6430At))
        family::exitMode(job, row->entry);

    // Only a successful plain read replaces the image and sets its area from the procedure; a
    // verify never changes it.
    if (ok && !verify) {
        read.setHasImage(true);
        read.setArea(areaOf(procedure));
        *image = read;
    }
    // Archiving also follows a good verify, but only for procedures whose row sets archives, with
    // autoArchive on and an archive callback present.
    if (ok && row->archives && job.options.autoArchive && job.archive)
        job.archive(*image, QStringLiteral("Default"), true);
    job.setActivity(family::kIdle);
    return ok;
}

} // namespace veltrio
