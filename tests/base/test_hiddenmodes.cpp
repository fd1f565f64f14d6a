// The About box's access codes, the mode keys they set or delete, and the
// version lines.
#include "base/accesscodematcher.h"
#include "base/hiddenmodes.h"
#include "base/programversion.h"
#include "base/settingsrows.h"
#include "base/settingsstore.h"
#include "support/testutil.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

/// The codes matched, one entry per code completed, for \a typed.
QList<int> matchesOf(AccessCodeMatcher &m, const QString &typed)
{
    // feed() returns the index of the code it has just completed, or a negative value; only
    // completions are collected.
    QList<int> out;
    for (const QChar c : typed) {
        const int i = m.feed(c);
        if (i >= 0)
            out.append(i);
    }
    return out;
}

QStringList defaultCodes()
{
    QStringList codes;
    // Table order fixes the indices: code i here is the i the matcher returns and the number
    // apply() takes.
    for (const HiddenModeCode &c : HiddenModes::table())
        codes.append(QString::fromLatin1(c.defaultCode));
    return codes;
}

} // namespace

TEST(AccessCodeMatcher, TypedTextAgainstTheTenCodes)
{
    struct Case
    {
        const char *typed;
        QList<int> codes;
    };
    const Case cases[] = {
        {"#ZKWORKBENCH+926", {0}},
        {"#ZKWORKBENCH-926", {1}},
        {"OPENPANEL!", {2}},
        {"SHUTPANEL!", {3}},
        {"openharbeck", {4}},                 // upper-cased before comparing
        {"ShutHarbeck", {5}},
        {"OPENPROBERQ", {6}},
        {"SHUTPROBERQ", {7}},
        {"OPENHEAT!", {8}},
        {"OPENHEAT!OPENHEAT!", {8, 8}},       // the buffer empties after a code
        {"SHUTHEAT!", {9}},
        {"xxOPENHEAT!", {8}},                 // stray keys are dropped
        {"OPENHEXT!", {}},                    // a wrong key empties the buffer...
        {"OPENHEXOPENHEAT!", {8}},            // ...and the code starts again
        // 'P' at 4 fits OPENPANEL!, 'E' at 5 fits OPENHEAT!: the buffer grows
        // into something no code is, and the 'O' after it is dropped with
        // the buffer, so the code that follows is missed...
        {"OPENPEAT!", {}},
        {"OPENPEAT!OPENHEAT!", {}},
        // ...unless a key empties the buffer first.
        {"OPENPEAT!xOPENHEAT!", {8}},
        {"OPENPANEL!!", {2}},
        {"#ZKWORKBENCH+926#ZKWORKBENCH-926", {0, 1}},
        {"OPENHEAT", {}},                     // unfinished
        {"SHUTPANEL!SHUTPANEL!", {3, 3}},
    };
    for (const Case &c : cases) {
        // A fresh matcher per case, so no buffer carries over from the previous input.
        AccessCodeMatcher m(defaultCodes());
        EXPECT_EQ(matchesOf(m, QString::fromLatin1(c.typed)), c.codes) << c.typed;
    }
}

TEST(AccessCodeMatcher, BufferNeverPassesTheLongestCode)
{
    // Past the end of every code nothing fits; the buffer is bounded.
    AccessCodeMatcher m({QStringLiteral("AB"), QStringLiteral("ABC")});
    EXPECT_EQ(m.feed(QLatin1Char('A')), -1);
    EXPECT_EQ(m.feed(QLatin1Char('B')), 0);
    EXPECT_EQ(m.pending(), 0);
    const QString noise = QStringLiteral("ABDABAAAAAAAAAAAAA");
    for (const QChar c : noise) {
        m.feed(c);
        // Whatever the noise, the buffer never holds more than three keys, the length of the
        // longest code.
        EXPECT_LE(m.pending(), 3);
    }
    m.reset();
    EXPECT_EQ(m.pending(), 0);
}

TEST(AccessCodeMatcher, EmptyCodeNeverMatches)
{
    // An empty code at index 0 is never reported; 'X' still matches index 1, and a key that fits
    // no code gives -1.
    AccessCodeMatcher m({QString(), QStringLiteral("X")});
    EXPECT_EQ(m.feed(QLatin1Char('X')), 1);
    EXPECT_EQ(m.feed(QLatin1Char(' ')), -1);
}

class HiddenModeStore : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Built in declaration order: the directory, then a store in it, then modes over that store.
    SettingsStore store{test::settingsFileIn(dir)};
    HiddenModes modes{&store};

    QString option(const char *key) { return store.read(kSectionOptions, QString::fromLatin1(key), QStringLiteral("<none>")); }
};

TEST_F(HiddenModeStore, EachCodeWritesOrDeletesItsKeyWithItsMessage)
{
    struct Case
    {
        int code;
        const char *key;
        const char *stored; // after the code; nullptr: deleted
        const char *message;
    };
    // Even codes write the key and odd codes delete it; each returns its own message.
    const Case cases[] = {
        {0, "Build", "Sys_WorkBench52863", "Lab Build now enabled."},
        {1, "Build", nullptr, "Lab Build now disabled."},
        {2, "SecurityVisible", "True", "Security Frame now visible."},
        {3, "SecurityVisible", nullptr, "Security Frame now hidden."},
        {4, "HarbeckMode", "True", "Harbeck mode now enabled."},
        {5, "HarbeckMode", nullptr, "Harbeck mode now disabled."},
        {6, "TesterEnable", "True", "Tester mode now enabled."},
        {7, "TesterEnable", nullptr, "Tester mode now disabled."},
        {8, "TempEnable", "True", "Temp mode now enabled."},
        {9, "TempEnable", nullptr, "Temp mode now disabled."},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(modes.apply(c.code), QString::fromLatin1(c.message)) << c.code;
        EXPECT_EQ(option(c.key), c.stored ? QString::fromLatin1(c.stored) : QStringLiteral("<none>")) << c.code;
    }
    // Only the code that hides the security frame is checked for also unticking protection.
    EXPECT_TRUE(HiddenModes::table().at(3).uncheckProtection);
}

TEST_F(HiddenModeStore, SwitchingOffAnAbsentModeDeletesNothing)
{
    store.write(kSectionOptions, QStringLiteral("Build"), QString());
    EXPECT_EQ(modes.apply(1), QStringLiteral("Lab Build now disabled."));
    // An empty value is no value: it stays as it was.
    EXPECT_TRUE(store.contains(kSectionOptions, QStringLiteral("Build")));
    EXPECT_EQ(modes.apply(9), QStringLiteral("Temp mode now disabled."));
    EXPECT_FALSE(store.contains(kSectionOptions, QStringLiteral("TempEnable")));
    // Twice on writes the same value again.
    EXPECT_EQ(modes.apply(8), QStringLiteral("Temp mode now enabled."));
    EXPECT_EQ(modes.apply(8), QStringLiteral("Temp mode now enabled."));
    EXPECT_EQ(option("TempEnable"), QStringLiteral("True"));
    // Codes outside 0 to 9 return an empty message.
    EXPECT_EQ(modes.apply(10), QString());
    EXPECT_EQ(modes.apply(-1), QString());
}

TEST_F(HiddenModeStore, CodesAndLabBuildValueAreSettings)
{
    // With nothing stored, the codes are the table's defaults and the lab build value is its
    // default.
    EXPECT_EQ(modes.codes(), defaultCodes());
    EXPECT_EQ(modes.labBuildValue(), QStringLiteral("Sys_WorkBench52863"));

    // Keys in the hidden-modes section replace individual defaults; an empty TempOnCode leaves
    // code 8 empty, and an empty code never matches.
    store.write(kSectionHiddenModes, QStringLiteral("CustomerOnCode"), QStringLiteral("letmein"));
    store.write(kSectionHiddenModes, QStringLiteral("TempOnCode"), QString());
    store.write(kSectionHiddenModes, QStringLiteral("LabBuildValue"), QStringLiteral("Bench-7"));
    const QStringList codes = modes.codes();
    EXPECT_EQ(codes.at(4), QStringLiteral("letmein"));
    EXPECT_EQ(codes.at(8), QString());
    EXPECT_EQ(modes.labBuildValue(), QStringLiteral("Bench-7"));
    // Code 0 writes the configured lab build value, not the default.
    modes.apply(0);
    EXPECT_EQ(option("Build"), QStringLiteral("Bench-7"));

    AccessCodeMatcher m(codes);
    EXPECT_EQ(matchesOf(m, QStringLiteral("LETMEIN")), QList<int>{4});
    // Once replaced, the old customer code is no longer recognised, and with code 8 empty,
    // OPENHEAT! matches nothing.
    EXPECT_EQ(matchesOf(m, QStringLiteral("OPENHARBECKOPENHEAT!")), QList<int>{});
}

TEST(ProgramVersion, VersionAndRevisionLines)
{
    struct Case
    {
        ProgramVersion v;
        const char *version;
        const char *revision;
    };
    // The minor number is padded to at least two digits (4 gives 04); 100 stays three digits. The
    // revision is printed unpadded.
    const Case cases[] = {{{3, 4, 0}, "Version: 3.04", "Revision: 0"},
                          {{3, 12, 7}, "Version: 3.12", "Revision: 7"},
                          {{1, 0, 21}, "Version: 1.00", "Revision: 21"},
                          {{2, 100, 3}, "Version: 2.100", "Revision: 3"}};
    for (const Case &c : cases) {
        EXPECT_EQ(versionLine(c.v), QString::fromLatin1(c.version));
        EXPECT_EQ(revisionLine(c.v), QString::fromLatin1(c.revision));
    }
}

TEST(ProgramVersion, AboutTextEndsWithVersionAndRevision)
{
    const QString text = aboutText({3, 4, 9});
    // The about text is eight lines joined by CR LF, ending with version then revision and with no
    // trailing line end.
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 8);
    EXPECT_TRUE(lines.at(3).startsWith(QStringLiteral("Fax: ")));
    EXPECT_TRUE(lines.at(5).startsWith(QStringLiteral("email: ")));
    EXPECT_EQ(lines.at(6), QStringLiteral("Version: 3.04"));
    EXPECT_EQ(lines.at(7), QStringLiteral("Revision: 9"));
    EXPECT_FALSE(text.endsWith(QStringLiteral("\r\n")));
}
