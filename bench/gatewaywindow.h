#pragma once
// The PC Settings page with the program's gateway set-up, aimed at a gateway
// simulator on 127.0.0.1: what the gateway benchmarks search through.
#include "app/ui/pcsettingspage.h"
#include "base/settingsstore.h"
#include "gateway/gatewaysettings.h"
#include "gateway/ui/gatewaysetup.h"

#include "modsimlauncher.h"
#include "printedmessages.h"

#include <QProcess>
#include <QRegularExpression>

#include <QRadioButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace veltrio::bench {

/// Starts the gateway simulator with \a args; the UDP port it listens on, or 0.
inline quint16 startGatewaySim(QProcess *sim, const QStringList &args)
{
    const QByteArray announced = startUntilReady(sim, QStringLiteral(VELTRIO_GATEWAYSIM_PATH), args);
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    return listening.match(QString::fromLatin1(announced)).captured(1).toUShort();
}

struct GatewayWindow
{
    explicit GatewayWindow(quint16 simPort)
        : settings(dir.filePath(QStringLiteral("Veltrio OEM.exe.ini")))
    {
        const QString section = QString::fromLatin1(GatewaySettings::kSection);
        settings.write(section, QString::fromLatin1(GatewaySettings::kAddressKey), QStringLiteral("127.0.0.1"));
        settings.write(section, QString::fromLatin1(GatewaySettings::kPortKey), QString::number(simPort));

        auto *layout = new QVBoxLayout(&window);
        page = new PcSettingsPage(&window);
        layout->addWidget(page);
        GatewaySetup::Parts parts;
        parts.messages = &messages;
        parts.settings = &settings;
        parts.window = &window;
        page->gatewayControls(parts.lists, parts.octets);
        setup = std::make_unique<GatewaySetup>(parts); // the program's own timing
        PcSettingsPage::Services services;
        services.messages = &messages;
        services.gateway = setup.get();
        page->setServices(services);
        page->tcpSelect(0)->setChecked(true);
        window.show();
    }

    QTemporaryDir dir;
    SettingsStore settings;
    PrintedMessages messages;
    QWidget window;
    PcSettingsPage *page = nullptr;
    std::unique_ptr<GatewaySetup> setup;
};

} // namespace veltrio::bench
