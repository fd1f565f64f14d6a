#include "testpages/ui/pagesloader.h"

#include "testpages/ui/commandpage.h"
#include "testpages/ui/rangetestpage.h"

namespace veltrio {

void PagesLoader::loadCommandSetFile(const QString &path, bool showErrors)
{
    mCommand->loadCommandSetFile(path, showErrors);
}

void PagesLoader::loadPingFile(const QString &path, bool showErrors)
{
    mRangeTest->loadPingFile(path, showErrors);
}

} // namespace veltrio
