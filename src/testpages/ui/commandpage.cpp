/*
 * Builds the Command page, whose rows each carry an option button, a name box and a hex row box,
 * plus one comment box, two check boxes, four buttons and a read-only reply pane per port. attach
 * creates the CommandSender from the shared services, and the page reacts to its signals. A reply
 * change marks that port's pane dirty and starts a short single-shot timer, so showDumps redraws
 * once for a burst of changes. Comments live per slot in mComments, and mCurSlot names the slot
 * the comment box is editing; rowSelected, currentSet and loadCommandSetFile all keep that
 * pairing. Save and Load go through chooseFile and the replaceable openDialog and saveDialog
 * functions.
 */
#include "testpages/ui/commandpage.h"

#include "base/messages.h"
#include "base/pagemonitor.h"
#include "base/programfolders.h"
#include "base/sharedstate.h"
#include "params/hexbytes.h"
#include "testpages/commandsender.h"
#include "testpages/commandsetfile.h"
#include "testpages/replydump.h"
#include "testpages/ui/commandroweditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace veltrio {

namespace {

// Time from the first reply change to the redraw of the dumps; further changes inside it join the
// same redraw.
constexpr int kDumpDelayMs = 20;
/// Width of a reply dump line: a row label and sixteen bytes.
constexpr int kDumpLineChars = 53;
/// Width of a command row shown whole: sixteen bytes and the empty slot.
constexpr int kShownRowChars = 3 * 16 + 2;
/// Width of a command name shown whole.
constexpr int kShownNameChars = 20;

// Runs a modal file dialog and returns the chosen path. Save mode accepts a new name and adds
// ".ini" when none is typed; open mode accepts only an existing file.
QString fileDialog(QWidget *parent, bool save, const QString &directory, const QString &file)
{
    QFileDialog dialog(parent, QString(), directory);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilters({save ? QStringLiteral("ini Files (*.ini)") : QStringLiteral("INI Files (*.ini)"),
                           QStringLiteral("All Files (*.*)")});
    if (save)
        dialog.setDefaultSuffix(QStringLiteral("ini"));
    if (!file.isEmpty())
        dialog.selectFile(file);
    // Cancel, or a dialog with nothing selected, gives the empty string, which callers take as
    // "nothing chosen".
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

} // namespace

// The left column (rows, comment, options, buttons) gets stretch 3 and the reply panes get 4, so
// the panes take the larger share of any extra width.
CommandPage::CommandPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CommandPage"));
    auto *layout = new QHBoxLayout(this);

    auto *left = new QVBoxLayout;
    auto *rows = new QWidget(this);
    buildRows(rows);
    left->addWidget(rows);
    auto *commentLabel = new QLabel(tr("&Optional Comments:"), this);
    mComment = new QLineEdit(this);
    mComment->setObjectName(QStringLiteral("Text_Comm_Desc"));
    commentLabel->setBuddy(mComment);
    left->addWidget(commentLabel);
    left->addWidget(mComment);

    mCheck1 = new QCheckBox(tr("AT Enter/Exit Command Mode"), this);
    mCheck1->setObjectName(QStringLiteral("Check1"));
    mCheck5 = new QCheckBox(tr("Perform Reset After Completion"), this);
    mCheck5->setObjectName(QStringLiteral("Check5"));
    left->addWidget(mCheck1);
    left->addWidget(mCheck5);

    auto *buttons = new QHBoxLayout;
    mSend = new QPushButton(tr("Send Comm"), this);
    mSend->setObjectName(QStringLiteral("Button_Send_Comm"));
    auto *clearButton = new QPushButton(tr("Clear"), this);
    clearButton->setObjectName(QStringLiteral("Command11"));
    auto *saveButton = new QPushButton(tr("Save"), this);
    saveButton->setObjectName(QStringLiteral("Button_Save_ini"));
    auto *loadButton = new QPushButton(tr("Load"), this);
    loadButton->setObjectName(QStringLiteral("Button_Load_ini"));
    for (QPushButton *b : {mSend, clearButton, saveButton, loadButton})
        buttons->addWidget(b);
    left->addLayout(buttons);
    left->addStretch(1);
    layout->addLayout(left, 3);

    auto *right = new QVBoxLayout;
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Pane i shows the replies of port i; CommandSender reports ports that are mapped onto these
    // two indices.
    for (int i = 0; i < 2; ++i) {
        auto *label = new QLabel(i == 0 ? tr("&Received Data Port1:") : tr("&Received Data Port2:"), this);
        mReplyBox[i] = new QPlainTextEdit(this);
        mReplyBox[i]->setObjectName(QStringLiteral("Text_Comm_Rx_%1").arg(i));
        mReplyBox[i]->setReadOnly(true);
        mReplyBox[i]->setUndoRedoEnabled(false);
        mReplyBox[i]->setLineWrapMode(QPlainTextEdit::NoWrap);
        mReplyBox[i]->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        mReplyBox[i]->setFont(fixed);
        // A dump line is 53 characters: keep it whole beside the scroll bar.
        mReplyBox[i]->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(kDumpLineChars, QLatin1Char('0')))
                                      + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 4 * mReplyBox[i]->frameWidth()
                                      + 8);
        label->setBuddy(mReplyBox[i]);
        right->addWidget(label);
        right->addWidget(mReplyBox[i], 1);
    }
    layout->addLayout(right, 4);

    // Single shot, and restarted only when not active, so the first change in a burst sets the
    // redraw time and later ones just set dirty flags.
    mDumpTimer.setSingleShot(true);
    connect(&mDumpTimer, &QTimer::timeout, this, &CommandPage::showDumps);
    connect(mSend, &QPushButton::clicked, this, &CommandPage::sendSelected);
    // Clear only asks the sender; the panes empty when it answers with repliesCleared. Before
    // attach there is no sender, and the button does nothing.
    connect(clearButton, &QPushButton::clicked, this, [this] {
        if (mSender)
            mSender->clearReplies();
    });
    connect(saveButton, &QPushButton::clicked, this, &CommandPage::save);
    connect(loadButton, &QPushButton::clicked, this, &CommandPage::load);

    // Default dialogs; both are public members, so other choosers can be set in their place
    // without touching chooseFile.
    openDialog = [this](const QString &directory, const QString &file) {
        return fileDialog(this, false, directory, file);
    };
    saveDialog = [this](const QString &directory, const QString &file) {
        return fileDialog(this, true, directory, file);
    };
}

// Grid row 0 holds the headers, and command i sits in grid row i + 1: option in column 0, name in
// column 1, hex row in column 2.
void CommandPage::buildRows(QWidget *holder)
{
    auto *grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel(tr("Command Names:"), holder), 0, 1);
    grid->addWidget(new QLabel(tr("Commands:"), holder), 0, 2);
    // The group makes the options exclusive, so checking one unchecks the rest.
    auto *group = new QButtonGroup(this);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int i = 0; i < kRows; ++i) {
        mOption[i] = new QRadioButton(holder);
        mOption[i]->setObjectName(QStringLiteral("Option1_%1").arg(i));
        // Checked before the toggled connection below exists, so row 0 starts selected without a
        // rowSelected call; this agrees with mCurSlot starting at 0.
        mOption[i]->setChecked(i == 0);
        group->addButton(mOption[i], i);
        mName[i] = new QLineEdit(holder);
        mName[i]->setObjectName(QStringLiteral("Text9_%1").arg(i));
        // The filter gives the name boxes row selection on focus and Up/Down movement; see
        // eventFilter.
        mName[i]->installEventFilter(this);
        mName[i]->setMinimumWidth(mName[i]->fontMetrics().averageCharWidth() * kShownNameChars);
        mRow[i] = new QLineEdit(QStringLiteral("  "), holder);
        mRow[i]->setObjectName(QStringLiteral("Text8_%1").arg(i));
        mRow[i]->setFont(fixed);
        mRow[i]->setMaxLength(CommandSet::kMaxRowChars);
        // Sixteen bytes and the empty slot show without scrolling.
        mRow[i]->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QString(kShownRowChars, QLatin1Char('0'))) + 16);
        // One editor per row, owned by the page, all sharing mRowEdit so the byte column carries
        // between rows. Gaining focus checks the row's option. The neighbour lookup returns null
        // past either end, e.g. row 0 with step -1.
        new CommandRowEditor(
            mRow[i], &mRowEdit, [this, i] { mOption[i]->setChecked(true); },
            [this, i](int step) -> QWidget * {
                const int next = i + step;
                return next >= 0 && next < kRows ? mRow[next] : nullptr;
            },
            this);
        grid->addWidget(mOption[i], i + 1, 0);
        grid->addWidget(mName[i], i + 1, 1);
        grid->addWidget(mRow[i], i + 1, 2);
        // Only the newly checked option acts; the toggled(false) of the one being unchecked is
        // ignored.
        connect(mOption[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                rowSelected(i);
        });
    }
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);
}

// sendSelected, Clear and the reply panes stay inert until this creates the sender. The sender is
// given the services it needs and is owned by the page.
void CommandPage::attach(const Services &services)
{
    mServices = services;
    CommandSender::Parts parts;
    parts.state = services.state;
    parts.links = services.links;
    parts.timers = services.timers;
    parts.messages = services.messages;
    parts.settings = services.settings;
    mSender = new CommandSender(parts, this);
    connect(mSender, &CommandSender::replyChanged, this, [this](int port) {
        // port & 1 folds any port number onto the two panes, e.g. port 3 goes to pane 1.
        mDumpDirty[port & 1] = true;
        if (!mDumpTimer.isActive())
            mDumpTimer.start(kDumpDelayMs);
    });
    // Dropping the dirty flags too means a timer already running redraws nothing over the cleared
    // panes.
    connect(mSender, &CommandSender::repliesCleared, this, [this] {
        mDumpDirty[0] = mDumpDirty[1] = false;
        mReplyBox[0]->clear();
        mReplyBox[1]->clear();
    });
    // Send Comm is locked with the other controls while any radio operation
    // runs: the page's own exchanges, a Read or Write Radio, a range test.
    if (services.state) {
        // Takes the current busy state at once, then follows each busyChanged.
        mSend->setEnabled(!services.state->busy);
        connect(services.state, &SharedState::busyChanged, mSend, [this](bool busy) { mSend->setEnabled(!busy); });
    }
    if (services.monitor) {
        // The monitor's callbacks are stored outside the page; the guarded pointer makes them do
        // nothing once the sender is gone.
        const QPointer<CommandSender> sender(mSender);
        services.monitor->onStart = [sender] {
            if (sender)
                sender->startMonitor();
        };
        services.monitor->onStop = [sender] {
            if (sender)
                sender->stopMonitor();
        };
    }
}

// The first checked option; 0 when none is checked.
int CommandPage::selectedRow() const
{
    for (int i = 0; i < kRows; ++i) {
        if (mOption[i]->isChecked())
            return i;
    }
    return 0;
}

// Hands the comment box from one slot to another. E.g. while editing row 2, checking row 5 stores
// the box text in mComments[2], shows mComments[5] and sets mCurSlot to 5.
void CommandPage::rowSelected(int row)
{
    // The comment box's text belongs to the row selected so far.
    mComments[mCurSlot] = mComment->text();
    mComment->setText(mComments[row]);
    mCurSlot = row;
}

void CommandPage::sendSelected()
{
    if (!mSender)
        return;
    // rowBytes yields no value when the text is not a row of hex bytes; then a warning shows and
    // nothing is sent.
    const auto command = hexbytes::rowBytes(mRow[selectedRow()]->text());
    if (!command) {
        if (mServices.messages)
            mServices.messages->show(QString::fromLatin1(kBadCommandRowMessage), Messages::Buttons::Ok,
                                     Messages::Icon::Warning);
        return;
    }
    mSender->send(*command, mCheck1->isChecked(), mCheck5->isChecked());
}

// Called by the timer. Only ports marked dirty are redrawn, and each flag is cleared whether or
// not the pane changes.
void CommandPage::showDumps()
{
    for (int port = 0; port < 2; ++port) {
        if (!mDumpDirty[port])
            continue;
        mDumpDirty[port] = false;
        const QByteArray &reply = mSender->reply(port);
        // The pane is replaced by the whole reply's dump only when there is a reply and the sender
        // is monitoring; otherwise it keeps its old text.
        if (!reply.isEmpty() && mSender->monitoring())
            mReplyBox[port]->setPlainText(replydump::hexDump(reply));
    }
}

// Not const: it first stores the comment box into the current slot, so a save includes text not
// yet handed over by rowSelected.
CommandSet CommandPage::currentSet()
{
    // The comment being edited belongs to the set as it stands.
    mComments[mCurSlot] = mComment->text();
    CommandSet set;
    for (int i = 0; i < kRows; ++i) {
        set.names[i] = mName[i]->text();
        set.rows[i] = hexbytes::leadingPairs(mRow[i]->text());
    }
    // Every comment slot goes into the set, not only those for rows.
    for (int slot = 0; slot < CommandSet::kCommentSlots; ++slot)
        set.comments[slot] = mComments[slot];
    return set;
}

bool CommandPage::loadCommandSetFile(const QString &path, bool showErrors)
{
    QString error;
    // An empty path falls back to the file last chosen in a dialog.
    const auto set = commandsetfile::read(path.isEmpty() ? mLastDialogFile : path, &error);
    // A failed read returns before anything on the page is touched.
    if (!set) {
        if (showErrors && mServices.messages)
            mServices.messages->show(error, Messages::Buttons::Ok, Messages::Icon::Warning);
        return false;
    }
    mComment->clear();
    mReplyBox[0]->clear();
    mReplyBox[1]->clear();
    for (int i = 0; i < kRows; ++i) {
        mName[i]->setText(set->names[i]);
        mRow[i]->setText(hexbytes::rowText(set->rows[i]));
    }
    // Only the first kCommentSlotsRead slots take the file's comments; any slots above them keep
    // what they held.
    for (int slot = 0; slot < CommandSet::kCommentSlotsRead; ++slot)
        mComments[slot] = set->comments[slot];
    // Row 0 and its comment, the comments staying as loaded.
    mCurSlot = 0;
    mComment->setText(mComments[0]);
    // mCurSlot is already 0 and the box shows comment 0, so if this check fires rowSelected(0), it
    // stores comment 0 back into its own slot rather than over another loaded comment.
    mOption[0]->setChecked(true);
    return true;
}

// Errors always show here if a message service exists; this call has no silent mode.
bool CommandPage::saveCommandSetFile(const QString &path)
{
    QString error;
    if (commandsetfile::write(path, currentSet(), &error))
        return true;
    if (mServices.messages)
        mServices.messages->show(error, Messages::Buttons::Ok, Messages::Icon::Warning);
    return false;
}

// Picks the dialog's start folder and suggested name, runs the matching dialog, and remembers a
// non-empty choice.
QString CommandPage::chooseFile(bool save)
{
    // The dialog starts at the set's file; without one in the program
    // folder, the save dialog with the name last chosen.
    QString directory = mServices.state ? mServices.state->programDir : QString();
    // Only the save dialog suggests a name, taken from the last file chosen.
    QString file = save ? QFileInfo(mLastDialogFile).fileName() : QString();
    const QString current = mServices.state ? mServices.state->commIniPath : QString();
    // A known set file overrides both the folder and the name, for either dialog.
    if (!current.isEmpty()) {
        directory = QFileInfo(current).path();
        file = QFileInfo(current).fileName();
    }
    // A set is saved where the user can write: never into an installed
    // program's data folders.
    if (save && mServices.state) {
        const QString &programDir = mServices.state->programDir;
        // The program folder is passed as the folder to avoid only when it is an installed data
        // folder.
        const QString readOnly = isInstalledDataDir(programDir) ? programDir : QString();
        // The start folder, a fallback under the user data folder, and the folder to avoid go to
        // writableStartFolder, which picks where the save dialog opens.
        directory = writableStartFolder(directory, userDataDirectory() + QStringLiteral("INIFiles"), readOnly);
    }
    const QString path = (save ? saveDialog : openDialog)(directory, file);
    // This remembered path is what an empty path means in loadCommandSetFile.
    if (!path.isEmpty())
        mLastDialogFile = path;
    return path;
}

// A save does not change commIniPath; only a successful load does.
void CommandPage::save()
{
    const QString path = chooseFile(true);
    if (!path.isEmpty())
        saveCommandSetFile(path);
}

void CommandPage::load()
{
    const QString path = chooseFile(false);
    // The set's file changes only when it was read.
    if (!path.isEmpty() && loadCommandSetFile(path, true) && mServices.state)
        mServices.state->commIniPath = path;
}

// Acts only on the name boxes; any other watched object falls through to the base filter.
bool CommandPage::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < kRows; ++i) {
        if (watched != mName[i])
            continue;
        // Checking the option runs rowSelected through the toggled connection.
        if (event->type() == QEvent::FocusIn) {
            mOption[i]->setChecked(true);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Up || key == Qt::Key_Down) {
                const int next = i + (key == Qt::Key_Up ? -1 : 1);
                if (next >= 0 && next < kRows)
                    mName[next]->setFocus(Qt::OtherFocusReason);
                // Up and Down are consumed even at the first or last row, e.g. Up in row 0 moves
                // nothing and never reaches the box.
                return true;
            }
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace veltrio
