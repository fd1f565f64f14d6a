#pragma once

#include <QObject>

#include <functional>

class QFont;
class QPrinter;
class QWidget;

namespace veltrio {

class EepromEditor;

/// The pages' "Print" buttons (EE_Ed_Print_0..2): the pane's text in the
/// EEPROM Editor View, an image of the window in the GUI View. The printer
/// prints the copies chosen in the dialog, each once.
class EepromPrinter : public QObject
{
    Q_OBJECT
public:
    explicit EepromPrinter(EepromEditor &editor, QObject *parent = nullptr);

    /// Connects the "EE_Ed_Print_<n>" buttons under \a root.
    void attach(QWidget *root);

    /// The printer dialog: sets up \a printer, false for Cancel. The default
    /// shows the system's print dialog.
    std::function<bool(QPrinter *printer)> choosePrinter;

    /// Prints the current page's view; false when nothing was printed.
    bool print();

    /// \a text in \a font, as many copies as the printer asks for.
    static bool printText(const QString &text, const QFont &font, QPrinter *printer);
    /// An image of \a widget fitted to the page, as many copies as asked for.
    static bool printImage(QWidget *widget, QPrinter *printer);

private:
    EepromEditor &mEditor;
};

} // namespace veltrio
