#pragma once

#include <QObject>

class QLineEdit;
class QWidget;

namespace veltrio {

/// The small unit box ("Hex", "Dec") that sits inside the right end of a
/// value box. It never keeps the focus: a click into it puts the caret into
/// \a focusTarget. The host's text stops short of it.
class UnitBox : public QObject
{
    Q_OBJECT
public:
    /// Creates the unit box named \a name inside \a host.
    static QLineEdit *create(QLineEdit *host, QWidget *focusTarget, const QString &name);

    /// Puts \a unit at the right end of its host again (after a resize or a
    /// change of the host's size).
    static void place(QLineEdit *unit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit UnitBox(QLineEdit *unit);
    QLineEdit *mUnit;
};

} // namespace veltrio
