#include "radio/ui/eepromprinter.h"

#include "base/messages.h"
#include "radio/ui/eepromeditor.h"
#include "radio/ui/eeprompaneview.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace veltrio {

EepromPrinter::EepromPrinter(EepromEditor &editor, QObject *parent) : QObject(parent), mEditor(editor)
{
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
    if (pane.isEmpty())
        return false;
    const int selected = pane.selectedAddress();
    pane.abandonEntry();
    QPrinter printer(QPrinter::HighResolution);
    bool ok = false;
    if (choosePrinter(&printer)) {
        QString text = pane.displayText();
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
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    QTextDocument document;
    document.documentLayout()->setPaintDevice(printer);
    document.setDefaultFont(font);
    document.setPlainText(text);
    const QSizeF page = printer->pageRect(QPrinter::DevicePixel).size();
    document.setPageSize(page);
    const int copies = printer->supportsMultipleCopies() ? 1 : printer->copyCount();
    for (int copy = 0; copy < copies; ++copy) {
        for (int p = 0; p < document.pageCount(); ++p) {
            if ((copy > 0 || p > 0) && !printer->newPage())
                return false;
            const QRectF clip(0, p * page.height(), page.width(), page.height());
            painter.save();
            painter.translate(0, -clip.top());
            document.drawContents(&painter, clip);
            painter.restore();
        }
    }
    return painter.end();
}

bool EepromPrinter::printImage(QWidget *widget, QPrinter *printer)
{
    if (!widget)
        return false;
    const QPixmap image = widget->grab();
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const int copies = printer->supportsMultipleCopies() ? 1 : printer->copyCount();
    for (int i = 0; i < copies; ++i) {
        if (i > 0 && !printer->newPage())
            return false;
        const QRect page = painter.viewport();
        QSize size = image.size();
        size.scale(page.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(page.topLeft(), size), image);
    }
    return painter.end();
}

} // namespace veltrio
