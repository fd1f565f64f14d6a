/*
 * Drives the gateway setup behind the PC Settings page. One AddpClient serves both the search that
 * fills the ports' gateway lists and each save. A shared stop flag lets a window close end either
 * wait. configurePort needs a chosen list entry that indexes a search result, then opens one
 * reused NetworkParameters dialog for it. The dialog's Save calls save, which rereads the
 * settings, builds a request from the dialog and runs GatewaySave; on success the new address goes
 * into the search results, the port's list entry and its address boxes.
 */
#include "gateway/ui/gatewaysetup.h"

#include "base/messages.h"
#include "base/programsettings.h"
#include "gateway/gatewaysettings.h"
#include "gateway/gatewaytexts.h"
#include "gateway/ui/adapterview.h"
#include "gateway/ui/networkparameters.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

namespace veltrio {

GatewaySetup::GatewaySetup(const Parts &parts, const Options &options, QObject *parent)
    : QObject(parent), mParts(parts), mOptions(options), mSearch(&mClient, parts.messages)
{
    mClient.setStopFlag(&mStop);
    mClient.setReplyDeadlineMs(mOptions.replyDeadlineMs);
    mClient.setLocalAddress(mOptions.localAddress);
    mSearch.setTiming(mOptions.search);
    // Without an injected reader, the system's adapters are read afresh on each Configure.
    if (!mParts.readAdapters)
        mParts.readAdapters = [] { return PcAdapterReader().read(); };
    if (mParts.window)
        mParts.window->installEventFilter(this);
}

GatewaySetup::~GatewaySetup()
{
    if (mParts.window)
        mParts.window->removeEventFilter(this);
}

bool GatewaySetup::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the window ends a search or save that is waiting.
    if (watched == mParts.window && event->type() == QEvent::Close)
        mStop.turnOn();
    return QObject::eventFilter(watched, event);
}

void GatewaySetup::applySettings()
{
    QStringList bad;
    const GatewaySettings s = GatewaySettings::read(mParts.settings, &bad);
    mClient.setTarget(s.target);
    mPassword = s.password;
    mPasswordProblem = s.passwordProblem;
    // Unusable settings are reported once per GatewaySetup, not on every search or save.
    if (!bad.isEmpty() && !mSettingsWarned) {
        mSettingsWarned = true;
        mParts.messages->tell(badSettingsMessage(bad));
    }
}

int GatewaySetup::findGateways()
{
    if (mSearch.isSearching())
        return 0; // the search under way fills the lists
    // Both lists are cleared before the search, so a failed or empty search leaves them empty.
    for (QComboBox *list : mParts.lists)
        list->clear();
    applySettings();
    // Cleared here because a window close during an earlier wait left it on.
    mStop.turnOff();
    const int found = mSearch.find();
    if (found <= 0)
        return 0;
    QStringList addresses;
    for (const GatewayRecord &g : mSearch.list())
        addresses << addressText(g.ip);
    // Entries follow mSearch.list() in order, so an entry's index is its record's index;
    // configurePort and save rely on this.
    for (QComboBox *list : mParts.lists) {
        list->addItems(addresses);
        list->setCurrentIndex(-1); // no entry is chosen yet
    }
    return found;
}

QString GatewaySetup::addressOfBoxes(int link) const
{
    QStringList parts;
    for (QLineEdit *box : mParts.octets[link]) {
        bool ok = false;
        const int value = box->text().toInt(&ok);
        parts << (ok ? QString::number(value) : QString());
    }
    return parts.join(QLatin1Char('.'));
}

void GatewaySetup::configurePort(int link)
{
    // Only the low bit of link picks the port, so every link maps to list 0 or 1.
    QComboBox *list = mParts.lists[link & 1];
    // With no entry chosen, a fresh search runs and the entry matching the port's address boxes is
    // chosen, if there is one.
    if (list->currentIndex() < 0) {
        findGateways();
        const QString wanted = addressOfBoxes(link & 1);
        for (int i = 0; i < list->count(); ++i) {
            if (list->itemText(i) == wanted) {
                list->setCurrentIndex(i); // the page copies the entry into the address boxes
                break;
            }
        }
    }
    const int index = list->currentIndex();
    if (index < 0 || index >= mSearch.list().size()) {
        mParts.messages->tell(QString::fromLatin1(gatewaytexts::kAddressNotFound));
        return;
    }
    mNetConfigPort = link & 1;
    const QList<PcAdapterRecord> adapters = mParts.readAdapters();
    // An empty adapter list is reported, but the dialog still opens.
    if (adapters.isEmpty())
        mParts.messages->tell(QString::fromLatin1(gatewaytexts::kNoAdapters));
    // The dialog is made once and reused, with the window as its parent.
    if (!mDialog) {
        mDialog = new NetworkParameters(mParts.messages, mParts.window);
        mDialog->onSave = [this] { save(); };
    }
    mDialog->adapters()->setAdapters(adapters);
    mDialog->setRecord(mSearch.list().at(index));
    mDialog->show();
    mDialog->raise();
    mDialog->activateWindow();
    // setAdapters left nothing chosen, so this shows the first adapter's details; with no
    // adapters, choose ignores it.
    mDialog->adapters()->choose(0);
}

void GatewaySetup::save()
{
    // QPointer because the dialog may be destroyed while saver.run waits; each later use checks
    // it.
    QPointer<NetworkParameters> dialog = mDialog;
    // A Save pressed while a save runs is ignored.
    if (!dialog || dialog->isSaving())
        return;
    const auto values = dialog->rowValues();
    // rowValues has already told the user about the bad octet.
    if (!values)
        return;
    applySettings();
    if (!mPasswordProblem.isEmpty()) {
        mParts.messages->tell(mPasswordProblem); // never another password in its place
        return;
    }
    GatewaySaveRequest request;
    request.mac = dialog->record().mac;
    request.ip = (*values)[0];
    request.mask = (*values)[1];
    request.gateway = (*values)[2];
    request.dhcp = dialog->dhcpChosen();
    request.password = mPassword;
    // What the window gets after the save: taken now, so nothing done in
    // either window during the wait can change where it goes.
    const int port = mNetConfigPort;
    // The dialog's IP row, copied into the port's address boxes only on success.
    QString octets[4];
    for (int k = 0; k < 4; ++k)
        octets[k] = dialog->octetText(0, k + 1);

    GatewaySave saver(&mClient, mParts.messages, &mStop);
    saver.setTiming(mOptions.save);
    if (mOptions.clock)
        saver.setClock(mOptions.clock);
    if (mOptions.pause)
        saver.setPause(mOptions.pause);
    saver.progress = [dialog](int percent) {
        if (!dialog)
            return;
        dialog->progressBar()->setValue(percent);
        dialog->progressBar()->show();
    };
    // The dialog shows the addresses being written from now on, also after
    // a failed save; the gateway list changes only once the save succeeded.
    GatewayRecord typed = dialog->record();
    typed.ip = request.ip;
    typed.mask = request.mask;
    typed.gateway = request.gateway;
    dialog->keepRecord(typed);
    // A successful save puts the gateway's record everywhere before its
    // message shows, so a dialog activated meanwhile shows what the gateway
    // now has.
    saver.saved = [&](const GatewayRecord &current) {
        mSearch.update(current);
        const int index = mSearch.indexOf(request.mac);
        QComboBox *list = mParts.lists[port];
        // The entry is renamed only when the record's index lies within the list.
        if (index >= 0 && index < list->count())
            list->setItemText(index, addressText(request.ip));
        for (int k = 0; k < 4; ++k)
            mParts.octets[port][k]->setText(octets[k]);
        // The dialog takes the gateway's record only while it still shows the same gateway.
        if (dialog && dialog->record().mac == request.mac)
            dialog->keepRecord(current);
    };
    // Cleared before the wait, so only a close during this save stops it.
    mStop.turnOff();
    dialog->setSaving(true);
    GatewayRecord current;
    saver.run(request, &current);
    if (dialog) {
        dialog->progressBar()->hide();
        dialog->setSaving(false);
    }
}

} // namespace veltrio
