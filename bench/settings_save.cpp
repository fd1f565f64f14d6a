// A save of the program's settings through the settings file writer: the
// keys of a whole save (about 70, a few of them changed, one holding U+FEFF
// and a lone surrogate) written into a file of 120 lines with comments,
// against one reading of the same file, in interleaved rounds of one run.
// The writer reads the file, checks each changed value reads back exactly,
// places the changes and reads its result back once: a few readings' worth.
#include "base/inidocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>

#include <algorithm>
#include <cstdio>

using namespace veltrio;

namespace {

constexpr int kRounds = 15;
constexpr int kRepeats = 200;

QByteArray makeFile()
{
    QByteArray out = "\xEF\xBB\xBF; bench PC\r\n[Settings]\r\n";
    for (int i = 0; i < 60; ++i)
        out += "Key" + QByteArray::number(i) + "=value " + QByteArray::number(i * 7) + "\r\n";
    out += "\r\n[Options]\r\n";
    for (int i = 0; i < 10; ++i)
        out += "; note " + QByteArray::number(i) + "\r\nOpt" + QByteArray::number(i) + "=True\r\n";
    out += "[Load Files]\r\nPingName=/usr/share/veltrio-oem/PingFiles/Small.txt\r\n";
    out += "[Gateway]\r\nDevicePassword=\"a, b\"\r\n";
    return out;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QByteArray file = makeFile();
    QSettings::SettingsMap wanted = IniDocument(file).values();
    for (int i = 0; i < 60; i += 12)
        wanted.insert(QStringLiteral("Settings/Key%1").arg(i), QStringLiteral("changed %1").arg(i));
    wanted.insert(QStringLiteral("Settings/Key5"), QString(QChar(0xFEFF)) + QStringLiteral("42") + QChar(0xD800));
    wanted.insert(QStringLiteral("Ports/COM1"), QStringLiteral("/dev/ttyUSB0"));

    QList<double> writes, reads;
    qsizetype sink = 0;
    for (int r = 0; r < kRounds; ++r) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < kRepeats; ++i)
            sink += IniDocument(file).change(wanted).bytes.value_or(QByteArray()).size();
        writes << double(t.nsecsElapsed()) / 1e6 / kRepeats;
        t.restart();
        for (int i = 0; i < kRepeats; ++i)
            sink += IniDocument(file).values().size();
        reads << double(t.nsecsElapsed()) / 1e6 / kRepeats;
    }
    const double write = median(writes);
    const double read = median(reads);
    std::printf("BENCH settings_save ratio=%.2f goal=5 save=%.3fms read=%.3fms keys=%d lines=%d (%lld)\n",
                write / read, write, read, int(wanted.size()), int(file.count('\n')), (long long)sink);
    return 0;
}
