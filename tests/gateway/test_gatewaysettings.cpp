// The gateway password as the settings file has it: a password that can't be
// used is refused with advice that fits the way it is written, and the
// message names what can't be seen but never shows the password.
#include "base/inidocument.h"
#include "base/settingsstore.h"
#include "gateway/gatewaysettings.h"
#include "gateway/gatewaytexts.h"
#include "support/testutil.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iterator>

using namespace veltrio;
using Fix = WrittenValue::Fix;

namespace {

/// What the gateway settings make of a settings file holding \a bytes.
GatewaySettings readFrom(const QByteArray &bytes, QString *file)
{
    QTemporaryDir dir;
    *file = test::settingsFileIn(dir);
    QFile f(*file);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    SettingsStore store(*file);
    return GatewaySettings::read(&store, nullptr);
}

/// The message that refuses the password for \a reason with \a fix.
QString refusal(const QString &file, const char *reason, Fix fix)
{
    return gatewaytexts::passwordUnusable(QStringLiteral("DevicePassword"), QStringLiteral("Gateway"), file,
                                          QString::fromUtf8(reason), fix);
}

} // namespace

// Every case refuses the password with the reason and advice given; none of
// the messages shows the password ("Zq" and "jX" are in each).
TEST(GatewaySettings, ARefusedPasswordIsToldWhatToChangeAndWhereButNeverShown)
{
    struct Case
    {
        const char *what;
        QByteArray lines; ///< from line 3 of the file
        const char *reason;
        Fix fix;
    };
    const Case cases[] = {
        // An open double quote that nothing closes: the same however the file ends.
        {"an open quote at the end", "DevicePassword=\"ZqjX", "its closing double quote is missing (line 3)",
         Fix::CloseQuote},
        {"an open quote, CR LF", "DevicePassword=\"ZqjX\r\n", "its closing double quote is missing (line 3)",
         Fix::CloseQuote},
        {"an open quote, LF", "DevicePassword=\"ZqjX\n", "its closing double quote is missing (line 3)",
         Fix::CloseQuote},
        {"an open quote, lines after it", "DevicePassword=\"ZqjX\r\nNote=1\r\n\r\n[Z]\r\n",
         "its closing double quote is missing (line 3)", Fix::CloseQuote},
        {"a bare quote, CR LF", "DevicePassword=Zq\"jX\r\n",
         "it holds a double quote that is not written as \\\" (line 3)", Fix::Escape},
        {"a bare quote at the end", "DevicePassword=Zq\"jX", "it holds a double quote that is not written as \\\" (line 3)",
         Fix::Escape},
        // A quote that a later line closes, or another line's: the line is to blame.
        {"a quote closed on a later line", "DevicePassword=\"ZqjX\r\nNote=1\"\r\n",
         "a double quote on line 3 is closed only on a later line", Fix::None},
        {"another line's open quote", "DevicePassword=ZqjX\r\nNote=\"1\r\n", "a double quote on line 4 is never closed",
         Fix::None},
        // Characters that are not Latin-1, named with their places.
        {"U+FEFF inside", "DevicePassword=Zq\xEF\xBB\xBFjX\r\n",
         "its 3rd character, U+FEFF (a byte order mark, which cannot be seen), is not Latin-1 (line 3, the 18th "
         "character of the line)",
         Fix::Remove},
        {"U+FEFF at the end, quoted", "DevicePassword=\"ZqjX\xEF\xBB\xBF\"\r\n",
         "its 5th character, U+FEFF (a byte order mark, which cannot be seen), is not Latin-1 (line 3, the 21st "
         "character of the line)",
         Fix::Remove},
        {"after an escape", "DevicePassword=\"Zq\\\"\xE2\x82\xAC" "jX\"\r\n",
         "its 4th character, U+20AC, is not Latin-1 (line 3, the 21st character of the line)", Fix::Remove},
        {"a zero width space", "DevicePassword=ZqjX\xE2\x80\x8B\r\n",
         "its 5th character, U+200B (which cannot be seen), is not Latin-1 (line 3, the 20th character of the line)",
         Fix::Remove},
        {"beyond U+FFFF", "DevicePassword=Zq\xF0\x9F\x98\x80jX\r\n",
         "its 3rd character, U+1F600, is not Latin-1 (line 3, the 18th character of the line)", Fix::Remove},
        {"two", "DevicePassword=\xE2\x82\xAC" "Zq\xC5\x81jX\r\n",
         "its 1st character, U+20AC, and its 4th, U+0141, are not Latin-1 (line 3, the 16th and 19th characters of "
         "the line)",
         Fix::RemoveEach},
        {"five", "DevicePassword=Zq\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC" "jX\r\n",
         "its 3rd character, U+20AC, its 4th, U+20AC, its 5th, U+20AC, and 2 more are not Latin-1 (line 3, the "
         "18th, 19th and 20th characters of the line)",
         Fix::RemoveEach},
        // The key or its section holding a character that can't be seen.
        {"U+FEFF before the key", "\xEF\xBB\xBF" "DevicePassword=ZqjX\r\n",
         "line 3 has it as \"DevicePassword\" with U+FEFF (a byte order mark, which cannot be seen) in front of it, "
         "in section \"[Gateway]\"; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF before a key in another case", "\xEF\xBB\xBF" "devicepassword=ZqjX\r\n",
         "line 3 has it as \"devicepassword\" with U+FEFF (a byte order mark, which cannot be seen) in front of it, "
         "in section \"[Gateway]\"; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF in the section's name", "[\xEF\xBB\xBFGateway]\r\nDevicePassword=ZqjX\r\n",
         "line 4 has it as \"DevicePassword\" in section \"[Gateway]\" with U+FEFF (a byte order mark, which cannot "
         "be seen) after its 1st character; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        // Wherever U+FEFF stands in them, and several of them.
        {"U+FEFF inside the section's name", "[Gate\xEF\xBB\xBFway]\r\nDevicePassword=ZqjX\r\n",
         "line 4 has it as \"DevicePassword\" in section \"[Gateway]\" with U+FEFF (a byte order mark, which cannot "
         "be seen) after its 5th character; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF at the end of the section's name", "[Gateway\xEF\xBB\xBF]\r\nDevicePassword=ZqjX\r\n",
         "line 4 has it as \"DevicePassword\" in section \"[Gateway]\" with U+FEFF (a byte order mark, which cannot "
         "be seen) after its 8th character; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF three times in the section's name",
         "[\xEF\xBB\xBFGate\xEF\xBB\xBF\xEF\xBB\xBFway]\r\nDevicePassword=ZqjX\r\n",
         "line 4 has it as \"DevicePassword\" in section \"[Gateway]\" with U+FEFF (a byte order mark, which cannot "
         "be seen) after its 1st character and U+FEFF (a byte order mark, which cannot be seen) twice after its 5th "
         "character; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF before the [ of a header after another section",
         "[Other]\r\nNote=1\r\n\xEF\xBB\xBF[Gateway]\r\nDevicePassword=ZqjX\r\n",
         "line 6 has it as \"DevicePassword\" in section \"[Gateway]\" with U+FEFF (a byte order mark, which cannot "
         "be seen) in front of it; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF twice before the [ of the section's header again",
         "\xEF\xBB\xBF\xEF\xBB\xBF[Gateway]\r\nDevicePassword=ZqjX\r\n",
         "line 4 has it as \"DevicePassword\" in section \"[Gateway]\" with U+FEFF (a byte order mark, which cannot "
         "be seen) twice in front of it; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF inside the key", "Device\xEF\xBB\xBFPassword=ZqjX\r\n",
         "line 3 has it as \"DevicePassword\" with U+FEFF (a byte order mark, which cannot be seen) after its 6th "
         "character, in section \"[Gateway]\"; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF at the end of the key", "DevicePassword\xEF\xBB\xBF=ZqjX\r\n",
         "line 3 has it as \"DevicePassword\" with U+FEFF (a byte order mark, which cannot be seen) after its 14th "
         "character, in section \"[Gateway]\"; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF in the key and in front of its section's header",
         "[Z]\r\n\xEF\xBB\xBF[Gateway]\r\ndevice\xEF\xBB\xBFpassword=ZqjX\r\n",
         "line 5 has it as \"devicepassword\" with U+FEFF (a byte order mark, which cannot be seen) after its 6th "
         "character, in section \"[Gateway]\" with U+FEFF (a byte order mark, which cannot be seen) in front of it; "
         "write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"beside the password as it should be",
         "DevicePassword=ZqjX\r\n[Gate\xEF\xBB\xBFway]\r\nDevicePassword=ZqjX\r\n",
         "it is written more than once, on lines 3 and 5; line 5 has it as \"DevicePassword\" in section "
         "\"[Gateway]\" with U+FEFF (a byte order mark, which cannot be seen) after its 5th character",
         Fix::None},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString file;
        const GatewaySettings s = readFrom("; bench\r\n[Gateway]\r\n" + c.lines, &file);
        EXPECT_TRUE(s.password.isEmpty());
        EXPECT_EQ(s.passwordProblem.toStdString(), refusal(file, c.reason, c.fix).toStdString());
        const QString said = QString(s.passwordProblem).remove(file); // (a folder's random name may hold them)
        EXPECT_FALSE(said.contains(QStringLiteral("Zq")) || said.contains(QStringLiteral("jX"))) << said.toStdString();
    }
}

// A header or key that would be [Gateway] DevicePassword but for U+FEFF
// characters, one or several at any place in it (before the "[" too), is
// refused with a message that names them, and the password is not used.
// The same characters in a name that is another one without them leave the
// password as it was: the default, or the one of the right line.
TEST(GatewaySettings, UPlusFeffAnywhereInTheHeaderOrKeyIsNamedAndNothingElseIsRefused)
{
    const QByteArray mark = "\xEF\xBB\xBF";
    const QByteArray header = "[Gateway]";
    const QByteArray key = "DevicePassword";
    // In front of the password's lines: the header on line 1 of a file with
    // its own byte order mark, or after another section.
    const QByteArray befores[] = {mark, "; bench\r\n[Settings]\r\nX=1\r\n"};
    for (const QByteArray &before : befores) {
        for (int times = 1; times <= 3; ++times) {
            const QByteArray marks = mark.repeated(times);
            const QString named = QStringLiteral("U+FEFF (a byte order mark, which cannot be seen)")
                                  + (times == 2   ? QStringLiteral(" twice")
                                     : times == 3 ? QStringLiteral(" 3 times")
                                                  : QString());
            auto expectRefused = [&](const QByteArray &bytes) {
                SCOPED_TRACE(bytes.toPercentEncoding("[]=;\r\n").constData());
                QString file;
                const GatewaySettings s = readFrom(bytes, &file);
                EXPECT_TRUE(s.password.isEmpty());
                const QString said = QString(s.passwordProblem).remove(file);
                EXPECT_TRUE(said.contains(named + QLatin1Char(' '))) << said.toStdString();
                EXPECT_TRUE(said.contains(QStringLiteral(", without U+FEFF.\r\nNothing was sent")))
                    << said.toStdString();
                EXPECT_FALSE(said.contains(QStringLiteral("Zq")) || said.contains(QStringLiteral("jX")));
            };
            auto expectPassword = [&](const QByteArray &bytes, const QByteArray &password) {
                SCOPED_TRACE(bytes.toPercentEncoding("[]=;\r\n").constData());
                QString file;
                const GatewaySettings s = readFrom(bytes, &file);
                EXPECT_EQ(s.password, password);
                EXPECT_EQ(s.passwordProblem.toStdString(), "");
            };
            for (int at = 0; at <= header.size(); ++at) {
                QByteArray h = header;
                h.insert(at, marks);
                expectRefused(before + h + "\r\n" + key + "=ZqjX\r\n");
                // Another section's name, and the right one beside it.
                QByteArray other = "[Gateway2]";
                other.insert(at, marks);
                expectPassword(before + other + "\r\n" + key + "=ZqjX\r\n", GatewaySettings::kDefaultPassword);
                const QByteArray beside =
                    before + "[Gateway]\r\n" + key + "=ZqjX\r\n" + other + "\r\n" + key + "=Other\r\n";
                if (at > 0) {
                    expectPassword(beside, "ZqjX");
                } else {
                    // Not a header to the reader: both lines are in [Gateway].
                    QString file;
                    const GatewaySettings s = readFrom(beside, &file);
                    EXPECT_TRUE(s.password.isEmpty());
                    EXPECT_TRUE(s.passwordProblem.contains(QStringLiteral("it is written more than once, on lines ")))
                        << s.passwordProblem.toStdString();
                }
            }
            for (int at = 0; at <= key.size(); ++at) {
                QByteArray k = key;
                k.insert(at, marks);
                expectRefused(before + header + "\r\n" + k + "=ZqjX\r\n");
                // Another key.
                QByteArray other = "DevicePassword2";
                other.insert(at, marks);
                expectPassword(before + header + "\r\n" + other + "=ZqjX\r\n", GatewaySettings::kDefaultPassword);
                expectPassword(before + header + "\r\n" + key + "=ZqjX\r\n" + other + "=Other\r\n", "ZqjX");
            }
        }
    }
}

// A password line written in any way: where the file ends inside its value
// (a double quote that nothing closes), the message is the one for the file
// ending right after the value, with or without a line end and the lines
// after it; a line that ends cleanly is judged the same with or without its
// line end. No message shows the password.
TEST(GatewaySettings, APasswordsMessageIsTheSameHoweverTheFileEndsAfterIt)
{
    static const char *const tokens[] = {"Zq", "jX", "\"", "\"", "\\", "\\\"", "\\\\", " ", ",", ";", "=", "@",
                                         "\t", "\xEF\xBB\xBF", "\xE2\x82\xAC", "\xC3\xA9", "\xE2\x80\x8B"};
    static const char *const ends[] = {"\r\n", "\n"};
    QRandomGenerator random(4646);
    auto pick = [&](int n) { return int(random.bounded(n)); };
    int open = 0;
    int clean = 0;
    for (int round = 0; round < 800; ++round) {
        QByteArray value;
        for (int i = pick(7); i > 0; --i)
            value += tokens[pick(int(std::size(tokens)))];
        const QByteArray end = ends[pick(2)];
        const QByteArray head = "[Gateway]" + end + "DiscoveryPort=2362" + end + "DevicePassword=" + value;
        QString file;
        const QString reference = readFrom(head, &file).passwordProblem;
        auto same = [&](const QByteArray &bytes) {
            QString other;
            const QString said = readFrom(bytes, &other).passwordProblem;
            return QString(said).replace(other, file);
        };
        // The first line that runs on is the password's, inside a double
        // quote that is still open at the end. (A backslash before the line
        // end joins the next line: that is about the line.)
        const IniDocument doc(head + end);
        const bool runsToTheEnd = !doc.runOns().isEmpty() && doc.runOns().first().quoted
                                  && doc.runOns().first().line == 3 && doc.endsInsideALine();
        const bool endsCleanly = doc.runOns().isEmpty();
        if (runsToTheEnd) {
            ++open;
            EXPECT_EQ(same(head + end).toStdString(), reference.toStdString()) << head.toPercentEncoding(" =[];,\"@").constData();
            EXPECT_EQ(same(head + end + "Note=1" + end + end + "[Z]" + end).toStdString(), reference.toStdString())
                << head.toPercentEncoding(" =[];,\"@").constData();
        } else if (endsCleanly) {
            ++clean;
            EXPECT_EQ(same(head + end).toStdString(), reference.toStdString()) << head.toPercentEncoding(" =[];,\"@").constData();
        }
        for (const QByteArray &shown : {QByteArray("Zq"), QByteArray("jX")}) {
            if (value.contains(shown)) {
                EXPECT_FALSE(QString(reference).remove(file).contains(QString::fromLatin1(shown))) << head.toPercentEncoding(" =[];,\"@").constData();
            }
        }
    }
    // Both kinds came up often.
    EXPECT_GT(open, 50);
    EXPECT_GT(clean, 50);
}
