#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <stdexcept>

namespace veltrio {

/// Thrown by a start-up step (or anything it calls) that cannot go on.
class StartupFailure : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The ordered start-up of the main window: named steps run one after the
/// other; the first one that fails ends the sequence, the remaining steps are
/// skipped and the caller shows the one start-up message.
class StartupSequence
{
public:
    using Step = std::function<void()>;

    void add(const QString &name, Step step) { mSteps.append({name, std::move(step)}); }

    /// Runs the steps in order. Returns true when every step ran; otherwise
    /// false, with failedStep() naming the step that failed.
    bool run();

    QString failedStep() const { return mFailed; }
    QString failureReason() const { return mReason; }
    QStringList completedSteps() const { return mDone; }
    QStringList stepNames() const;

    /// Called before each step with its name; a test hook.
    std::function<void(const QString &)> beforeStep;

private:
    struct Entry { QString name; Step step; };
    QList<Entry> mSteps;
    QStringList mDone;
    QString mFailed;
    QString mReason;
};

/// Lets a write past the file-size limit (ulimit -f) fail with "File too
/// large" where the system would end the program (SIGXFSZ): a save then
/// says why it failed and leaves the old file. Called first at start-up.
void ignoreFileSizeLimitSignal();

inline constexpr const char *kStartupErrorMessage =
    "An unknown error has occured.  Shut down program and retry.";

} // namespace veltrio
