/*
 * Shows a compare report that is built in a separate QTextDocument and swapped into the read-only
 * text editor only once it is complete. startReport must come first: it creates the building
 * document and writes the header runs. appendText adds plain text to that document, and does
 * nothing when no report is being built. finishReport gives the document a plain-text layout,
 * shows it and deletes the report shown before. saveToFile and print go through the replaceable
 * chooseSaveFile and choosePrinter hooks, and they report failures through Messages as warnings.
 */
#include "radio/ui/eedifference.h"

#include "base/messages.h"
#include "base/ui/documentprint.h"
#include "base/ui/panebytes.h"
#include "base/ui/panefile.h"
#include "radio/eepromcompare.h"
#include "radio/ui/eeprompaneview.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace veltrio {

EeDifference::EeDifference(Messages &messages, QWidget *parent) : QDialog(parent), mMessages(messages)
{
    setObjectName(QStringLiteral("EEDifference"));
    setWindowTitle(tr("EEPROM Compare"));
    // Closing the dialog, whether by OK or by the frame, deletes it, so anything that holds the
    // dialog must use a guarded pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);

    mText = new QPlainTextEdit(this);
    mText->setObjectName(QStringLiteral("Text1"));
    mText->setReadOnly(true);
    mText->setLineWrapMode(QPlainTextEdit::NoWrap);
    mText->setUndoRedoEnabled(false);
    mText->setFont(EepromPaneView::paneFont());
    // The document gets the pane font too; startReport copies the widget's font into each new
    // report document, so every report keeps the same monospaced look.
    mText->document()->setDefaultFont(EepromPaneView::paneFont());

    mSave = new QPushButton(tr("Save to File"), this);
    mSave->setObjectName(QStringLiteral("Command2"));
    mPrint = new QPushButton(tr("Print"), this);
    mPrint->setObjectName(QStringLiteral("Command1"));
    mOk = new QPushButton(tr("OK"), this);
    mOk->setObjectName(QStringLiteral("Button_CompareEEPROM"));
    mOk->setAutoDefault(false);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // No button is auto-default, so no button becomes the default one that Enter presses while the
    // report has the focus.
    for (QPushButton *b : {mSave, mPrint, mOk}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(mText, 1);
    layout->addLayout(buttons);

    connect(mSave, &QPushButton::clicked, this, &EeDifference::saveToFile);
    connect(mPrint, &QPushButton::clicked, this, &EeDifference::print);
    connect(mOk, &QPushButton::clicked, this, &QWidget::close);

    chooseSaveFile = [this] { return choosePaneSaveFile(this, tr("Save to File")); };
    choosePrinter = [this](QPrinter *printer) {
        QPrintDialog dialog(printer, this);
        // With the page-range option off, the printer dialog offers only whole-document printing.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        return dialog.exec() == QDialog::Accepted;
    };
    // The designed client area: 7545 x 3090 twips.
    resize(503, 206);
}

void EeDifference::startReport(const QList<ReportRun> &header)
{
    mText->clear();
    // A report still building from an earlier startReport that never got finishReport is thrown
    // away; deleting a null QPointer does nothing.
    delete mBuilding;
    // A document without a layout: appending to it costs no layout work
    // until it is shown.
    mBuilding = new QTextDocument(mText);
    mBuilding->setDefaultFont(mText->font());
    mBuilding->setUndoRedoEnabled(false);
    // Each header run picks the bold or the plain format by its own flag.
    QTextCursor cursor(mBuilding);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    // One edit: the cursor works out no positions on the way.
    cursor.beginEditBlock();
    for (const ReportRun &run : header)
        panebytes::insert(cursor, QStringView(run.text), run.bold ? bold : plain);
    cursor.endEditBlock();
}

void EeDifference::appendText(const QString &text)
{
    // Text that arrives before startReport or after finishReport has no document to go into and is
    // dropped.
    if (!mBuilding)
        return;
    QTextCursor cursor(mBuilding);
    // A fresh cursor starts at position 0, so it is moved to the end to append after the header
    // and the earlier rows.
    cursor.movePosition(QTextCursor::End);
    cursor.beginEditBlock();
    panebytes::insert(cursor, QStringView(text));
    cursor.endEditBlock();
}

void EeDifference::finishReport()
{
    if (!mBuilding)
        return;
    // A report shown before goes; the editor's own first document is
    // deleted by the editor itself.
    QTextDocument *shown = mText->document();
    // startReport parents each report document to mText; the parent test relies on this to pick
    // out a report shown earlier.
    QTextDocument *previous = shown->parent() == mText ? shown : nullptr;
    // The layout is attached only now, so the appends before it cost no layout; QPlainTextEdit
    // needs a QPlainTextDocumentLayout on any document it is given.
    mBuilding->setDocumentLayout(new QPlainTextDocumentLayout(mBuilding));
    mText->setDocument(mBuilding);
    mBuilding = nullptr;
    // The old report is deleted only after setDocument, once the editor no longer uses it.
    delete previous;
}

void EeDifference::setBusy(bool busy)
{
    for (QPushButton *b : {mSave, mPrint, mOk})
        b->setEnabled(!busy);
}

bool EeDifference::saveToFile()
{
    const std::optional<PaneSaveChoice> choice = chooseSaveFile();
    // Cancel yields no choice and counts as not saved, with no message.
    if (!choice)
        return false;
    QString error;
    // The report is text the program wrote, file names and all: a name
    // beyond Latin-1 makes the whole text file UTF-8, never a refusal.
    if (!writePaneFile(*mText->document(), *choice, &error, BeyondLatin1::WholeFileAsUtf8)) {
        mMessages.show(QStringLiteral("The compare report could not be saved to \"%1\": %2").arg(choice->path, error),
                       Messages::Buttons::Ok, Messages::Icon::Warning);
        return false;
    }
    return true;
}

bool EeDifference::print()
{
    QPrinter printer(QPrinter::HighResolution);
    bool ok = false;
    // Cancel in the printer dialog returns false with no message; only a failed print is reported.
    if (choosePrinter(&printer)) {
        ok = printDocument(*mText->document(), &printer);
        if (!ok) {
            mMessages.show(QStringLiteral("The printer could not print the compare report."), Messages::Buttons::Ok,
                           Messages::Icon::Warning);
        }
    }
    // The compare window takes the activation back after the printer dialog or the message,
    // whether or not it printed.
    activateWindow();
    return ok;
}

} // namespace veltrio
