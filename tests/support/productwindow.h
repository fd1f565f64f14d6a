#pragma once

// The program's main window started with a product already chosen, shown
// and active, its messages recorded.
#include "app/ui/mainwindow.h"
#include "base/settingsstore.h"
#include "support/recordingmessages.h"
#include "support/testutil.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace veltrio::test {

struct ProductWindow
{
    QTemporaryDir dir;
    RecordingMessages messages;
    std::unique_ptr<MainWindow> window;

    /// \a storeMore writes further settings before the window starts.
    explicit ProductWindow(int product, const std::function<void(SettingsStore &)> &storeMore = {})
    {
        SettingsStore s(settingsFileIn(dir));
        s.write(QStringLiteral("Options"), QStringLiteral("NewProduct"), QString::number(product));
        if (storeMore)
            storeMore(s);
        s.sync();
        MainWindowOptions o;
        o.messages = &messages;
        o.settingsFile = settingsFileIn(dir);
        window = std::make_unique<MainWindow>(o);
        window->load();
        window->show();
        QApplication::setActiveWindow(window.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        messages.texts.clear();
    }

    template<typename T>
    T *w(const char *name)
    {
        return child<T>(window.get(), QString::fromLatin1(name));
    }
};

} // namespace veltrio::test
