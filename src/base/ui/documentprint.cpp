/*
 * Prints to a QPrinter either a text document, laid out again for the printer's page and drawn
 * page by page, or a grab of a widget scaled to fit the page. Both paths start one QPainter on the
 * printer and repeat their output as many times as copiesToPrint() says. They call newPage()
 * before every page except the very first. They return false when begin() or any newPage() fails,
 * and otherwise the result of end().
 */
#include "base/ui/documentprint.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <QWidget>

#include <memory>

namespace veltrio {

namespace {

/// A printer that makes its copies itself asks for one; otherwise the
/// program prints the copies one after the other.
int copiesToPrint(const QPrinter *printer)
{
    // Example: a printer that cannot make copies itself, set to 3 copies, gets three passes; a
    // copy count of 0 still gives one.
    return printer->supportsMultipleCopies() ? 1 : qMax(1, printer->copyCount());
}

} // namespace

bool printDocument(const QTextDocument &source, QPrinter *printer)
{
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    // A clone is laid out for the printer, so the source document keeps its own layout and page
    // size.
    const std::unique_ptr<QTextDocument> document(source.clone());
    document->documentLayout()->setPaintDevice(printer);
    const QSizeF page = printer->pageRect(QPrinter::DevicePixel).size();
    document->setPageSize(page);
    const int copies = copiesToPrint(printer);
    for (int copy = 0; copy < copies; ++copy) {
        for (int p = 0; p < document->pageCount(); ++p) {
            if ((copy > 0 || p > 0) && !printer->newPage())
                return false;
            // Page p is the band of the layout from p times the page height down one page height;
            // the translate draws it at the top of the sheet. With a page 1000 high, the second
            // page is the band 1000 to 2000, drawn from 0.
            const QRectF clip(0, p * page.height(), page.width(), page.height());
            painter.save();
            painter.translate(0, -clip.top());
            document->drawContents(&painter, clip);
            painter.restore();
        }
    }
    return painter.end();
}

bool printWidgetImage(QWidget *widget, QPrinter *printer)
{
    if (!widget)
        return false;
    // Grabbed before the painter starts on the printer.
    const QPixmap image = widget->grab();
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    const int copies = copiesToPrint(printer);
    for (int i = 0; i < copies; ++i) {
        if (i > 0 && !printer->newPage())
            return false;
        const QRect page = painter.viewport();
        QSize size = image.size();
        // Keeps the proportions: an 800x600 grab on a 4000x5000 viewport is drawn 4000x3000 at the
        // top left.
        size.scale(page.size(), Qt::KeepAspectRatio);
        painter.drawPixmap(QRect(page.topLeft(), size), image);
    }
    return painter.end();
}

} // namespace veltrio
