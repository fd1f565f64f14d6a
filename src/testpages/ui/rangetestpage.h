#pragma once

#include <QWidget>

class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QLabel;

namespace veltrio {

/// The Range Test page: range and loop-back tests and scripts.
class RangeTestPage : public QWidget
{
    Q_OBJECT
public:
    explicit RangeTestPage(QWidget *parent = nullptr);

    /// Fills both generated-data panes from the packet size in Text2.
    /// Throws std::invalid_argument when the size is not a whole number.
    void generatePingData();
    /// Loads a ping file, or a script for a name ending in "RTC"; silent
    /// when \a showErrors is false. An empty path: the file last chosen.
    void loadPingFile(const QString &path, bool showErrors);

    QLineEdit *packetSizeBox() const { return mText2; }
    QPushButton *runButton() const { return mRun; }
    QRadioButton *viewTxPackets() const { return mViewTx; }
    QFrame *errorBar() const { return mShape1; }

private:
    QLineEdit *mText2;
    QPlainTextEdit *mGenerate[2];
    QRadioButton *mViewTx;
    QRadioButton *mViewRx;
    QFrame *mShape1;
    QPushButton *mRun;
};

} // namespace veltrio
