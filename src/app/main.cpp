#include "app/ui/mainwindow.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Veltrio OEM"));
    veltrio::MainWindow window;
    window.resize(1100, 760);
    window.load();
    window.show();
    return app.exec();
}
