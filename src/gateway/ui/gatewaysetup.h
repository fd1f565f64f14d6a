#pragma once

#include "base/flag.h"
#include "gateway/addpclient.h"
#include "gateway/gatewaysave.h"
#include "gateway/gatewaysearch.h"
#include "gateway/gatewayservice.h"
#include "gateway/pcadapters.h"

#include <QObject>

#include <functional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace veltrio {

class Messages;
class NetworkParameters;
class SettingsStore;

/// The gateway network setup behind the PC Settings page: "Find Ports" on a
/// TCP port fills both ports' gateway lists (TCP_DropList) from a search,
/// "Configure" opens the dialog for the port's gateway, and a successful
/// save there writes the new address into that port's list entry and
/// address boxes.
class GatewaySetup : public QObject, public GatewayService
{
    Q_OBJECT
public:
    /// The window and the PC Settings page's controls it works on.
    struct Parts
    {
        Messages *messages = nullptr;
        SettingsStore *settings = nullptr; ///< section "Gateway" (GatewaySettings)
        QWidget *window = nullptr;         ///< the dialog's owner; its close stops a save
        QComboBox *lists[2] = {};          ///< TCP_DropList of each port
        QLineEdit *octets[2][4] = {};      ///< TCPIPAddressBox1..4 of each port
        /// The PC's adapters; default: what the system says.
        std::function<QList<PcAdapterRecord>()> readAdapters;
    };
    /// Timings and clock; tests shorten or drive them.
    struct Options
    {
        GatewaySearch::Timing search;
        GatewaySave::Timing save;
        int replyDeadlineMs = AddpClient::kDefaultReplyDeadlineMs;
        QHostAddress localAddress{QHostAddress::AnyIPv4}; ///< what the socket binds
        GatewaySave::Clock clock; ///< default: a monotonic clock
        GatewaySave::Pause pause; ///< default: a wait that lets events run
    };

    GatewaySetup(const Parts &parts, const Options &options, QObject *parent = nullptr);
    explicit GatewaySetup(const Parts &parts, QObject *parent = nullptr) : GatewaySetup(parts, Options(), parent) {}
    ~GatewaySetup() override;

    int findGateways() override;
    void configurePort(int link) override;
    bool isOpen() const override { return mClient.isOpen(); }
    void close() override { mClient.close(); }

    /// The dialog, once a "Configure" has made it.
    NetworkParameters *dialog() const { return mDialog; }
    /// The port the dialog was last opened for (NetConfigPort).
    int netConfigPort() const { return mNetConfigPort; }
    const GatewaySearch &search() const { return mSearch; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySettings();
    void save();
    QString addressOfBoxes(int link) const;

    Parts mParts;
    Options mOptions;
    Flag mStop;
    AddpClient mClient;
    GatewaySearch mSearch;
    QByteArray mPassword;
    QString mPasswordProblem;
    NetworkParameters *mDialog = nullptr;
    int mNetConfigPort = 0;
    bool mSettingsWarned = false;
};

} // namespace veltrio
