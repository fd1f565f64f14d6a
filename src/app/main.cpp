#include "app/startupsequence.h"
#include "app/ui/mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    veltrio::ignoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrio OEM"));
    // The desktop entry it is started from (its icon on the window list).
    QGuiApplication::setDesktopFileName(QStringLiteral("veltrio-oem"));
    // Every window and box of the program shows the program's icon.
    QApplication::setWindowIcon(veltrio::MainWindow::programIcon());
    veltrio::MainWindow window;
    window.resize(1100, 760);
    window.load();
    window.show();
    return app.exec();
}
