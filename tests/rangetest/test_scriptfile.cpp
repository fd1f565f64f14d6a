// Range-test scripts (".rtc"): the steps they give, and the files they refuse.
#include "testpages/scriptfile.h"

#include "testpages/pingpattern.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

/// A script from lines joined with CR LF.
ScriptFileResult read(std::initializer_list<const char *> lines)
{
    QByteArray file;
    for (const char *l : lines)
        file += QByteArray(l) + "\r\n";
    return readScriptFile(file);
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

} // namespace

TEST(ScriptFile, StepsFromTheirLines)
{
    const ScriptFileResult r = read({
        "Range test &S_ENET=00 11 22 33 44 55 &C_ENET=A0 A1 A2 A3 A4 A5",
        "$do_rts_cts",
        "*T1 500",
        "41 42 43",
        "*",
        "*S2 0",
        "&C_ENET",
        "*",
        "*C1 200",
        "3F 2A 41",
        "*",
        "*S1 0",
        "3F 2A 41",
        "*",
        "*D 250",
        "*D250",
        "*W1 0",
        "*U2 100",
        "*P2 1",
        "$NO_RTS_CTS and more",
        "$SOMETHING ELSE",
        "comment line",
        "",
        "*B",
    });
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_TRUE(r.notices.isEmpty());
    struct Expected
    {
        int port;
        char type;
        QByteArray data;
        qint32 value;
    };
    const Expected expected[] = {
        {0, 'P', {}, 1},
        {1, 'P', {}, 1},
        {0, 'T', hex("41 42 43 40"), 500},      // 40 is the XOR of the three
        {1, 'S', hex("A0 A1 A2 A3 A4 A5"), 0},  // the C address of the header
        {0, 'C', "[?][*]A", 200},               // no checksum on C
        {0, 'S', hex("3F 2A 41"), 0},           // bytes, not wildcards, in sends
        {0, 'D', {}, 250},
        {0, 'D', {}, 50},                       // the character after the letter is skipped
        {0, 'W', {}, 0},
        {1, 'U', {}, 100},
        {1, 'P', {}, 1},
        {0, 'P', {}, 0},
        {1, 'P', {}, 0},
        {0, 'B', {}, 0},
    };
    ASSERT_EQ(r.stimuli.size(), qsizetype(std::size(expected)));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Stimulus &s = r.stimuli[qsizetype(i)];
        EXPECT_EQ(s.port, expected[i].port) << i;
        EXPECT_EQ(s.type, expected[i].type) << i;
        EXPECT_EQ(s.data.toHex(' '), expected[i].data.toHex(' ')) << i;
        EXPECT_EQ(s.value, expected[i].value) << i;
    }
    // Every line is shown in Port 1's transmit pane.
    EXPECT_TRUE(r.paneText.startsWith("Range test &S_ENET="));
    EXPECT_TRUE(r.paneText.endsWith("comment line\r\n\r\n*B\r\n"));
}

TEST(ScriptFile, HeaderAddresses)
{
    // Either order; a header starting with a space defines nothing.
    const ScriptFileResult both = read({"&c_enet=01 02 03 04 05 06 x &S_ENET=11 12 13 14 15 16", "*S1 0",
                                        "&S_ENET &C_ENET", "*"});
    ASSERT_TRUE(both.ok);
    EXPECT_EQ(both.stimuli[0].data, hex("11 12 13 14 15 16 01 02 03 04 05 06"));

    const ScriptFileResult none = read({" &S_ENET=11 12 13 14 15 16", "*S1 0", "&S_ENET", "*"});
    EXPECT_FALSE(none.ok);
    EXPECT_EQ(none.errorLine, 3);

    // A first line shaped as a step is still only the header.
    const ScriptFileResult header = read({"*T1 10", "*D 5"});
    ASSERT_TRUE(header.ok);
    ASSERT_EQ(header.stimuli.size(), 1);
    EXPECT_EQ(header.stimuli[0].type, 'D');

    // An address byte that is a wildcard character stays a plain byte in a pattern.
    const ScriptFileResult wild = read({"&S_ENET=3F 2A 5B 23 00 01", "*C1 10", "&S_ENET", "*"});
    ASSERT_TRUE(wild.ok);
    EXPECT_EQ(wild.stimuli[0].data, QByteArray("[?][*][[][#]\x00\x01", 14));
}

TEST(ScriptFile, ReceiveChecksums)
{
    struct Case
    {
        const char *tokens;
        QByteArray data;
    };
    const Case cases[] = {
        {"41 42 43", hex("41 42 43 40")},
        {"3E 01", QByteArray(">\x01[?]", 5)},            // the checksum 3F is written as a literal
        {"3F 00", QByteArray("[?]\x00[?]", 7)},          // over the bytes the escapes stand for
        {"41 ?? 43", "A?C?"},                            // a wildcard hides bytes: any checksum
        {"41 ** 43", "A*C?"},
    };
    for (const Case &c : cases) {
        const ScriptFileResult r = read({"header", "*R1 100", c.tokens, "*"});
        ASSERT_TRUE(r.ok) << c.tokens;
        EXPECT_EQ(r.stimuli[0].data.toHex(' '), c.data.toHex(' ')) << c.tokens;
    }
}

TEST(ScriptFile, BytesNamedInAPatternMatchOnlyThemselvesHoweverSpelt)
{
    // Escaped by the byte's value, not by the token's spelling; a send step
    // gets the byte itself.
    struct Case
    {
        const char *token;
        QByteArray pattern;
    };
    const Case cases[] = {
        {"3F", "[?]"}, {"03F", "[?]"}, {"3f", "[?]"}, {"0000003F", "[?]"},
        {"2A", "[*]"}, {"02a", "[*]"},
        {"5B", "[[]"}, {"05B", "[[]"},
        {"23", "[#]"}, {"023", "[#]"},
        {"41", "A"}, {"5D", "]"}, {"??", "?"}, {"**", "*"},
    };
    for (const Case &c : cases) {
        const ScriptFileResult r = read({"header", "*C1 100", c.token, "*"});
        ASSERT_TRUE(r.ok) << c.token;
        EXPECT_EQ(r.stimuli[0].data, c.pattern) << c.token;
        if (c.pattern.size() == 3) {
            const ScriptFileResult send = read({"header", "*S1 0", c.token, "*"});
            ASSERT_TRUE(send.ok) << c.token;
            EXPECT_EQ(send.stimuli[0].data, QByteArray(1, c.pattern[1])) << c.token;
        }
    }

    // "[" "A" "]" with its checksum 47h matches those bytes, and not "AG".
    const ScriptFileResult r = read({"header", "*R1 100", "05B 41 5D", "*"});
    ASSERT_TRUE(r.ok);
    const PingPattern pattern(r.stimuli[0].data);
    EXPECT_TRUE(pattern.matches("[A]G"));
    EXPECT_FALSE(pattern.matches("AG"));
}

TEST(ScriptFile, EmptyPacketAndDataLines)
{
    const ScriptFileResult r = read({"header", "*T1 5", "*", "*S1 0", " 41 41", "41 42 ", "*"});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.notices, QStringList{QStringLiteral("Cannot calculate checksum on zero byte packet.")});
    ASSERT_EQ(r.stimuli.size(), 2);
    EXPECT_TRUE(r.stimuli[0].data.isEmpty());
    EXPECT_EQ(r.stimuli[1].data, QByteArray("AB")); // a line starting with a space adds nothing
}

TEST(ScriptFile, ThousandSteps)
{
    QByteArray file = "header\r\n";
    for (int i = 0; i < 999; ++i)
        file += "*D 1\r\n";
    const ScriptFileResult below = readScriptFile(file);
    ASSERT_TRUE(below.ok);
    EXPECT_EQ(below.stimuli.size(), 999);
    EXPECT_TRUE(below.notices.isEmpty());

    file += "*D 2\r\n*D 3\r\n*D 4\r\n";
    const ScriptFileResult at = readScriptFile(file);
    ASSERT_TRUE(at.ok);
    EXPECT_EQ(at.stimuli.size(), 1000);
    EXPECT_EQ(at.stimuli.last().value, 2);
    EXPECT_EQ(at.notices, QStringList{QStringLiteral("Only 1000 stimuli are allowed.")});
}

TEST(ScriptFile, BadValuesRefuseTheWholeFileNamingTheLine)
{
    struct Case
    {
        std::initializer_list<const char *> lines;
        int line;
    };
    const Case cases[] = {
        {{"header", "*D 10", "*D -5"}, 3},                    // a negative wait
        {{"header", "*D 70000"}, 2},                          // longer than a wait can be
        {{"header", "*R1 65536", "41", "*"}, 2},
        {{"header", "*T3 10", "41 42", "*"}, 2},              // no Port 3
        {{"header", "*S1 0", "41 1FF", "*"}, 3},              // a token above FF
        {{"header", "*S1 0", "41 G1", "*"}, 3},               // not hex
        {{"header", "*S1 0", "41 42 4", "*"}, 3},             // a token left dangling
        {{"header", "*S1 0", "41  42", "*"}, 3},              // two spaces: an empty token
        {{"header", "*S1 0", "&C_ENET", "*"}, 3},             // no address in the header
        {{"header", "*D 1", "*P1 high"}, 3},                  // a word for a number
        {{"header", "*W1"}, 2},                               // no number
        {{"header", "*S1 0", "41 42"}, 2},                    // no closing "*"
        {{"header", "*"}, 2},                                 // a step without its letter
    };
    for (const Case &c : cases) {
        const ScriptFileResult r = read(c.lines);
        EXPECT_FALSE(r.ok) << c.line;
        EXPECT_EQ(r.errorLine, c.line) << r.error.toStdString();
        EXPECT_FALSE(r.error.isEmpty());
        EXPECT_TRUE(scriptErrorMessage(QStringLiteral("x.rtc"), r)
                        .startsWith(QStringLiteral("Line %1 of x.rtc: ").arg(c.line)));
    }
    // A fraction is rounded to the nearest whole number, a half to the even one.
    const ScriptFileResult rounded = read({"header", "*D 12.5", "*D 13.5", "*D 7.7"});
    ASSERT_TRUE(rounded.ok);
    EXPECT_EQ(rounded.stimuli[0].value, 12);
    EXPECT_EQ(rounded.stimuli[1].value, 14);
    EXPECT_EQ(rounded.stimuli[2].value, 8);
}

TEST(ScriptFile, TheShippedSampleReads)
{
    QFile f(QStringLiteral(VELTRIO_SOURCE_DIR "/data/PingFiles/Sample.rtc"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const ScriptFileResult r = readScriptFile(f.readAll());
    ASSERT_TRUE(r.ok) << r.errorLine << " " << r.error.toStdString();
    EXPECT_TRUE(r.notices.isEmpty());
    QByteArray types;
    for (const Stimulus &s : r.stimuli)
        types.append(s.type);
    EXPECT_EQ(types, QByteArray("PPTRSCD"));
}

TEST(ScriptFile, LineEndsOfEveryKind)
{
    const ScriptFileResult r = readScriptFile("header\n*S1 0\r41 42\r\n*\n*D 3");
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.stimuli.size(), 2);
    EXPECT_EQ(r.stimuli[0].data, QByteArray("AB"));
    EXPECT_EQ(r.stimuli[1].value, 3);
}
