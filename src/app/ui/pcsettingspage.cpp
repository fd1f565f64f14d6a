/*
 * Builds the PC Settings page: the product list and, for each of the two links, a frame holding
 * both the serial fields and the TCP gateway fields, status labels and the Find, Open, Close and
 * Configure buttons. The widgets exist from the constructor, but they reach the links only after
 * setServices supplies Links, discovery, status view, gateway and messages; until then the store
 * and sync calls return early. Each combo change writes one field into Links::config(link) and
 * asks for a reopen, and the octet and port boxes mirror into the same config. Check2 enables or
 * disables Port 2's controls here and, by object name, on other pages.
 */
#include "app/ui/pcsettingspage.h"

#include "base/messages.h"
#include "base/sharedstate.h"
#include "base/ui/addressbox.h"
#include "base/ui/savedtext.h"
#include "gateway/gatewayservice.h"
#include "links/links.h"
#include "links/linktexts.h"
#include "links/portdiscovery.h"
#include "links/ui/linkstatusview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace veltrio {

namespace {

// Baud choices in combo order; the stored baud is the chosen text, and kDefaultBaudIndex points
// into this list.
const char *const kBauds[] = {"110", "300", "1200", "2400", "4800", "9600", "14400", "19200",
                              "28800", "38400", "57600", "115200", "460800"};
const char *const kParities[] = {"None", "Even", "Odd", "Mark", "Space"};
// One letter for each entry of kParities, in the same order, so parity index 2 ("Odd") stores "O".
const char kParityLetters[] = "NEOMS";
constexpr int kDefaultBaudIndex = 10; // 57600, as PortSettingsRecord starts

// For example, name("PortFrame", 1) gives "PortFrame_1": the suffix is the link index that other
// code uses to find a link's widget.
QString name(const char *base, int i)
{
    return QString::fromLatin1(base) + QLatin1Char('_') + QString::number(i);
}

// True only for a non-empty run of ASCII digits, so a sign such as "+" or "-" makes the port text
// fail even when it converts.
bool isDigits(const QString &text)
{
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return !text.isEmpty();
}

} // namespace

PcSettingsPage::PcSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PcSettingsPage"));
    // Keeps each port-number box's last accepted text. Leaving a box runs portNumberLeft with 0
    // for the first box and 1 for any other.
    mSavedPort = new SavedText(this);
    mSavedPort->left = [this](QLineEdit *box) { portNumberLeft(box == mPortNumber[0] ? 0 : 1); };
    auto *outer = new QVBoxLayout(this);
    auto *productRow = new QHBoxLayout;
    mProductList = new QComboBox(this);
    mProductList->setObjectName(QStringLiteral("Combo1"));
    auto *productLabel = new QLabel(tr("&Product:"), this);
    productLabel->setBuddy(mProductList);
    productRow->addWidget(productLabel);
    productRow->addWidget(mProductList);
    productRow->addStretch(1);
    outer->addLayout(productRow);
    auto *frames = new QHBoxLayout;
    outer->addLayout(frames);
    outer->addStretch(1);
    // Link 0 and then link 1; buildPort fills every per-link array at that index.
    for (int i = 0; i < 2; ++i) {
        auto *box = new QGroupBox(i == 0 ? tr("Port1 Settings") : tr("Port2 Settings"), this);
        box->setObjectName(name("PortFrame", i));
        buildPort(i, box);
        frames->addWidget(box);
    }
    frames->addStretch(1);

    // Port 2 starts switched off, as the settings default has it.
    setPort2Controls(false);
}

// Creates one link's controls at index i; only link 1 gets the Check2 box. Both the serial and the
// TCP widgets are built, and chooseTransport decides which set shows.
void PcSettingsPage::buildPort(int i, QGroupBox *box)
{
    auto *grid = new QGridLayout(box);
    int row = 0;
    if (i == 1) {
        mCheck2 = new QCheckBox(tr("Enabled:"), box);
        mCheck2->setObjectName(QStringLiteral("Check2"));
        grid->addWidget(mCheck2, row++, 0, 1, 2);
        connect(mCheck2, &QCheckBox::toggled, this, &PcSettingsPage::port2Switched);
    }

    // The group makes the two radios exclusive, so switching one on sends toggled(false) to the
    // other. The handlers act only on true, so each switch runs chooseTransport once.
    auto *group = new QButtonGroup(box);
    mSerial[i] = new QRadioButton(tr("USB / COM Port"), box);
    mSerial[i]->setObjectName(name("USBCOMSelect", i));
    mTcp[i] = new QRadioButton(tr("TCP/ IP Port"), box);
    mTcp[i]->setObjectName(name("TCPSelect", i));
    group->addButton(mSerial[i]);
    group->addButton(mTcp[i]);
    grid->addWidget(mSerial[i], row, 0);
    grid->addWidget(mTcp[i], row++, 1);
    connect(mSerial[i], &QRadioButton::toggled, this, [this, i](bool on) {
        if (on)
            chooseTransport(i, false);
    });
    connect(mTcp[i], &QRadioButton::toggled, this, [this, i](bool on) {
        if (on)
            chooseTransport(i, true);
    });

    const char *const captions[5] = {"&Port:", "&Baud Rate:", "&Data Bits:", "P&arity:", "&Stop Bits:"};
    for (int k = 0; k < 5; ++k) {
        mLabel[i][k] = new QLabel(tr(captions[k]), box);
        // The names run Label1_i to Label5_i; for example, k = 2 on link 1 gives "Label3_1".
        mLabel[i][k]->setObjectName(name(QStringLiteral("Label%1").arg(k + 1).toLatin1().constData(), i));
    }

    auto combo = [&](const char *objectName) {
        auto *c = new QComboBox(box);
        c->setObjectName(name(objectName, i));
        return c;
    };
    mPortBox[i] = combo("Settings_Port_Box");
    // Items are numbered from slot 1, and storeSerialField turns an index back into a COM number
    // as index + 1.
    for (int k = 1; k <= PortDiscovery::kSlots; ++k)
        mPortBox[i]->addItem(PortDiscovery::plainName(k));
    mBaud[i] = combo("Settings_Baud_Box");
    for (const char *b : kBauds)
        mBaud[i]->addItem(QString::fromLatin1(b));
    mBaud[i]->setCurrentIndex(kDefaultBaudIndex);
    mDataBits[i] = combo("Settings_Data_Bits_Box");
    mDataBits[i]->addItem(QStringLiteral("8"));
    mParity[i] = combo("Settings_Parity_Box");
    for (const char *p : kParities)
        mParity[i]->addItem(tr(p));
    mStop[i] = combo("Settings_Stop_Box");
    mStop[i]->addItem(QStringLiteral("1"));
    for (QComboBox *c : {mPortBox[i], mBaud[i], mDataBits[i], mParity[i], mStop[i]}) {
        // A change to any of the five combos stores just that field and may reopen the link.
        connect(c, &QComboBox::currentIndexChanged, this, [this, i, c] { storeSerialField(i, c); });
    }

    // The gateway address: four octet boxes over one frame that shows the dots.
    mAddressBox[i] = new AddressBox(i, box);
    mAddressBox[i]->setRefusedHandler([this] { tell(QString::fromLatin1(linktexts::kOctetRange)); });
    auto *digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box);
    for (int k = 0; k < 4; ++k) {
        QLineEdit *e = mAddressBox[i]->octet(k + 1);
        // The octets and port number start from a default-built LinkConfig, so the boxes show the
        // config's defaults.
        e->setText(LinkConfig().octets[k]);
        mOctet[i][k] = e;
        connect(e, &QLineEdit::textChanged, this, [this, i] { syncAddress(i); });
    }
    mPortNumber[i] = new QLineEdit(box);
    mPortNumber[i]->setObjectName(name("TCPIPPortnumber", i));
    mPortNumber[i]->setMaxLength(5);
    // The validator lets only digits in, and the maximum length caps the text at 99999; the 65535
    // limit is checked only when the box is left.
    mPortNumber[i]->setValidator(digits);
    mPortNumber[i]->setText(LinkConfig().tcpPort);
    mSavedPort->watch(mPortNumber[i]);
    connect(mPortNumber[i], &QLineEdit::textChanged, this, [this, i] {
        syncAddress(i);
        mSavedPort->rememberUnlessEditing(mPortNumber[i]); // set from code
    });

    mDropList[i] = combo("TCP_DropList");
    mDropList[i]->setEditable(true);
    // Text typed into the editable list is never added as an entry.
    mDropList[i]->setInsertPolicy(QComboBox::NoInsert);
    // Filling the list (the gateway search) is no choice; QComboBox selects
    // the first entry while rows go in, which must not fill the octets.
    connect(mDropList[i]->model(), &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, i] { mFillingList[i] = true; });
    connect(mDropList[i]->model(), &QAbstractItemModel::rowsInserted, this,
            [this, i] { mFillingList[i] = false; });
    // This also fires while rows are being inserted; gatewayChosen ignores it while mFillingList
    // is set.
    connect(mDropList[i], &QComboBox::currentIndexChanged, this,
            [this, i](int index) { gatewayChosen(i, index); });

    auto *addressRow = new QVBoxLayout;
    addressRow->addWidget(mPortBox[i]);
    addressRow->addWidget(mAddressBox[i]);
    addressRow->addWidget(mDropList[i]);
    grid->addWidget(mLabel[i][0], row, 0);
    grid->addLayout(addressRow, row++, 1);
    auto *baudRow = new QHBoxLayout;
    baudRow->addWidget(mBaud[i]);
    baudRow->addWidget(mPortNumber[i]);
    grid->addWidget(mLabel[i][1], row, 0);
    grid->addLayout(baudRow, row++, 1);
    for (auto [label, c] : {std::pair{mLabel[i][2], mDataBits[i]}, std::pair{mLabel[i][3], mParity[i]},
                            std::pair{mLabel[i][4], mStop[i]}}) {
        grid->addWidget(label, row, 0);
        grid->addWidget(c, row++, 1);
    }
    mLabel[i][0]->setBuddy(mPortBox[i]);
    mLabel[i][1]->setBuddy(mBaud[i]);
    mLabel[i][2]->setBuddy(mDataBits[i]);
    mLabel[i][3]->setBuddy(mParity[i]);
    mLabel[i][4]->setBuddy(mStop[i]);

    auto button = [&](const char *objectName, const QString &caption) {
        auto *b = new QPushButton(caption, box);
        b->setObjectName(name(objectName, i));
        return b;
    };
    mFindPort[i] = button("FindPort", tr("Find Ports"));
    mOpenPort[i] = button("OpenPort", tr("Open Port"));
    mClosePort[i] = button("ClosePort", tr("Close Port"));
    mConfigurePort[i] = button("ConfigurePort", tr("Configure"));
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {mFindPort[i], mOpenPort[i], mClosePort[i], mConfigurePort[i]})
        buttons->addWidget(b);
    grid->addLayout(buttons, row++, 0, 1, 2);
    connect(mFindPort[i], &QPushButton::clicked, this, [this, i] { findPorts(i); });
    // Open and Close do nothing until setServices has supplied the links.
    connect(mOpenPort[i], &QPushButton::clicked, this, [this, i] {
        if (mServices.links)
            mServices.links->openPortByHand(i);
    });
    connect(mClosePort[i], &QPushButton::clicked, this, [this, i] {
        if (mServices.links)
            mServices.links->closeLink(i);
    });
    // Without a gateway service, the button only tells the user the search is missing.
    connect(mConfigurePort[i], &QPushButton::clicked, this, [this, i] {
        if (mServices.gateway)
            mServices.gateway->configurePort(i);
        else
            tell(QString::fromLatin1(linktexts::kGatewaySearchMissing));
    });

    mLabel6[i] = new QLabel(tr("&Port Status:"), box);
    mLabel6[i]->setObjectName(name("Label6", i));
    mLabel7[i] = new QLabel(QStringLiteral("Closed"), box);
    mLabel7[i]->setObjectName(name("Label7", i));
    // Plain text, so a state string containing markup shows exactly as stored.
    mLabel7[i]->setTextFormat(Qt::PlainText);
    // A caption shows its access key underlined, not as "&", only with a
    // buddy; the state it names takes no focus, so the key moves none.
    mLabel6[i]->setBuddy(mLabel7[i]);
    grid->addWidget(mLabel6[i], row, 0);
    grid->addWidget(mLabel7[i], row++, 1);

    // Serial until a kind is chosen.
    for (QWidget *w : std::initializer_list<QWidget *>{mAddressBox[i], mPortNumber[i], mDropList[i],
                                                       mConfigurePort[i]})
        w->hide();
}

void PcSettingsPage::setServices(const Services &services)
{
    mServices = services;
    // The window is complete now: Port 2's controls on every page follow Check2.
    setPort2Controls(mCheck2->isChecked());
    if (!mServices.links)
        return;
    // Pushes every widget's current value into both links' configs, so the config matches the
    // page. storeSerialField also calls reopen, which only stores while the window is hidden.
    for (int i = 0; i < 2; ++i) {
        LinkConfig &c = mServices.links->config(i);
        c.tcp = mTcp[i]->isChecked();
        for (QComboBox *combo : {mPortBox[i], mBaud[i], mDataBits[i], mParity[i], mStop[i]})
            storeSerialField(i, combo);
        syncAddress(i);
    }
}

// Fills the caller's arrays by link and then by octet, so the gateway setup writes found addresses
// into these very boxes.
void PcSettingsPage::gatewayControls(QComboBox *lists[2], QLineEdit *octets[2][4]) const
{
    for (int i = 0; i < 2; ++i) {
        lists[i] = mDropList[i];
        for (int k = 0; k < 4; ++k)
            octets[i][k] = mOctet[i][k];
    }
}

void PcSettingsPage::tell(const QString &text)
{
    // Messages appear only once services are set; before that, text is dropped.
    if (mServices.messages)
        mServices.messages->tell(text);
}

// --- serial settings ---

void PcSettingsPage::storeSerialField(int link, QComboBox *combo)
{
    if (!mServices.links)
        return;
    // An index of -1 means the combo has no current item, so nothing is stored.
    const int index = combo->currentIndex();
    if (index < 0)
        return;
    PortSettingsRecord &s = mServices.links->config(link).serial;
    const QString text = combo->currentText();
    if (combo == mPortBox[link]) {
        // Slot 1 is index 0, so index 2 stores comPort 3.
        s.comPort = qint16(index + 1);
    } else if (combo == mBaud[link]) {
        s.baud = text.toInt();
    } else if (combo == mDataBits[link]) {
        s.dataBits = qint16(text.toInt());
    } else if (combo == mParity[link]) {
        // Keeps the read inside the five parity letters.
        if (index < 5)
            s.parity = QString(QLatin1Char(kParityLetters[index]));
    } else if (combo == mStop[link]) {
        s.stopBits = text.toFloat();
    }
    // Each stored field asks for a reopen, so an open link picks up the new setting.
    reopen(link);
}

void PcSettingsPage::reopen(int link)
{
    // While the window loads (not yet shown) the values are only stored;
    // start-up opens the links itself. A switched-off Port 2 stays closed.
    if (link == 1 && !mCheck2->isChecked())
        return;
    // The window is not visible during load, so the values are only stored and start-up opens the
    // link.
    if (mServices.links && window()->isVisible())
        mServices.links->requestReopen(link);
}

// --- link kind ---

void PcSettingsPage::chooseTransport(int link, bool tcp)
{
    // Switching kind closes the link first and records the new kind, so the next open uses it.
    if (mServices.links) {
        mServices.links->closeLink(link);
        mServices.links->config(link).tcp = tcp;
    }
    // The first two labels are reused: "Port" and "Baud Rate" for serial, "IP Address" and "Port"
    // for TCP. Their buddies move with them, so each access key focuses the visible box.
    mLabel[link][0]->setText(tcp ? tr("&IP Address:") : tr("&Port:"));
    mLabel[link][1]->setText(tcp ? tr("&Port:") : tr("&Baud Rate:"));
    mLabel[link][0]->setBuddy(tcp ? static_cast<QWidget *>(mOctet[link][0]) : mPortBox[link]);
    mLabel[link][1]->setBuddy(tcp ? static_cast<QWidget *>(mPortNumber[link]) : mBaud[link]);
    for (QWidget *w : std::initializer_list<QWidget *>{mPortBox[link], mBaud[link], mLabel[link][2],
                                                       mDataBits[link], mLabel[link][3], mParity[link],
                                                       mLabel[link][4], mStop[link]})
        w->setVisible(!tcp);
    for (QWidget *w : std::initializer_list<QWidget *>{mAddressBox[link], mPortNumber[link],
                                                       mDropList[link], mConfigurePort[link]})
        w->setVisible(tcp);
    if (mServices.statusView)
        mServices.statusView->setTransport(link, tcp);
}

// --- gateway address and port ---

void PcSettingsPage::syncAddress(int link)
{
    if (!mServices.links)
        return;
    // Copies all four octet texts and the port text as typed, with no range check, so one edit in
    // any box rewrites all five fields.
    LinkConfig &c = mServices.links->config(link);
    for (int k = 0; k < 4; ++k)
        c.octets[k] = mOctet[link][k]->text();
    c.tcpPort = mPortNumber[link]->text();
}

void PcSettingsPage::gatewayChosen(int link, int index)
{
    // Skips the case where nothing is selected, and the selections QComboBox makes while rows are
    // being filled in.
    if (index < 0 || mFillingList[link])
        return;
    const QString text = mDropList[link]->itemText(index);
    QString part;
    int dots = 0;
    for (QChar c : text) {
        if (c == QLatin1Char('.')) {
            if (dots < 3)
                mOctet[link][dots]->setText(part);
            ++dots;
            part.clear();
        } else {
            part += c;
        }
    }
    mOctet[link][3]->setText(part);
}

void PcSettingsPage::portNumberLeft(int link)
{
    QLineEdit *box = mPortNumber[link];
    const QString saved = mSavedPort->of(box);
    const QString text = box->text().trimmed();
    // An empty box quietly gets its last accepted value back.
    if (text.isEmpty()) {
        box->setText(saved);
        return;
    }
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // "70000" is out of range, so the saved text comes back with a message. "080" passes and is
    // rewritten as "80" before it becomes the new saved value.
    if (!ok || !isDigits(text) || value > 65535) {
        box->setText(saved);
        tell(QString::fromLatin1(linktexts::kPortNumberRange));
        return;
    }
    box->setText(QString::number(value));
    mSavedPort->remember(box);
}

// --- Port 2 on or off ---

void PcSettingsPage::port2Switched(bool enabled)
{
    QWidget *win = window();
    // Turning Port 2 off closes link 1, selects Port 1's option Option15_0, sets the active port
    // to 0 and unchecks Check3_1 before the controls are disabled. Turning it on only enables
    // them.
    if (!enabled) {
        if (mServices.links)
            mServices.links->closeLink(1);
        if (auto *port1 = win->findChild<QRadioButton *>(QStringLiteral("Option15_0")))
            port1->setChecked(true);
        if (mServices.state)
            mServices.state->activePort = 0;
        if (auto *send = win->findChild<QCheckBox *>(QStringLiteral("Check3_1")))
            send->setChecked(false);
    }
    setPort2Controls(enabled);
}

// Enables or disables link 1's widgets on this page. Check2 is not in the list, so Port 2 can
// always be switched back on.
void PcSettingsPage::setPort2Controls(bool enabled)
{
    QWidget *win = window();
    QList<QWidget *> controls;
    for (int k = 0; k < 5; ++k)
        controls.append(mLabel[1][k]);
    controls << mPortBox[1] << mBaud[1] << mDataBits[1] << mParity[1] << mStop[1] << mLabel6[1]
             << mLabel7[1] << mAddressBox[1] << mOctet[1][0] << mOctet[1][1] << mOctet[1][2]
             << mOctet[1][3] << mSerial[1] << mTcp[1] << mOpenPort[1] << mClosePort[1];
    for (QWidget *w : std::as_const(controls))
        w->setEnabled(enabled);
    // Port 2's controls on the other pages, where they exist.
    for (const char *other : {"Text1_1", "Text_Terminal_1", "Option15_1", "Option15_3", "Option15_7",
                              "Option15_9", "Label34_2", "Check3_1"}) {
        if (auto *w = win->findChild<QWidget *>(QString::fromLatin1(other)))
            w->setEnabled(enabled);
    }
    // Link 1's status panels follow the same switch.
    if (mServices.statusView)
        mServices.statusView->setPanelsEnabled(1, enabled);
}

// --- Find Ports ---

int PcSettingsPage::findComPorts()
{
    if (!mServices.discovery)
        return 0;
    const PortDiscovery::Scan scan = mServices.discovery->scan();
    // If nothing was listed, the user is told there are no COM ports, and the slot texts are then
    // updated from whatever entries came back.
    if (!scan.listed)
        tell(QString::fromLatin1(linktexts::kNoComPorts));
    // Said once: every later scan would fail the same way, and the save at
    // exit says it again.
    if (!scan.storeProblem.isEmpty() && !mStoreProblemTold) {
        mStoreProblemTold = true;
        tell(scan.storeProblem);
    }
    for (int i = 0; i < 2; ++i) {
        // Renames items only up to the shorter of the scan's entries and the combo's slots. Items
        // are never added or removed, so each index still maps to the same COM slot.
        for (int k = 0; k < scan.entries.size() && k < mPortBox[i]->count(); ++k)
            mPortBox[i]->setItemText(k, scan.entries.at(k));
    }
    return scan.count;
}

void PcSettingsPage::findPorts(int link)
{
    // A serial link scans the COM slots and reports their count. A TCP link runs the gateway
    // search instead, and needs a gateway service to do it.
    if (mSerial[link]->isChecked()) {
        const int count = findComPorts();
        tell(linktexts::foundSerialPorts(count));
        return;
    }
    if (!mServices.gateway) {
        tell(QString::fromLatin1(linktexts::kGatewaySearchMissing));
        return;
    }
    const int count = mServices.gateway->findGateways();
    tell(linktexts::foundGateways(count));
}

} // namespace veltrio
