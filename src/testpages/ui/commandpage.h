#pragma once

#include "configure/hexbytestringedit.h"
#include "testpages/commandsetfile.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace veltrio {

class CommandSender;
class Links;
class Messages;
class PageMonitor;
class RadioTimers;
class SettingsStore;
class SharedState;

inline constexpr const char *kBadCommandRowMessage =
    "The selected command is not a row of hexadecimal bytes.";

/// The Command page: ten named rows of hex bytes with comments, sent on
/// ActivePort with optional command mode and reset; the replies of both
/// ports as hex dumps; the rows kept in command-set files.
class CommandPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRows = CommandSet::kRows;

    struct Services
    {
        SharedState *state = nullptr;
        Links *links = nullptr;
        RadioTimers *timers = nullptr;
        Messages *messages = nullptr;
        SettingsStore *settings = nullptr;
        PageMonitor *monitor = nullptr; ///< started and stopped by the tab switch
    };

    explicit CommandPage(QWidget *parent = nullptr);

    void attach(const Services &services);

    /// Loads a command-set file into the page; silent when \a showErrors is
    /// false. An empty path: the file last chosen in the page's dialogs. A
    /// file that is no command set changes nothing. True when loaded.
    bool loadCommandSetFile(const QString &path, bool showErrors);
    /// Writes the page's set (the comment being edited included) to \a path.
    bool saveCommandSetFile(const QString &path);

    /// "Send Comm": the selected row.
    void sendSelected();
    /// "Save" and "Load" with their file dialogs.
    void save();
    void load();

    /// The open and save dialogs: the chosen file, or "" for Cancel.
    /// \a directory and \a file are where the dialog starts.
    std::function<QString(const QString &directory, const QString &file)> openDialog;
    std::function<QString(const QString &directory, const QString &file)> saveDialog;

    /// The row whose option is selected (Option1).
    int selectedRow() const;
    /// CmdDesc(slot): the comments as the page keeps them.
    QString comment(int slot) const { return mComments[slot]; }
    CommandSender *sender() const { return mSender; }

    /// Check1: "AT Enter/Exit Command Mode".
    QCheckBox *atCommandMode() const { return mCheck1; }
    /// Check5: "Perform Reset After Completion".
    QCheckBox *resetAfter() const { return mCheck5; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildRows(QWidget *holder);
    void rowSelected(int row);
    void showDumps();
    CommandSet currentSet();
    /// The open or save dialog; the chosen file or "".
    QString chooseFile(bool save);

    Services mServices;
    QRadioButton *mOption[kRows];
    QLineEdit *mName[kRows];
    QLineEdit *mRow[kRows];
    QLineEdit *mComment;
    QPlainTextEdit *mReplyBox[2];
    QCheckBox *mCheck1;
    QCheckBox *mCheck5;
    QPushButton *mSend;
    HexByteStringEdit mRowEdit = HexByteStringEdit::commandRow(CommandSet::kMaxRowBytes);
    QString mComments[CommandSet::kCommentSlots];
    int mCurSlot = 0;
    QString mLastDialogFile;
    CommandSender *mSender = nullptr;
    QTimer mDumpTimer;
    bool mDumpDirty[2] = {false, false};
};

} // namespace veltrio
