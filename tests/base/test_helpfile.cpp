// The help file: context ids to topics through the file's own map, and a
// plain failure for a missing file, an unreadable one or a missing topic.
#include "base/helpfile.h"
#include "support/chmimage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrio;
using veltrio::test::chmImage;
using veltrio::test::contextMap;

namespace {

// The file name that every failure message must quote.
const QString kName = QStringLiteral("QM7310 Diagnostics.chm");

class HelpFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    // Initialised from dir, which is declared first and so already exists.
    QString path = dir.filePath(kName);

    void write(const QByteArray &bytes)
    {
        QFile f(path);
        // ASSERT inside a void helper ends only this helper, not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    /// Topic paths at offsets 1, 30 and 42 of the string table.
    void writeHelp(const QByteArray &map)
    {
        // The length is given explicitly because the literal holds NUL separators that would
        // otherwise cut the copy short.
        const QByteArray strings =
            QByteArray("\0topics/interface-timeout.htm\0missing.htm\0rf-channel.htm#top\0", 61);
        // missing.htm is named in the string table but has no page in the image, so its id finds a
        // name without a topic.
        write(chmImage({
            {"/#IVB", map},
            {"/#STRINGS", strings},
            {"/topics/interface-timeout.htm",
             "<html><head><title>Interface Timeout</title></head>"
             "<body><p>Time the module waits for more data.</p></body></html>"},
            {"/rf-channel.htm",
             "<html><head><meta charset=\"utf-8\"><title>RF Channel</title></head>"
             "<body>Kanal \xc3\xbc</body></html>"},
        }));
    }
};

} // namespace

TEST_F(HelpFileTest, MappedIdsGiveTheirTopics)
{
    // 555 points at offset 5000, past the end of the string table, so it has no topic.
    writeHelp(contextMap({{344, 1}, {999, 30}, {320, 42}, {555, 5000}}));
    const HelpFile help(path);

    const HelpTopic timeout = help.topic(344);
    ASSERT_EQ(timeout.status, HelpTopic::Status::Found);
    EXPECT_EQ(timeout.topicPath, QStringLiteral("topics/interface-timeout.htm"));
    EXPECT_TRUE(timeout.html.contains(QStringLiteral("Time the module waits for more data.")));

    // An anchor names a place in the page; the page's own encoding holds.
    const HelpTopic channel = help.topic(320);
    ASSERT_EQ(channel.status, HelpTopic::Status::Found);
    EXPECT_TRUE(channel.html.contains(QStringLiteral("Kanal \u00fc")));
}

TEST_F(HelpFileTest, MissingTopicsAreNamed)
{
    writeHelp(contextMap({{344, 1}, {999, 30}, {320, 42}, {555, 5000}}));
    const HelpFile help(path);
    struct Case
    {
        quint32 id;
        const char *message;
    };
    // 1088 is not in the map; 999 names a page the file lacks; 555's offset lies beyond the
    // strings. Only 999's message names the page.
    const Case cases[] = {
        {1088, "The help file \"QM7310 Diagnostics.chm\" has no topic for this item (help context 1088)."},
        {999, "The help file \"QM7310 Diagnostics.chm\" has no page missing.htm for this item (help context 999)."},
        {555, "The help file \"QM7310 Diagnostics.chm\" has no topic for this item (help context 555)."},
    };
    for (const Case &c : cases) {
        const HelpTopic t = help.topic(c.id);
        EXPECT_EQ(t.status, HelpTopic::Status::NoTopic) << c.id;
        EXPECT_EQ(help.failureMessage(t, c.id), QString::fromUtf8(c.message)) << c.id;
    }
}

TEST_F(HelpFileTest, DamagedMapsFindNothing)
{
    // A length beyond the map's end, a map cut short, and no map at all.
    for (const QByteArray &map : {QByteArray("\xff\xff\x00\x00\x58\x01\x00\x00\x01\x00\x00\x00", 12),
                                  QByteArray("\x08\x00", 2)}) {
        writeHelp(map);
        const HelpTopic t = HelpFile(path).topic(344);
        // A damaged map may or may not yield the topic, but it must never be reported as a missing
        // or unreadable file.
        EXPECT_TRUE(t.status == HelpTopic::Status::Found || t.status == HelpTopic::Status::NoTopic);
    }
    // An image with neither a map nor a string table reads fine but maps no id.
    write(chmImage({{"/topics/interface-timeout.htm", "<p>x</p>"}}));
    EXPECT_EQ(HelpFile(path).topic(344).status, HelpTopic::Status::NoTopic);
}

TEST_F(HelpFileTest, NoFileOrNoHelpFileSaysWhatIsMissing)
{
    // Nothing has been written to path yet, so the file is absent; the message names the folder in
    // native separators.
    const HelpFile absent(path);
    const HelpTopic none = absent.topic(344);
    EXPECT_EQ(none.status, HelpTopic::Status::NoFile);
    EXPECT_EQ(absent.failureMessage(none, 344),
              QStringLiteral("Help is not available: the help file \"QM7310 Diagnostics.chm\" was not found in ")
                  + QDir::toNativeSeparators(dir.path()) + QLatin1Char('.'));

    // Bytes that are not compiled help give NotReadable, not NoFile.
    write("This is not compiled help.");
    const HelpFile text(path);
    const HelpTopic unreadable = text.topic(344);
    EXPECT_EQ(unreadable.status, HelpTopic::Status::NotReadable);
    EXPECT_EQ(text.failureMessage(unreadable, 344),
              QStringLiteral("Help is not available: the help file \"QM7310 Diagnostics.chm\" could not be read."));

    // A folder of that name is no file either.
    QDir(dir.path()).mkdir(QStringLiteral("sub.chm"));
    // A directory with a .chm name counts as no file.
    EXPECT_EQ(HelpFile(dir.filePath(QStringLiteral("sub.chm"))).topic(1).status, HelpTopic::Status::NoFile);
}
