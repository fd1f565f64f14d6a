#include "params/ui/configurepage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace veltrio {

ConfigurePage::ConfigurePage(Family family, QWidget *parent)
    : QWidget(parent), mFamily(family)
{
    static const char *kNames[] = {"ConfigurePageA", "ConfigurePageB", "ConfigurePageC"};
    const int f = int(family);
    setObjectName(QString::fromLatin1(kNames[f]));
    auto *layout = new QVBoxLayout(this);
    auto *views = new QHBoxLayout;
    auto *group = new QButtonGroup(this);
    auto *gui = new QRadioButton(tr("GUI View"), this);
    gui->setObjectName(QStringLiteral("Option16_%1").arg(f * 2));
    auto *editor = new QRadioButton(tr("EEPROM Editor View"), this);
    editor->setObjectName(QStringLiteral("Option16_%1").arg(f * 2 + 1));
    group->addButton(gui);
    group->addButton(editor);
    views->addWidget(gui);
    views->addWidget(editor);
    if (family == Family::B) {
        auto *remote = new QCheckBox(tr("Remote Rd/Wr"), this);
        remote->setObjectName(QStringLiteral("Check4"));
        views->addWidget(remote);
    }
    views->addStretch(1);
    layout->addLayout(views);
    layout->addStretch(1);
}

} // namespace veltrio
