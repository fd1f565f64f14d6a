// The gateway password as the settings file has it: a password that can't be
// used is refused with advice that fits the way it is written, and the
// message names what can't be seen but never shows the password.
#include "base/inidocument.h"
#include "base/settingsstore.h"
#include "gateway/gatewaysettings.h"
#include "gateway/gatewaytexts.h"
#include "support/testutil.h"

#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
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
        // U+FEFF beside a blank or inside a % escape of the key or the header.
        {"U+FEFF after a blank after the key", "DevicePassword \xEF\xBB\xBF=ZqjX\r\n",
         "line 3 has it as \"DevicePassword \" with U+FEFF (a byte order mark, which cannot be seen) after its 15th "
         "character, in section \"[Gateway]\"; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF before a blank before the key", "\xEF\xBB\xBF DevicePassword=ZqjX\r\n",
         "line 3 has it as \" DevicePassword\" with U+FEFF (a byte order mark, which cannot be seen) in front of "
         "it, in section \"[Gateway]\"; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF after a blank in the header", "[Gateway \xEF\xBB\xBF]\r\nDevicePassword=ZqjX\r\n",
         "line 4 has it as \"DevicePassword\" in section \"[Gateway ]\" with U+FEFF (a byte order mark, which "
         "cannot be seen) after its 9th character; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF before a blank in the header", "[\xEF\xBB\xBF Gateway]\r\nDevicePassword=ZqjX\r\n",
         "line 4 has it as \"DevicePassword\" in section \"[ Gateway]\" with U+FEFF (a byte order mark, which "
         "cannot be seen) after its 1st character; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF inside an escape in the header", "[Gate%7\xEF\xBB\xBF" "7ay]\r\nDevicePassword=ZqjX\r\n",
         "line 4 has it as \"DevicePassword\" in section \"[Gate%77ay]\" with U+FEFF (a byte order mark, which "
         "cannot be seen) after its 7th character; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF inside an escape in the key", "Device%5\xEF\xBB\xBF" "0assword=ZqjX\r\n",
         "line 3 has it as \"Device%50assword\" with U+FEFF (a byte order mark, which cannot be seen) after its "
         "8th character, in section \"[Gateway]\"; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        // A header the reader does not take for one, for U+FEFF in front of
        // its "[": the reader takes the password for [Gateway]'s, a person
        // sees it under [Other].
        {"U+FEFF before the [ of a header inside the section", "\xEF\xBB\xBF[Other]\r\nDevicePassword=ZqjX\r\n",
         "line 4 has it as \"DevicePassword\" in section \"[Other]\" with U+FEFF (a byte order mark, which cannot "
         "be seen) in front of it; write it as DevicePassword in section [Gateway], without U+FEFF",
         Fix::None},
        {"U+FEFF and a blank before the [ of a header inside the section",
         "Note=1\r\n \xEF\xBB\xBF [Other]\r\nNote=2\r\nDevicePassword=ZqjX\r\n",
         "line 6 has it as \"DevicePassword\" in section \" [Other]\" with U+FEFF (a byte order mark, which cannot "
         "be seen) in front of it; write it as DevicePassword in section [Gateway], without U+FEFF",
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

namespace {

const QByteArray kMark = "\xEF\xBB\xBF"; // U+FEFF in UTF-8

/// A random file of headers and keys near [Gateway] DevicePassword, each
/// spelt with random blanks, % escapes and case.
struct RandomFile
{
    struct Line
    {
        QByteArray text;
        bool neutral = false; ///< neither a [Gateway] header nor a DevicePassword key in any spelling
        int firstNeutral = 0; ///< where U+FEFF leaves it as it is: a header's after its "["
    };
    QList<Line> lines;
    QByteArray end;

    QByteArray bytes() const
    {
        QByteArray out;
        for (const Line &l : lines)
            out += l.text + end;
        return out;
    }
};

RandomFile randomFile(QRandomGenerator &random, int *value)
{
    auto pick = [&](int n) { return int(random.bounded(n)); };
    // A name as a line may spell it: a letter in another case or as a
    // % escape, blanks around it.
    auto spell = [&](QByteArray name) {
        if (pick(10) == 0) {
            const int at = pick(int(name.size()));
            const char c = name.at(at);
            if (c >= 'a' && c <= 'z')
                name[at] = char(c - 'a' + 'A');
            else if (c >= 'A' && c <= 'Z')
                name[at] = char(c - 'A' + 'a');
        }
        if (pick(8) == 0) {
            const int at = pick(int(name.size()));
            if (QChar::isLetter(name.at(at)))
                name.replace(at, 1, '%' + QByteArray::number(uchar(name[at]), 16).rightJustified(2, '0'));
        }
        if (pick(10) == 0)
            name.prepend(' ');
        if (pick(10) == 0)
            name.append(' ');
        return name;
    };
    static const char *const sections[] = {"Gateway", "Gateway", "Gateway2", "Other"};
    static const char *const keys[] = {"DevicePassword", "DevicePassword", "DevicePassword2", "Note", "Note", "Note"};
    RandomFile f;
    f.end = pick(2) ? "\r\n" : "\n";
    f.lines << RandomFile::Line{"; random file", true, 0};
    for (int n = 1 + pick(4); n > 0; --n) {
        const int s = pick(4);
        f.lines << RandomFile::Line{'[' + spell(sections[s]) + ']', s >= 2, 1};
        for (int m = pick(4); m > 0; --m) {
            const int k = pick(6);
            f.lines << RandomFile::Line{spell(keys[k]) + "=v" + QByteArray::number(++*value), k >= 2, 0};
        }
    }
    return f;
}

/// Where withMarks() puts U+FEFF.
enum class Marks
{
    Anywhere,         ///< any line, any place
    InFrontOfHeaders, ///< in front of a header's "["
    Neutral,          ///< only where it changes nothing: in lines that are neither the header nor the key
};

/// The bytes of \a f with \a count U+FEFF put in at random places \a where.
QByteArray withMarks(const RandomFile &f, QRandomGenerator &random, int count, Marks where)
{
    RandomFile marked = f;
    QList<int> candidates;
    for (int i = 0; i < f.lines.size(); ++i) {
        const RandomFile::Line &l = f.lines.at(i);
        if (where == Marks::Anywhere || (where == Marks::Neutral && l.neutral)
            || (where == Marks::InFrontOfHeaders && l.text.startsWith('[')))
            candidates << i;
    }
    if (where == Marks::InFrontOfHeaders && candidates.size() > 1)
        candidates.removeFirst();
    for (int n = 0; n < count && !candidates.isEmpty(); ++n) {
        RandomFile::Line &l = marked.lines[candidates.at(random.bounded(int(candidates.size())))];
        // (Between the characters of a line of ASCII and marks.)
        QList<int> places;
        for (int at = where == Marks::Neutral ? l.firstNeutral : 0; at <= l.text.size(); ++at) {
            if (at == l.text.size() || uchar(l.text.at(at)) < 0x80 || l.text.sliced(at).startsWith(kMark))
                places << at;
        }
        l.text.insert(where == Marks::InFrontOfHeaders ? 0 : places.at(random.bounded(int(places.size()))), kMark);
    }
    return marked.bytes();
}

/// The values Qt's own INI reader reads from \a bytes for keys that read
/// as Gateway/DevicePassword in any case once U+FEFF is left out of them.
QMap<QString, QString> qtReads(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString file = test::settingsFileIn(dir);
    {
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QSettings settings(file, QSettings::IniFormat);
    QMap<QString, QString> out;
    for (const QString &k : settings.allKeys()) {
        if (QString(k).remove(QChar(0xFEFF)).compare(QStringLiteral("Gateway/DevicePassword"), Qt::CaseInsensitive) == 0)
            out.insert(k, settings.value(k).toString());
    }
    return out;
}

} // namespace

// Over random files: where a line reads as [Gateway] DevicePassword once
// every U+FEFF is left out (a person sees it so), or Qt reads one so from
// the file as it stands, the password is refused or it is the one both
// readings give; the default is taken only where neither finds one. U+FEFF
// in lines that are neither the header nor the key in any spelling changes
// nothing.
TEST(GatewaySettings, APasswordUPlusFeffHidesIsRefusedOrTheOneQtReadsAsItLooks)
{
    const quint32 seed = QRandomGenerator::global()->generate();
    std::printf("seed %u\n", seed);
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    QRandomGenerator random(seed);
    int value = 0;
    int taken = 0, byDefault = 0, refused = 0, onlySeen = 0, onlyRead = 0;
    auto judge = [&](const QByteArray &bytes) {
        SCOPED_TRACE(bytes.toPercentEncoding("[]=;% \r\n").constData());
        QString file;
        const GatewaySettings s = readFrom(bytes, &file);
        const QMap<QString, QString> read = qtReads(bytes);
        const QMap<QString, QString> seen = qtReads(QByteArray(bytes).replace(kMark, ""));
        onlySeen += read.isEmpty() && !seen.isEmpty();
        onlyRead += !read.isEmpty() && seen.isEmpty();
        if (!s.passwordProblem.isEmpty()) {
            ++refused;
            EXPECT_TRUE(s.password.isEmpty());
        } else if (s.password == GatewaySettings::kDefaultPassword) {
            ++byDefault;
            EXPECT_TRUE(read.isEmpty()) << read.firstKey().toStdString();
            EXPECT_TRUE(seen.isEmpty()) << seen.firstKey().toStdString();
        } else {
            ++taken;
            const QMap<QString, QString> both{{QStringLiteral("Gateway/DevicePassword"), QString::fromLatin1(s.password)}};
            EXPECT_EQ(read, both);
            EXPECT_EQ(seen, both);
        }
        return s;
    };
    for (int round = 0; round < 800; ++round) {
        const RandomFile f = randomFile(random, &value);
        const GatewaySettings without = judge(f.bytes());
        // U+FEFF anywhere, and in front of a header's "[".
        judge(withMarks(f, random, 1 + int(random.bounded(3)), Marks::Anywhere));
        judge(withMarks(f, random, 1, Marks::InFrontOfHeaders));
        // Only where it changes nothing.
        const QByteArray neutral = withMarks(f, random, 1 + int(random.bounded(3)), Marks::Neutral);
        const GatewaySettings s = judge(neutral);
        EXPECT_EQ(s.password, without.password) << neutral.toPercentEncoding("[]=;% \r\n").constData();
        EXPECT_EQ(s.passwordProblem.isEmpty(), without.passwordProblem.isEmpty())
            << neutral.toPercentEncoding("[]=;% \r\n").constData();
    }
    std::printf("taken %d, the default %d, refused %d; a key only a person sees %d, only the reader %d\n", taken,
                byDefault, refused, onlySeen, onlyRead);
    // Every outcome came up often.
    EXPECT_GT(taken, 150);
    EXPECT_GT(byDefault, 800);
    EXPECT_GT(refused, 400);
    EXPECT_GT(onlySeen, 20);
    EXPECT_GT(onlyRead, 8);
}

// The cost of reading the password grows in proportion to the file: each
// line, setting and header is looked at a few times, not once for every
// section (a file of many sections, with U+FEFF in one line of each so that
// the file is read as a person sees it too).
TEST(GatewaySettings, ReadingThePasswordLooksAtEachLineAFewTimes)
{
    for (int sections : {1000, 8000}) {
        SCOPED_TRACE(sections);
        QByteArray bytes;
        for (int i = 0; i < sections; ++i)
            bytes += "[Section" + QByteArray::number(i) + "]\r\nKey=1\r\nNote=\xEF\xBB\xBF\r\n";
        bytes += "[Gateway]\r\nDevicePassword=ZqjX\r\n";
        const IniDocument doc(bytes);
        const qint64 before = WrittenValue::lookedAt();
        const WrittenValue password = WrittenValue::read(doc, QStringLiteral("Gateway"), QStringLiteral("DevicePassword"));
        const qint64 looked = WrittenValue::lookedAt() - before;
        EXPECT_EQ(password.value, QStringLiteral("ZqjX"));
        EXPECT_LE(looked, 4 * doc.lineCount()) << looked << " for " << doc.lineCount() << " lines";
    }
}
