/*
 * Builds the PC Settings page: a product list above two port group boxes, each with a Serial/USB
 * and a TCP/IP choice and a baud list. Each control gets an object name with the link index as
 * suffix where there are two, because other code finds controls by name rather than through
 * members. For example, RadioOperations locks Combo1 and Check2 by those names during a radio
 * operation. The constructor only creates the widgets; it selects no link kind and connects no
 * signals.
 */
#include "shell/ui/pcsettingspage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QRadioButton>

namespace veltrio {

PcSettingsPage::PcSettingsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PcSettingsPage"));
    auto *outer = new QVBoxLayout(this);
    auto *productRow = new QHBoxLayout;
    mProductList = new QComboBox(this);
    // RadioOperations looks up "Combo1" by this exact name, so renaming it would leave the product
    // list unlocked during operations.
    mProductList->setObjectName(QStringLiteral("Combo1"));
    auto *productLabel = new QLabel(tr("&Product:"), this);
    // The buddy makes the "&P" mnemonic move focus to the product list.
    productLabel->setBuddy(mProductList);
    productRow->addWidget(productLabel);
    productRow->addWidget(mProductList);
    productRow->addStretch(1);
    outer->addLayout(productRow);
    auto *layout = new QHBoxLayout;
    outer->addLayout(layout);
    // The stretch keeps the rows at the top when the page is taller than its contents.
    outer->addStretch(1);
    for (int i = 0; i < 2; ++i) {
        auto *box = new QGroupBox(i == 0 ? tr("Port 1") : tr("Port 2"), this);
        auto *form = new QFormLayout(box);
        // Only Port 2 has an enable checkbox; Port 1 has none.
        if (i == 1) {
            mCheck2 = new QCheckBox(tr("Enabled:"), box);
            mCheck2->setObjectName(QStringLiteral("Check2"));
            form->addRow(mCheck2);
        }
        // Each box has its own group, so the two choices exclude each other within one port only.
        // Neither button is checked at construction.
        auto *group = new QButtonGroup(box);
        mSerial[i] = new QRadioButton(tr("Serial/USB"), box);
        // The suffix is the link index, for example TCPSelect_1 for Port 2.
        mSerial[i]->setObjectName(QStringLiteral("USBCOMSelect_%1").arg(i));
        mTcp[i] = new QRadioButton(tr("TCP/IP"), box);
        mTcp[i]->setObjectName(QStringLiteral("TCPSelect_%1").arg(i));
        group->addButton(mSerial[i]);
        group->addButton(mTcp[i]);
        auto *kinds = new QHBoxLayout;
        kinds->addWidget(mSerial[i]);
        kinds->addWidget(mTcp[i]);
        form->addRow(kinds);
        mBaud[i] = new QComboBox(box);
        mBaud[i]->setObjectName(QStringLiteral("Settings_Baud_Box_%1").arg(i));
        // The list runs in ascending rates. The first item added, "110", becomes current, because
        // the constructor sets no selection.
        for (const char *b : {"110", "300", "1200", "2400", "4800", "9600", "14400", "19200",
                              "28800", "38400", "57600", "115200"})
            mBaud[i]->addItem(QString::fromLatin1(b));
        form->addRow(tr("Baud:"), mBaud[i]);
        layout->addWidget(box);
    }
    layout->addStretch(1);
}

} // namespace veltrio
