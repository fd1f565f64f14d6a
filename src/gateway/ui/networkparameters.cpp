/*
 * Builds the non-modal dialog that edits one gateway's network settings. It holds a DHCP or manual
 * choice, three address rows of four octet boxes, the read-only MAC, Save, a progress bar and the
 * PC adapter view. fill writes the held GatewayRecord into the controls, both on setRecord and
 * each time the window becomes active. rowValues turns the rows back into numbers for a save, and
 * setSaving disables Save while one runs.
 */
#include "gateway/ui/networkparameters.h"

#include "base/messages.h"
#include "base/ui/addressbox.h"
#include "gateway/gatewaytexts.h"
#include "gateway/ui/adapterview.h"
#include "links/linktexts.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace veltrio {

namespace {

QString indexed(const char *name, int i)
{
    // Example: indexed("Option1", 0) gives "Option1_0".
    return QString::fromLatin1(name) + QLatin1Char('_') + QString::number(i);
}

} // namespace

NetworkParameters::NetworkParameters(Messages *messages, QWidget *parent)
    : QDialog(parent), mMessages(messages)
{
    setObjectName(QStringLiteral("NetworkParameters"));
    setWindowTitle(QString::fromLatin1(gatewaytexts::kDialogTitle));
    setModal(false);
    auto *layout = new QVBoxLayout(this);

    auto *group = new QButtonGroup(this);
    const char *const options[2] = {"Obtain Network Settings Automatically (DHCP)",
                                    "Manually Configure Network Settings"};
    for (int i = 0; i < 2; ++i) {
        mOption[i] = new QRadioButton(tr(options[i]), this);
        mOption[i]->setObjectName(indexed("Option1", i));
        group->addButton(mOption[i]);
        layout->addWidget(mOption[i]);
        // Both buttons' toggled signals reach applyOptionRule, which reads only button 0, so
        // either order ends in the same state.
        connect(mOption[i], &QRadioButton::toggled, this, &NetworkParameters::applyOptionRule);
    }

    auto *rows = new QGridLayout;
    const char *const captions[3] = {"IP Address:", "Subnet Mask:", "Gateway Address:"};
    for (int r = 0; r < 3; ++r) {
        mRowLabel[r] = new QLabel(tr(captions[r]), this);
        mRowLabel[r]->setObjectName(indexed("Label1", r));
        mRow[r] = new AddressBox(r, this);
        // Octets refused inside a row get the same range message that rowValues uses.
        mRow[r]->setRefusedHandler([this] { mMessages->tell(QString::fromLatin1(linktexts::kOctetRange)); });
        mRowLabel[r]->setBuddy(mRow[r]->octet(1));
        rows->addWidget(mRowLabel[r], r, 0);
        rows->addWidget(mRow[r], r, 1);
    }
    for (int r = 0; r < 2; ++r)
        mRow[r]->setNext(mRow[r + 1]);
    auto *macLabel = new QLabel(tr("Ethernet MAC ID:"), this);
    macLabel->setObjectName(indexed("Label4", 1));
    mMac = new QLineEdit(this);
    mMac->setObjectName(QStringLiteral("txtMACaddress"));
    mMac->setReadOnly(true);
    rows->addWidget(macLabel, 3, 0);
    rows->addWidget(mMac, 3, 1);
    layout->addLayout(rows);

    mSave = new QPushButton(tr("Save Settings"), this);
    mSave->setObjectName(QStringLiteral("cmdUpdateSettings"));
    // Not auto-default, so Enter in an octet box doesn't press Save.
    mSave->setAutoDefault(false);
    layout->addWidget(mSave);
    connect(mSave, &QPushButton::clicked, this, [this] {
        if (onSave)
            onSave();
    });
    mProgress = new QProgressBar(this);
    mProgress->setObjectName(QStringLiteral("ProgressBar1"));
    mProgress->setRange(0, 100);
    mProgress->hide();
    layout->addWidget(mProgress);

    auto *pcLabel = new QLabel(tr("PC Network Interface Properties:"), this);
    pcLabel->setObjectName(indexed("Label4", 0));
    layout->addWidget(pcLabel);
    mAdapters = new AdapterView(this);
    layout->addWidget(mAdapters, 1);
    // Neither option is checked yet, so the rows start enabled.
    applyOptionRule();
}

void NetworkParameters::setRecord(const GatewayRecord &record)
{
    mRecord = record;
    fill();
}

void NetworkParameters::fill()
{
    mMac->setText(macText(mRecord.mac));
    // A record with DHCP checks the first option, otherwise the manual one. Checking a button that
    // is already checked emits no toggled, which is why the rule is applied directly.
    mOption[mRecord.dhcp ? 0 : 1]->setChecked(true);
    applyOptionRule(); // also when the choice was already made
    const quint32 values[3] = {mRecord.ip, mRecord.mask, mRecord.gateway};
    for (int r = 0; r < 3; ++r) {
        // octetOf counts from 0 while the boxes are numbered 1 to 4.
        for (int k = 1; k <= 4; ++k)
            mRow[r]->octet(k)->setText(QString::number(octetOf(values[r], k - 1)));
    }
}

void NetworkParameters::applyOptionRule()
{
    // Anything but DHCP counts as manual, so the rows can be edited only when DHCP is not chosen.
    const bool manual = !mOption[0]->isChecked();
    for (int r = 0; r < 3; ++r) {
        mRowLabel[r]->setEnabled(manual);
        mRow[r]->setEnabled(manual);
    }
}

bool NetworkParameters::dhcpChosen() const
{
    return mOption[0]->isChecked();
}

QString NetworkParameters::octetText(int row, int k) const
{
    return mRow[row]->octet(k)->text();
}

std::optional<std::array<quint32, 3>> NetworkParameters::rowValues()
{
    // Every octet must parse as an integer from 0 to 255. The first bad box, scanning row by row,
    // gets the message and the focus, and the whole read fails. Example: an empty box fails toInt.
    std::array<quint32, 3> values{};
    for (int r = 0; r < 3; ++r) {
        int o[4];
        for (int k = 1; k <= 4; ++k) {
            QLineEdit *box = mRow[r]->octet(k);
            bool ok = false;
            o[k - 1] = box->text().toInt(&ok);
            if (!ok || o[k - 1] < 0 || o[k - 1] > 255) {
                mMessages->tell(QString::fromLatin1(linktexts::kOctetRange));
                box->setFocus();
                return std::nullopt;
            }
        }
        values[r] = addressFromOctets(o[0], o[1], o[2], o[3]);
    }
    return values;
}

void NetworkParameters::setSaving(bool saving)
{
    mSaving = saving;
    // Save stays disabled for the whole save; GatewaySetup::save also checks isSaving.
    mSave->setEnabled(!saving);
}

void NetworkParameters::changeEvent(QEvent *event)
{
    // Each activation refills the controls from the held record, replacing anything typed and not
    // yet saved.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        fill();
    QDialog::changeEvent(event);
}

} // namespace veltrio
