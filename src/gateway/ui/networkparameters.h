#pragma once

#include "gateway/gatewayrecord.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace veltrio {

class AdapterView;
class AddressBox;
class Messages;

/// The dialog `NetworkParameters` ("Configure Lanquay Settings"): the
/// network settings of one gateway, DHCP or a fixed address, subnet mask and
/// router, its MAC, Save Settings with the progress of the wait for the
/// restarted gateway, and the PC's own adapters. Modeless; it exists once.
///
/// The gateway it edits is the one it was opened for: its record is kept
/// here, so a search in the main window meanwhile changes nothing of it.
/// Each time the dialog becomes the active window the controls show that
/// record again (a save puts the addresses it writes into it first).
class NetworkParameters : public QDialog
{
    Q_OBJECT
public:
    explicit NetworkParameters(Messages *messages, QWidget *parent = nullptr);

    /// The gateway to edit; the controls show it at once.
    void setRecord(const GatewayRecord &record);
    const GatewayRecord &record() const { return mRecord; }
    /// Replaces the record without touching the controls.
    void keepRecord(const GatewayRecord &record) { mRecord = record; }

    /// Shows the record in the controls.
    void fill();

    /// The IP address, subnet mask and router from the three rows; nothing,
    /// with the range message and the focus in the box, when a box does not
    /// hold a number from 0 to 255.
    std::optional<std::array<quint32, 3>> rowValues();
    /// Option1(0): DHCP.
    bool dhcpChosen() const;
    /// The text of octet box \a k (1..4) of \a row (0..2) as it stands.
    QString octetText(int row, int k) const;

    /// While a save runs its button is off.
    void setSaving(bool saving);
    bool isSaving() const { return mSaving; }

    AdapterView *adapters() const { return mAdapters; }
    QProgressBar *progressBar() const { return mProgress; }
    QPushButton *saveButton() const { return mSave; }

    /// Runs when Save Settings is clicked.
    std::function<void()> onSave;

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyOptionRule();

    Messages *mMessages;
    GatewayRecord mRecord;
    bool mSaving = false;
    QRadioButton *mOption[2];
    QLabel *mRowLabel[3];
    AddressBox *mRow[3];
    QLineEdit *mMac;
    QPushButton *mSave;
    QProgressBar *mProgress;
    AdapterView *mAdapters;
};

} // namespace veltrio
