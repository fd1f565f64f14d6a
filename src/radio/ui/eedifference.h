#pragma once

#include <QDialog>
#include <QPointer>

#include <functional>
#include <optional>

class QPlainTextEdit;
class QPrinter;
class QTextDocument;
class QPushButton;

namespace veltrio {

class Messages;
struct PaneSaveChoice;
struct ReportRun;

/// The "EEPROM Compare" window (EEDifference): the compare report in Text1,
/// "Save to File" (Command2) as plain text or Rich Text Format by the filter
/// chosen, "Print" (Command1) and "OK" (Button_CompareEEPROM), which closes
/// and discards the window. It is shown without blocking the main window; a
/// layout keeps the report filling it and the buttons in the bottom right
/// corner.
class EeDifference : public QDialog
{
    Q_OBJECT
public:
    explicit EeDifference(Messages &messages, QWidget *parent = nullptr);

    /// The save dialog; the program's pane save dialog by default.
    std::function<std::optional<PaneSaveChoice>()> chooseSaveFile;
    /// The printer dialog: sets up \a printer, false for Cancel.
    std::function<bool(QPrinter *printer)> choosePrinter;

    QPlainTextEdit *report() const { return mText; }

    /// Empties the report and starts a new one with \a header. The new
    /// report is built aside and shown whole by finishReport().
    void startReport(const QList<ReportRun> &header);
    /// Appends plain \a text to the report being built.
    void appendText(const QString &text);
    /// Shows the report built since startReport().
    void finishReport();

    /// Holds Save, Print and OK disabled while a comparison fills the report.
    void setBusy(bool busy);

    /// Save to File; true when the report was written.
    bool saveToFile();
    /// Print; true when the report was printed.
    bool print();

private:
    Messages &mMessages;
    QPlainTextEdit *mText;
    QPointer<QTextDocument> mBuilding; ///< the report being built, not laid out yet
    QPushButton *mSave;
    QPushButton *mPrint;
    QPushButton *mOk;
};

} // namespace veltrio
