#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace veltrio {

/// The PC Settings page: the ports and links of Port 1 and Port 2.
class PcSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit PcSettingsPage(QWidget *parent = nullptr);

    /// USBCOMSelect(i): link i is a serial or USB port.
    QRadioButton *serialSelect(int link) const { return mSerial[link]; }
    /// TCPSelect(i): link i is a TCP link to a gateway.
    QRadioButton *tcpSelect(int link) const { return mTcp[link]; }
    /// Check2: "Enabled:" of Port 2.
    QCheckBox *port2Enabled() const { return mCheck2; }
    QComboBox *baudBox(int link) const { return mBaud[link]; }
    /// Combo1: the product list.
    QComboBox *productList() const { return mProductList; }

private:
    QRadioButton *mSerial[2];
    QRadioButton *mTcp[2];
    QCheckBox *mCheck2;
    QComboBox *mBaud[2];
    QComboBox *mProductList;
};

} // namespace veltrio
