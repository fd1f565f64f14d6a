#pragma once

#include "base/ui/panefile.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextEdit;

namespace veltrio {

class Messages;
class RangeClock;
class RangePaneView;
class RangeTestEngine;
class SharedState;
class TransactionLink;

/// The Range Test page: range and loop-back tests and scripts. Its controls
/// carry the names the settings and the tests find them by; the test itself
/// runs in a RangeTestEngine that the page drives through its buttons.
class RangeTestPage : public QWidget
{
    Q_OBJECT
public:
    explicit RangeTestPage(QWidget *parent = nullptr);
    ~RangeTestPage() override;

    /// What the page's test runs on.
    struct Services
    {
        SharedState *state = nullptr;
        TransactionLink *links = nullptr;
        Messages *messages = nullptr;
        RangeClock *clock = nullptr; ///< default: the machine's monotonic clock
        /// Writes the activity panel of the lower status bar.
        std::function<void(const QString &)> activity;
    };
    /// Builds the engine on \a services; the buttons work from then on.
    void attach(const Services &services);
    RangeTestEngine *engine() const { return mEngine.get(); }

    /// Fills both generated-data panes from the packet size in Text2.
    /// Throws std::invalid_argument when the size is not a whole number.
    void generatePingData();
    /// Loads a ping file, or a script for a name ending in "RTC"; silent
    /// when \a showErrors is false. An empty path: the file last chosen.
    /// A file refused changes nothing: false.
    bool loadPingFile(const QString &path, bool showErrors);

    // --- the buttons ---
    void generateDataClicked(); ///< "Create Data"
    void loadClicked();         ///< "Load File"
    /// "Port1" / "Port2" of "Save to File": saves that port's receive pane.
    void savePane(int port);

    /// The Open dialog of "Load File": folder, file name and filter index
    /// (1 text, 2 scripts) to start with; returns the chosen path or "".
    std::function<QString(const QString &folder, const QString &name, int filterIndex)> chooseLoadFile;
    /// The Save dialog of a receive pane; nullopt for Cancel.
    std::function<std::optional<PaneSaveChoice>()> chooseSaveFile;

    QLineEdit *packetSizeBox() const { return mText2; }
    QPushButton *runButton() const { return mRun; }
    QRadioButton *viewTxPackets() const { return mView[0]; }
    QFrame *errorBar() const { return mShape1; }
    QTextEdit *receivePane(int port) const { return mReceived[port & 1]; }
    QMenu *saveMenu() const { return mSaveMenu; }

    /// Runs the view choice's own handling ("View TX Packets" or "View RX Packets").
    void viewChosen(int which);
    /// Runs the source choice's own handling ("Create Data" or "Load File").
    void sourceChosen();
    /// The colours and caption the chosen test type gives the page.
    void testTypeChosen();

private:
    void buildSettings(QWidget *box);
    void buildOptions(QWidget *box);
    void buildPanes(QWidget *box);
    void buildResults(QWidget *box);
    bool loadScript(const QString &file, bool showErrors);
    void tellIf(bool showErrors, const QString &text);

    friend class RangePaneView;

    QLineEdit *mText2 = nullptr;
    QLineEdit *mText3 = nullptr;
    QLineEdit *mText5 = nullptr;
    QLineEdit *mText4[2] = {};
    QLineEdit *mTimed[3] = {};
    QLabel *mTimedSeparators[2] = {};
    QLabel *mRemainingCaption = nullptr;
    QLabel *mRemaining = nullptr;
    QRadioButton *mDirection[6] = {};
    QRadioButton *mTestType[5] = {};
    QRadioButton *mSource[2] = {};
    QRadioButton *mView[2] = {};
    QRadioButton *mDisplay[2] = {}; ///< TerminalDisplay 2 "ASCII", 3 "Hex"
    QCheckBox *mOnlyErrors = nullptr;
    QCheckBox *mTimeStamp = nullptr;
    QCheckBox *mApi = nullptr;
    QPlainTextEdit *mGenerated[2] = {};
    QPlainTextEdit *mFileData[2] = {};
    QTextEdit *mReceived[2] = {};
    QLabel *mFileName = nullptr;
    QLabel *mRunNum = nullptr;
    QLabel *mErrors = nullptr;
    QLabel *mPercentGood = nullptr;
    QLabel *mThroughput = nullptr;
    QFrame *mPicture1 = nullptr;
    QFrame *mShape1 = nullptr;
    QPushButton *mRun = nullptr;
    QPushButton *mStop = nullptr;
    QPushButton *mClear = nullptr;
    QMenu *mSaveMenu = nullptr;

    QString mSavedText; ///< SavedText of the page's number boxes
    QString mLastDialogFile;
    Services mServices;
    std::unique_ptr<RangeClock> mOwnClock;
    std::unique_ptr<RangePaneView> mPaneView;
    std::unique_ptr<RangeTestEngine> mEngine;
};

} // namespace veltrio
