/*
 * Writes timestamped, per-module lines to a file or to standard error. The clock starts at
 * construction, and line() writes nothing until open() has succeeded.
 */
#include "engine/simlog.h"

#include <cstdio>

namespace modsim {

SimLog::SimLog()
{
    mClock.start();
}

bool SimLog::open(const QString &path, QString *error)
{
    auto f = std::make_unique<QFile>();
    bool ok;
    if (path == QLatin1String("-")) {
        // "-" wraps the process's standard error instead of a named file.
        ok = f->open(stderr, QIODevice::WriteOnly | QIODevice::Unbuffered);
    } else {
        f->setFileName(path);
        // Appends, so earlier runs' lines in the same file are kept; unbuffered, so each line
        // reaches the file as soon as it is written.
        ok = f->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text | QIODevice::Unbuffered);
    }
    if (!ok) {
        *error = QStringLiteral("cannot write the log %1: %2").arg(path, f->errorString());
        return false;
    }
    // A file that failed to open is discarded, so the log stays closed.
    mFile = std::move(f);
    return true;
}

void SimLog::line(int module, const QString &text)
{
    // Without an open log, lines are dropped silently.
    if (!mFile)
        return;
    // Seconds with three decimals in a field nine wide: 1234 ms gives "    1.234 m1 in  ...".
    const QString l = QStringLiteral("%1 m%2 %3\n")
                          .arg(double(mClock.elapsed()) / 1000.0, 9, 'f', 3)
                          .arg(module)
                          .arg(text);
    mFile->write(l.toLatin1());
}

} // namespace modsim
