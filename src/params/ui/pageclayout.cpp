// The Configure page of the QM6490 and QM5910 (page C).
#include "params/paramtable.h"
#include "params/ui/configurepage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace veltrio {

namespace {
// Latin-1 to QString helper, local to this file.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

// Fills page C with one column of generic rows, a modes column, feature boxes and the facts line.
void ConfigurePage::buildC()
{
    // A stretch, then the hidden Prgm Version button and page 2's operation buttons, aligned to
    // the right.
    mTopBar->addStretch(1);
    auto *version = button(s("Prgm_Version_0"), tr("Prgm Version"));
    version->hide();
    mTopBar->addWidget(version);
    addOperationButtons(2);

    auto *outer = new QVBoxLayout(mGuiFrame);
    outer->setContentsMargins(0, 4, 0, 0);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    QGridLayout *rows = newRowGrid();
    // Captions come from product 7, keyed by control index, which is kPageBaseC plus the EEPROM
    // address.
    QHash<int, const char *> captions;
    for (const RowSpec &entry : productRows(7))
        captions.insert(entry.controlIndex(), entry.caption);
    int line = 0;
    for (int a : {0x40, 0x5A, 0x59, 0x53, 0x4C, 0x46, 0x47}) {
        GenericRowWidgets r = addRow(rows, line++, kPageBaseC + a);
        r.label->setText(s(captions.value(kPageBaseC + a, "")));
        // Rows 4Ch, 46h and 47h are built but start hidden, including each control that widgets()
        // returns.
        if (a == 0x4C || a == 0x46 || a == 0x47) {
            for (QWidget *w : r.widgets())
                w->hide();
        }
    }
    rows->setRowStretch(line, 1);
    columns->addLayout(rows);
    columns->addSpacing(12);

    // Fixed lines: mode on 0, baud list on 1, the up-down with Calc Baud on 2, and a stretch on 3
    // to pack them at the top.
    auto *modes = new QGridLayout;
    modes->setVerticalSpacing(4);
    QComboBox *function = list(s("Box_VQ_Function2"), {s("Server"), s("Client")});
    modes->addWidget(label(s("Label43_0"), s("&Mode:"), function), 0, 0);
    modes->addWidget(function, 0, 1);
    // Seven rates, 9600 to 115200.
    QComboBox *baud = list(s("VQ_Baud_Comb_Box_1"), {s("9600"), s("14400"), s("19200"), s("28800"),
                                                     s("38400"), s("57600"), s("115200")});
    modes->addWidget(label(s("Label10"), s("&Baud:"), baud), 1, 0);
    modes->addWidget(baud, 1, 1);
    auto *baudRow = new QHBoxLayout;
    // The up-down is tied to VQ_BaudBox1 and runs from 1 to 65535.
    baudRow->addWidget(upDown(s("VQ_Baud_UD_1"), s("VQ_BaudBox1"), 1, 65535), 1);
    auto *calc = new QPushButton(tr("Calc Baud"), mGuiFrame);
    calc->setObjectName(s("Command5_1"));
    baudRow->addWidget(calc);
    modes->addLayout(baudRow, 2, 1);
    modes->setRowStretch(3, 1);
    columns->addLayout(modes);
    columns->addSpacing(12);

    // Ten feature boxes; indexes 5 to 9, Close Switch to Temp Hdware, are hidden once the grid is
    // built.
    QList<QCheckBox *> checks = {check(s("SyncChannel2_Check"), s("&Sync Channel")),
                                 check(s("XonXoff_Check"), s("&Xon/Xoff")),
                                 check(s("REEnable_Check"), s("R&E Enable")),
                                 check(s("PacketFrame2_Check"), s("&Pkt Frame")),
                                 check(s("BeaconAlways_Check"), s("Beacon &Always")),
                                 check(s("CloseSwitch_Check"), s("Close Switch")),
                                 check(s("Quorvel_Check"), s("Quorvel")),
                                 check(s("HopNohop2_Check"), s("Hop/NoHop")),
                                 check(s("TempComp2_Check"), s("Temp Comp")),
                                 check(s("TempHardware2_Check"), s("Temp Hdware"))};
    columns->addWidget(checkGrid(checks, 2), 1);
    for (int i = 5; i < checks.size(); ++i)
        checks[i]->hide(); // lab build only

    // The facts line under the columns, as on pages A and B.
    auto *about = new QHBoxLayout;
    about->addWidget(label(s("Label_VQ_MAC_1"), s("&MAC Address:")));
    about->addSpacing(24);
    about->addWidget(label(s("Label_VQ_Firmware2"), s("&Firmware Version:  ")));
    about->addSpacing(24);
    about->addWidget(label(s("Label_VQ_MAC_2"), s("D.O.B.:")));
    about->addStretch(1);
    outer->addLayout(about);
}

} // namespace veltrio
