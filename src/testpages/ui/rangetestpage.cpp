/*
 * Builds the Range Test page in code: settings boxes, test options, result labels with a red error
 * bar, and transmit and receive panes for each port, each with the object name that the settings
 * and tests look it up by. The constructor only lays out widgets and installs default file
 * dialogs. attach must run next to create the pane view, the engine and the number-box rules;
 * until then Run, Stop, Clear and file loading do nothing. Radio toggles route through
 * sourceChosen, viewChosen and testTypeChosen, which decide which of a port's three panes shows
 * and which controls are greyed. Loading reads a size-capped file and hands its packet or script
 * to the engine first; only if the engine accepts it do the panes, the filename caption and the
 * shared ping-file path change.
 */
#include "testpages/ui/rangetestpage.h"

#include "base/messages.h"
#include "base/sharedstate.h"
#include "base/ui/panebytes.h"
#include "configure/ui/genericroweditor.h"
#include "testpages/pingdata.h"
#include "testpages/rangetestengine.h"
#include "testpages/scriptfile.h"
#include "testpages/ui/rangenumberbox.h"
#include "testpages/ui/rangepaneview.h"
#include "testpages/ui/timedlengtheditor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <stdexcept>

namespace veltrio {

namespace {

const char *const kReadError = "Error reading ping file.";

QString name(const char *base, int index)
{
    // Joins a base and an index with an underscore: name("Text4", 1) gives "Text4_1".
    return QString::fromLatin1(base) + QLatin1Char('_') + QString::number(index);
}

QLineEdit *numberBox(QWidget *parent, const QString &objectName, const char *text, int width = 56)
{
    // Each box starts with its default text; the width defaults to 56, and the hh:mm:ss fields
    // pass 30.
    auto *box = new QLineEdit(QString::fromLatin1(text), parent);
    box->setObjectName(objectName);
    box->setFixedWidth(width);
    return box;
}

/// A unit caption beside a box (Label_GenerateData): it hands the focus on.
QLineEdit *unitBox(QWidget *parent, int index, const char *text, QWidget *owner)
{
    auto *unit = new QLineEdit(QString::fromLatin1(text), parent);
    unit->setObjectName(name("Label_GenerateData", index));
    // Read-only and frameless, with its base painted in the window colour below, so the line edit
    // reads as a caption rather than as an input.
    unit->setReadOnly(true);
    unit->setFrame(false);
    unit->setFocusPolicy(Qt::ClickFocus);
    // Clicking the caption passes the focus on to the box it labels.
    unit->setFocusProxy(owner);
    // The width fits the caption's own text plus 10 pixels, so "ms" and "Bytes" get different
    // widths.
    unit->setFixedWidth(unit->fontMetrics().horizontalAdvance(unit->text()) + 10);
    QPalette p = unit->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    unit->setPalette(p);
    return unit;
}

/// A receive pane: records in bold and colours.
QTextEdit *makeReceivePane(QWidget *parent, const QString &objectName)
{
    auto *edit = new QTextEdit(parent);
    edit->setObjectName(objectName);
    edit->setAcceptRichText(false);
    edit->setReadOnly(true);
    // Wrapping anywhere breaks long unbroken runs of data inside the pane instead of forcing a
    // horizontal scroll.
    edit->setWordWrapMode(QTextOption::WrapAnywhere);
    edit->document()->setDefaultFont(QFont(QStringLiteral("Courier New"), 9));
    return edit;
}

/// A transmit pane: the packet as text.
QPlainTextEdit *transmitPane(QWidget *parent, const QString &objectName)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(objectName);
    edit->setReadOnly(true);
    edit->setWordWrapMode(QTextOption::WrapAnywhere);
    edit->document()->setDefaultFont(QFont(QStringLiteral("Courier New"), 9));
    return edit;
}

/// Reads a whole file of at most \a limit bytes; nothing when it can't,
/// with \a tooLarge set when the file is larger than that, or else the
/// system's reason in \a reason.
std::optional<QByteArray> readSmallFile(const QString &path, qsizetype limit, bool *tooLarge,
                                        QString *reason = nullptr)
{
    *tooLarge = false;
    // failed reports an empty path as "no file was chosen", and otherwise QFile's error string for
    // the open or read that failed; it leaves tooLarge false.
    QFile f(path);
    const auto failed = [&] {
        if (reason)
            *reason = path.isEmpty() ? QStringLiteral("no file was chosen") : f.errorString();
        return std::nullopt;
    };
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly))
        return failed();
    // A file already over the limit is refused from its size alone, without reading it, and reason
    // is left untouched.
    if (f.size() > limit) {
        *tooLarge = true;
        return std::nullopt;
    }
    // Reading one byte past the limit catches a file that grew after the size check: with a limit
    // of 100, a file grown to 150 bytes yields 101 bytes here and is refused as too large.
    QByteArray bytes = f.read(limit + 1);
    if (f.error() != QFileDevice::NoError)
        return failed();
    if (bytes.size() > limit) { // it grew while we read it
        *tooLarge = true;
        return std::nullopt;
    }
    return bytes;
}

/// Why a file too large for the range test was not loaded.
QString tooLargeMessage(const QString &file, const char *what, qsizetype limit)
{
    // The MiB figure is an integer division, so a limit of 3,145,728 shows "3 MiB (3,145,728
    // bytes)". The byte count uses English digit grouping whatever the system locale.
    return QStringLiteral("%1 was not loaded: it is larger than %2 MiB (%3 bytes), the most a %4 may hold.")
        .arg(QFileInfo(file).fileName())
        .arg(limit / (1024 * 1024))
        .arg(QLocale(QLocale::English).toString(limit), QString::fromLatin1(what));
}

/// Why a script was not read: its name, and the system's reason.
QString unreadableScriptMessage(const QString &fileName, const QString &reason)
{
    // The reason comes from readSmallFile, so an empty path reads "no file was chosen".
    return QStringLiteral("The script %1 could not be read: %2.\r\nThe script was not loaded.")
        .arg(fileName, reason);
}

} // namespace

RangeTestPage::RangeTestPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RangeTestPage"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *settings = new QGroupBox(this);
    buildSettings(settings);
    top->addWidget(settings);
    auto *options = new QWidget(this);
    buildOptions(options);
    top->addWidget(options, 1);
    layout->addLayout(top);
    auto *results = new QWidget(this);
    buildResults(results);
    layout->addWidget(results);
    auto *panes = new QWidget(this);
    buildPanes(panes);
    // Stretch 1 gives the panes all the spare height, so resizing the page grows only them.
    layout->addWidget(panes, 1);

    // The default Open dialog, which callers can replace. filterIndex is one-based into the filter
    // list, so 1 selects text files, 2 scripts and 3 all files.
    chooseLoadFile = [this](const QString &folder, const QString &file, int filterIndex) {
        QFileDialog dialog(this);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        const QStringList filters{QStringLiteral("Text Files (*.txt)"), QStringLiteral("Veltrio Script Files (*.rtc)"),
                                  QStringLiteral("All Files (*.*)")};
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.value(filterIndex - 1));
        dialog.setDirectory(folder);
        if (!file.isEmpty())
            dialog.selectFile(file);
        // Cancel, or an accepted dialog with no selection, returns an empty string, which
        // loadClicked treats as nothing chosen.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().first();
    };
    chooseSaveFile = [this] { return choosePaneSaveFile(this); };

    // Runs before attach, so no engine is told. With no test type checked yet, the remaining-count
    // labels, the runs box and the hh:mm:ss fields start grey.
    testTypeChosen();
}

RangeTestPage::~RangeTestPage() = default;

void RangeTestPage::buildSettings(QWidget *box)
{
    auto *grid = new QGridLayout(box);
    int row = 0;
    // addBox puts a caption, a box and its unit caption in one grid row and advances row; the
    // source buttons below continue from that row.
    auto addBox = [&](const char *caption, QLineEdit *edit, int unit, const char *unitText) {
        grid->addWidget(new QLabel(tr(caption), box), row, 0);
        grid->addWidget(edit, row, 1);
        grid->addWidget(unitBox(box, unit, unitText, edit), row, 2);
        ++row;
    };
    mText2 = numberBox(box, QStringLiteral("Text2"), "64");
    addBox("Packet Size", mText2, 0, "Bytes");
    mText5 = numberBox(box, QStringLiteral("Text5"), "10");
    addBox("Tx Delay", mText5, 1, "ms");
    mText3 = numberBox(box, QStringLiteral("Text3"), "1000");
    addBox("Rx Timeout", mText3, 2, "ms");

    auto *sourceGroup = new QButtonGroup(box);
    // Row 0 is "Create Data" with the generate handler, and row 1 is "Load File" with the load
    // handler.
    const char *buttons[2][2] = {{"Button_Generate_Data", "Create Data"}, {"Button_Load", "Load File"}};
    QPushButton *loadButton = nullptr;
    for (int i = 0; i < 2; ++i) {
        mSource[i] = new QRadioButton(box);
        mSource[i]->setObjectName(name("Option_TXSelection", i));
        sourceGroup->addButton(mSource[i]);
        connect(mSource[i], &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                sourceChosen();
        });
        auto *button = new QPushButton(tr(buttons[i][1]), box);
        button->setObjectName(QString::fromLatin1(buttons[i][0]));
        // Overwritten on each pass, so it ends as the "Load File" button, which the filename
        // label's access key then focuses.
        loadButton = button;
        connect(button, &QPushButton::clicked, this, i == 0 ? &RangeTestPage::generateDataClicked
                                                            : &RangeTestPage::loadClicked);
        grid->addWidget(mSource[i], row, 0, Qt::AlignRight);
        grid->addWidget(button, row, 1, 1, 2);
        ++row;
    }
    mFileName = new QLabel(QStringLiteral("&Filename:  "), box);
    mFileName->setObjectName(QStringLiteral("Label_filename"));
    mFileName->setTextFormat(Qt::PlainText);
    mFileName->setBuddy(loadButton); // "&F" is its access key
    grid->addWidget(mFileName, row, 0, 1, 3);
}

void RangeTestPage::buildOptions(QWidget *box)
{
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // group fills out with one radio button per caption, in order, so out must hold at least that
    // many entries. It returns the column so that extra rows can be inserted between the buttons.
    auto group = [&](const char *base, std::initializer_list<const char *> captions, QRadioButton **out) {
        auto *frame = new QGroupBox(box);
        auto *column = new QVBoxLayout(frame);
        auto *buttons = new QButtonGroup(frame);
        int i = 0;
        for (const char *caption : captions) {
            out[i] = new QRadioButton(tr(caption), frame);
            out[i]->setObjectName(name(base, i));
            buttons->addButton(out[i]);
            column->addWidget(out[i]);
            ++i;
        }
        row->addWidget(frame);
        return column;
    };
    group("Test_Selection_Option", {"Port 1 -> Port 2", "Port 2 -> Port 1", "Port 1 <-> Port 2",
                                    "Port 1 Loopback", "Port 1 Send Only", "Port 1 Receive Only"},
          mDirection);

    QVBoxLayout *types = group("TestType_Option", {"Continuous", "Timed", "Number of Runs", "Single Step",
                                                   "Break on Error"},
                               mTestType);
    // Only the toggle that turns a button on is handled, so switching type runs testTypeChosen
    // once rather than once for each of the two buttons.
    for (QRadioButton *type : mTestType)
        connect(type, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                testTypeChosen();
        });
    // The length of a timed test beside "Timed", the number of runs beside "Number of Runs".
    auto *timed = new QHBoxLayout;
    mText4[0] = numberBox(box, name("Text4", 0), "");
    mText4[0]->hide(); // the hh:mm:ss boxes stand for it
    for (int i = 0; i < 3; ++i) {
        mTimed[i] = numberBox(box, name("Label_TimedTest", i), "00", 30);
        mTimed[i]->setAlignment(Qt::AlignCenter);
        timed->addWidget(mTimed[i]);
        if (i < 2) {
            mTimedSeparators[i] = new QLabel(QStringLiteral(":"), box);
            mTimedSeparators[i]->setObjectName(name("Label_TimedTest", 3 + i));
            timed->addWidget(mTimedSeparators[i]);
        }
    }
    timed->addStretch(1);
    // The column holds Continuous at 0 and Timed at 1, so index 2 puts the hh:mm:ss row under
    // Timed. After that insert, Number of Runs sits at 3, and index 4 puts the runs box under it.
    types->insertLayout(2, timed);
    mText4[1] = numberBox(box, name("Text4", 1), "", 64);
    types->insertWidget(4, mText4[1]);
    // Takes the hidden Text4_0 and the three time fields, with the page as its last argument; no
    // pointer to it is kept here.
    new TimedLengthEditor(mText4[0], mTimed, this);
    auto *remaining = new QHBoxLayout;
    mRemainingCaption = new QLabel(tr("Time Remaining:"), box);
    mRemainingCaption->setObjectName(name("Label43", 13));
    mRemaining = new QLabel(QStringLiteral("0"), box);
    mRemaining->setObjectName(QStringLiteral("Label13"));
    remaining->addWidget(mRemainingCaption);
    remaining->addWidget(mRemaining, 1);
    types->addLayout(remaining);

    auto *display = new QGroupBox(box);
    auto *column = new QVBoxLayout(display);
    auto *displayGroup = new QButtonGroup(display);
    for (int i = 0; i < 2; ++i) {
        mDisplay[i] = new QRadioButton(i == 0 ? tr("ASCII") : tr("Hex"), display);
        mDisplay[i]->setObjectName(name("TerminalDisplay", i + 2));
        displayGroup->addButton(mDisplay[i]);
        column->addWidget(mDisplay[i]);
    }
    mOnlyErrors = new QCheckBox(tr("Only Display Errors"), display);
    mOnlyErrors->setObjectName(QStringLiteral("Check_OnlyShowErrors"));
    mTimeStamp = new QCheckBox(tr("Packet Time Stamp"), display);
    mTimeStamp->setObjectName(QStringLiteral("Check_PingTimeStamp"));
    mApi = new QCheckBox(tr("API"), display);
    mApi->setObjectName(QStringLiteral("APIPingCheck"));
    for (QWidget *w : {static_cast<QWidget *>(mOnlyErrors), static_cast<QWidget *>(mTimeStamp),
                       static_cast<QWidget *>(mApi)})
        column->addWidget(w);
    column->addStretch(1);
    row->addWidget(display);
    row->addStretch(1);
}

void RangeTestPage::buildResults(QWidget *box)
{
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    // Each result is a caption plus a value label at least as wide as "999,999,999", so growing
    // counts don't shift the row.
    auto result = [&](const char *caption, const char *objectName, const char *text) {
        row->addWidget(new QLabel(tr(caption), box));
        auto *label = new QLabel(QString::fromLatin1(text), box);
        label->setObjectName(QString::fromLatin1(objectName));
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("999,999,999")));
        row->addWidget(label);
        return label;
    };
    mRunNum = result("Runs:", "Label_RunNum", "0");
    mErrors = result("Errors:", "Label_Errors", "0");
    mPercentGood = result("Good:", "Label_PercentageGood", "100%");
    mThroughput = result("Throughput:", "Label_Throughput", "0 bps");

    // Picture1 is a fixed 120 by 14 frame, and Shape1 inside it is the red error bar, which starts
    // zero pixels wide.
    mPicture1 = new QFrame(box);
    mPicture1->setObjectName(QStringLiteral("Picture1"));
    mPicture1->setFrameShape(QFrame::StyledPanel);
    mPicture1->setFixedSize(120, 14);
    mShape1 = new QFrame(mPicture1);
    mShape1->setObjectName(QStringLiteral("Shape1"));
    mShape1->setGeometry(0, 0, 0, 14);
    mShape1->setFixedHeight(14);
    mShape1->setFixedWidth(0);
    mShape1->setStyleSheet(QStringLiteral("background-color: red;"));
    row->addWidget(mPicture1);
    row->addStretch(1);

    mRun = new QPushButton(tr("Run"), box);
    mRun->setObjectName(QStringLiteral("Button_Run"));
    mStop = new QPushButton(tr("Stop"), box);
    mStop->setObjectName(QStringLiteral("Button_Stop"));
    mClear = new QPushButton(tr("Clear"), box);
    mClear->setObjectName(QStringLiteral("Button_Clear"));
    auto *save = new QPushButton(tr("Save to File"), box);
    save->setObjectName(QStringLiteral("Command1"));
    // The menu is parented to the button and pops up just below it on click. Each item saves one
    // port's receive pane: index 0 for "Port1", 1 for "Port2".
    mSaveMenu = new QMenu(save);
    mSaveMenu->setObjectName(QStringLiteral("Port_Menu_Ping"));
    for (int i = 0; i < 2; ++i) {
        QAction *item = mSaveMenu->addAction(i == 0 ? QStringLiteral("Port1") : QStringLiteral("Port2"));
        item->setObjectName(name("Menu_PortNumber_Ping", i));
        connect(item, &QAction::triggered, this, [this, i] { savePane(i); });
    }
    connect(save, &QPushButton::clicked, this, [this, save] { mSaveMenu->popup(save->mapToGlobal(QPoint(0, save->height()))); });
    // Run, Stop and Clear do nothing until attach has built the engine.
    connect(mRun, &QPushButton::clicked, this, [this] {
        if (mEngine)
            mEngine->run();
    });
    connect(mStop, &QPushButton::clicked, this, [this] {
        if (mEngine)
            mEngine->stop();
    });
    connect(mClear, &QPushButton::clicked, this, [this] {
        if (mEngine)
            mEngine->clear();
    });
    for (QPushButton *b : {mRun, mStop, mClear, save})
        row->addWidget(b);
}

void RangeTestPage::buildPanes(QWidget *box)
{
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *views = new QHBoxLayout;
    auto *viewGroup = new QButtonGroup(box);
    for (int i = 0; i < 2; ++i) {
        mView[i] = new QRadioButton(i == 0 ? tr("View TX Packets") : tr("View RX Packets"), box);
        mView[i]->setObjectName(name("Option_Port1View", i));
        viewGroup->addButton(mView[i]);
        views->addWidget(mView[i]);
        // Only the view that turns on is handled: index 0 for TX packets, 1 for RX.
        connect(mView[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                viewChosen(i);
        });
    }
    views->addStretch(1);
    grid->addLayout(views, 0, 0, 1, 2);
    for (int port = 0; port < 2; ++port) {
        grid->addWidget(new QLabel(port == 0 ? tr("Port 1") : tr("Port 2"), box), 1, port);
        auto *column = new QVBoxLayout;
        mGenerated[port] = transmitPane(box, name("Ping_TXTerminalGenerate", port));
        mFileData[port] = transmitPane(box, name("Ping_TXTerminal", port));
        mReceived[port] = makeReceivePane(box, name("Ping_Terminal", port));
        // Each port stacks its generated, file and receive panes in one column, all hidden until a
        // view or source choice shows one.
        for (QWidget *p : std::initializer_list<QWidget *>{mGenerated[port], mFileData[port], mReceived[port]}) {
            column->addWidget(p);
            p->hide();
        }
        grid->addLayout(column, 2, port);
    }
    grid->setRowStretch(2, 1);
}

void RangeTestPage::attach(const Services &services)
{
    mServices = services;
    // state, links and messages are dereferenced below, so all three must be set. Without a clock
    // from the caller, the page owns a steady clock, which must exist before the engine receives
    // *mServices.clock.
    if (!mServices.clock) {
        mOwnClock = std::make_unique<SteadyRangeClock>();
        mServices.clock = mOwnClock.get();
    }
    // The pane view is built before the engine, which is given it, and it takes the activity
    // callback from the services.
    mPaneView = std::make_unique<RangePaneView>(this);
    mPaneView->activity = mServices.activity;
    mEngine = std::make_unique<RangeTestEngine>(*mServices.state, *mServices.links, *mPaneView,
                                                *mServices.messages, *mServices.clock);
    // One rule per entry of boxes below, index for index: Packet Size (Text2), Rx Timeout (Text3),
    // Tx Delay (Text5) with no range or message, and Number of Runs (Text4_1).
    const RangeNumberBox::Rule rules[4] = {
        {4, 1, 9999, QStringLiteral("Packet Size has a minimum value of 1 and a maximum value of 9999.")},
        {5, 1, 9999, QStringLiteral("Rx Timeout has a minimum value of 1 and a maximum value of 9999.")},
        {5, std::nullopt, 0, QString()},
        {6, 1, 999999, QStringLiteral("Number of Runs has a minimum value of 1 and a maximum value of 999999.")}};
    QLineEdit *boxes[4] = {mText2, mText3, mText5, mText4[1]};
    // Every number box shares mSavedText and the messages service; the boxes are not kept here,
    // and the page is passed as their last argument.
    for (int i = 0; i < 4; ++i)
        new RangeNumberBox(boxes[i], rules[i], mServices.messages, &mSavedText, this);
}

void RangeTestPage::viewChosen(int which)
{
    // RX hides both transmit panes; otherwise the source choice picks between them. For example,
    // the TX view with Load File checked shows only Ping_TXTerminal_0 and _1.
    const bool received = which == 1;
    const bool generated = mSource[0]->isChecked();
    for (int port = 0; port < 2; ++port) {
        mReceived[port]->setVisible(received);
        mFileData[port]->setVisible(!received && !generated);
        mGenerated[port]->setVisible(!received && generated);
    }
}

void RangeTestPage::sourceChosen()
{
    const bool generated = mSource[0]->isChecked();
    for (int port = 0; port < 2; ++port) {
        mFileData[port]->setVisible(!generated);
        mGenerated[port]->setVisible(generated);
    }
}

void RangeTestPage::testTypeChosen()
{
    int type = 0;
    // Takes the first checked type in the order Continuous, Timed, Number of Runs, Single Step,
    // Break on Error; with none checked, type ends at 5.
    while (type < 5 && !mTestType[type]->isChecked())
        ++type;
    const bool timed = type == 1;
    const bool runs = type == 2;
    // Once attached, the engine is told the index, 5 included.
    if (mEngine)
        mEngine->followTestType(type);
    auto colour = [](QWidget *w, bool inEffect) {
        GenericRowEditor::setTextColour(w, inEffect ? TextColour::Normal : TextColour::Grey);
    };
    colour(mRemainingCaption, timed || runs);
    colour(mRemaining, timed || runs);
    if (timed)
        mRemainingCaption->setText(tr("Time Remaining:"));
    else if (runs)
        mRemainingCaption->setText(tr("Runs Remaining:"));
    colour(mText4[1], runs);
    // Text4_0 is made Normal for a timed test only; other types leave its colour as it was.
    if (timed)
        colour(mText4[0], true);
    for (QLineEdit *field : mTimed)
        colour(field, timed);
    for (QLabel *separator : mTimedSeparators)
        colour(separator, timed);
}

void RangeTestPage::generatePingData()
{
    int size = 0;
    // When parsePacketSize fails, nothing is written and both panes keep their content.
    if (!parsePacketSize(mText2->text(), &size))
        throw std::invalid_argument("packet size is not a number");
    const QByteArray data = generatedPingData(size);
    // Both ports' generated panes get the same bytes.
    for (QPlainTextEdit *pane : mGenerated)
        panebytes::setBytes(pane->document(), data);
}

void RangeTestPage::generateDataClicked()
{
    // If this throws, the source and view choices are left untouched.
    generatePingData();
    mSource[0]->setChecked(true);
    // setChecked emits toggled only when the state changes, so these direct calls make the panes
    // follow even when Create Data was already chosen.
    sourceChosen();
    mView[0]->setChecked(true);
    viewChosen(0);
}

void RangeTestPage::loadClicked()
{
    // Without shared state there is no remembered path, so the button does nothing.
    if (!mServices.state)
        return;
    // A reference into shared state, so assigning path below records the chosen file for later
    // loads.
    QString &path = mServices.state->pingFilePath;
    QString folder;
    QString file;
    // An earlier file opens the dialog in its folder with that file selected; otherwise the dialog
    // opens in PingFiles under the program directory.
    if (!path.isEmpty()) {
        const QFileInfo info(path);
        folder = info.absolutePath();
        file = info.fileName();
    } else {
        folder = mServices.state->programDir + QStringLiteral("PingFiles");
    }
    // Filter 2 (scripts) when the remembered path is a script, else 1 (text); with no chooser,
    // nothing is loaded.
    const QString chosen = chooseLoadFile ? chooseLoadFile(folder, file, isScriptPath(path) ? 2 : 1) : QString();
    if (chosen.isEmpty())
        return;
    // A file refused leaves the path, the data and the source as they were.
    if (!loadPingFile(chosen, true))
        return;
    // mLastDialogFile is what loadPingFile falls back to when given an empty path.
    mLastDialogFile = chosen;
    path = chosen;
    mSource[1]->setChecked(true);
    sourceChosen();
    mView[0]->setChecked(true);
    viewChosen(0);
}

void RangeTestPage::tellIf(bool showErrors, const QString &text)
{
    // Silent when showErrors is false or no messages service was given.
    if (showErrors && mServices.messages)
        mServices.messages->show(text, Messages::Buttons::Ok);
}

bool RangeTestPage::loadPingFile(const QString &path, bool showErrors)
{
    // Before attach, nothing can be loaded.
    if (!mEngine)
        return false;
    const QString file = path.isEmpty() ? mLastDialogFile : path;
    if (isScriptPath(file))
        return loadScript(file, showErrors);
    bool tooLarge = false;
    // Any read failure other than size gets the fixed kReadError text, without the system's
    // reason.
    const auto bytes = readSmallFile(file, kMaxPingFileBytes, &tooLarge);
    if (!bytes) {
        tellIf(showErrors, tooLarge ? tooLargeMessage(file, "ping file", kMaxPingFileBytes)
                                    : QString::fromLatin1(kReadError));
        return false;
    }
    // The engine gets the packet before anything on the page changes, so a packet it refuses
    // leaves the caption and panes as they were.
    const QByteArray packet = pingFilePacket(*bytes);
    if (!mEngine->setPingPacket(packet, showErrors))
        return false;
    mFileName->setText(fileNameCaption(file));
    for (QPlainTextEdit *pane : mFileData)
        pane->setPlainText(QString::fromLatin1(packet));
    return true;
}

bool RangeTestPage::loadScript(const QString &file, bool showErrors)
{
    // A script refused changes nothing: the script loaded before stays, with
    // its panes and its name.
    bool tooLarge = false;
    QString reason;
    // Scripts have their own size limit and, unlike ping files, report the system's reason when
    // they can't be read.
    const auto bytes = readSmallFile(file, kMaxScriptFileBytes, &tooLarge, &reason);
    if (!bytes) {
        tellIf(showErrors, tooLarge ? tooLargeMessage(file, "script", kMaxScriptFileBytes)
                                    : unreadableScriptMessage(QFileInfo(file).fileName(), reason));
        return false;
    }
    const ScriptFileResult result = readScriptFile(*bytes);
    if (!result.ok) {
        tellIf(showErrors, scriptErrorMessage(QFileInfo(file).fileName(), result));
        return false;
    }
    // Parse errors and a refusal by the engine both return before any pane or caption changes.
    if (!mEngine->setScript(result.stimuli, showErrors))
        return false;
    // The script text goes to Port 1's pane with CRLF turned into LF, and Port 2's file pane is
    // emptied.
    mFileData[0]->setPlainText(QString::fromLatin1(result.paneText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    mFileData[1]->clear();
    // Notices are shown even when showErrors is false; only a missing messages service silences
    // them.
    for (const QString &notice : result.notices) {
        if (mServices.messages)
            mServices.messages->show(notice, Messages::Buttons::Ok);
    }
    // The caption changes only when the script holds fewer than kMaxStimuli stimuli; otherwise the
    // old name stays, although the new script is loaded.
    if (result.stimuli.size() < kMaxStimuli)
        mFileName->setText(fileNameCaption(file));
    return true;
}

void RangeTestPage::savePane(int port)
{
    // A missing chooser counts as Cancel.
    const auto choice = chooseSaveFile ? chooseSaveFile() : std::nullopt;
    if (!choice)
        return;
    QString error;
    // port & 1 keeps the index at 0 or 1. A failed write shows writePaneFile's reason with a
    // warning icon.
    if (!writePaneFile(*mReceived[port & 1]->document(), *choice, &error) && mServices.messages)
        mServices.messages->show(QStringLiteral("The file %1 could not be saved: %2").arg(choice->path, error),
                                 Messages::Buttons::Ok, Messages::Icon::Warning);
}

} // namespace veltrio
