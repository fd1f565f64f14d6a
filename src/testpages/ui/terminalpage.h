#pragma once

#include "base/ui/panefile.h"

#include <QFont>
#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QTextDocument;

namespace veltrio {

class Links;
class Messages;
class PageMonitor;
class SharedState;
class TerminalDisplay;

inline constexpr const char *kSelectPortMessage = "You must select a port(s) in order for the data to be sent.";
/// %1: the character, as firstNonLatin1() names it.
inline constexpr const char *kNotLatin1Message =
    "The character %1 cannot be sent: the ports carry Latin-1 characters only, one byte each. Nothing was sent.";

/// The Terminal/Chat page: what arrives on both ports (text or hex), a line
/// to send with the user's name on one or both ports, and Clear, Font, Print
/// and Save for the two receive panes.
class TerminalPage : public QWidget
{
    Q_OBJECT
public:
    /// What the page works with once the window is built.
    struct Services
    {
        Links *links = nullptr;
        SharedState *state = nullptr;
        Messages *messages = nullptr;
        PageMonitor *monitor = nullptr;           ///< started and stopped by the tab switch
        std::function<QString()> userName;        ///< the name chat lines start with
    };

    explicit TerminalPage(QWidget *parent = nullptr);

    void attach(const Services &services);

    /// "Send": the line in Text6 to every ticked port that is open.
    void send();
    /// "Clear": both panes emptied.
    void clear();
    /// "Font": one font for both panes.
    void chooseFont();
    /// Prints pane \a port (its selection, or all); false when nothing was printed.
    bool printPane(int port);
    /// Saves pane \a port as text or RTF; false when nothing was written.
    bool savePane(int port);

    /// The font dialog; nullopt for Cancel. Default: the system's dialog.
    std::function<std::optional<QFont>(const QFont &current)> fontDialog;
    /// The printer dialog: sets up \a printer, false for Cancel. With
    /// \a selection the dialog offers (and starts on) the pane's selection.
    std::function<bool(QPrinter *printer, bool selection)> printDialog;
    /// Prints a document (default: every copy the printer asks for, each once).
    std::function<bool(const QTextDocument &document, QPrinter *printer)> printer;
    /// The save dialog; nullopt for Cancel. Default: the panes' save dialog.
    std::function<std::optional<PaneSaveChoice>()> saveDialog;

    /// Check3(i): send on Port 1 / Port 2.
    QCheckBox *sendOn(int link) const { return mSendOn[link]; }
    /// Text6: the line to send.
    QLineEdit *inputBox() const { return mInput; }
    /// Text_Terminal(i): received data of the port.
    QPlainTextEdit *pane(int link) const { return mPane[link]; }
    TerminalDisplay *display() const { return mDisplay; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateLineCounter(int port);

    Services mServices;
    QPlainTextEdit *mPane[2];
    QLineEdit *mLineCounter[2];
    QRadioButton *mForm[2];
    QCheckBox *mSendOn[2];
    QLineEdit *mInput;
    QMenu *mPrintMenu;
    QMenu *mSaveMenu;
    TerminalDisplay *mDisplay;
};

} // namespace veltrio
