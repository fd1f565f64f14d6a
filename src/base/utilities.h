#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTime>

#include <utility>

namespace veltrio {

/// The login name of the account running the program, or "".
QString userName();

/// The platform id of the running system. The program behaves like the NT
/// family everywhere (friendly port names, per-user settings), so this is 2.
int platformId();

/// True when \a id has the NT bit (value 2) set.
bool isWindowsNT(int id = platformId());

/// The time of day as the range test and the gateway dialog log it.
struct TimeStamp
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    qint64 msOfDay = 0;
    QString text; ///< "9:5:3.7," for 09:05:03.007: plain numbers, trailing comma
};
TimeStamp timeStamp(const QTime &time);
TimeStamp timeStampNow();

/// True when the time form \a format holds, outside quoted text, a letter
/// that QTime formatting writes as it stands: any ASCII letter but
/// h H m s z a A t, and p or P unless it follows a or A ("ap"). Such a
/// letter is one Qt does not know as a time letter (zh_TW's day period "B"
/// in "Bh:mm:ss [t]"), and a time written in that form would show it: the
/// time is written as HH:mm:ss instead.
bool timeFormHoldsLiteralLetter(const QString &format);

/// A time of day in the locale's long time format, as the range-test panes
/// stamp their records; as "HH:mm:ss" where that form holds a letter Qt
/// writes as it stands (timeFormHoldsLiteralLetter) or a character beyond
/// Latin-1 (Japanese, Korean and Greek forms do), so that the stamp is a
/// time and a pane it goes into can always be saved as text. The locale is
/// the program's default one, the system's unless a test sets another.
QString timeOfDayText(const QTime &time, const QLocale &locale = QLocale());

/// A count of 0.2 s units split into days, hours, minutes, seconds and
/// milliseconds, in exact integer arithmetic.
struct Duration
{
    qint64 days = 0;
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    bool operator==(const Duration &) const = default;
};
Duration splitDuration(qint64 count);

/// The XOR of every byte of \a packet: the checksum appended to a packet.
quint8 packetChecksum(QByteArrayView packet);

/// \a packet with its checksum appended.
QByteArray withChecksum(QByteArrayView packet);

/// True when the last byte of \a packet is the XOR of the bytes before it.
/// A one-byte packet compares 0 with its byte; an empty packet is false.
bool checksumMatches(QByteArrayView packet);

/// Shown when a checksum is asked of two empty packets.
inline constexpr const char *kZeroBytePacketMessage = "Cannot calculate checksum on zero byte packet.";

/// The hexadecimal digits, upper case, by value.
inline constexpr char kHexDigits[] = "0123456789ABCDEF";

/// \a value as two upper-case hexadecimal digits: "0B", "FF".
inline QByteArray hexPair(quint8 value)
{
    const char digits[2] = {kHexDigits[value >> 4], kHexDigits[value & 15]};
    return QByteArray(digits, 2);
}

/// The value of a hexadecimal digit (either case), or -1.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

/// The characters of \a text, the two halves of a surrogate pair as one:
/// each with the index of its first half.
QList<std::pair<char32_t, qsizetype>> charactersOf(const QString &text);

/// \a c by its code for a message: "U+20AC", "U+1F600".
QString unicodeCode(char32_t c);

/// \a items for a sentence: "a", "a and b", "a, b and c" (\a beforeLast
/// in place of " and ", such as ", and " where the items hold commas).
QString listed(QStringList items, QLatin1StringView beforeLast = QLatin1StringView(" and "));

/// The first character of \a text that Latin-1 cannot hold, written for a
/// message as "€" (U+20AC); empty when every character is one byte. Text
/// the user typed is refused with it, never changed.
QString firstNonLatin1(const QString &text);

/// \a text when it is not empty and Latin-1 holds every character of it,
/// else \a fixed: how text the program makes from the system's formats (a
/// date, a time) goes into a file of one byte a character.
QString latin1Or(const QString &text, const QString &fixed);

/// The program folder with a trailing separator, or "" when it can't be told.
QString programDirectory();
inline constexpr const char *kNoProgramDirMessage = "Can't locate program directory.";

} // namespace veltrio
