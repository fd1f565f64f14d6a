#pragma once

#include "radio/bytedesctable.h"
#include "radio/eeprompane.h"

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QWidget;

namespace veltrio {

class EepromImage;
class EepromPaneView;
class EepromViewCodec;
class Messages;
class NoViewCodec;
class SharedState;

/// The EEPROM editor of the Configure pages: the one hex pane the three pages
/// share (shown on the selected product's page), the byte descriptions beside
/// it, and the conversions between the pane and the working image.
///
/// attach() puts a pane view in place of each page's "EE_Editor_Text_<n>"
/// placeholder and takes over "Byte_Desc_<n>" and the view frames
/// "Frame9_<n>" (n = 1, 3, 5 as the editor page index of the family).
class EepromEditor : public QObject
{
    Q_OBJECT
public:
    EepromEditor(SharedState &state, EepromImage &image, Messages &messages, QObject *parent = nullptr);
    ~EepromEditor() override;

    /// Finds the editor controls under \a root by name.
    void attach(QWidget *root);
    /// The GUI view codec of the pages; nullptr for none.
    void setCodec(EepromViewCodec *codec);
    EepromViewCodec &codec() const;

    SharedState &state() const { return mState; }
    EepromImage &image() const { return mImage; }
    Messages &messages() const { return mMessages; }
    EepromPane &pane() { return mPane; }
    const ByteDescTable &byteDescriptions() const { return mTable; }
    QWidget *root() const { return mRoot; }

    /// The view of editor page \a editorPageIndex (1, 3 or 5), or nullptr.
    EepromPaneView *paneView(int editorPageIndex) const;
    /// The view of the selected product's page.
    EepromPaneView *currentView() const;
    /// True while the page shows its EEPROM Editor View (its editor frame).
    bool editorViewShown() const;

    /// Rebuilds the byte descriptions for the product, the lab build and
    /// "Disable EEPROM Protection".
    void buildByteDescTable();
    /// Renders the image into the pane; when the editor view shows, the pane
    /// takes the focus with the cursor on the selected byte.
    void buildEditorPane();
    /// Selects \a address and shows its description.
    void selectEditorByte(int address);
    /// Takes the pane into the image (see EepromPane::parseInto).
    bool parseEditorToImage(bool force);
    /// Empties the pane on every page (a product change).
    void clearPanes();
    /// Gives the pane the focus when its view shows.
    void focusPane();

    /// The "Disable EEPROM Protection" box, when it is not found by name.
    void setProtectionSwitch(QAbstractButton *box);

signals:
    /// The selected byte changed.
    void selectionChanged(int address);

private:
    void activateCurrentView();
    void showDescription();

    SharedState &mState;
    EepromImage &mImage;
    Messages &mMessages;
    EepromPane mPane;
    ByteDescTable mTable;
    EepromViewCodec *mCodec = nullptr;
    NoViewCodec *mNoCodec = nullptr;
    QPointer<QWidget> mRoot;
    QPointer<EepromPaneView> mViews[3];
    QPointer<QWidget> mDescBoxes[3];
    QPointer<QAbstractButton> mProtectionSwitch;
    int mLastAddress = -1;
};

} // namespace veltrio
