#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QTextDocument;
class QWidget;

namespace veltrio {

/// What the save dialog of a pane or report returned: the file and the
/// filter the user left chosen (1 text, 2 Rich Text Format, 3 all files).
struct PaneSaveChoice
{
    QString path;
    int filterIndex = 1;
};

/// The save dialog of the program's panes and reports: "Text Files (*.txt)",
/// "Rich Text Format Files (*.rtf)", "All Files (*.*)", the first chosen,
/// default suffix "txt", asking before an existing file is replaced.
/// nullopt on Cancel.
std::optional<PaneSaveChoice> choosePaneSaveFile(QWidget *parent, const QString &title = QString());

/// The document's text as the program writes it: the pane's bytes as they
/// went in (panebytes::bytes), line ends the program made as CR LF.
QByteArray paneTextBytes(const QTextDocument &document);

/// The document as Rich Text Format, keeping bold and text colours.
QByteArray paneRtfBytes(const QTextDocument &document);

/// Writes the document to \a choice's file: Rich Text Format for filter 2,
/// plain text for any other, whatever the file's name says. The file is
/// replaced as a whole or not at all; false with the reason on failure (a
/// character that a Latin-1 text file cannot hold is one).
bool writePaneFile(const QTextDocument &document, const PaneSaveChoice &choice, QString *error = nullptr);

} // namespace veltrio
