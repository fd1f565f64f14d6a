#pragma once

// The PC Settings page with the gateway setup on it, the gateway settings
// in a settings file of the test's own and simulated gateways on 127.0.0.1.
#include "simfixture.h"

#include "app/ui/pcsettingspage.h"
#include "base/settingsstore.h"
#include "gateway/gatewaysettings.h"
#include "gateway/ui/adapterview.h"
#include "gateway/ui/gatewaysetup.h"
#include "gateway/ui/networkparameters.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace veltrio::test {

struct GatewayWindow
{
    QTemporaryDir dir;
    SimGateways gateways;
    RecordingMessages messages;
    // Relies on dir being declared above it, since members are initialised in declaration order.
    SettingsStore settings{settingsFileIn(dir)};
    QWidget window;
    PcSettingsPage *page = nullptr;
    // Declared after window, so it is destroyed before the window and the page the window owns.
    std::unique_ptr<GatewaySetup> setup;
    // readAdapters returns a copy of this list on each call, so a test can change it before a
    // search.
    QList<PcAdapterRecord> adapters;
    qint64 now = 0;
    qint64 step = 500;
    // Runs inside each pause, after now has moved, letting a test change things in the middle of a
    // wait.
    std::function<void()> duringPause;

    /// \a tune changes the options before the setup is made.
    explicit GatewayWindow(const std::function<void(GatewaySetup::Options &)> &tune = {})
    {
        gateways.sim.devices = {simGateway(1), simGateway(2)};
        PcAdapterRecord eth0;
        eth0.description = QStringLiteral("eth0");
        // A single adapter named eth0 with every other field left at its default.
        adapters = {eth0};
        const QString section = QString::fromLatin1(GatewaySettings::kSection);
        settings.write(section, QString::fromLatin1(GatewaySettings::kAddressKey), QStringLiteral("127.0.0.1"));
        // The port comes from the simulator, so the setup connects to it.
        settings.write(section, QString::fromLatin1(GatewaySettings::kPortKey), QString::number(gateways.sim.port()));

        window.setObjectName(QStringLiteral("Main"));
        auto *layout = new QVBoxLayout(&window);
        page = new PcSettingsPage(&window);
        layout->addWidget(page);
        PcSettingsPage::Services services;
        services.messages = &messages;

        GatewaySetup::Parts parts;
        parts.messages = &messages;
        parts.settings = &settings;
        parts.window = &window;
        // The page fills parts.lists and parts.octets with its own controls.
        page->gatewayControls(parts.lists, parts.octets);
        parts.readAdapters = [this] { return adapters; };
        GatewaySetup::Options options;
        options.search.quietMs = 200; // the simulator answers within it even on a loaded machine
        options.search.maxMs = 2000;
        options.clock = [this] { return now; };
        // The requested pause length is ignored. With step 500, four pauses move the clock from 0
        // to 2000, the maxMs set above.
        options.pause = [this](int) {
            now += step;
            if (duringPause)
                duringPause();
        };
        // Runs after the defaults, so a test can override any of them; the setup is built only
        // after this.
        if (tune)
            tune(options);
        setup = std::make_unique<GatewaySetup>(parts, options);
        services.gateway = setup.get();
        page->setServices(services);
        // Checks both links' TCP selectors.
        for (int i = 0; i < 2; ++i)
            page->tcpSelect(i)->setChecked(true);
    }

    template<typename T>
    T *get(const QString &name, QWidget *root = nullptr)
    {
        // root defaults to the main window; the dialog helpers pass dialog() instead.
        return child<T>(root ? root : &window, name);
    }
    template<typename T>
    T *get(const char *name, QWidget *root = nullptr)
    {
        return get<T>(QString::fromLatin1(name), root);
    }

    QStringList entries(int link) const
    {
        QStringList out;
        QComboBox *list = page->gatewayList(link);
        for (int i = 0; i < list->count(); ++i)
            out << list->itemText(i);
        return out;
    }

    QString boxes(int link) const
    {
        QStringList parts;
        for (int k = 1; k <= 4; ++k)
            parts << page->octetBox(link, k)->text();
        return parts.join(QLatin1Char('.'));
    }

    void setBoxes(int link, const QStringList &texts)
    {
        // QStringList::value gives an empty string past the end, so a list shorter than four
        // clears the remaining boxes.
        for (int k = 1; k <= 4; ++k)
            page->octetBox(link, k)->setText(texts.value(k - 1));
    }

    /// Finds the gateways and chooses entry \a index of \a link's list.
    void findAndChoose(int link, int index)
    {
        // A failing ASSERT returns only from this helper; the caller's test goes on, already
        // marked failed.
        ASSERT_GT(setup->findGateways(), index);
        page->gatewayList(link)->setCurrentIndex(index);
    }

    NetworkParameters *dialog() const { return setup->dialog(); }

    /// Waits until \a w is the program's active window, its activation handled.
    static bool waitActive(QWidget *w)
    {
        // Waits first for the window to be active, then for QApplication::activeWindow to report
        // it, since the second can lag behind the first.
        return QTest::qWaitForWindowActive(w) && QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
    }

    /// Sets row \a row of the dialog to the four octets.
    void setRow(int row, const QStringList &texts)
    {
        // Boxes are named by octet and then row. Unlike setBoxes, texts[k - 1] needs all four
        // entries.
        for (int k = 1; k <= 4; ++k)
            get<QLineEdit>(QStringLiteral("TCPIPAddressBox%1_%2").arg(k).arg(row), dialog())->setText(texts[k - 1]);
    }

    QString row(int row)
    {
        QStringList parts;
        for (int k = 1; k <= 4; ++k)
            parts << get<QLineEdit>(QStringLiteral("TCPIPAddressBox%1_%2").arg(k).arg(row), dialog())->text();
        return parts.join(QLatin1Char('.'));
    }

    void storePassword(const QString &password)
    {
        settings.write(QString::fromLatin1(GatewaySettings::kSection),
                       QString::fromLatin1(GatewaySettings::kPasswordKey), password);
    }
};

} // namespace veltrio::test
