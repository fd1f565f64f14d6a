#pragma once

// Tests whose outcome hangs on the order in which the event loop takes late
// timers and waiting descriptors run under both of Qt's event dispatchers on
// this system: glib's (Qt's default where it has it) in the test's own
// process, and Qt's own (QT_NO_GLIB=1) in a child process that runs the
// same test again.
#include <QAbstractEventDispatcher>
#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

namespace veltrio::test {

inline const char *const kQtDispatcherChild = "VELTRIO_QT_DISPATCHER_CHILD";

/// True in the child process that runUnderQtsOwnDispatcher() started.
inline bool isQtDispatcherChild()
{
    return qEnvironmentVariableIsSet(kQtDispatcherChild);
}

/// The class name of the event dispatcher of this thread.
inline const char *dispatcherName()
{
    return QAbstractEventDispatcher::instance()->metaObject()->className();
}

/// Runs the current test again in a child process under Qt's own event
/// dispatcher and prints its output; the test fails when the child's test
/// failed or did not run under that dispatcher.
inline void runUnderQtsOwnDispatcher()
{
    const testing::TestInfo *self = testing::UnitTest::GetInstance()->current_test_info();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_NO_GLIB"), QStringLiteral("1"));
    env.insert(QString::fromLatin1(kQtDispatcherChild), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1.%2")
                     .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()))});
    ASSERT_TRUE(child.waitForFinished(240000));
    const QByteArray output = child.readAll();
    std::printf("%s", output.constData());
    EXPECT_TRUE(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0) << output.constData();
    EXPECT_TRUE(output.contains("Unix")) << output.constData();
}

} // namespace veltrio::test
