#pragma once

#include <QString>

namespace veltrio {

/// What the product layout asks of the test pages: the product's default
/// command set for the Command page and the current ping or script file for
/// the Range Test page. Both load silently when \a showErrors is false.
class TestPagesService
{
public:
    virtual ~TestPagesService() = default;

    /// Loads a command-set file into the Command page. An empty path means
    /// the file last chosen in the file dialog.
    virtual void loadCommandSetFile(const QString &path, bool showErrors) = 0;

    /// Loads a ping file (or, for a name ending in "RTC", a script) into the
    /// Range Test page. An empty path means the file last chosen in the file
    /// dialog.
    virtual void loadPingFile(const QString &path, bool showErrors) = 0;
};

} // namespace veltrio
