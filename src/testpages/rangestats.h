#pragma once

#include <QString>

namespace veltrio::rangestats {

/// The share of good packets: 100 - errors / runs x 100, rounded to one
/// decimal place, as "100%", "87.5%", or "0%" when more errors than runs
/// were counted. "100%" before the first run.
QString percentageGood(qint64 errors, qint64 runs);

/// The error bar's width: errors / runs of the picture's width, rounded.
int errorBarWidth(qint64 errors, qint64 runs, int pictureWidth);

/// Bits per second for \a bytes moved in \a ms milliseconds, ten bits a byte.
float rateBps(qint64 bytes, qint64 ms);
/// The smoothed rate: it moves 30% of the way from \a previous to \a rate.
float smoothedRate(float previous, float rate);
/// "1,234.5bps".
QString throughputText(float bps);

/// Remaining seconds as "hh:mm:ss" (hours may run past 99).
QString remainingTime(qint64 seconds);

} // namespace veltrio::rangestats
