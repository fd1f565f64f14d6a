#include "testpages/ui/commandpage.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace veltrio {

CommandPage::CommandPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("CommandPage"));
    auto *layout = new QVBoxLayout(this);
    mCheck1 = new QCheckBox(tr("AT Enter/Exit Command Mode"), this);
    mCheck1->setObjectName(QStringLiteral("Check1"));
    mCheck5 = new QCheckBox(tr("Perform Reset After Completion"), this);
    mCheck5->setObjectName(QStringLiteral("Check5"));
    layout->addWidget(mCheck1);
    layout->addWidget(mCheck5);
    layout->addStretch(1);
}

void CommandPage::loadCommandSetFile(const QString &path, bool showErrors)
{
    // The command-set files come with the Command page's sending.
    Q_UNUSED(path);
    Q_UNUSED(showErrors);
}

} // namespace veltrio
