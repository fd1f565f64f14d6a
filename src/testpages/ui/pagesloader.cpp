/*
 * Passes the product layout's file loads on to the Command and Range Test pages, logging whether
 * the command set loaded.
 */
#include "testpages/ui/pagesloader.h"

#include "testpages/ui/commandpage.h"
#include "testpages/ui/rangetestpage.h"

#include <QLoggingCategory>

namespace veltrio {

Q_LOGGING_CATEGORY(lcPages, "veltrio.testpages", QtWarningMsg)

void PagesLoader::loadCommandSetFile(const QString &path, bool showErrors)
{
    // Logged at info level, which the category hides by default because its threshold is warnings.
    if (mCommand->loadCommandSetFile(path, showErrors))
        qCInfo(lcPages).noquote() << "command set loaded from" << path;
    else
        qCInfo(lcPages).noquote() << "command set not loaded from" << path;
}

void PagesLoader::loadPingFile(const QString &path, bool showErrors)
{
    mRangeTest->loadPingFile(path, showErrors);
}

} // namespace veltrio
