/*
 * Runs the registered start-up steps in order, recording which finished and which threw what; the
 * first std::exception ends the run. Also sets SIGXFSZ to be ignored and lists the step names.
 */
#include "app/startupsequence.h"

#include <QLoggingCategory>

#include <csignal>

Q_LOGGING_CATEGORY(lcStartup, "veltrio.app.startup", QtWarningMsg)

namespace veltrio {

bool StartupSequence::run()
{
    // Cleared so a second run reports only its own outcome.
    mDone.clear();
    mFailed.clear();
    mReason.clear();
    for (const Entry &e : std::as_const(mSteps)) {
        try {
            // The hook is inside the try, so a throw from it counts as this step failing.
            if (beforeStep)
                beforeStep(e.name);
            e.step();
        } catch (const std::exception &ex) {
            mFailed = e.name;
            mReason = QString::fromLocal8Bit(ex.what());
            qCWarning(lcStartup) << "start-up step" << e.name << "failed:" << mReason;
            return false;
        }
        mDone.append(e.name);
    }
    return true;
}

void ignoreFileSizeLimitSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

QStringList StartupSequence::stepNames() const
{
    QStringList names;
    for (const Entry &e : mSteps)
        names.append(e.name);
    return names;
}

} // namespace veltrio
