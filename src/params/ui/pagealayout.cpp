// The QM6430 Configure page (page A).
#include "params/paramtable.h"
#include "params/ui/configurepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace veltrio {

namespace {
// Turns a Latin-1 literal into a QString; every object name and caption on this page goes through
// it.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

// Fills the top bar and GUI view frame of page A. It dereferences mTopBar and mGuiFrame, so both
// must exist before it runs.
void ConfigurePage::buildA()
{
    // The stretch pushes the operation buttons to the right end of the top bar; 0 is page A's
    // pageIndex.
    mTopBar->addStretch(1);
    addOperationButtons(0);

    // The frame holds the columns of fields above and the line of module facts below.
    auto *outer = new QVBoxLayout(mGuiFrame);
    outer->setContentsMargins(0, 4, 0, 0);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    // Generic rows and the special number fields, each with its unit box
    // inside the value box and its format button beside it.
    QGridLayout *rows = newRowGrid();
    // One line counter runs through the generic rows and then the special fields, so the specials
    // continue in the same grid right below them.
    int line = 0;
    // Each entry of product 6 gives a control index and a caption for one generic row.
    for (const RowSpec &entry : productRows(6)) {
        GenericRowWidgets r = addRow(rows, line++, entry.controlIndex());
        r.label->setText(s(entry.caption));
        // As wide as the special fields below, so every box lines up.
        r.box->setMinimumWidth(0);
        r.box->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    // One special number field. unitIndex is the index its unit box is made under, and maxLength
    // matches the hex digits of its range, e.g. 6 for FFFFFF and 2 for FF or 7F.
    struct Special
    {
        const char *label, *caption, *box, *button;
        int unitIndex, maxLength;
        const char *toolTip;
    };
    const Special specials[] = {
        {"Label43_634", "&Sleep Time:", "Sleep_Time_Box", "Sleep_Time_Butt", 634, 6, "Range = 1 - FFFFFF"},
        {"Label43_637", "&Wait Time:", "Wait_Time_Box", "Wait_Time_Butt", 637, 6, "Range = 1 - FFFFFF"},
        {"Label43_574", "&End Char:", "End_Char_Box", "End_Char_Butt", 574, 2, "Range = 0 - FF"},
        {"Label43_633", "&Sweep Threshold:", "Sweep_Threshold_Box", "Sweep_Threshold_Butt", 633, 2,
         "Range = 15 - 7F"},
    };
    // Each special takes the same three columns as a generic row: label, value box with its unit
    // box inside, then format button.
    for (const Special &sp : specials) {
        QLineEdit *box = lineBox(s(sp.box), sp.maxLength, s(sp.toolTip));
        // Wide enough for the time text "38 Days,  20:04:03.0".
        box->setMinimumWidth(box->fontMetrics().horizontalAdvance(s("38 Days,  20:04:03.0")) + 48);
        // The value box is both host and focus target; per the header these specials become
        // unit-box-only rows, listed by rowIndexes.
        addUnitBox(box, box, sp.unitIndex);
        rows->addWidget(label(s(sp.label), s(sp.caption), box), line, 0);
        rows->addWidget(box, line, 1);
        rows->addWidget(formatButton(s(sp.button)), line, 2);
        ++line;
    }
    rows->setRowStretch(line, 1);
    columns->addLayout(rows);
    columns->addSpacing(12);

    // Modes, addressing and the interface baud rate.
    auto *modes = new QGridLayout;
    modes->setVerticalSpacing(4);
    int m = 0;
    // Puts a label in column 0 and its field across columns 1 and 2; elsewhere column 2 holds a
    // format button, as on the Sys ID line.
    auto addListRow = [&](const char *labelName, const char *caption, QWidget *field) {
        modes->addWidget(label(s(labelName), s(caption), field), m, 0);
        modes->addWidget(field, m, 1, 1, 2);
        ++m;
    };
    addListRow("Label43_586", "&Int Mode:",
               list(s("Int_Mode_Box"), {s("Fixed Length w/ Timeout"), s("End Character"),
                                        s("API (non-transparent)"), s("Fixed Length, no Timeout")}));
    addListRow("Label43_563", "&Mode:", list(s("Function_Box"), {s("Server"), s("Client")}));
    addListRow("Label43_561", "Recei&ve Mode:",
               list(s("Receive_Mode_Box"), {s("Unicast/Broadcast"), s("Unicast only"), s("Promiscuous")}));
    addListRow("Label43_581", "Ran&dom Backoff:",
               list(s("Rand_Bkoff_Box"),
                    {s("1 packet time"), s("1-2 packet times"), s("1-4 packet times"), s("1-8 packet times"),
                     s("1-16 packet times"), s("1-32 packet times"), s("1-64 packet times"),
                     s("1-128 packet times"), s("1-256 packet times")}));
    // The 8-byte Sys ID box has a format button in column 2, so it is placed by hand instead of
    // through addListRow.
    QComboBox *sysId = byteStringBox(s("Sys_ID_Box"), 8);
    modes->addWidget(label(s("Label43_564"), s("&Sys ID:"), sysId), m, 0);
    modes->addWidget(sysId, m, 1);
    modes->addWidget(formatButton(s("Sys_ID_Butt")), m, 2);
    ++m;
    // The 6-byte destination box gets its unit box inside the combo's line edit, with the combo
    // itself as focus target; it has no format button.
    QComboBox *dest = byteStringBox(s("Dest_Addr_Box"), 6);
    addUnitBox(dest->lineEdit(), dest, 592);
    modes->addWidget(label(s("Label43_592"), s("&Dest Addr:"), dest), m, 0);
    modes->addWidget(dest, m, 1);
    ++m;
    QComboBox *baud = list(s("Baud_Comb_Box"),
                           {s("110"), s("300"), s("1200"), s("2400"), s("4800"), s("9600"), s("14400"),
                            s("19200"), s("28800"), s("38400"), s("57600"), s("115200")});
    addListRow("Label43_576", "Ba&ud:", baud);
    // Under the list, an up-down tied to the box named Baud_Box (0 to 65535) takes the spare width
    // beside the Calc Baud button; this line has no label.
    auto *baudRow = new QHBoxLayout;
    baudRow->addWidget(upDown(s("Baud_UD"), s("Baud_Box"), 0, 65535), 1);
    auto *calc = new QPushButton(tr("Calc Baud"), mGuiFrame);
    calc->setObjectName(s("Button_CalcBaud"));
    baudRow->addWidget(calc);
    modes->addLayout(baudRow, m++, 1, 1, 2);
    modes->addWidget(check(s("Baud_Check"), s("Baud Double"), s("Double Baud Rate")), m++, 1, 1, 2);
    modes->setRowStretch(m, 1);
    columns->addLayout(modes);
    columns->addSpacing(12);

    // Feature bits.
    columns->addWidget(checkGrid({check(s("Broad_Check"), s("&Broadcast")),
                                  check(s("AutoDest_Check"), s("&Auto Dest")),
                                  check(s("API_Timeout_Check"), s("&API Timeout")),
                                  check(s("AT_Command_Check"), s("AT C&ommand")),
                                  check(s("Mixed_Mode_Check"), s("Mi&xed Mode")),
                                  check(s("Modem_Check"), s("&Modem Control")),
                                  check(s("RTS_Check"), s("&RTS")),
                                  check(s("RTS485_Check"), s("&485 RTS")),
                                  check(s("Polarity485_Check"), s("485 Polarity")),
                                  check(s("Super_Check"), s("&Turbo Mode")),
                                  check(s("Walk_Check"), s("Sleep Wal&k")),
                                  check(s("RdSw_Check"), s("Read S&witches")),
                                  check(s("InRnge_Check"), s("I&nRange Select")),
                                  check(s("ShtSrch_Check"), s("Short Search")),
                                  check(s("EndTp_Check"), s("End Type")),
                                  check(s("Watch_Check"), s("Watchdog")),
                                  check(s("RFBuf_Check"), s("RF Buffer")),
                                  check(s("RFPrior_Check"), s("RF Priority")),
                                  check(s("Nine_Bit_Check"), s("9 Bit Data")),
                                  check(s("Nine_Polar_Check"), s("9 Bit Polarity")),
                                  check(s("Ping_Mode_Check"), s("Ping Mode"))},
                                 2),
                       1);

    // The lookup goes by object name, so these strings must match names given above; Baud_Check is
    // in the modes column, and the other two are feature boxes.
    for (const char *lab : {"Ping_Mode_Check", "Nine_Polar_Check", "Baud_Check"})
        findChild<QWidget *>(s(lab))->hide(); // lab build only

    // What the module says about itself.
    auto *about = new QHBoxLayout;
    // The facts line: three labels with no buddy, spaced 24 pixels apart and held to the left by
    // the closing stretch.
    about->addWidget(label(s("MAC_Label"), s("&MAC Address:")));
    about->addSpacing(24);
    about->addWidget(label(s("Firmware_Label"), s("&Firmware Version:  ")));
    about->addSpacing(24);
    about->addWidget(label(s("Label_VQ_MAC_4"), s("D.O.B.:")));
    about->addStretch(1);
    outer->addLayout(about);
}

} // namespace veltrio
