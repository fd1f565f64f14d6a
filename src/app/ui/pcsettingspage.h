#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace veltrio {

class AddressBox;
class SavedText;
class GatewayService;
class Links;
class LinkStatusView;
class Messages;
class PortDiscovery;
class SharedState;

/// The PC Settings page: the product list and the two port frames ("Port1
/// Settings", "Port2 Settings") with the serial settings, the link kind, the
/// gateway address and port, and the port buttons.
///
/// Every control carries the name the rest of the program knows it by, with
/// the port index as suffix (Settings_Baud_Box_1, TCPIPAddressBox3_0, ...).
/// Its handlers run on programmatic changes too, so loading the settings into
/// the controls fills the link configuration; the serial combos re-open their
/// link only while the window is visible, once per burst of changes.
class PcSettingsPage : public QWidget
{
    Q_OBJECT
public:
    /// What the page works with; any member may be missing (tests, start-up).
    struct Services
    {
        Links *links = nullptr;
        PortDiscovery *discovery = nullptr;
        LinkStatusView *statusView = nullptr;
        Messages *messages = nullptr;
        GatewayService *gateway = nullptr;
        SharedState *state = nullptr;
    };

    explicit PcSettingsPage(QWidget *parent = nullptr);

    void setServices(const Services &services);

    /// Refreshes the port lists of both ports from the serial devices; shows
    /// a message only when the devices could not be listed, or (once a run)
    /// when new port bindings could not be saved. Returns how many entries
    /// name a device.
    int findComPorts();

    /// USBCOMSelect(i): link i is a serial or USB port.
    QRadioButton *serialSelect(int link) const { return mSerial[link]; }
    /// TCPSelect(i): link i is a TCP link to a gateway.
    QRadioButton *tcpSelect(int link) const { return mTcp[link]; }
    /// Check2: "Enabled:" of Port 2.
    QCheckBox *port2Enabled() const { return mCheck2; }
    QComboBox *portBox(int link) const { return mPortBox[link]; }
    QComboBox *baudBox(int link) const { return mBaud[link]; }
    QComboBox *gatewayList(int link) const { return mDropList[link]; }
    QLineEdit *octetBox(int link, int k) const { return mOctet[link][k - 1]; }
    QLineEdit *portNumberBox(int link) const { return mPortNumber[link]; }
    QLabel *stateLabel(int link) const { return mLabel7[link]; }
    /// Combo1: the product list.
    QComboBox *productList() const { return mProductList; }
    /// The gateway lists and address boxes of both ports, for the gateway setup.
    void gatewayControls(QComboBox *lists[2], QLineEdit *octets[2][4]) const;

private:
    void buildPort(int i, QGroupBox *box);
    void storeSerialField(int link, QComboBox *combo);
    void reopen(int link);
    void chooseTransport(int link, bool tcp);
    void gatewayChosen(int link, int index);
    void portNumberLeft(int link);
    void port2Switched(bool enabled);
    void setPort2Controls(bool enabled);
    void findPorts(int link);
    void syncAddress(int link);
    void tell(const QString &text);

    Services mServices;
    bool mStoreProblemTold = false; ///< new port bindings could not be saved, and the user was told

    QComboBox *mProductList;
    QCheckBox *mCheck2 = nullptr;
    QRadioButton *mSerial[2];
    QRadioButton *mTcp[2];
    QLabel *mLabel[2][5];              // Label1..Label5
    QComboBox *mPortBox[2];
    QComboBox *mBaud[2];
    QComboBox *mDataBits[2];
    QComboBox *mParity[2];
    QComboBox *mStop[2];
    AddressBox *mAddressBox[2];        // TCPIPAddressBox
    QLineEdit *mOctet[2][4];           // TCPIPAddressBox1..4
    QLineEdit *mPortNumber[2];         // TCPIPPortnumber
    QComboBox *mDropList[2];           // TCP_DropList
    QLabel *mLabel6[2];
    QLabel *mLabel7[2];
    QPushButton *mFindPort[2];
    QPushButton *mOpenPort[2];
    QPushButton *mClosePort[2];
    QPushButton *mConfigurePort[2];

    SavedText *mSavedPort = nullptr;   // SavedText of the port number boxes
    bool mFillingList[2] = {false, false};
};

} // namespace veltrio
