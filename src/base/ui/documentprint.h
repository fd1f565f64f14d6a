#pragma once

class QPrinter;
class QTextDocument;
class QWidget;

namespace veltrio {

/// Prints \a document (its text, fonts, bold and colours) page by page, as
/// many copies as \a printer asks for, each once. False when the printer
/// could not be started or stopped part-way.
bool printDocument(const QTextDocument &document, QPrinter *printer);

/// An image of \a widget fitted to the page, as many copies as asked for.
bool printWidgetImage(QWidget *widget, QPrinter *printer);

} // namespace veltrio
