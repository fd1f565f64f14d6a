// 256 simulated gateways on 127.0.0.1 (the gateway simulator, run as its own
// process as gateways on a network are) answer one "Find Ports" search, each
// answer heard twice: every gateway must be listed in both port lists
// exactly once, and the window must keep running meanwhile. Prints the
// search's time as a share of its window (the longest a search may listen)
// and the longest stall of the window's event loop as a share of 100 ms.
#include "app/ui/pcsettingspage.h"
#include "base/messages.h"
#include "base/settingsstore.h"
#include "base/waiter.h"
#include "gateway/gatewaysettings.h"
#include "gateway/ui/gatewaysetup.h"

#include "modsimlauncher.h"
#include "printedmessages.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QRadioButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace veltrio;

namespace {

constexpr int kGateways = 256;
constexpr double kStallGoalMs = 100.0;

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QProcess sim;
    const QByteArray announced = bench::startUntilReady(
        &sim, QStringLiteral(VELTRIO_GATEWAYSIM_PATH),
        {QStringLiteral("--count"), QString::number(kGateways), QStringLiteral("--repeats"), QStringLiteral("2")});
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    const quint16 simPort = listening.match(QString::fromLatin1(announced)).captured(1).toUShort();
    if (simPort == 0) {
        std::printf("BENCH gateway_search ratio=nan goal=1.0 error=gatewaysim_did_not_start\n");
        sim.kill();
        sim.waitForFinished(2000);
        return 1;
    }

    QTemporaryDir dir;
    SettingsStore settings(dir.filePath(QStringLiteral("Veltrio OEM.exe.ini")));
    const QString section = QString::fromLatin1(GatewaySettings::kSection);
    settings.write(section, QString::fromLatin1(GatewaySettings::kAddressKey), QStringLiteral("127.0.0.1"));
    settings.write(section, QString::fromLatin1(GatewaySettings::kPortKey), QString::number(simPort));

    bench::PrintedMessages messages;
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *page = new PcSettingsPage(&window);
    layout->addWidget(page);
    GatewaySetup::Parts parts;
    parts.messages = &messages;
    parts.settings = &settings;
    parts.window = &window;
    page->gatewayControls(parts.lists, parts.octets);
    GatewaySetup setup(parts); // the program's own timing
    PcSettingsPage::Services services;
    services.messages = &messages;
    services.gateway = &setup;
    page->setServices(services);
    page->tcpSelect(0)->setChecked(true);
    window.show();

    // The window's pulse: a 5 ms timer; the longest gap between its ticks is
    // the longest the window stood still.
    QElapsedTimer pulse;
    qint64 longestGap = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, pulse.restart());
    });
    // One search first, so neither process pays for its first start-up
    // (socket, lazy symbol binding, first allocations) in the measured one.
    setup.findGateways();
    pulse.start();
    ticker.start(5);
    Waiter(50).sleep();
    longestGap = 0;
    pulse.restart();

    QElapsedTimer search;
    search.start();
    const int found = setup.findGateways();
    const qint64 searchMs = search.elapsed();
    Waiter(50).sleep(); // the pulse after the lists were filled
    ticker.stop();

    int listed = 0;
    bool eachOnce = true;
    for (int i = 0; i < 2; ++i) {
        QSet<QString> seen;
        QComboBox *list = page->gatewayList(i);
        for (int n = 0; n < list->count(); ++n)
            seen.insert(list->itemText(n));
        eachOnce = eachOnce && seen.size() == list->count();
        listed = i == 0 ? list->count() : std::min(listed, int(list->count()));
    }
    const int window_ms = GatewaySearch::Timing().maxMs;
    std::printf("BENCH gateway_search ratio=%.3f goal=1.0 search_ms=%lld window_ms=%d gateways=%d found=%d "
                "listed=%d each_once=%s\n",
                double(searchMs) / window_ms, static_cast<long long>(searchMs), window_ms, kGateways, found,
                listed, eachOnce ? "yes" : "no");
    std::printf("BENCH gateway_search_stall ratio=%.3f goal=1.0 longest_stall_ms=%lld limit_ms=%.0f\n",
                double(longestGap) / kStallGoalMs, static_cast<long long>(longestGap), kStallGoalMs);
    sim.kill();
    sim.waitForFinished(2000);
    return found == kGateways && listed == kGateways && eachOnce ? 0 : 1;
}
