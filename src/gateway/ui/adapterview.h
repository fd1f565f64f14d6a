#pragma once

#include "gateway/pcadapters.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QTextEdit;

namespace veltrio {

/// The PC's adapters in the gateway dialog: the list `Combo1`, one entry per
/// adapter, and `Text1` with the address details of the chosen one.
class AdapterView : public QWidget
{
    Q_OBJECT
public:
    explicit AdapterView(QWidget *parent = nullptr);

    /// Refills the list, one entry per adapter showing its description.
    void setAdapters(const QList<PcAdapterRecord> &adapters);
    /// Chooses entry \a index: its details show and the details box takes the focus.
    void choose(int index);

    QComboBox *list() const { return mList; }
    QTextEdit *details() const { return mDetails; }

private:
    void showDetails(int index);

    QList<PcAdapterRecord> mAdapters;
    QComboBox *mList;
    QTextEdit *mDetails;
};

} // namespace veltrio
