#pragma once

// The real main window without a module: its own settings file in a
// temporary folder, no serial device of the machine, message boxes recorded
// and answered, started up.
#include "app/ui/mainwindow.h"
#include "support/noserialdevices.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QComboBox>
#include <QTemporaryDir>

#include <memory>

namespace veltrio::test {

struct MainWindowHarness
{
    MainWindowHarness()
    {
        MainWindowOptions o;
        o.messages = &messages;
        o.settingsFile = settingsFileIn(dir);
        o.serialDevices = &devices;
        window = std::make_unique<MainWindow>(o);
        window->load();
    }
    void chooseProduct(int product)
    {
        auto *list = child<QComboBox>(window.get(), QStringLiteral("Combo1"));
        list->setCurrentIndex(list->findData(product));
    }
    template<typename T = QWidget>
    T *get(const QString &name)
    {
        return child<T>(window.get(), name);
    }

    QTemporaryDir dir;
    NoSerialDevices devices;
    RecordingMessages messages;
    std::unique_ptr<MainWindow> window;
};

} // namespace veltrio::test
