/*
 * Builds the Terminal/Chat page: two read-only receive panes, each with a line counter under it,
 * the text/hex radio pair, the Clear, Font, Print and Save buttons, and a send line with one
 * checkbox per port. The panes and the first radio button go to a TerminalDisplay, which fills the
 * panes; attach() then connects that display to the links and shared state and lets the page
 * monitor start and stop it. Send turns the typed line, led by the user name and ended by CR LF,
 * into Latin-1 bytes for each ticked, enabled port. Print and Save first pop up a port menu that
 * calls printPane or savePane, and the dialogs they use sit in replaceable std::function members.
 */
#include "testpages/ui/terminalpage.h"

#include "base/messages.h"
#include "base/pagemonitor.h"
#include "base/ui/documentprint.h"
#include "base/ui/panebytes.h"
#include "base/utilities.h"
#include "links/links.h"
#include "testpages/ui/terminaldisplay.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QVBoxLayout>

namespace veltrio {

namespace {

QFont paneFont()
{
    // The TypeWriter style hint lets Qt pick another fixed-pitch family when Courier New is
    // missing, so hex columns stay aligned.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSizeF(9.75);
    return font;
}

/// A pop-up menu with the items "Port 1" and "Port 2" named \a item_0, _1.
QMenu *portMenu(QWidget *parent, const char *name, const char *item, const std::function<void(int)> &chosen)
{
    // The menu is parented to the page, so it is deleted with it. Each action's lambda uses the
    // page as its context and holds its own copy of chosen, so the caller's function may go out of
    // scope. Item names come out as, for example, "Menu_PortNumber_0" and "Menu_PortNumber_1".
    auto *menu = new QMenu(parent);
    menu->setObjectName(QString::fromLatin1(name));
    for (int i = 0; i < 2; ++i) {
        QAction *action = menu->addAction(i == 0 ? QObject::tr("Port 1") : QObject::tr("Port 2"));
        action->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(item)).arg(i));
        QObject::connect(action, &QAction::triggered, parent, [chosen, i] { chosen(i); });
    }
    return menu;
}

} // namespace

TerminalPage::TerminalPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TerminalPage"));
    auto *layout = new QVBoxLayout(this);

    auto *panes = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto *column = new QVBoxLayout;
        mPane[i] = new QPlainTextEdit(this);
        mPane[i]->setObjectName(QStringLiteral("Text_Terminal_%1").arg(i));
        mPane[i]->setReadOnly(true);
        mPane[i]->setFont(paneFont());
        // Undo is off because every append would otherwise add to an undo history that is never
        // used on a read-only pane.
        mPane[i]->setUndoRedoEnabled(false);
        // The filter goes on the viewport because mouse events reach the viewport, not the
        // QPlainTextEdit; see eventFilter.
        mPane[i]->viewport()->installEventFilter(this);
        mLineCounter[i] = new QLineEdit(QStringLiteral("Line: 1 of 1"), this);
        mLineCounter[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        mLineCounter[i]->setReadOnly(true);
        mLineCounter[i]->installEventFilter(this);
        // The counter follows every caret move, including the move to the end that each display
        // append makes.
        connect(mPane[i], &QPlainTextEdit::cursorPositionChanged, this, [this, i] { updateLineCounter(i); });
        column->addWidget(mPane[i], 1);
        column->addWidget(mLineCounter[i]);
        panes->addLayout(column);
    }
    layout->addLayout(panes, 1);

    auto *options = new QHBoxLayout;
    // The group keeps the two radio buttons exclusive. Only mForm[0] is handed to TerminalDisplay,
    // which reads its checked state, so checking "Hexadecimal Display" works by unchecking it.
    auto *group = new QButtonGroup(this);
    const char *captions[2] = {"ASCII Display", "Hexadecimal Display"};
    for (int i = 0; i < 2; ++i) {
        mForm[i] = new QRadioButton(tr(captions[i]), this);
        mForm[i]->setObjectName(QStringLiteral("TerminalDisplay_%1").arg(i));
        group->addButton(mForm[i]);
        options->addWidget(mForm[i]);
    }
    mForm[0]->setChecked(true);
    options->addStretch(1);
    auto *clearButton = new QPushButton(tr("Clear"), this);
    clearButton->setObjectName(QStringLiteral("Button_Clear_Term"));
    auto *fontButton = new QPushButton(tr("Font"), this);
    fontButton->setObjectName(QStringLiteral("Button_Font"));
    auto *printButton = new QPushButton(tr("Print"), this);
    printButton->setObjectName(QStringLiteral("Button_Print"));
    auto *saveButton = new QPushButton(tr("Save to File"), this);
    saveButton->setObjectName(QStringLiteral("Button_Save"));
    for (QPushButton *b : {clearButton, fontButton, printButton, saveButton})
        options->addWidget(b);
    layout->addLayout(options);

    auto *send = new QHBoxLayout;
    mInput = new QLineEdit(this);
    mInput->setObjectName(QStringLiteral("Text6"));
    send->addWidget(mInput, 1);
    auto *sendButton = new QPushButton(tr("Send"), this);
    sendButton->setObjectName(QStringLiteral("Command6"));
    send->addWidget(sendButton);
    for (int i = 0; i < 2; ++i) {
        mSendOn[i] = new QCheckBox(i == 0 ? tr("Port 1") : tr("Port 2"), this);
        mSendOn[i]->setObjectName(QStringLiteral("Check3_%1").arg(i));
        send->addWidget(mSendOn[i]);
    }
    layout->addLayout(send);

    mPrintMenu = portMenu(this, "Port_Menu", "Menu_PortNumber", [this](int i) { printPane(i); });
    mSaveMenu = portMenu(this, "Port_Menu2", "Menu_Port2Number", [this](int i) { savePane(i); });
    // Created only after the panes and mForm exist, because the display keeps pointers to them.
    mDisplay = new TerminalDisplay(mPane[0], mPane[1], mForm[0], this);

    connect(sendButton, &QPushButton::clicked, this, &TerminalPage::send);
    connect(mInput, &QLineEdit::returnPressed, this, &TerminalPage::send);
    connect(clearButton, &QPushButton::clicked, this, &TerminalPage::clear);
    connect(fontButton, &QPushButton::clicked, this, &TerminalPage::chooseFont);
    connect(printButton, &QPushButton::clicked, this, [this] { mPrintMenu->popup(QCursor::pos()); });
    connect(saveButton, &QPushButton::clicked, this, [this] { mSaveMenu->popup(QCursor::pos()); });

    fontDialog = [this](const QFont &current) -> std::optional<QFont> {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, current, this);
        return ok ? std::optional<QFont>(font) : std::nullopt;
    };
    printDialog = [this](QPrinter *printer, bool selection) {
        QPrintDialog dialog(printer, this);
        // Page ranges are turned off. The Selection range is offered, and preselected, only when
        // the pane has a selection.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, selection);
        if (selection)
            dialog.setPrintRange(QAbstractPrintDialog::Selection);
        return dialog.exec() == QDialog::Accepted;
    };
    printer = printDocument;
    saveDialog = [this] { return choosePaneSaveFile(this); };
}

void TerminalPage::attach(const Services &services)
{
    mServices = services;
    // The display gets its sources before the hooks below can start it.
    mDisplay->setSource(services.links, services.state);
    if (services.monitor) {
        // The hooks hold a QPointer, so once the display has been deleted with the page, a later
        // start or stop from the monitor does nothing. A second attach replaces both hooks.
        const QPointer<TerminalDisplay> display(mDisplay);
        services.monitor->onStart = [display] {
            if (display)
                display->start();
        };
        services.monitor->onStop = [display] {
            if (display)
                display->stop();
        };
    }
}

void TerminalPage::send()
{
    // Without a userName callback the page falls back to the free userName() function.
    const QString user = mServices.userName ? mServices.userName() : userName();
    const QString text = user + QStringLiteral(": ") + mInput->text() + QStringLiteral("\r\n");
    // A port carries one byte a character: a character beyond Latin-1 is
    // refused with its name, the line kept as typed and nothing sent.
    const QString refused = firstNonLatin1(text);
    if (!refused.isEmpty()) {
        if (mServices.messages) {
            mServices.messages->show(QString::fromLatin1(kNotLatin1Message).arg(refused), Messages::Buttons::Ok,
                                     Messages::Icon::Warning);
        }
        mInput->setFocus();
        return;
    }
    // After the check above, every character becomes exactly one byte.
    const QByteArray line = text.toLatin1();
    // ticked records whether any box is checked, enabled or not. With Port 1 ticked but closed and
    // Port 2 unticked, nothing is sent and no message is shown, yet the line is still cleared.
    bool ticked = false;
    for (int link = 0; link < 2; ++link) {
        if (!mSendOn[link]->isChecked())
            continue;
        ticked = true;
        // A port that is not open has its box disabled: skipped.
        if (mSendOn[link]->isEnabledTo(this) && mServices.links)
            mServices.links->sendTxData(link, line);
    }
    // The message appears only when no box is ticked. The input is cleared in that case too.
    if (!ticked && mServices.messages)
        mServices.messages->tell(QString::fromLatin1(kSelectPortMessage));
    mInput->clear();
    mInput->setFocus();
}

void TerminalPage::clear()
{
    mDisplay->clearPanes();
    // An empty document has one block, so both counters now read "Line: 1 of 1".
    updateLineCounter(0);
    updateLineCounter(1);
    mInput->setFocus();
}

void TerminalPage::chooseFont()
{
    // The dialog starts from pane 0's font, and the chosen font goes to both panes, so the two
    // always match.
    const auto font = fontDialog(mPane[0]->font());
    if (!font)
        return;
    for (QPlainTextEdit *pane : mPane)
        pane->setFont(*font);
}

bool TerminalPage::printPane(int port)
{
    // port & 1 keeps the index at 0 or 1.
    QPlainTextEdit *pane = mPane[port & 1];
    // An empty pane returns false before any dialog opens.
    if (pane->document()->isEmpty())
        return false;
    const QTextCursor cursor = pane->textCursor();
    const bool selection = cursor.hasSelection();
    QPrinter device(QPrinter::HighResolution);
    if (!printDialog(&device, selection))
        return false;
    // The selection is printed only when the pane has one and the dialog was left on Selection;
    // otherwise the whole pane is printed. The bytes are copied into a separate document set in
    // the pane's font, so printing never touches the pane.
    const QByteArray text = selection && device.printRange() == QPrinter::Selection
        ? panebytes::bytes(*pane->document(), cursor.selectionStart(), cursor.selectionEnd())
        : panebytes::bytes(*pane->document());
    QTextDocument document;
    document.setDefaultFont(pane->font());
    panebytes::setBytes(&document, text);
    if (printer(document, &device))
        return true;
    if (mServices.messages) {
        mServices.messages->show(QStringLiteral("The printer could not print the pane of Port %1.").arg(port + 1),
                                 Messages::Buttons::Ok, Messages::Icon::Warning);
    }
    return false;
}

bool TerminalPage::savePane(int port)
{
    // Unlike printPane, there is no empty-pane check, so an empty pane can still be saved.
    const auto choice = saveDialog();
    if (!choice)
        return false;
    QString error;
    // writePaneFile fills error, and the message below quotes it after the path in native
    // separators.
    if (writePaneFile(*mPane[port & 1]->document(), *choice, &error))
        return true;
    if (mServices.messages) {
        mServices.messages->show(
            QStringLiteral("Cannot write \"%1\": %2.").arg(QDir::toNativeSeparators(choice->path), error),
            Messages::Buttons::Ok, Messages::Icon::Warning);
    }
    return false;
}

void TerminalPage::updateLineCounter(int port)
{
    QPlainTextEdit *pane = mPane[port & 1];
    const QTextDocument *document = pane->document();
    // The line is taken from selectionStart, so with a selection the counter shows where it
    // begins. blockNumber counts from 0: a caret in the third of ten blocks reads "Line: 3 of 10".
    const int line = document->findBlock(pane->textCursor().selectionStart()).blockNumber();
    mLineCounter[port & 1]->setText(
        QStringLiteral("Line: %1 of %2").arg(line + 1).arg(document->blockCount()));
}

bool TerminalPage::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse release on a pane or a counter sends focus back to the input line. The event is
    // passed on rather than consumed, so selecting text in a pane still works.
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int i = 0; i < 2; ++i) {
            if (watched == mPane[i]->viewport() || watched == mLineCounter[i])
                mInput->setFocus();
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace veltrio
