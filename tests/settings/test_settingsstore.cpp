// Values read from the settings file exactly as a person wrote them.
#include "base/settingsstore.h"
#include "support/testutil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrio;
using State = SettingsStore::Written::State;

namespace {

const QString kSection = QStringLiteral("Gateway");
const QString kKey = QStringLiteral("DevicePassword");

/// A settings file holding \a lines (CR LF after each), as an editor saves it.
QString handWritten(const QTemporaryDir &dir, const QByteArray &lines)
{
    const QString path = test::settingsFileIn(dir);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(lines);
    return path;
}

} // namespace

TEST(SettingsStore, ValuesAreReadExactlyAsWrittenOrRefused)
{
    struct Case
    {
        QByteArray line;
        State state;
        QString value;
    };
    const Case cases[] = {
        {"DevicePassword=qtnr", State::Exact, QStringLiteral("qtnr")},
        {"DevicePassword=ab,cd", State::Exact, QStringLiteral("ab,cd")},
        {"DevicePassword=a;b", State::Exact, QStringLiteral("a;b")},
        {"devicepassword=a=b", State::Exact, QStringLiteral("a=b")},
        {"DevicePassword=a\\\\b\\\"c", State::Exact, QStringLiteral("a\\b\"c")},
        {"DevicePassword=@@abc", State::Exact, QStringLiteral("@abc")},
        {"DevicePassword=\"@@a b\"", State::Exact, QStringLiteral("@a b")},
        {"DevicePassword=@abc", State::Unreadable, {}},
        {"DevicePassword=C:\\temp", State::Unreadable, {}},
        {"DevicePassword=a\tb", State::Unreadable, {}},
        {"DevicePassword=", State::Exact, QString()},
        {"DevicePassword=\xc3\xa9t\xc3\xa9", State::Exact, QStringLiteral("\u00e9t\u00e9")},
        {"DevicePassword=\"  sp, ;ace  \"", State::Exact, QStringLiteral("  sp, ;ace  ")},
        {"DevicePassword = \"say \\\"hi\\\" \\\\o/\" ", State::Exact, QStringLiteral("say \"hi\" \\o/")},
        {"DevicePassword= ab", State::Unreadable, {}},
        {"DevicePassword=ab ", State::Unreadable, {}},
        {"DevicePassword = qtnr", State::Unreadable, {}},
        {"DevicePassword=a\"b", State::Unreadable, {}},
        {"DevicePassword=ab\\", State::Unreadable, {}},
        {"DevicePassword=\"ab", State::Unreadable, {}},
        {"DevicePassword=\"a\\tb\"", State::Unreadable, {}},
        {"DevicePassword=\"ab\"c", State::Unreadable, {}},
        {"DevicePassword=ab\r\nDevicePassword=cd", State::Unreadable, {}},
    };
    for (const Case &c : cases) {
        QTemporaryDir dir;
        SettingsStore store(handWritten(dir, "[Settings]\r\nSaveExit=1\r\n[Gateway]\r\n" + c.line + "\r\nX=1\r\n"));
        const SettingsStore::Written w = store.readAsWritten(kSection, kKey);
        EXPECT_EQ(w.state, c.state) << c.line.toStdString();
        if (c.state == State::Exact)
            EXPECT_EQ(w.value, c.value) << c.line.toStdString();
        else
            EXPECT_FALSE(w.reason.isEmpty()) << c.line.toStdString();
    }

    QTemporaryDir dir;
    SettingsStore absent(handWritten(dir, "[Gateway]\r\nX=1\r\n"));
    EXPECT_EQ(absent.readAsWritten(kSection, kKey).state, State::Absent);
}

TEST(SettingsStore, AValueReadAsWrittenSurvivesTheNextSaveOfTheFile)
{
    struct Case
    {
        QByteArray line;
        QString value;
    };
    const Case cases[] = {
        {"DevicePassword=ab,cd;ef", QStringLiteral("ab,cd;ef")},
        {"DevicePassword=a\\\\b\\\"c", QStringLiteral("a\\b\"c")},
        {"DevicePassword=@@at", QStringLiteral("@at")},
        {"DevicePassword=\" x=\\\"y\\\" \"", QStringLiteral(" x=\"y\" ")},
    };
    for (const Case &c : cases) {
        const QByteArray &line = c.line;
        QTemporaryDir dir;
        const QString path = handWritten(dir, "[Gateway]\r\n" + line + "\r\n");
        QString first;
        {
            SettingsStore store(path);
            first = store.readAsWritten(kSection, kKey).value;
            EXPECT_EQ(first, c.value) << line.toStdString();
            store.write(QStringLiteral("Settings"), QStringLiteral("SaveExit"), QStringLiteral("1"));
            ASSERT_TRUE(store.sync());
        }
        SettingsStore again(path);
        const SettingsStore::Written w = again.readAsWritten(kSection, kKey);
        EXPECT_EQ(w.state, State::Exact) << line.toStdString();
        EXPECT_EQ(w.value, first) << line.toStdString();
        EXPECT_EQ(again.read(kSection, kKey), first) << line.toStdString();
    }
}

TEST(SettingsStore, AValueWrittenByTheProgramIsTakenAsWritten)
{
    QTemporaryDir dir;
    SettingsStore store(test::settingsFileIn(dir));
    store.write(kSection, kKey, QStringLiteral(" a,b;c "));
    const SettingsStore::Written w = store.readAsWritten(kSection, kKey);
    EXPECT_EQ(w.state, State::Exact);
    EXPECT_EQ(w.value, QStringLiteral(" a,b;c "));
}
