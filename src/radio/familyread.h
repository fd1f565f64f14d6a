#pragma once

#include "radio/radiodispatch.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>

namespace veltrio {

class EepromImage;
class Flag;
class RadioTransaction;
class SharedState;

/// What one radio operation (a Read Radio, a Write Radio, a production tool)
/// works with: the exchange on its link, the options read when it started,
/// and where its status texts and archive lines go.
struct RadioJob
{
    RadioTransaction *transaction = nullptr;
    int link = 0;
    RadioOptions options;
    /// The remote module's six address bytes (remote procedures only).
    QByteArray remoteAddress;
    /// Shows an activity text ("Attempting to read EEPROM", "Communications idle").
    std::function<void(const QString &)> activity;
    /// Appends an image to its module's archive (comment, only-if-new).
    std::function<void(const EepromImage &, const QString &, bool)> archive;
    /// On when the operation must end at once (the window closes).
    const Flag *abort = nullptr;

    SharedState &state() const;
    /// The product the operation was started for (see RadioTransaction::product).
    int product() const;
    bool aborted() const;
    void setActivity(const char *text) const;
};

namespace family {

inline constexpr const char *kAttemptingRead = "Attempting to read EEPROM";
inline constexpr const char *kAttemptingWrite = "Attempting to write EEPROM";
inline constexpr const char *kIdle = "Communications idle";
/// Attempts per QM6430 register, read or written, before the operation
/// gives up on it.
inline constexpr int kRegisterAttempts = 3;

/// How a procedure puts the module into the mode its transfer needs.
enum class ModeEntry {
    AtOrConfig, ///< AT: command mode; otherwise configuration mode ("e" / "V")
    AtOnly,     ///< AT: command mode; otherwise none (the CC commands work as they are)
    AtOrFrame,  ///< AT: command mode; otherwise none (QM6430 API frames)
    Config,     ///< configuration mode always (QM6490, QM5910)
};

/// The bytes of \a values, each 0 to 255: a request or reply as its table reads.
QByteArray bytes(std::initializer_list<int> values);

/// Enters the mode; false (RadioStatus 1) when the module did not answer.
bool enterMode(RadioJob &job, ModeEntry entry);
/// Leaves the mode entered by enterMode.
void exitMode(RadioJob &job, ModeEntry entry);

/// One unit of a transfer: one request and the reply it must bring, tried
/// up to `attempts` times.
struct RadioUnit
{
    /// What a reply must hold beyond matching `expected` and `trailing`.
    enum class Check {
        Data,     ///< the trailing bytes are data
        Register, ///< two hex digits and CR: one data byte
        Frame,    ///< 256 data bytes, then the frame's XOR (checked)
        Ok,       ///< exactly "OK" CR
        None,     ///< the expected bytes alone
    };
    int address = 0; ///< the first address the unit covers
    QByteArray request;
    QByteArray expected;
    int trailing = 0;
    int attempts = 1;
    Check check = Check::Data;
};

/// Exchanges \a unit until a valid reply comes or its attempts are used up;
/// the data bytes of the reply go to \a data. Stops early when the job is
/// aborted.
bool exchangeUnit(RadioJob &job, const RadioUnit &unit, QByteArray *data);

/// The units of a read procedure, in ascending address order.
QList<RadioUnit> readUnits(const RadioJob &job, ReadProcedure procedure);

} // namespace family

/// Reads one memory area of the module with \a procedure: mode entry (unless
/// \a inCommandMode), the units in ascending address order, mode exit, and
/// the automatic archive of a first image.
///
/// Without \a verify the bytes read replace \a image (tagged with the area
/// read) only when every unit came; a failed read leaves \a image as it was.
/// With \a verify every byte read is compared with \a image, which is not
/// changed; differences leave RadioStatus 3 with their addresses.
///
/// A unit without a valid reply after its attempts fails the read with
/// RadioStatus 4 and the unit's start address. Returns true when every unit
/// came and, in verify mode, matched.
bool readEeprom(RadioJob &job, ReadProcedure procedure, EepromImage *image, bool verify, bool inCommandMode);

} // namespace veltrio
