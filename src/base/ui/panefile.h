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

/// How a text save writes a document that holds a character beyond Latin-1.
enum class BeyondLatin1
{
    /// Refused: the document holds received bytes, which a text file keeps
    /// one byte a character, and nothing may change to fit (a pane).
    Refuse,
    /// The whole file is written as UTF-8 instead of Latin-1: the document
    /// is text the program wrote, with no received bytes in it (a report
    /// that names a file beyond Latin-1).
    WholeFileAsUtf8,
};

/// Writes the document to \a choice's file: Rich Text Format for filter 2,
/// plain text for any other, whatever the file's name says. A text file
/// holds one byte a character (Latin-1), or, where \a beyond allows it and
/// the document needs it, UTF-8 throughout. The file is replaced as a whole
/// or not at all; false with the reason on failure (a character that a
/// Latin-1 text file cannot hold is one, unless \a beyond allows UTF-8).
bool writePaneFile(const QTextDocument &document, const PaneSaveChoice &choice, QString *error = nullptr,
                   BeyondLatin1 beyond = BeyondLatin1::Refuse);

} // namespace veltrio
