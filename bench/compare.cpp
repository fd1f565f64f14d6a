// "Compare EE" of 500 image files:
//  - the comparison (reading and parsing the files, comparing them address
//    by address and making the report) against only reading and parsing the
//    same files, in interleaved rounds of one run;
//  - the same comparison through the main window into the "EEPROM Compare"
//    window: how long the event loop was held at most while it ran (a timer
//    ticking meanwhile measures the gaps), against 100 ms, the delay a user
//    starts to notice.
#include "app/ui/mainwindow.h"
#include "base/messages.h"
#include "base/products.h"
#include "radio/eepromcompare.h"
#include "radio/eepromfiles.h"
#include "radio/eeprompane.h"
#include "radio/ui/eepromcomparecommand.h"
#include "radio/ui/eepromeditor.h"

#include "printedmessages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace veltrio;

namespace {

constexpr int kFiles = 500;
constexpr int kRounds = 7;
constexpr double kNoticeableMs = 100.0;

/// 500 images of one product line: the same settings, each module with its
/// own address, serial number, date and calibration, half of them saved as
/// dumps and half as hex view texts.
QStringList writeImages(const QDir &dir)
{
    QRandomGenerator random(7);
    QByteArray base(256, '\0');
    for (int a = 0; a < 256; ++a)
        base[a] = char((a * 7 + 3) & 0xFF);
    QStringList paths;
    for (int i = 0; i < kFiles; ++i) {
        QByteArray image = base;
        image[0x83] = char(i >> 16);
        image[0x84] = char(i >> 8);
        image[0x85] = char(i);
        for (int a : {0x90, 0x91, 0x92, 0x93, 0xE0, 0xE1, 0xE3, 0x4A, 0x4B})
            image[a] = char(random.bounded(256));
        for (int a = 0xA0; a < 0xC0; ++a)
            image[a] = char(random.bounded(256));
        const bool dump = i % 2 == 0;
        const QString path = dir.filePath(QStringLiteral("module_%1.%2")
                                              .arg(i, 3, 10, QLatin1Char('0'))
                                              .arg(dump ? QStringLiteral("ee") : QStringLiteral("txt")));
        writeFileAtomically(path, dump ? dumpText(image) : EepromPane::render(image), nullptr);
        paths << path;
    }
    return paths;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList paths = writeImages(QDir(dir.path()));

    bench::PrintedMessages messages;
    MainWindowOptions options;
    options.messages = &messages;
    options.settingsFile = dir.filePath(QStringLiteral("Veltrio OEM.exe.ini"));
    MainWindow window(options);
    window.load();
    auto *products = window.findChild<QComboBox *>(QStringLiteral("Combo1"));
    products->setCurrentIndex(products->findData(QM7310));
    window.show();
    auto *compare = window.findChild<EepromCompareCommand *>(QStringLiteral("EepromCompare"));

    auto loadAll = [&] {
        QList<CompareImage> images;
        for (const QString &path : paths) {
            QString error;
            if (const auto image = loadCompareImage(path, &error))
                images << *image;
        }
        if (images.size() != kFiles)
            std::fprintf(stderr, "not every file was read\n");
        return images;
    };
    auto readOnly = [&] {
        QElapsedTimer t;
        t.start();
        loadAll();
        return double(t.nsecsElapsed()) / 1e6;
    };
    int rows = 0;
    auto compareOnly = [&] {
        QElapsedTimer t;
        t.start();
        const CompareReport report = compareReport(loadAll(), window.eepromEditor().byteDescriptions());
        rows = int(report.rows.size());
        return double(t.nsecsElapsed()) / 1e6;
    };

    double longestGap = 0;
    auto compareInWindow = [&] {
        QEventLoop loop;
        bool reported = false;
        QObject::connect(compare, &EepromCompareCommand::finished, &loop, [&](bool ok) {
            reported = ok;
            loop.quit();
        });
        // A timer that should tick every millisecond: its longest gap is the
        // longest time the window could not answer.
        QElapsedTimer gap;
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, &loop, [&] {
            longestGap = std::max(longestGap, double(gap.nsecsElapsed()) / 1e6);
            gap.restart();
        });
        QElapsedTimer t;
        t.start();
        gap.start();
        ticker.start();
        compare->compareFiles(paths);
        if (compare->isRunning())
            loop.exec();
        const double ms = double(t.nsecsElapsed()) / 1e6;
        longestGap = std::max(longestGap, double(gap.nsecsElapsed()) / 1e6);
        if (!reported)
            std::fprintf(stderr, "the comparison wrote no report\n");
        return ms;
    };

    readOnly(); // the files come from the cache from here on
    compareInWindow();
    longestGap = 0;
    QList<double> reads;
    QList<double> compares;
    QList<double> windowRuns;
    for (int round = 0; round < kRounds; ++round) {
        reads << readOnly();
        compares << compareOnly();
        windowRuns << compareInWindow();
    }

    const double read = median(reads);
    const double compared = median(compares);
    std::printf("BENCH compare_500_files ratio=%.2f goal=1.5 compare=%.1fms read_and_parse=%.1fms files=%d "
                "rows=%d\n",
                compared / read, compared, read, kFiles, rows);
    std::printf("BENCH compare_responsive ratio=%.2f goal=1 longest_event_loop_gap=%.1fms noticeable=%.0fms "
                "whole_run_in_window=%.1fms\n",
                longestGap / kNoticeableMs, longestGap, kNoticeableMs, median(windowRuns));
    return 0;
}
