// The Configure page of the QM7310, QM7380, QM6410, QM8150 and QM8110
// (page B). The product layout shows the controls of the selected product.
#include "params/paramtable.h"
#include "params/ui/configurepage.h"
#include "params/ui/unitbox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace veltrio {

namespace {
// Latin-1 to QString helper, local to this file.
QString s(const char *text)
{
    return QString::fromLatin1(text);
}

// The nine random backoff choices, from 1 to 256 packet times, shared by the two backoff lists
// below.
const char *const kBackoffItems[] = {"1 packet time",     "1-2 packet times",  "1-4 packet times",
                                     "1-8 packet times",  "1-16 packet times", "1-32 packet times",
                                     "1-64 packet times", "1-128 packet times", "1-256 packet times"};
// Builds the items into a new list on each call.
QStringList backoffItems()
{
    QStringList out;
    for (const char *t : kBackoffItems)
        out << s(t);
    return out;
}
} // namespace

// Fills page B: the top bar, a remote-access strip inserted into the page's own layout, and the
// GUI frame that holds controls of several products for the product layout to show or hide.
void ConfigurePage::buildB()
{
    // Memory area of Read Radio and Write Radio (lab build only).
    auto *areas = new QWidget(this);
    auto *areaRow = new QHBoxLayout(areas);
    areaRow->setContentsMargins(6, 2, 6, 2);
    auto *areaGroup = new QButtonGroup(areas);
    const char *const areaNames[] = {"EE", "Static1", "Static2", "Extra"};
    for (int i = 0; i < 4; ++i) {
        QRadioButton *o = option(s("Option17_%1").arg(i), s(areaNames[i]));
        // Moved into the strip so it lays out in the strip's row.
        o->setParent(areas);
        areaGroup->addButton(o);
        areaRow->addWidget(o);
        o->hide();
        if (i == 0)
            o->setChecked(true);
    }
    // Area buttons on the left, then a stretch, then the hidden Prgm Version button and the
    // operation buttons of page 1 on the right.
    mTopBar->addWidget(areas);
    mTopBar->addStretch(1);
    auto *version = button(s("Prgm_Version_1"), tr("Prgm Version"));
    version->hide();
    mTopBar->addWidget(version);
    addOperationButtons(1);

    // Remote reads and writes through the air.
    auto *remote = new QFrame(this);
    remote->setObjectName(s("RemoteConfigFrame"));
    remote->setFrameShape(QFrame::StyledPanel);
    auto *remoteRow = new QHBoxLayout(remote);
    remoteRow->setContentsMargins(6, 2, 6, 2);
    auto *remoteCheck = new QCheckBox(tr("Remote Rd/Wr"), remote);
    remoteCheck->setObjectName(s("Check4"));
    remoteRow->addWidget(remoteCheck);
    QComboBox *address = byteStringBox(s("Combo3"), 6);
    address->setParent(remote);
    // Default address text: six byte pairs for the 6-byte box.
    address->setEditText(s("00 A8 3C 0F 0F 0F"));
    // Adds 8 pixels of space and a label named Label14_i, whose buddy receives its mnemonic focus.
    auto remoteLabel = [&](int i, const char *text, QWidget *buddy) {
        auto *l = new QLabel(s(text), remote);
        l->setObjectName(s("Label14_%1").arg(i));
        l->setBuddy(buddy);
        remoteRow->addSpacing(8);
        remoteRow->addWidget(l);
    };
    remoteLabel(0, "Address:", address);
    remoteRow->addWidget(address);
    // A four-character box named Text7_i, as wide as 8888 plus 44 pixels for its unit box, which
    // is named Label_GenerateData_unit and shows the given unit text.
    auto numberBox = [&](int i, const char *text, int unit, const char *unitText) {
        auto *box = new QLineEdit(s(text), remote);
        box->setObjectName(s("Text7_%1").arg(i));
        box->setMaxLength(4);
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(s("8888")) + 44);
        UnitBox::create(box, box, s("Label_GenerateData_%1").arg(unit))->setText(s(unitText));
        return box;
    };
    // Delay is Text7_1 with 16 ms and attempts is Text7_0 with 3 dec, so the suffix numbers do not
    // follow screen order.
    QLineEdit *delay = numberBox(1, "16", 4, "ms");
    QLineEdit *attempts = numberBox(0, "3", 5, "dec");
    remoteLabel(1, "Delay:", delay);
    remoteRow->addWidget(delay);
    remoteLabel(2, "Attempts:", attempts);
    remoteRow->addWidget(attempts);
    remoteRow->addStretch(1);
    // The cast assumes the page's own layout is a QVBoxLayout; the strip becomes its item 1.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, remote);

    auto *outer = new QVBoxLayout(mGuiFrame);
    outer->setContentsMargins(0, 4, 0, 0);
    auto *columns = new QHBoxLayout;
    outer->addLayout(columns, 1);

    // Radio rows. Frequency Offset (46h) is the anchor the layout moves
    // Maximum Transmit Power (63h) and System ID (76h) against; the three
    // extra QM7380 rows follow.
    const int radioRows[] = {0x40, 0x5A, 0x36, 0x46, 0x63, 0x76};
    // Interface rows. Stop Bit Delay (3Fh) is the anchor of Range Refresh (3Dh).
    const int interfaceRows[] = {0x5C, 0x5D, 0x58, 0x5B, 0x4C, 0x4D, 0x3F, 0x3D};
    // Captions of products 1 and 2 by control index; insert replaces, so where both name an index,
    // product 2's caption wins.
    QHash<int, const char *> captions;
    for (int product : {1, 2}) {
        for (const RowSpec &entry : productRows(product))
            captions.insert(entry.controlIndex(), entry.caption);
    }
    // Each radio row's index is kPageBaseB plus its EEPROM address, e.g. the anchor row at 46h has
    // index kPageBaseB + 0x46.
    QGridLayout *radio = newRowGrid();
    int line = 0;
    for (int a : radioRows)
        addRow(radio, line++, kPageBaseB + a);
    for (int index : {kQM7380StaleCountRow, kQM7380SenseAdjustRow, kQM7380SessionRefreshRow})
        addRow(radio, line++, index);
    radio->setRowStretch(line, 1);
    QGridLayout *iface = newRowGrid();
    line = 0;
    for (int a : interfaceRows)
        addRow(iface, line++, kPageBaseB + a);
    iface->setRowStretch(line, 1);
    // Labels every generic row made so far, and a row with no caption in either product gets an
    // empty label. This must run before the destination and DES key unit boxes below are added,
    // since their rows have no label.
    for (auto it = mRows.cbegin(); it != mRows.cend(); ++it)
        it->label->setText(s(captions.value(it.key(), "")));
    columns->addLayout(radio);
    columns->addSpacing(12);
    columns->addLayout(iface);
    columns->addSpacing(12);

    // Modes, addresses and the interface baud rate.
    auto *modes = new QGridLayout;
    modes->setVerticalSpacing(4);
    int m = 0;
    // The modes column here has two columns, label and field, with no format buttons.
    QComboBox *function = list(s("Box_VQ_Function"), {s("Server"), s("Client")});
    modes->addWidget(label(s("Label43_4"), s("Mod&e:"), function), m, 0);
    modes->addWidget(function, m++, 1);
    QComboBox *rfMode = list(s("VQRFMode_Box"), {s("Stream"), s("Acknowledge")});
    modes->addWidget(label(s("Label43_3"), s("&RF Mode:"), rfMode), m, 0);
    modes->addWidget(rfMode, m++, 1);
    // The QM6410 and QM7380 backoff lists share one place.
    QComboBox *backoff6410 = list(s("RandBack6410_Combo"), backoffItems());
    QComboBox *backoff7380 = list(s("Combo2"), backoffItems());
    // Both labels go in the same cell and both lists in the next, so only one pair is meant to be
    // visible at a time.
    modes->addWidget(label(s("RandBack6410_Label"), s("&Random BackOff:"), backoff6410), m, 0);
    modes->addWidget(label(s("Label43_10"), s("&Random BackOff:"), backoff7380), m, 0);
    modes->addWidget(backoff6410, m, 1);
    modes->addWidget(backoff7380, m++, 1);
    // Interface baud: list 0 for the QM6410, list 2 for the others, in one place.
    QComboBox *baud6410 = list(s("VQ_Baud_Comb_Box_0"),
                               {s("110"), s("300"), s("1200"), s("2400"), s("4800"), s("9600"), s("14400"),
                                s("19200"), s("28800"), s("38400"), s("57600"), s("115200")});
    QComboBox *baudOthers = list(s("VQ_Baud_Comb_Box_2"),
                                 {s("1200"), s("2400"), s("4800"), s("9600"), s("14400"), s("19200"),
                                  s("28800"), s("38400"), s("57600"), s("115200")});
    // One label, whose buddy is the QM6410 list, serves both baud lists: 12 rates from 110 for the
    // QM6410, and 10 from 1200 for the others.
    modes->addWidget(label(s("Label33"), s("Ba&ud:"), baud6410), m, 0);
    modes->addWidget(baud6410, m, 1);
    modes->addWidget(baudOthers, m++, 1);
    auto *baudRow = new QHBoxLayout;
    // The up-down is tied to VQ_BaudBox0 and runs from 1 to 65535.
    baudRow->addWidget(upDown(s("VQ_Baud_UD_0"), s("VQ_BaudBox0"), 1, 65535), 1);
    auto *calc = new QPushButton(tr("Calc Baud"), mGuiFrame);
    calc->setObjectName(s("Command5_0"));
    baudRow->addWidget(calc);
    // The Calc Baud line sits in column 1 under the lists, without a label.
    modes->addLayout(baudRow, m++, 1);
    QComboBox *dest = byteStringBox(s("QM6410_Dest_Addr_Box"), 6);
    // The 6-byte destination box and the 7-byte DES key box carry only a unit box, at indexes
    // kPageBaseB + 0x70 and kPageBaseB + 0xD0.
    addUnitBox(dest->lineEdit(), dest, kPageBaseB + 0x70);
    modes->addWidget(label(s("Label18"), s("&Dest Addr:"), dest), m, 0);
    modes->addWidget(dest, m++, 1);
    QComboBox *key = byteStringBox(s("DESKey_Box"), 7);
    addUnitBox(key->lineEdit(), key, kPageBaseB + 0xD0);
    modes->addWidget(label(s("DESKey_Label"), s("&DES Key:"), key), m, 0);
    modes->addWidget(key, m++, 1);
    modes->setRowStretch(m, 1);
    columns->addLayout(modes);
    columns->addSpacing(12);

    // Feature bits: first those every product shows, then the others.
    columns->addWidget(checkGrid({check(s("Peer2Peer_Check"), s("&Unicast Only"), s("Unicast Only Mode")),
                                  check(s("AutoDest7310_Check"), s("Auto &Dest")),
                                  check(s("VQBroadcast_Check"), s("Broad&cast")),
                                  check(s("SyncChannel_Check"), s("&Sync Channel"), s("Sync-to-Channel Mode")),
                                  check(s("Check_AutoChannel"), s("&Auto Channel"), s("Auto Channel")),
                                  check(s("FullDuplex_Check"), s("Full Duple&x"), s("Full Duplex Mode")),
                                  check(s("RTSEnabled_Check"), s("&RTS Enabled"), s("RTS Enabled")),
                                  check(s("AutoConfig_Check"), s("Auto Confi&g"), s("Auto Configure")),
                                  check(s("VQFEC_Check"), s("&Parity"), s("Parity Mode")),
                                  check(s("PacketFrame_Check"), s("&Prtcl Status"), s("Protocol Status")),
                                  check(s("DES_Check"), s("D&ES"), s("Data Encryption")),
                                  check(s("ModemMode_Check"), s("&Modem"), s("Modem Handshaking")),
                                  check(s("RS485Enable_Check"), s("&485 DE/RE"), s("485 Driver Enable")),
                                  check(s("ReceiveAPI_Check"), s("&Recv API"), s("Receive API")),
                                  check(s("OneBeacon_Check"), s("&One Beacon"), s("One Beacon")),
                                  check(s("SendDataComplete_Check"), s("Send Data Complete")),
                                  check(s("ReceiveProbe_Check"), s("Receive Probe")),
                                  check(s("HopNohop_Check"), s("Hop/NoHop")),
                                  check(s("TempComp_Check"), s("Temp Comp")),
                                  check(s("TempHardware_Check"), s("Temp Hdware"))},
                                 2),
                       1);

    // The facts line of page B, added under the columns.
    auto *about = new QHBoxLayout;
    about->addWidget(label(s("Label_VQ_MAC_0"), s("&MAC Address:")));
    about->addSpacing(24);
    about->addWidget(label(s("Label_VQ_Firmware"), s("&Firmware Version:  ")));
    about->addSpacing(24);
    about->addWidget(label(s("Label_VQ_MAC_3"), s("D.O.B.:")));
    about->addStretch(1);
    outer->addLayout(about);

    // The last three feature boxes are hidden by object name once the grid exists, so these names
    // must match those above.
    for (const char *lab : {"HopNohop_Check", "TempComp_Check", "TempHardware_Check"})
        findChild<QWidget *>(s(lab))->hide();
}

} // namespace veltrio
