#pragma once

#include "base/flag.h"
#include "radio/radiodispatch.h"
#include "radio/readradio.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;

namespace veltrio {

class ConfigureSelectors;
class EepromEditor;
class Links;
class LinksTransactionLink;
class Messages;
class SettingsStore;
class SharedState;
struct RadioJob;

/// "Read Radio" (Button_Read2_0..2) and "Write Radio" (Button_Write2_0..2)
/// of the Configure pages: reads the options the operation works with once
/// when it starts, refuses a second radio operation while one runs (its
/// buttons are disabled meanwhile), and puts the result into the GUI view or
/// the EEPROM editor. The production tools call readRadio() and
/// writeRadio() directly.
class RadioOperations : public QObject, public RadioPageView
{
    Q_OBJECT
public:
    struct Parts
    {
        SharedState *state = nullptr;
        Links *links = nullptr;
        SettingsStore *settings = nullptr;  ///< "RadioReplyTimeout" (ms) in "Settings"
        Messages *messages = nullptr;
        EepromEditor *editor = nullptr;
        ConfigureSelectors *selectors = nullptr;
        std::function<void(const QString &)> activity; ///< StatusBar2 panel 1
    };

    explicit RadioOperations(const Parts &parts, QObject *parent = nullptr);
    ~RadioOperations() override;

    /// Finds the pages' buttons and the option controls under \a root by
    /// name and connects the buttons. The window \a root belongs to ends a
    /// running operation when it closes.
    void attach(QWidget *root);

    /// Read Radio on \a link.
    void readRadio(int link);
    /// Write Radio on \a link; the quiet form writes the working image as it
    /// is, without confirmation, read or merge. True after a verified write.
    bool writeRadio(int link, bool quiet = false);

    /// The options as the controls hold them now.
    RadioOptions currentOptions() const;

    // RadioPageView
    bool paneEmpty() const override;
    bool editorViewShown() const override;
    int selectedAddress() const override;
    void decodeGuiView(const EepromImage &image) override;
    bool encodeGuiView(EepromImage *image, QString *field) override;
    void showEditorViewKeepingImage() override;
    void buildEditorPane() override;
    void selectEditorByte(int address) override;
    void focusPane() override;
    bool parseEditorToImage(bool force) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Runs \a operation as the one radio operation; false when another runs.
    bool runGuarded(int link, const std::function<void(RadioJob &)> &operation);
    void onWriteClicked();
    /// The controls that would change what a running operation talks to.
    QList<QPointer<QWidget>> controlsChangingAnOperation() const;

    Parts mParts;
    LinksTransactionLink *mLink = nullptr;
    QPointer<QWidget> mRoot;
    QList<QPointer<QAbstractButton>> mButtons;
    Flag mAbort{false};
};

} // namespace veltrio
