#pragma once

#include "radio/productiontools.h"
#include "radio/radiodispatch.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QRandomGenerator;
class QTimer;
class QWidget;

namespace veltrio {

class EepromEditor;
class EepromImage;
class Messages;
class RadioOperations;
class SettingsStore;
class SharedState;

/// The production tools: "Pairing" (PairingButton), "Prog MAC"
/// (TesterButton), "Rdm ChnSys" (RandomChannelSysID_Button) and "Prgm Temp"
/// (Prgm_Temp) of the "Other Features" frame, and the pages' "Prgm Version"
/// buttons (Prgm_Version_0, Prgm_Version_1).
///
/// Each tool works on the module at the active link: it refuses a product it
/// is not made for, reads the module's EE area with Read Radio, makes its
/// edits to the image (pure functions of production::), shows the result in
/// the pane and writes it unchanged with the quiet Write Radio. It says it
/// succeeded only when every read and write it made succeeded. While a tool
/// runs, the tools' buttons are disabled.
class ProductionToolsView : public QObject
{
    Q_OBJECT
public:
    struct Parts
    {
        SharedState *state = nullptr;
        Messages *messages = nullptr;
        RadioOperations *operations = nullptr;
        EepromEditor *editor = nullptr;
        SettingsStore *settings = nullptr; ///< the address prefix in "Options"
        QTimer *watchdog = nullptr;        ///< the radio watchdog (Timer2)
    };

    explicit ProductionToolsView(const Parts &parts, QObject *parent = nullptr);

    /// Finds the tools' buttons under \a root by name and connects them.
    void attach(QWidget *root);

    /// Today's date for the date of programming; the calendar by default.
    std::function<QDate()> today;
    /// The random source of "Rdm ChnSys"; the system's by default.
    QRandomGenerator *random = nullptr;

    /// The tools; each returns true only when it did all its work.
    bool pairing();
    bool progMac();
    bool randomPairing();
    bool programTemp();
    bool programVersion();

private:
    class Run;

    /// The options of the tools' reads and writes: the EE area of the module
    /// on the link, whatever the page has chosen.
    RadioOptions toolOptions() const;
    bool read();
    /// Puts \a image into the working image and the pane and, with \a decode,
    /// into the GUI view.
    void show(const EepromImage &image, bool decode);
    /// Shows \a image and writes it as it is; with \a confirm, Write Radio's
    /// confirmation is asked first. Only Rdm ChnSys decodes its edits into the
    /// GUI view before the write; the other tools write the image as edited
    /// and leave the GUI view to the read that follows (a decode in between
    /// would show the module's complaints a second time).
    bool writeImage(const EepromImage &image, bool confirm, bool decode);
    /// Asks for a scanned address; false for Cancel.
    bool ask(const char *prompt, QString *text);
    QString prefix() const;
    void tell(const QString &text);

    Parts mParts;
    QList<QPointer<QAbstractButton>> mButtons;
    int mLink = 0;
    bool mRunning = false;
    bool mFirstImage = false; ///< the pane was empty before the tool's read
};

} // namespace veltrio
