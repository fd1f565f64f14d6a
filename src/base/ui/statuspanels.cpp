/*
 * Builds a row of sunken plain-text labels in a frame and reaches them by a number starting at 1.
 * A number outside 1 to count gives null from panel(). For such a number setPanelText() does
 * nothing and panelText() returns an empty string.
 */
#include "base/ui/statuspanels.h"

#include <QHBoxLayout>
#include <QLabel>

namespace veltrio {

StatusPanels::StatusPanels(const QString &name, int count, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(name);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    for (int i = 1; i <= count; ++i) {
        auto *label = new QLabel(this);
        label->setObjectName(QStringLiteral("%1_Panel%2").arg(name).arg(i));
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        label->setTextFormat(Qt::PlainText);
        // A single panel stretches over the whole bar; with several, each keeps its own width and
        // the stretch added after them takes the spare room.
        layout->addWidget(label, i == 1 && count == 1 ? 1 : 0);
        mPanels.append(label);
    }
    if (count > 1)
        layout->addStretch(1);
}

QLabel *StatusPanels::panel(int panel) const
{
    // QList::value() gives null for an index out of range, as panel(0) asks for index -1.
    return mPanels.value(panel - 1);
}

void StatusPanels::setPanelText(int panel, const QString &text)
{
    if (QLabel *l = this->panel(panel))
        l->setText(text);
}

QString StatusPanels::panelText(int panel) const
{
    const QLabel *l = this->panel(panel);
    return l ? l->text() : QString();
}

} // namespace veltrio
