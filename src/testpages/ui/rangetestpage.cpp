#include "testpages/ui/rangetestpage.h"

#include "testpages/pingdata.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <stdexcept>

namespace veltrio {

RangeTestPage::RangeTestPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RangeTestPage"));
    auto *layout = new QVBoxLayout(this);

    auto *form = new QFormLayout;
    mText2 = new QLineEdit(this);
    mText2->setObjectName(QStringLiteral("Text2"));
    form->addRow(tr("Packet Size:"), mText2);

    auto *timed = new QHBoxLayout;
    auto *text4 = new QLineEdit(this);
    text4->setObjectName(QStringLiteral("Text4_0"));
    timed->addWidget(text4);
    // Hours, ":", minutes, ":", seconds of the timed-test editor, in that order.
    for (int i : {0, 3, 1, 4, 2}) {
        auto *l = new QLabel(i >= 3 ? QStringLiteral(":") : QStringLiteral("00"), this);
        l->setObjectName(QStringLiteral("Label_TimedTest_%1").arg(i));
        timed->addWidget(l);
    }
    form->addRow(tr("Timed Test:"), timed);
    auto *runs = new QLineEdit(this);
    runs->setObjectName(QStringLiteral("Text4_1"));
    form->addRow(tr("Number of Runs:"), runs);
    auto *txDelay = new QLineEdit(this);
    txDelay->setObjectName(QStringLiteral("Text5"));
    form->addRow(tr("Tx Delay"), txDelay);
    auto *rxTimeout = new QLineEdit(this);
    rxTimeout->setObjectName(QStringLiteral("Text3"));
    form->addRow(tr("Rx Timeout"), rxTimeout);
    layout->addLayout(form);

    auto *options = new QHBoxLayout;
    auto addGroup = [this, options](const QString &name, std::initializer_list<const char *> captions) {
        auto *box = new QGroupBox(this);
        auto *column = new QVBoxLayout(box);
        auto *group = new QButtonGroup(box);
        int i = 0;
        for (const char *caption : captions) {
            auto *option = new QRadioButton(tr(caption), box);
            option->setObjectName(name + QLatin1Char('_') + QString::number(i++));
            group->addButton(option);
            column->addWidget(option);
        }
        options->addWidget(box);
    };
    addGroup(QStringLiteral("Test_Selection_Option"),
             {"Port 1 -> Port 2", "Port 2 -> Port 1", "Port 1 <-> Port 2", "Port 1 Loopback",
              "Port 1 Send Only", "Port 1 Receive Only"});
    addGroup(QStringLiteral("TestType_Option"),
             {"Continuous", "Timed", "Number of Runs", "Single Step", "Break on Error"});
    addGroup(QStringLiteral("Option_TXSelection"), {"", ""});
    auto *display = new QGroupBox(this);
    auto *displayColumn = new QVBoxLayout(display);
    auto *displayGroup = new QButtonGroup(display);
    for (int i : {2, 3}) {
        auto *option = new QRadioButton(i == 2 ? tr("ASCII") : tr("Hex"), display);
        option->setObjectName(QStringLiteral("TerminalDisplay_%1").arg(i));
        displayGroup->addButton(option);
        displayColumn->addWidget(option);
    }
    options->addWidget(display);
    auto *checks = new QVBoxLayout;
    const char *checkNames[3][2] = {{"Check_OnlyShowErrors", "Only Display Errors"},
                                    {"Check_PingTimeStamp", "Packet Time Stamp"},
                                    {"APIPingCheck", "API"}};
    for (const auto &c : checkNames) {
        auto *check = new QCheckBox(tr(c[1]), this);
        check->setObjectName(QString::fromLatin1(c[0]));
        checks->addWidget(check);
    }
    options->addLayout(checks);
    options->addStretch(1);
    layout->addLayout(options);

    auto *views = new QHBoxLayout;
    mViewTx = new QRadioButton(tr("View TX Packets"), this);
    mViewTx->setObjectName(QStringLiteral("Option_Port1View_0"));
    mViewRx = new QRadioButton(tr("View RX Packets"), this);
    mViewRx->setObjectName(QStringLiteral("Option_Port1View_1"));
    views->addWidget(mViewTx);
    views->addWidget(mViewRx);
    views->addStretch(1);
    layout->addLayout(views);

    auto *panes = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        mGenerate[i] = new QPlainTextEdit(this);
        mGenerate[i]->setObjectName(QStringLiteral("Ping_TXTerminalGenerate_%1").arg(i));
        mGenerate[i]->setReadOnly(true);
        panes->addWidget(mGenerate[i]);
    }
    layout->addLayout(panes, 1);

    // Receive panes of Port 1 and Port 2 and the error count.
    auto *received = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        auto *pane = new QTextEdit(this);
        pane->setObjectName(QStringLiteral("Ping_Terminal_%1").arg(i));
        pane->setAcceptRichText(false);
        received->addWidget(pane);
    }
    layout->addLayout(received, 1);
    auto *errors = new QLabel(QStringLiteral("0"), this);
    errors->setObjectName(QStringLiteral("Label_Errors"));
    errors->setTextFormat(Qt::PlainText);
    layout->addWidget(errors, 0, Qt::AlignLeft);

    mShape1 = new QFrame(this);
    mShape1->setObjectName(QStringLiteral("Shape1"));
    mShape1->setFixedHeight(8);
    mShape1->setStyleSheet(QStringLiteral("background-color: red;"));
    layout->addWidget(mShape1, 0, Qt::AlignLeft);

    mRun = new QPushButton(tr("Run"), this);
    mRun->setObjectName(QStringLiteral("Button_Run"));
    layout->addWidget(mRun, 0, Qt::AlignLeft);
}

void RangeTestPage::generatePingData()
{
    int size = 0;
    if (!parsePacketSize(mText2->text(), &size))
        throw std::invalid_argument("packet size is not a number");
    const QString data = QString::fromLatin1(generatedPingData(size));
    for (QPlainTextEdit *pane : mGenerate)
        pane->setPlainText(data);
}

void RangeTestPage::loadPingFile(const QString &path, bool showErrors)
{
    // The ping files and scripts come with the range test itself.
    Q_UNUSED(path);
    Q_UNUSED(showErrors);
}

} // namespace veltrio
