#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QRadioButton;
class QWidget;

namespace veltrio {

class EepromEditor;

/// The option groups of the Configure pages that steer the radio operations:
/// the link ("Option15_<n>", one pair per page, mirrored to every page), the
/// view ("Option16_<n>": GUI View or EEPROM Editor View, mirrored, with the
/// conversion between the page's fields and the hex pane) and the memory area
/// ("Option17_0..3", lab build only).
class ConfigureSelectors : public QObject
{
    Q_OBJECT
public:
    explicit ConfigureSelectors(EepromEditor &editor, QObject *parent = nullptr);

    /// Finds the options under \a root by name and connects them.
    void attach(QWidget *root);

    /// Selects the GUI View (the QM6430 page's option, mirrored to all).
    void showGuiView();
    /// Runs the GUI View handler again even though it is selected already, as
    /// the window's activation does.
    void reselectGuiView();
    /// Selects the EEPROM Editor View of the current page. Without \a encode
    /// the image keeps its bytes (after a read of a static or extra area).
    void showEditorView(bool encode = true);

    /// The memory area chosen: 0 "EE", 1 "Static1", 2 "Static2", 3 "Extra".
    int memoryArea() const;
    /// Enables "Write Radio" of the QM7310 to QM8110 page as the chosen area
    /// allows (after a radio operation that held the buttons disabled).
    void applyAreaRule();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onPortOption(int index, bool checked);
    void onViewOption(int index, bool checked);
    void onAreaOption(int index, bool checked);
    void applyAreaRule(int index);
    void toGuiView();
    void toEditorView();
    void showFrames(bool editor);
    void fallBackToEe();

    EepromEditor &mEditor;
    QPointer<QWidget> mRoot;
    QPointer<QRadioButton> mPort[10];
    QPointer<QRadioButton> mView[6];
    QPointer<QWidget> mFrames[6];
    QPointer<QRadioButton> mArea[4];
    QPointer<QAbstractButton> mWriteB;
    bool mSwitching = false;
    bool mSkipEncode = false;
};

} // namespace veltrio
