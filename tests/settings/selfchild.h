#pragma once

// A test that starts its own test binary again as a child process, in a role
// the child reads from its environment (unset in the test itself).
#include <QCoreApplication>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace veltrio::test {

/// The variable that names the child's role.
inline constexpr char kChildRole[] = "VELTRIO_TEST_CHILD_ROLE";

/// The role this process plays for the running test; empty in the test itself.
inline QString childRole()
{
    return qEnvironmentVariable(kChildRole);
}

/// Starts the running test again in a child process in \a role, with the
/// environment variables \a vars; \a wrapper (a command and its arguments)
/// runs it where given. Output and errors come together.
inline std::unique_ptr<QProcess> startChild(const QString &role, const QMap<QString, QString> &vars = {},
                                            const QStringList &wrapper = {})
{
    const testing::TestInfo *self = testing::UnitTest::GetInstance()->current_test_info();
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildRole), role);
    for (auto it = vars.cbegin(); it != vars.cend(); ++it)
        env.insert(it.key(), it.value());
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    const QStringList test{QCoreApplication::applicationFilePath(),
                           QStringLiteral("--gtest_filter=%1.%2")
                               .arg(QString::fromLatin1(self->test_suite_name()), QString::fromLatin1(self->name()))};
    const QStringList command = wrapper + test;
    child->start(command.first(), command.mid(1));
    return child;
}

/// Waits for \a child to end; its output.
inline QByteArray outputAtEnd(QProcess &child)
{
    EXPECT_TRUE(child.waitForFinished(240000));
    return child.readAll();
}

} // namespace veltrio::test
