/*
 * Prints the shared pane's page from any of the three Print buttons: the pane's text in the pane
 * font when the editor view is shown, otherwise an image of the window. The printer dialog is a
 * replaceable function, and after printing, Cancel or failure included, the focus and the selected
 * byte go back to the pane.
 */
#include "radio/ui/eepromprinter.h"

#include "base/messages.h"
#include "base/ui/documentprint.h"
#include "radio/ui/eepromeditor.h"
#include "radio/ui/eeprompaneview.h"

#include <QAbstractButton>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextDocument>

namespace veltrio {

EepromPrinter::EepromPrinter(EepromEditor &editor, QObject *parent) : QObject(parent), mEditor(editor)
{
    // The default dialog hides the page-range option, so the whole text or image prints.
    choosePrinter = [this](QPrinter *printer) {
        QPrintDialog dialog(printer, mEditor.root());
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        return dialog.exec() == QDialog::Accepted;
    };
}

void EepromPrinter::attach(QWidget *root)
{
    for (int i = 0; i < 3; ++i) {
        if (auto *b = root->findChild<QAbstractButton *>(QStringLiteral("EE_Ed_Print_%1").arg(i)))
            connect(b, &QAbstractButton::clicked, this, &EepromPrinter::print, Qt::UniqueConnection);
    }
}

bool EepromPrinter::print()
{
    EepromPane &pane = mEditor.pane();
    // An empty pane prints nothing and shows no dialog.
    if (pane.isEmpty())
        return false;
    // The address is kept before abandonEntry ends a half-typed byte and is selected again at the
    // end, even after Cancel.
    const int selected = pane.selectedAddress();
    pane.abandonEntry();
    QPrinter printer(QPrinter::HighResolution);
    bool ok = false;
    if (choosePrinter(&printer)) {
        QString text = pane.displayText();
        // Each CR LF becomes one newline, so every row is one paragraph of the printed document.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        ok = mEditor.editorViewShown() ? printText(text, EepromPaneView::paneFont(), &printer)
                                       : printImage(mEditor.root() ? mEditor.root()->window() : nullptr, &printer);
        if (!ok) {
            mEditor.messages().show(QStringLiteral("The printer could not print the EEPROM image."),
                                    Messages::Buttons::Ok, Messages::Icon::Warning);
        }
    }
    mEditor.focusPane();
    mEditor.selectEditorByte(selected);
    return ok;
}

bool EepromPrinter::printText(const QString &text, const QFont &font, QPrinter *printer)
{
    QTextDocument document;
    document.setDefaultFont(font);
    document.setPlainText(text);
    return printDocument(document, printer);
}

bool EepromPrinter::printImage(QWidget *widget, QPrinter *printer)
{
    return printWidgetImage(widget, printer);
}

} // namespace veltrio
