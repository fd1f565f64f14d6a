#pragma once

#include "base/eepromimage.h"
#include "base/flag.h"

#include <QByteArray>
#include <QObject>
#include <QString>

namespace veltrio {

/// Radio operation results, shown by ReportRadioStatus.
enum class RadioStatusCode {
    Success = 0,
    EnterCommandModeFailed = 1,
    ExitCommandModeFailed = 2,
    EepromCorrupt = 3,
    ReadFailed = 4,
    WriteFailed = 5,
};

/// The program-wide state that the pages, the links and the radio code share.
/// One instance, owned by the main window and handed to whoever needs it.
class SharedState : public QObject
{
    Q_OBJECT
public:
    explicit SharedState(QObject *parent = nullptr) : QObject(parent) {}

    // Product and page family
    int productIndex = 0;       ///< 0 none, 1 QM7310 ... 8 QM5910
    int editorPageIndex = 0;    ///< 1 QM6430, 3 QM7310..QM8110, 5 QM6490/QM5910
    int pageBase = 256;
    qint64 crystalHz = 0;

    // Program folder (with trailing separator) and help file
    QString programDir;
    QString helpFile;

    // Files the settings load chooses (PingFilePath, CommIniPath)
    QString pingFilePath;       ///< ping or script file of the Range Test page
    QString commIniPath;        ///< command-set file of the Command page

    int eepromLastAddress = 0;
    /// The working copy of the module's 256 EEPROM bytes: filled by a read, a
    /// file load or a GUI-view encode; what a write sends.
    EepromImage eepromImage;
    bool isNtPlatform = false;
    bool labBuildMode = false;
    bool customerModeFlag = false;

    // Loops and waits
    Flag stopRequested{false};  ///< on while no range test or script runs
    Flag stopLoops{false};      ///< ends the Terminal/Chat and Command monitors
    Flag waitExpired{false};    ///< set when a timed wait ran out

    // Radio operations
    int activePort = 0;
    RadioStatusCode radioStatus = RadioStatusCode::Success;
    QString radioStatusDetail;
    int commandModeState = 0;   ///< Command page: 0 none, 1 leave AT mode, 2 soft reset

    /// Set while a radio operation, range test or gateway save runs, so a
    /// second one is refused. Changed through setBusy().
    bool busy = false;

    /// Marks a radio operation as running or ended; busyChanged() tells the
    /// controls it locks and what waits for it to end.
    void setBusy(bool on)
    {
        if (busy == on)
            return;
        busy = on;
        emit busyChanged(on);
    }

signals:
    void busyChanged(bool busy);
};

} // namespace veltrio
