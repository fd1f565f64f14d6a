/*
 * Places a small read-only line edit inside the right end of a host line edit to show a unit
 * label. create styles and sizes it to fit "Hex", reserves a matching right text margin in the
 * host, and installs a filter object parented to the unit box. That filter calls place whenever
 * the host is resized or shown, so the box stays at the host's right edge.
 */
#include "params/ui/unitbox.h"

#include <QEvent>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace veltrio {

UnitBox::UnitBox(QLineEdit *unit) : QObject(unit), mUnit(unit) {}

QLineEdit *UnitBox::create(QLineEdit *host, QWidget *focusTarget, const QString &name)
{
    auto *unit = new QLineEdit(host);
    unit->setObjectName(name);
    unit->setReadOnly(true);
    unit->setFrame(false);
    unit->setAlignment(Qt::AlignCenter);
    unit->setFocusPolicy(Qt::ClickFocus);
    unit->setFocusProxy(focusTarget);
    unit->setCursor(Qt::IBeamCursor);
    QFont f = unit->font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    unit->setFont(f);
    QPalette p = unit->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Window));
    unit->setPalette(p);
    unit->setAutoFillBackground(true);
    // The box fits "Hex" plus 6 pixels; the host's right margin is 2 more, so its text stops
    // before the box.
    const int width = unit->fontMetrics().horizontalAdvance(QStringLiteral("Hex")) + 6;
    unit->setFixedWidth(width);
    unit->setFixedHeight(unit->fontMetrics().height() + 2);
    host->setTextMargins(0, 0, width + 2, 0);
    host->installEventFilter(new UnitBox(unit));
    place(unit);
    return unit;
}

void UnitBox::place(QLineEdit *unit)
{
    auto *host = qobject_cast<QWidget *>(unit->parentWidget());
    if (!host)
        return;
    const int frame = host->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, host);
    // Example: a host 120 wide, a box 30 wide and a frame of 2 give x = 87; qMax keeps it at 0 in
    // a host narrower than the box.
    const int x = host->width() - unit->width() - frame - 1;
    const int y = (host->height() - unit->height()) / 2;
    unit->move(qMax(0, x), qMax(0, y));
    unit->raise();
}

bool UnitBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mUnit->parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        place(mUnit);
    // The event is never consumed, so the host still handles its resize and show.
    return QObject::eventFilter(watched, event);
}

} // namespace veltrio
