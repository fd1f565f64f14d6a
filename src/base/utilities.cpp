/*
 * Helpers shared across the program: the user name and platform id, time stamps, and time of day
 * in the locale's long form. They also split a tick count into days down to milliseconds, compute
 * the XOR checksum of packets, and give the program folder. Other helpers name characters beyond
 * Latin-1 for messages. timeOfDayText() falls back to a fixed "HH:mm:ss" through
 * timeFormHoldsLiteralLetter() and latin1Or(). firstNonLatin1() builds on charactersOf() and
 * unicodeCode().
 */
#include "base/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <pwd.h>
#include <unistd.h>

namespace veltrio {

QString userName()
{
    // The password entry of the real user comes first; USER only when the lookup fails or gives no
    // name.
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

int platformId()
{
    // isWindowsNT() tests the bit of value 2, so it is true for this id.
    return 2;
}

bool isWindowsNT(int id)
{
    return (id & 2) != 0;
}

TimeStamp timeStamp(const QTime &time)
{
    TimeStamp t;
    t.hour = time.hour();
    t.minute = time.minute();
    t.second = time.second();
    t.millisecond = time.msec();
    // Example: 01:02:03.004 gives 3600000 + 120000 + 3000 + 4 = 3723004.
    t.msOfDay = qint64(t.hour) * 3600000 + qint64(t.minute) * 60000 + t.second * 1000 + t.millisecond;
    // The fields are not padded with zeros and a comma ends the text: 01:02:03.004 gives
    // "1:2:3.4,".
    t.text = QStringLiteral("%1:%2:%3.%4,").arg(t.hour).arg(t.minute).arg(t.second).arg(t.millisecond);
    return t;
}

TimeStamp timeStampNow()
{
    return timeStamp(QTime::currentTime());
}

namespace {

/// True for a letter that QTime formatting writes as it stands, \a before
/// being the character in front of it.
bool isLiteralLetter(QChar c, QChar before)
{
    if (c.unicode() > 0x7F || !c.isLetter())
        return false;
    // These letters are fields to QTime formatting: hours, minutes, seconds, milliseconds (z),
    // am/pm and time zone (t).
    if (QStringLiteral("hHmszaAt").contains(c))
        return false;
    // "ap" or "AP" is one am/pm field, so its p is not written as it stands.
    const bool ampm = (c == QLatin1Char('p') || c == QLatin1Char('P'))
        && (before == QLatin1Char('a') || before == QLatin1Char('A'));
    return !ampm;
}

} // namespace

bool timeFormHoldsLiteralLetter(const QString &format)
{
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        // A quote opens or closes quoted text; '' inside or outside it is
        // one quote, which this reading takes as closing and opening again.
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
            continue;
        }
        // Example: "HH 'Uhr'" has letters only inside quotes and gives false; "HH Uhr" gives true
        // for its U.
        if (!quoted && isLiteralLetter(c, i > 0 ? format.at(i - 1) : QChar()))
            return true;
    }
    return false;
}

QString timeOfDayText(const QTime &time, const QLocale &locale)
{
    const QString fixed = time.toString(QStringLiteral("HH:mm:ss"));
    const QString format = locale.timeFormat(QLocale::LongFormat);
    // A format that writes a word as it stands uses the fixed form, as does a result holding a
    // character beyond Latin-1.
    if (timeFormHoldsLiteralLetter(format))
        return fixed;
    return latin1Or(locale.toString(time, format), fixed);
}

Duration splitDuration(qint64 count)
{
    Duration d;
    // A negative count is read as zero.
    if (count < 0)
        count = 0;
    // Each count is 200 ms. Example: 432001 counts make 86400200 ms, which is 1 day, 0 hours, 0
    // minutes, 0 seconds and 200 ms.
    qint64 ms = count * 200;
    d.days = ms / 86400000;
    ms %= 86400000;
    d.hours = int(ms / 3600000);
    ms %= 3600000;
    d.minutes = int(ms / 60000);
    ms %= 60000;
    d.seconds = int(ms / 1000);
    d.milliseconds = int(ms % 1000);
    return d;
}

quint8 packetChecksum(QByteArrayView packet)
{
    quint8 x = 0;
    // XOR of every byte; an empty packet gives 0.
    for (char c : packet)
        x ^= quint8(c);
    return x;
}

QByteArray withChecksum(QByteArrayView packet)
{
    QByteArray out = packet.toByteArray();
    out.append(char(packetChecksum(packet)));
    return out;
}

bool checksumMatches(QByteArrayView packet)
{
    if (packet.isEmpty())
        return false;
    // The last byte must be the XOR of all before it. Example: 01 02 03 gives 00, so
    // withChecksum() makes 01 02 03 00, which matches.
    return packetChecksum(packet.first(packet.size() - 1)) == quint8(packet.back());
}

QString programDirectory()
{
    QString dir = QCoreApplication::applicationDirPath();
    // Kept empty instead of becoming "/".
    if (dir.isEmpty())
        return QString();
    // A trailing slash lets a file name be appended directly.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString latin1Or(const QString &text, const QString &fixed)
{
    if (text.isEmpty())
        return fixed;
    for (const QChar c : text) {
        // One character above U+00FF rejects the whole text; an empty text also gives the fixed
        // text.
        if (c.unicode() > 0xFF)
            return fixed;
    }
    return text;
}

QList<std::pair<char32_t, qsizetype>> charactersOf(const QString &text)
{
    QList<std::pair<char32_t, qsizetype>> out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair counts as one character at the index of its high half; a lone surrogate
        // stays as its own code.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            out.append({QChar::surrogateToUcs4(text.at(i), text.at(i + 1)), i});
            ++i;
        } else {
            out.append({text.at(i).unicode(), i});
        }
    }
    return out;
}

QString unicodeCode(char32_t c)
{
    // At least four hex digits in upper case: 0xE9 gives "U+00E9", 0x1F600 gives "U+1F600".
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
}

QString listed(QStringList items, QLatin1StringView beforeLast)
{
    if (items.isEmpty())
        return QString();
    const QString last = items.takeLast();
    // Example: {"a", "b", "c"} with " and " gives "a, b and c"; a single item is returned as it
    // is.
    return items.isEmpty() ? last : items.join(QStringLiteral(", ")) + beforeLast + last;
}

QString firstNonLatin1(const QString &text)
{
    for (const auto &[c, i] : charactersOf(text)) {
        if (c > 0xFF)
            return QStringLiteral("\"%1\" (%2)").arg(text.mid(i, QChar::requiresSurrogates(c) ? 2 : 1), unicodeCode(c));
    }
    return QString();
}

} // namespace veltrio
