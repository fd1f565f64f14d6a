#pragma once

#include <QWidget>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QTextEdit;

namespace veltrio {

/// The Terminal/Chat page: what arrives on both ports, and a line to send.
class TerminalPage : public QWidget
{
    Q_OBJECT
public:
    explicit TerminalPage(QWidget *parent = nullptr);

    /// Check3(i): send on Port 1 / Port 2.
    QCheckBox *sendOn(int link) const { return mSendOn[link]; }
    /// Text6: the line to send.
    QLineEdit *inputBox() const { return mInput; }
    /// Text_Terminal(i): received data of the port.
    QTextEdit *pane(int link) const { return mPane[link]; }

private:
    QTextEdit *mPane[2];
    QLineEdit *mLineCounter[2];
    QRadioButton *mDisplay[2];
    QCheckBox *mSendOn[2];
    QLineEdit *mInput;
};

} // namespace veltrio
