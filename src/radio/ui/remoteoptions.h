#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QKeyEvent;
class QLineEdit;
class QWidget;

namespace veltrio {

class Messages;

/// "Remote Rd/Wr" (Check4) with the remote fields it enables, and the two
/// boxes of the remote operations: attempts per block (Text7_0, 1 to 256)
/// and the pause between blocks in milliseconds (Text7_1, 0 to 9999). The
/// boxes take digits only, at most four, and put back the text they had on
/// getting the focus when left empty or out of range.
class RemoteOptions : public QObject
{
    Q_OBJECT
public:
    explicit RemoteOptions(Messages &messages, QObject *parent = nullptr);

    /// Finds the controls under \a root by name and connects them.
    void attach(QWidget *root);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onRemoteToggled(bool on);
    bool keyPress(QLineEdit *box, QKeyEvent *event);
    void lostFocus(int index, QLineEdit *box);

    Messages &mMessages;
    QPointer<QWidget> mRoot;
    // Held as QObject: while a box is being destroyed only qobject_cast may
    // tell whether it is still a line edit.
    QPointer<QObject> mBoxes[2];
    QString mSavedText;
};

} // namespace veltrio
