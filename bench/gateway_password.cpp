// Reading the gateway password from settings files of 1,000 and 8,000
// sections, one line of each holding U+FEFF (so that the file is also read
// as a person sees it): the time per section stays the same however many
// sections there are (ratio: per section at 8,000 over per section at
// 1,000, in interleaved rounds of one run).
#include "base/inidocument.h"
#include "base/writtenvalue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cstdio>

using namespace veltrio;

namespace {

constexpr int kRounds = 9;

QByteArray makeFile(int sections)
{
    QByteArray out = "; bench PC\r\n";
    for (int i = 0; i < sections; ++i)
        out += "[Section" + QByteArray::number(i) + "]\r\nKey=1\r\nNote=\xEF\xBB\xBF\r\n";
    out += "[Gateway]\r\nDevicePassword=\"a, b\"\r\n";
    return out;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

/// Milliseconds for one reading of the password from \a bytes.
double readingMs(const QByteArray &bytes, qsizetype *sink)
{
    QElapsedTimer t;
    t.start();
    const WrittenValue v = WrittenValue::read(IniDocument(bytes), QStringLiteral("Gateway"), QStringLiteral("DevicePassword"));
    *sink += v.value.size();
    return double(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray small = makeFile(1000);
    const QByteArray large = makeFile(8000);
    QList<double> smalls, larges;
    qsizetype sink = 0;
    for (int r = 0; r < kRounds; ++r) {
        smalls << readingMs(small, &sink);
        larges << readingMs(large, &sink);
    }
    const double s = median(smalls);
    const double l = median(larges);
    std::printf("BENCH gateway_password_read ratio=%.2f goal=1.5 sections_1000=%.2fms sections_8000=%.2fms (%lld)\n",
                (l / 8000) / (s / 1000), s, l, (long long)sink);
    return 0;
}
