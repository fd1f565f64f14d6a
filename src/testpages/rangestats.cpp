/*
 * Turns run, error and byte counts into the range test's display texts. Numbers use a fixed US
 * English locale, so separators do not follow the system's.
 */
#include "testpages/rangestats.h"

#include <QLocale>

#include <cmath>

namespace veltrio::rangestats {

namespace {

QLocale numbers()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

} // namespace

QString percentageGood(qint64 errors, qint64 runs)
{
    if (runs <= 0)
        return QStringLiteral("100%");
    // Rounds to tenths. For example, 3 errors in 8 runs give 100 - 37.5 = 62.5; times 10 is 625,
    // which rounds back to 62.5.
    const double p = std::nearbyint((100.0 - double(errors) / double(runs) * 100.0) * 10.0) / 10.0;
    // More errors than runs make p negative, which is shown as 0%.
    if (p < 0)
        return QStringLiteral("0%");
    QString text = QString::number(p, 'f', 1);
    // A whole result drops its ".0", so 100.0 becomes "100%".
    if (text.endsWith(QLatin1String(".0")))
        text.chop(2);
    return text + QLatin1Char('%');
}

int errorBarWidth(qint64 errors, qint64 runs, int pictureWidth)
{
    if (runs <= 0)
        return 0;
    // For example, 1 error in 4 runs on a 200-pixel picture gives a width of 50.
    return int(std::nearbyint(double(errors) / double(runs) * pictureWidth));
}

float rateBps(qint64 bytes, qint64 ms)
{
    if (ms <= 0)
        return 0;
    // Ten bits per byte: 1,000 bytes in 2,000 ms give 1000 × 10 × 1000 / 2000 = 5,000 bps.
    return float(double(bytes) * 10.0 * 1000.0 / double(ms));
}

float smoothedRate(float previous, float rate)
{
    // From 0 toward a steady 5,000, the shown rate goes 1,500, then 2,550, and so on.
    return previous + (rate - previous) * 0.3f;
}

QString throughputText(float bps)
{
    return numbers().toString(double(bps), 'f', 1) + QStringLiteral("bps");
}

QString remainingTime(qint64 seconds)
{
    const qint64 hours = seconds / 3600;
    const qint64 minutes = (seconds - hours * 3600) / 60;
    const qint64 rest = seconds - hours * 3600 - minutes * 60;
    // Each field is zero-padded to two digits: 3,725 seconds give "01:02:05".
    auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return two(hours) + QLatin1Char(':') + two(minutes) + QLatin1Char(':') + two(rest);
}

} // namespace veltrio::rangestats
