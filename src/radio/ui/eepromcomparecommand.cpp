/*
 * Runs a multi-file EEPROM compare as a chain of short slices. compare asks for files, and
 * compareFiles checks the list, sets the run state and disables the trigger buttons. The work then
 * alternates between readSlice and compareSlice, each started again by the zero-interval
 * single-shot mStep timer, with mReading choosing which one runs. readSlice loads every file into
 * mImages, then opens the window with the header; compareSlice appends one row per address for 0
 * to 255 and finishes the report. fail and end tear the run down, and every path through end emits
 * finished.
 */
#include "radio/ui/eepromcomparecommand.h"

#include "base/messages.h"
#include "radio/ui/eedifference.h"
#include "radio/ui/eepromeditor.h"

#include <QAbstractButton>
#include <QFileDialog>
#include <QWidget>

namespace veltrio {

namespace {

const char *const kIdle = "Communications Idle";

} // namespace

EepromCompareCommand::EepromCompareCommand(EepromEditor &editor, Messages &messages, QObject *parent)
    : QObject(parent), mEditor(editor), mMessages(messages)
{
    setObjectName(QStringLiteral("EepromCompare"));
    chooseFiles = [this] { return defaultChooseFiles(); };
    mStep.setSingleShot(true);
    mStep.setInterval(0);
    // mReading decides which slice the next timer shot runs.
    connect(&mStep, &QTimer::timeout, this, [this] { mReading ? readSlice() : compareSlice(); });
}

EepromCompareCommand::~EepromCompareCommand()
{
    mStep.stop();
}

void EepromCompareCommand::attach(QWidget *root)
{
    mRoot = root;
    for (int i = 0; i < 3; ++i) {
        if (auto *b = root->findChild<QAbstractButton *>(QStringLiteral("Button_CompareEEPROM_%1").arg(i))) {
            // UniqueConnection keeps a second attach from connecting a button twice; a button
            // missing under root is simply skipped.
            connect(b, &QAbstractButton::clicked, this, &EepromCompareCommand::compare, Qt::UniqueConnection);
            mTriggers << b;
        }
    }
}

QStringList EepromCompareCommand::defaultChooseFiles() const
{
    return QFileDialog::getOpenFileNames(mRoot, tr("Compare EE"), QString(), tr("Text Files (*.txt *.ee)"));
}

void EepromCompareCommand::compare()
{
    // A request during a run is ignored; the buttons are disabled as well, but compareFiles can
    // also be called directly.
    if (mRunning)
        return;
    const QStringList paths = chooseFiles();
    if (paths.isEmpty()) {
        // Cancel ends as an unreported run with no message: fail still refocuses the pane, and end
        // emits finished(false) without touching the triggers, which were never disabled.
        fail(QString());
        return;
    }
    compareFiles(paths);
}

void EepromCompareCommand::compareFiles(const QStringList &paths)
{
    if (mRunning)
        return;
    // A single file has nothing to compare against, so fewer than two paths are refused with a
    // message before any state changes.
    if (paths.size() < 2) {
        fail(QStringLiteral("Choose at least two files to compare: hold Ctrl or Shift to choose several."));
        return;
    }
    mRunning = true;
    setTriggersEnabled(false);
    if (mWindow)
        mWindow->setBusy(true);
    mPaths = paths;
    mImages.clear();
    mNext = 0;
    // The descriptions as they are now, whatever happens while it runs.
    mDescriptions = mEditor.byteDescriptions();
    mReading = true;
    // The first slice runs at once, inside the caller; later slices come from the event loop.
    readSlice();
}

void EepromCompareCommand::readSlice()
{
    mSlice.start();
    // A do-while, so each slice reads at least one file even when that takes longer than kSliceMs;
    // with three 10 ms files, the first slice reads two (20 ms passes 15) and the next slice reads
    // the third.
    do {
        QString error;
        auto image = loadCompareImage(mPaths.at(mNext), &error);
        // The first unreadable file stops the run before any window is made or cleared, and end
        // drops the images read so far.
        if (!image) {
            fail(error);
            return;
        }
        mImages.append(*image);
        ++mNext;
    } while (mNext < mPaths.size() && mSlice.elapsed() < kSliceMs);
    setActivity(QStringLiteral("Files Read: %1 of %2").arg(mNext).arg(mPaths.size()));
    if (mNext < mPaths.size()) {
        mStep.start();
        return;
    }

    // Every file is whole: the report replaces whatever the window showed.
    EeDifference *w = ensureWindow();
    w->setBusy(true);
    w->startReport(compareHeader(mImages));
    w->show();
    w->raise();
    w->activateWindow();
    // mNext now counts addresses instead of files.
    mNext = 0;
    mReading = false;
    mStep.start();
    emit reportStarted();
}

void EepromCompareCommand::compareSlice()
{
    // The window deletes itself on close, so the guarded pointer may already be null; either way
    // the run ends unreported.
    if (!mWindow || !mWindow->isVisible()) {
        // The window was closed meanwhile: nothing is left to write into.
        end(false);
        return;
    }
    mSlice.start();
    QString rows;
    do {
        rows += compareRow(mImages, mNext, mDescriptions);
        ++mNext;
    } while (mNext < 256 && mSlice.elapsed() < kSliceMs);
    if (!rows.isEmpty())
        mWindow->appendText(rows);
    setActivity(QStringLiteral("Addresses Compared: %1 of 256").arg(mNext));
    if (mNext < 256) {
        mStep.start();
        return;
    }
    mWindow->finishReport();
    end(true);
}

void EepromCompareCommand::fail(const QString &message)
{
    if (!message.isEmpty())
        mMessages.show(message, Messages::Buttons::Ok, Messages::Icon::Warning);
    // The pane gets the focus and its selection back only when its editor view shows.
    if (mEditor.editorViewShown()) {
        mEditor.focusPane();
        mEditor.selectEditorByte(mEditor.pane().selectedAddress());
    }
    end(false);
}

void EepromCompareCommand::end(bool reported)
{
    mStep.stop();
    mImages.clear();
    mPaths.clear();
    setActivity(QString::fromLatin1(kIdle));
    if (mWindow)
        mWindow->setBusy(false);
    // Triggers are re-enabled only if this run disabled them; a cancelled choice or a refused list
    // never did.
    const bool wasRunning = mRunning;
    mRunning = false;
    if (wasRunning)
        setTriggersEnabled(true);
    emit finished(reported);
}

void EepromCompareCommand::setTriggersEnabled(bool on)
{
    // States are recorded when disabling and replayed when enabling, so a button that was already
    // disabled stays disabled; an index with no recorded state defaults to enabled.
    if (!on)
        mTriggerStates.clear();
    for (int i = 0; i < mTriggers.size(); ++i) {
        QAbstractButton *b = mTriggers[i];
        if (!on)
            mTriggerStates << (b && b->isEnabled());
        if (b)
            b->setEnabled(on && mTriggerStates.value(i, true));
    }
}

void EepromCompareCommand::setActivity(const QString &text)
{
    if (activity)
        activity(text);
}

EeDifference *EepromCompareCommand::window() const
{
    return mWindow;
}

EeDifference *EepromCompareCommand::ensureWindow()
{
    // A window closed meanwhile is on its way out (it deletes itself on
    // close): the report goes to a new one.
    if (mWindow && !mWindow->isVisible()) {
        // Clearing the name means a search by object name no longer finds the closing window, only
        // the new one.
        mWindow->setObjectName(QString());
        mWindow = nullptr;
    }
    if (!mWindow) {
        mWindow = new EeDifference(mMessages, mRoot ? mRoot->window() : nullptr);
        // The window flag keeps it a separate top-level window even though it is parented to the
        // main window.
        mWindow->setWindowFlag(Qt::Window);
        if (windowCreated)
            windowCreated(mWindow);
    }
    return mWindow;
}

} // namespace veltrio
