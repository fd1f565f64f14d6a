#pragma once

#include "radio/bytedesctable.h"
#include "radio/eepromcompare.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

class QAbstractButton;
class QWidget;

namespace veltrio {

class EeDifference;
class EepromEditor;
class Messages;

/// "Compare EE" (Button_CompareEEPROM_0..2 of the Configure pages): the
/// files chosen together are read whole, then compared address by address
/// into the report of the "EEPROM Compare" window, which is created on first
/// use and shown without blocking the main window.
///
/// The work runs in short slices from the event loop, so the windows stay
/// responsive; the progress ("Files Read: ", "Addresses Compared: ") goes to
/// the activity panel, and the "Compare EE" buttons and the compare window's
/// buttons are disabled until it ends. A file that cannot be read is named in
/// a message before the window is touched, so no half report is left.
class EepromCompareCommand : public QObject
{
    Q_OBJECT
public:
    /// Time one slice of work may take before the event loop runs again.
    static constexpr int kSliceMs = 15;

    EepromCompareCommand(EepromEditor &editor, Messages &messages, QObject *parent = nullptr);
    ~EepromCompareCommand() override;

    /// Connects the pages' "Compare EE" buttons under \a root; the window's
    /// parent is \a root's window.
    void attach(QWidget *root);

    /// The open dialog (several files); an empty list for Cancel. The default
    /// shows a file dialog.
    std::function<QStringList()> chooseFiles;
    /// Shows an activity text (StatusBar2 panel 1).
    std::function<void(const QString &)> activity;
    /// Called with each window as it is created (tests answer its dialogs).
    std::function<void(EeDifference *)> windowCreated;

    /// Asks for the files and compares them.
    void compare();
    /// Compares \a paths (the dialog's choice). Returns at once; finished()
    /// tells the outcome.
    void compareFiles(const QStringList &paths);

    bool isRunning() const { return mRunning; }
    /// The compare window, while it exists.
    EeDifference *window() const;

signals:
    /// Every file is read and the window shows the report it starts to
    /// fill; the rows follow from the event loop.
    void reportStarted();
    /// The comparison ended: with the report written, or not.
    void finished(bool reported);

private:
    void readSlice();
    void compareSlice();
    void fail(const QString &message);
    void end(bool reported);
    void setTriggersEnabled(bool on);
    void setActivity(const QString &text);
    EeDifference *ensureWindow();
    QStringList defaultChooseFiles() const;

    EepromEditor &mEditor;
    Messages &mMessages;
    QPointer<QWidget> mRoot;
    QList<QPointer<QAbstractButton>> mTriggers;
    QList<bool> mTriggerStates;
    QPointer<EeDifference> mWindow;

    bool mRunning = false;
    bool mReading = false; ///< reading the files; afterwards comparing them
    QStringList mPaths;
    QList<CompareImage> mImages;
    ByteDescTable mDescriptions;
    int mNext = 0;
    QTimer mStep;
    QElapsedTimer mSlice;
};

} // namespace veltrio
