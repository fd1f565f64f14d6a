/*
 * Checks how the program finds its data folders from the executable's folder, and how it picks a
 * folder the user can write. Each case builds a throwaway tree with `bin` beside
 * `share/veltrio-oem` and then calls `findProgramFolders`, `sharedDataFolder`,
 * `writableStartFolder` or `isInstalledDataDir` on it. A place counts only when both `INIFiles`
 * and `PingFiles` are in it. The folder beside the executable is tried before the share folder.
 */
#include "base/programfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace veltrio;

namespace {

/// A folder tree of an installed or built program: <root>/bin for the
/// executable, with the data folders made where a case puts them.
struct ProgramTree
{
    QTemporaryDir dir;
    // Both paths end in '/', because the tests compare `dataDir` and message text with these exact
    // strings.
    QString bin() const { return dir.filePath(QStringLiteral("bin")) + QLatin1Char('/'); }
    // `<root>/share/veltrio-oem` is `../share/veltrio-oem` as seen from `bin`, which is the
    // relative form checked against `sharedDataFolder()` further down.
    QString share() const { return dir.filePath(QStringLiteral("share/veltrio-oem")) + QLatin1Char('/'); }
    void make(const QString &folder, const char *sub) { ASSERT_TRUE(QDir().mkpath(folder + QLatin1String(sub))); }
};

} // namespace

TEST(ProgramFolders, BesideTheExecutableFirstThenTheShareFolder)
{
    struct Case
    {
        const char *name;
        bool besideIni, besidePing, shareIni, sharePing;
        enum { Beside, Share, Neither } want;
    };
    // Each row says which of the four subfolders exist and where the data folder must be found. A
    // place with only one of the two subfolders is passed over, so "half in each" finds nothing
    // even though every subfolder is somewhere.
    const Case cases[] = {
        {"build folder", true, true, false, false, Case::Beside},
        {"installed", false, false, true, true, Case::Share},
        {"both: beside wins", true, true, true, true, Case::Beside},
        {"half beside, whole share", true, false, true, true, Case::Share},
        {"neither", false, false, false, false, Case::Neither},
        {"half in each", false, true, true, false, Case::Neither},
    };
    for (const Case &c : cases) {
        ProgramTree tree;
        // `bin` is made in every case, even when nothing goes beside it, so the lookup always
        // starts from a folder that exists.
        QDir().mkpath(tree.bin());
        if (c.besideIni)
            tree.make(tree.bin(), "INIFiles");
        if (c.besidePing)
            tree.make(tree.bin(), "PingFiles");
        if (c.shareIni)
            tree.make(tree.share(), "INIFiles");
        if (c.sharePing)
            tree.make(tree.share(), "PingFiles");

        const ProgramFolders found = findProgramFolders(tree.bin());
        switch (c.want) {
        case Case::Beside:
            EXPECT_EQ(found.dataDir, tree.bin()) << c.name;
            EXPECT_FALSE(found.installed) << c.name;
            // A successful lookup leaves the message empty, and the tests rely on that to tell
            // success from failure.
            EXPECT_TRUE(found.message.isEmpty()) << c.name;
            break;
        case Case::Share:
            EXPECT_EQ(found.dataDir, tree.share()) << c.name;
            EXPECT_TRUE(found.installed) << c.name;
            EXPECT_TRUE(found.message.isEmpty()) << c.name;
            break;
        case Case::Neither:
            // On failure `dataDir` is empty and `installed` is false, so callers must check the
            // message or the empty folder rather than `installed` alone.
            EXPECT_TRUE(found.dataDir.isEmpty()) << c.name;
            EXPECT_FALSE(found.installed) << c.name;
            // The message names what is missing and both places looked in.
            EXPECT_TRUE(found.message.contains(QStringLiteral("\"INIFiles\""))) << c.name;
            EXPECT_TRUE(found.message.contains(QStringLiteral("\"PingFiles\""))) << c.name;
            // Both the beside and share paths must appear in the message with their trailing '/',
            // exactly as `bin()` and `share()` build them.
            EXPECT_TRUE(found.message.contains(tree.bin())) << found.message.toStdString();
            EXPECT_TRUE(found.message.contains(tree.share())) << found.message.toStdString();
            break;
        }
    }
}

TEST(ProgramFolders, ShareFolderIsFoundFromAnExecutableFolderWithoutSeparator)
{
    ProgramTree tree;
    QDir().mkpath(tree.bin());
    tree.make(tree.share(), "INIFiles");
    tree.make(tree.share(), "PingFiles");
    QString bin = tree.bin();
    // Dropping the trailing '/' shows the share folder is still reached when the caller's path has
    // no separator at its end, and the result keeps its own trailing '/'.
    bin.chop(1);
    EXPECT_EQ(findProgramFolders(bin).dataDir, tree.share());
    EXPECT_EQ(sharedDataFolder(), QStringLiteral("../share/veltrio-oem"));
}

TEST(WritableStartFolder, AFolderTheUserCanWriteOutsideTheInstalledDataElseTheFallback)
{
    QTemporaryDir dir;
    const QString mine = dir.filePath(QStringLiteral("mine"));
    const QString installed = dir.filePath(QStringLiteral("share/veltrio-oem"));
    const QString fallback = dir.filePath(QStringLiteral("user/INIFiles"));
    QDir().mkpath(mine);
    QDir().mkpath(installed + QStringLiteral("/INIFiles"));

    // A writable folder outside the installed data is returned as it is, and the fallback is left
    // alone.
    EXPECT_EQ(writableStartFolder(mine, fallback, installed), mine);
    EXPECT_FALSE(QFileInfo::exists(fallback)); // made only when it is needed
    // In the installed data folders (writable or not: root may write there).
    EXPECT_EQ(writableStartFolder(installed + QStringLiteral("/INIFiles"), fallback, installed), fallback);
    EXPECT_TRUE(QFileInfo(fallback).isDir());
    // The installed folder itself also gives the fallback, even when the third argument carries a
    // trailing '/' and the first does not.
    EXPECT_EQ(writableStartFolder(installed, fallback, installed + QLatin1Char('/')), fallback);
    // A folder that is not there, or none at all.
    EXPECT_EQ(writableStartFolder(dir.filePath(QStringLiteral("gone")), fallback), fallback);
    EXPECT_EQ(writableStartFolder(QString(), fallback), fallback);
    // A folder whose name only begins like the installed one is the user's.
    const QString sibling = installed + QStringLiteral("-mine");
    QDir().mkpath(sibling);
    // `share/veltrio-oem-mine` starts with the installed path's text but is not inside it, so the
    // check must compare whole path parts, not a plain prefix.
    EXPECT_EQ(writableStartFolder(sibling, fallback, installed), sibling);
}

TEST(ProgramFolders, InstalledDataFolderIsTheExecutablesShareFolderOnly)
{
    const QString exe = QCoreApplication::applicationDirPath();
    // Only the share folder next to the running test executable counts, with or without a trailing
    // '/'; its subfolders, the executable's own folder, other folders and the empty string do not.
    EXPECT_TRUE(isInstalledDataDir(exe + QStringLiteral("/../share/veltrio-oem/")));
    EXPECT_TRUE(isInstalledDataDir(exe + QStringLiteral("/../share/veltrio-oem")));
    EXPECT_FALSE(isInstalledDataDir(exe + QLatin1Char('/')));
    EXPECT_FALSE(isInstalledDataDir(exe + QStringLiteral("/../share/veltrio-oem/INIFiles")));
    EXPECT_FALSE(isInstalledDataDir(QStringLiteral("/usr/share/veltrio-oem-other/")));
    EXPECT_FALSE(isInstalledDataDir(QString()));
}
