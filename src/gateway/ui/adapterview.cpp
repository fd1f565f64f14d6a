/*
 * Shows the PC's adapters as a combo box with a read-only details box below it. setAdapters fills
 * the list with nothing chosen, and choosing an entry, by the user or through choose, writes that
 * adapter's detail lines into the box.
 */
#include "gateway/ui/adapterview.h"

#include <QComboBox>
#include <QTextEdit>
#include <QVBoxLayout>

namespace veltrio {

AdapterView::AdapterView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mList = new QComboBox(this);
    mList->setObjectName(QStringLiteral("Combo1"));
    mDetails = new QTextEdit(this);
    mDetails->setObjectName(QStringLiteral("Text1"));
    mDetails->setReadOnly(true);
    mDetails->setAcceptRichText(false);
    layout->addWidget(mList);
    layout->addWidget(mDetails, 1);
    connect(mList, &QComboBox::currentIndexChanged, this, &AdapterView::showDetails);
}

void AdapterView::setAdapters(const QList<PcAdapterRecord> &adapters)
{
    // The blocker holds currentIndexChanged back while the list is refilled, so clearing and
    // adding items never shows details on its own.
    const QSignalBlocker quiet(mList); // filling is no choice
    mAdapters = adapters;
    mList->clear();
    for (const PcAdapterRecord &a : adapters)
        mList->addItem(a.description);
    // After a refill nothing is chosen, so a later choose(0) changes the index and the details
    // show.
    mList->setCurrentIndex(-1);
    mDetails->clear();
}

void AdapterView::choose(int index)
{
    if (index < 0 || index >= mList->count())
        return;
    if (mList->currentIndex() == index)
        showDetails(index); // the same entry again: its details show all the same
    else
        mList->setCurrentIndex(index);
}

void AdapterView::showDetails(int index)
{
    // The index -1 sent when nothing is chosen is ignored here.
    if (index < 0 || index >= mAdapters.size())
        return;
    mDetails->setPlainText(pcadapters::details(mAdapters.at(index)).join(QLatin1Char('\n')));
    mDetails->setFocus();
}

} // namespace veltrio
