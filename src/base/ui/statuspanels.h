#pragma once

#include <QFrame>
#include <QList>

class QLabel;

namespace veltrio {

/// A status bar of fixed panels, numbered from 1. Each panel is a label
/// named "<bar name>_Panel<n>".
class StatusPanels : public QFrame
{
    Q_OBJECT
public:
    StatusPanels(const QString &name, int count, QWidget *parent = nullptr);

    void setPanelText(int panel, const QString &text);
    QString panelText(int panel) const;
    QLabel *panel(int panel) const;

private:
    QList<QLabel *> mPanels;
};

} // namespace veltrio
