#include "base/utilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include <pwd.h>
#include <unistd.h>

namespace veltrio {

QString userName()
{
    if (const passwd *pw = getpwuid(getuid()); pw && pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    return qEnvironmentVariable("USER");
}

int platformId()
{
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
    t.msOfDay = qint64(t.hour) * 3600000 + qint64(t.minute) * 60000 + t.second * 1000 + t.millisecond;
    t.text = QStringLiteral("%1:%2:%3.%4,").arg(t.hour).arg(t.minute).arg(t.second).arg(t.millisecond);
    return t;
}

TimeStamp timeStampNow()
{
    return timeStamp(QTime::currentTime());
}

QString timeOfDayText(const QTime &time)
{
    return QLocale::system().toString(time, QLocale::LongFormat);
}

Duration splitDuration(qint64 count)
{
    Duration d;
    if (count < 0)
        count = 0;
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
    return packetChecksum(packet.first(packet.size() - 1)) == quint8(packet.back());
}

QString programDirectory()
{
    QString dir = QCoreApplication::applicationDirPath();
    if (dir.isEmpty())
        return QString();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace veltrio
