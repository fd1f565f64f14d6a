#pragma once

#include "configure/ui/vqbaudcontrols.h"

#include <QObject>

#include <functional>

class QWidget;

namespace veltrio {

class ConfigureState;
class EndCharEditor;
class HexByteStringEditor;
class Messages;
class Qm6430BaudControls;
class SharedState;
class SweepThresholdEditor;
class SysIdEditor;
class TimeFieldEditor;

/// What the field editors of a Configure page are given.
struct ConfigureEditorContext
{
    ConfigureState *state = nullptr;
    const SharedState *shared = nullptr;
    Messages *messages = nullptr;
    /// True when the current page set's EEPROM pane holds text; the format
    /// buttons of the time, End Char and Sweep Threshold fields wait for it.
    /// Default: the window's `EE_Editor_Text_<EditorPageIndex>` is not empty.
    std::function<bool()> imageShown;
    /// Where a format button sends the focus. Default: the window's `SSTab1`.
    std::function<QWidget *()> focusSink;
    /// What the baud controls do to the generic rows; members left empty
    /// work on the rows' widgets.
    BaudRowHooks rows;
};

/// The field editors of one Configure page, attached to the page's existing
/// controls found by name: the hex byte-string boxes, the system ID, the
/// Sleep and Wait time boxes, End Char, Sweep Threshold and the interface
/// baud controls. Controls the page does not have are skipped.
class ConfigureEditors : public QObject
{
    Q_OBJECT
public:
    ConfigureEditors(QWidget *page, const ConfigureEditorContext &context, QObject *parent = nullptr);

    HexByteStringEditor *byteEditor(const QString &boxName) const;
    SysIdEditor *sysId() const { return mSysId; }
    TimeFieldEditor *sleepTime() const { return mSleep; }
    TimeFieldEditor *waitTime() const { return mWait; }
    EndCharEditor *endChar() const { return mEndChar; }
    SweepThresholdEditor *sweepThreshold() const { return mSweep; }
    Qm6430BaudControls *qm6430Baud() const { return mQmBaud; }
    VqBaudControls *vqBaud() const { return mVqBaud; }

private:
    QList<QPair<QString, HexByteStringEditor *>> mByteEditors;
    SysIdEditor *mSysId = nullptr;
    TimeFieldEditor *mSleep = nullptr;
    TimeFieldEditor *mWait = nullptr;
    EndCharEditor *mEndChar = nullptr;
    SweepThresholdEditor *mSweep = nullptr;
    Qm6430BaudControls *mQmBaud = nullptr;
    VqBaudControls *mVqBaud = nullptr;
};

/// Attaches every field editor that \a page has; the editors live as long
/// as the page.
ConfigureEditors *attachConfigureEditors(QWidget *page, const ConfigureEditorContext &context);

/// True while the EEPROM pane of the current page set
/// (`EE_Editor_Text_<EditorPageIndex>` of the window of \a inWindow) holds
/// text, looked up at each call.
std::function<bool()> editorPaneShown(QWidget *inWindow, const SharedState *shared);

/// The widget defaults of the row hooks, working on the rows' controls
/// under \a root.
BaudRowHooks widgetRowHooks(QWidget *root);

} // namespace veltrio
