#include "testpages/ui/terminalpage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace veltrio {

TerminalPage::TerminalPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TerminalPage"));
    auto *layout = new QVBoxLayout(this);

    auto *panes = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto *column = new QVBoxLayout;
        mPane[i] = new QTextEdit(this);
        mPane[i]->setObjectName(QStringLiteral("Text_Terminal_%1").arg(i));
        mPane[i]->setReadOnly(true);
        mLineCounter[i] = new QLineEdit(this);
        mLineCounter[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        mLineCounter[i]->setReadOnly(true);
        column->addWidget(mPane[i], 1);
        column->addWidget(mLineCounter[i]);
        panes->addLayout(column);
    }
    layout->addLayout(panes, 1);

    auto *display = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    const char *captions[2] = {"ASCII Display", "Hexadecimal Display"};
    for (int i = 0; i < 2; ++i) {
        mDisplay[i] = new QRadioButton(tr(captions[i]), this);
        mDisplay[i]->setObjectName(QStringLiteral("TerminalDisplay_%1").arg(i));
        group->addButton(mDisplay[i]);
        display->addWidget(mDisplay[i]);
    }
    mDisplay[0]->setChecked(true);
    display->addStretch(1);
    layout->addLayout(display);

    auto *send = new QHBoxLayout;
    mInput = new QLineEdit(this);
    mInput->setObjectName(QStringLiteral("Text6"));
    send->addWidget(mInput, 1);
    auto *sendButton = new QPushButton(tr("Send"), this);
    sendButton->setObjectName(QStringLiteral("Command6"));
    send->addWidget(sendButton);
    for (int i = 0; i < 2; ++i) {
        mSendOn[i] = new QCheckBox(i == 0 ? tr("Port 1") : tr("Port 2"), this);
        mSendOn[i]->setObjectName(QStringLiteral("Check3_%1").arg(i));
        send->addWidget(mSendOn[i]);
    }
    layout->addLayout(send);
}

} // namespace veltrio
