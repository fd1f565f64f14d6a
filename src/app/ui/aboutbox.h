#pragma once

#include "base/accesscodematcher.h"

#include <QDialog>
#include <QTimer>

class QEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace veltrio {

/// The "About" window `About1`: the maker's name (`Label1`), the contact
/// and version lines (`Text1`) and the logo (`Image1`) slide into place when
/// it is activated; "OK" (`Okay`) closes and discards it. While it is open
/// the rest of the program waits for it.
///
/// Every character typed while it is active, whichever of its controls has
/// the focus, goes through the access-code matcher (and on to the control
/// unchanged); a complete code raises codeEntered. What is typed is never
/// logged or shown.
class AboutBox : public QDialog
{
    Q_OBJECT
public:
    /// \a codes are the access codes in the order codeEntered reports them.
    explicit AboutBox(const QStringList &codes, QWidget *parent = nullptr);

    /// Steps of the slide-in from the designed start to the resting place.
    static constexpr int kSlideSteps = 28;
    /// Time between two steps (50 ms unless set).
    void setSlideInterval(int ms) { mSlide.setInterval(ms); }
    bool isSliding() const { return mSlide.isActive(); }

    /// Places in twips (1/1440 inch) as the slide-in moves them.
    int labelTop() const { return mLabelTop; }
    int textLeft() const { return mTextLeft; }
    int imageSize() const { return mImageSize; }

signals:
    /// Code \a index of the list given at construction was typed.
    void codeEntered(int index);
    void slideInFinished();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void activated();
    void slideStep();
    void placeAll();
    void takeKey(const QKeyEvent *key);

    AccessCodeMatcher mMatcher;
    QTimer mSlide;
    QWidget *mStage = nullptr;
    QLabel *mName = nullptr;        ///< Label1
    QPlainTextEdit *mText = nullptr; ///< Text1
    QLabel *mLogo = nullptr;        ///< Image1
    QPushButton *mOkay = nullptr;   ///< Okay
    int mLabelTop = -550;
    int mTextLeft = -3735;
    int mImageSize = 1;
    const QEvent *mSeenByButton = nullptr; ///< a key the button passed on to the window
};

} // namespace veltrio
