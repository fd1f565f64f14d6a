#pragma once

#include "testpages/testpagesservice.h"

namespace veltrio {

class CommandPage;
class RangeTestPage;

/// The test pages' file loads as the product layout asks for them: the
/// command set goes to the Command page, the ping file or script to the
/// Range Test page.
class PagesLoader : public TestPagesService
{
public:
    PagesLoader(CommandPage *command, RangeTestPage *rangeTest) : mCommand(command), mRangeTest(rangeTest) {}

    void loadCommandSetFile(const QString &path, bool showErrors) override;
    void loadPingFile(const QString &path, bool showErrors) override;

private:
    CommandPage *mCommand;
    RangeTestPage *mRangeTest;
};

} // namespace veltrio
