/*
 * Saves the document of a pane or report to a file. choosePaneSaveFile() runs the save dialog and
 * returns the path with the 1-based number of the filter left chosen. writePaneFile() picks the
 * bytes by that number: Rich Text from paneRtfBytes() for 2, and for any other number either the
 * panebytes bytes, UTF-8 for the whole file, or a refusal when a character beyond Latin-1 is
 * present. It writes them through QSaveFile, so the old file is replaced only once every byte is
 * written.
 */
#include "base/ui/panefile.h"

#include "base/programfolders.h"
#include "base/rtfwriter.h"
#include "base/ui/panebytes.h"

#include <QDir>
#include <QFileDialog>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace veltrio {

namespace {

// The order gives the filter numbers of PaneSaveChoice: 1 text, 2 Rich Text Format, 3 all files.
const char *const kFilters[] = {"Text Files (*.txt)", "Rich Text Format Files (*.rtf)", "All Files (*.*)"};

} // namespace

std::optional<PaneSaveChoice> choosePaneSaveFile(QWidget *parent, const QString &title)
{
    // In the current folder when the user can write there (a program started
    // from the desktop menu may have been given one it can't), else at home.
    QFileDialog dialog(parent, title, writableStartFolder(QDir::currentPath(), QDir::homePath()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    QStringList filters;
    for (const char *f : kFilters)
        filters << QString::fromLatin1(f);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    PaneSaveChoice choice;
    choice.path = dialog.selectedFiles().first();
    // indexOf() gives -1 for a filter not in the list, so the number becomes 0 and falls back to
    // 1, plain text.
    choice.filterIndex = int(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (choice.filterIndex < 1)
        choice.filterIndex = 1;
    return choice;
}

QByteArray paneTextBytes(const QTextDocument &document)
{
    return panebytes::bytes(document);
}

QByteArray paneRtfBytes(const QTextDocument &document)
{
    // A font with no point size (pointSize() is -1 for a font set in pixels) is written at 9
    // points.
    RtfWriter rtf(document.defaultFont().family(),
                  document.defaultFont().pointSize() > 0 ? document.defaultFont().pointSize() : 9);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat format = fragment.charFormat();
            // Weights from Bold up count as bold; DemiBold and lighter are written plain.
            const bool bold = format.fontWeight() >= QFont::Bold;
            QString text = fragment.text();
            // A line break inside a line (U+2028) goes into the file as a newline, like the break
            // between lines.
            text.replace(QChar::LineSeparator, QLatin1Char('\n'));
            // Only a fragment with its own foreground brush carries a colour; the others are added
            // without one.
            if (format.foreground().style() != Qt::NoBrush) {
                const QColor c = format.foreground().color();
                rtf.add(text, bold, RtfWriter::Colour{quint8(c.red()), quint8(c.green()), quint8(c.blue())});
            } else {
                rtf.add(text, bold);
            }
        }
        // A newline goes between lines only, so the file gets none after the last line.
        if (block.next().isValid())
            rtf.add(QStringLiteral("\n"));
    }
    return rtf.document();
}

bool writePaneFile(const QTextDocument &document, const PaneSaveChoice &choice, QString *error,
                   BeyondLatin1 beyond)
{
    QByteArray bytes;
    if (choice.filterIndex == 2) {
        bytes = paneRtfBytes(document);
    } else if (const QString refused = panebytes::firstUnencodable(document); refused.isEmpty()) {
        bytes = paneTextBytes(document);
    } else if (beyond == BeyondLatin1::WholeFileAsUtf8) {
        bytes = panebytes::utf8(document);
    } else {
        // A text file holds one byte a character: nothing is changed to fit.
        if (error) {
            *error = QStringLiteral("the text holds the character %1, which a Latin-1 text file cannot "
                                    "hold; Rich Text Format can")
                         .arg(refused);
        }
        return false;
    }
    QSaveFile file(choice.path);
    // A failed open or short write skips commit(), so the existing file stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace veltrio
