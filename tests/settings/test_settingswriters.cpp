// Programs saving one settings file at once: each save keeps what the others
// saved, through QSettings with the program's format and through
// SettingsStore, with Qt's own INI format run the same way as the reference.
#include "support/filecalls.h"
#include "inifiles.h"
#include "selfchild.h"

#include "base/inidocument.h"
#include "base/settingsformat.h"
#include "base/settingsstore.h"
#include "support/testutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <memory>
#include <optional>
#include <tuple>
#include <sys/mount.h>
#include <sys/stat.h>

using namespace veltrio;

namespace {

constexpr char kFile[] = "VELTRIO_SETTINGS_FILE";
constexpr char kChanges[] = "VELTRIO_SETTINGS_CHANGES";
constexpr char kWay[] = "VELTRIO_SETTINGS_WAY";
constexpr char kIndex[] = "VELTRIO_SETTINGS_WRITER";
constexpr char kSeed[] = "VELTRIO_SETTINGS_SEED";
constexpr char kGo[] = "VELTRIO_SETTINGS_GO";

QString var(const char *name)
{
    return qEnvironmentVariable(name);
}

/// How a process saves the file.
enum class Way { Format, Store, QtIni };

const char *wayName(Way way)
{
    switch (way) {
    case Way::Format: return "format";
    case Way::Store: return "store";
    case Way::QtIni: return "qtini";
    }
    return "";
}

Way wayNamed(const QString &name)
{
    for (Way w : {Way::Format, Way::Store, Way::QtIni}) {
        if (name == QLatin1String(wayName(w)))
            return w;
    }
    return Way::Store;
}

/// Changes to settings: "Section/Key" -> the value (none: removed).
using Changes = QMap<QString, std::optional<QString>>;

/// Changes written as lines: "Section/Key=value", or "-Section/Key".
Changes changesOf(const QString &lines)
{
    Changes changes;
    for (const QString &line : lines.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1Char('-')))
            changes.insert(line.mid(1), std::nullopt);
        else
            changes.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return changes;
}

/// One process's settings object of the file, made the \a way asked.
class Writer
{
public:
    Writer(Way way, const QString &path)
    {
        if (way == Way::Store)
            mStore = std::make_unique<SettingsStore>(path);
        else
            mSettings = std::make_unique<QSettings>(path, way == Way::Format ? settingsFileFormat()
                                                                             : QSettings::IniFormat);
    }

    std::optional<QString> value(const QString &key) const
    {
        const QString section = key.section(QLatin1Char('/'), 0, 0);
        const QString name = key.section(QLatin1Char('/'), 1);
        if (mStore) {
            return mStore->contains(section, name) ? std::optional(mStore->read(section, name)) : std::nullopt;
        }
        return mSettings->contains(key) ? std::optional(mSettings->value(key).toString()) : std::nullopt;
    }

    /// Makes \a changes and saves them; empty when that worked, else why not.
    QString save(const Changes &changes)
    {
        for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
            const QString section = it.key().section(QLatin1Char('/'), 0, 0);
            const QString name = it.key().section(QLatin1Char('/'), 1);
            if (mStore && it.value())
                mStore->write(section, name, *it.value());
            else if (mStore)
                mStore->remove(section, name);
            else if (it.value())
                mSettings->setValue(it.key(), *it.value());
            else
                mSettings->remove(it.key());
        }
        if (mStore)
            return mStore->sync() ? QString() : mStore->syncFailureMessage(QStringLiteral("The settings"));
        mSettings->sync();
        if (mSettings->status() != QSettings::NoError)
            return QStringLiteral("status %1").arg(mSettings->status());
        return QString();
    }

private:
    std::unique_ptr<QSettings> mSettings;
    std::unique_ptr<SettingsStore> mStore;
};

/// A child's role: makes the changes kChanges lists in kFile the kWay asked.
int saveOnce()
{
    const QString problem = Writer(wayNamed(var(kWay)), var(kFile)).save(changesOf(var(kChanges)));
    std::printf("%s\n", qPrintable(problem));
    return problem.isEmpty() ? 0 : 1;
}

/// What a stress writer prints of a key at its end: "LEFT key value" or
/// "GONE key", as it left the key.
const QByteArray kLeft = "LEFT ";
const QByteArray kGone = "GONE ";

/// Rounds of each stress writer: enough that the code before lost a
/// setting in most runs.
constexpr int kRounds = 600;

/// A child's role in the stress test: saves a few changes in each round to
/// its own keys ("W<n>/") and to keys every writer changes ("Shared/"), with
/// values that hold the writer and the round, all as wide as each other (so
/// that many saves keep the size of the file). Half the rounds make a new
/// settings object under a name of the file never used before, through a
/// link to its folder, so that QSettings reads the file as a program just
/// started does; the others use the last one. Before each round it checks
/// that the file holds its own keys as it left them (nobody else writes
/// them), and at its end it prints what it left of each key. Its exit code
/// counts the syncs that failed and the keys it found lost (\a lossFails).
int saveInRounds(bool lossFails)
{
    const QString path = var(kFile);
    const QFileInfo file(path);
    const Way way = wayNamed(var(kWay));
    const int me = var(kIndex).toInt();
    QRandomGenerator random(var(kSeed).toUInt() * 7919u + quint32(me));
    std::printf("ready\n");
    std::fflush(stdout);
    while (!QFileInfo::exists(var(kGo)))
        QThread::msleep(1); // until every writer is ready
    std::unique_ptr<Writer> writer;
    Changes left;
    int failures = 0;
    int lost = 0;
    const QString mine = QStringLiteral("W%1/").arg(me);
    const auto lookForLoss = [&](int round) {
        const QSettings::SettingsMap now = IniDocument(test::fileBytes(path)).values();
        Changes found;
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            const std::optional<QString> there
                = now.contains(it.key()) ? std::optional(now.value(it.key()).toString()) : std::nullopt;
            if (it.key().startsWith(mine) && there != it.value()) {
                std::printf("round %d: %s is %s, left as %s\n", round, qPrintable(it.key()),
                            qPrintable(there.value_or(QStringLiteral("(none)"))),
                            qPrintable(it.value().value_or(QStringLiteral("(removed)"))));
                found.insert(it.key(), there);
            }
        }
        lost += int(found.size());
        left.insert(found); // told once
    };
    for (int round = 0; round < kRounds; ++round) {
        lookForLoss(round);
        if (!writer || random.bounded(2) == 0) {
            const QString alias = file.absolutePath() + QStringLiteral("/w%1r%2").arg(me).arg(round);
            if (!QFile::link(file.absolutePath(), alias)) {
                std::printf("no link %s\n", qPrintable(alias));
                return 1;
            }
            writer = std::make_unique<Writer>(way, alias + QLatin1Char('/') + file.fileName());
        }
        Changes changes;
        for (int n = 1 + int(random.bounded(3)); n > 0; --n) {
            const QString key = random.bounded(4) == 0 ? QStringLiteral("Shared/k%1").arg(random.bounded(3))
                                                       : QStringLiteral("W%1/k%2").arg(me).arg(random.bounded(5));
            changes.insert(key, random.bounded(8) == 0 ? std::nullopt
                                                       : std::optional(QStringLiteral("%1-%2").arg(me).arg(
                                                             round, 5, 10, QLatin1Char('0'))));
        }
        // Waits while another save holds the lock, as QLockFile does but
        // without its naps of 100 ms and more: the writers then run side by
        // side rather than by turns.
        while (QFileInfo::exists(path + QStringLiteral(".lock")))
            QThread::usleep(100);
        const QString problem = writer->save(changes);
        if (!problem.isEmpty()) {
            ++failures;
            std::printf("round %d: %s\n", round, qPrintable(problem));
            continue;
        }
        left.insert(changes);
    }
    lookForLoss(kRounds);
    for (auto it = left.cbegin(); it != left.cend(); ++it) {
        if (it.value())
            std::printf("%s%s %s\n", kLeft.constData(), qPrintable(it.key()), qPrintable(*it.value()));
        else
            std::printf("%s%s\n", kGone.constData(), qPrintable(it.key()));
    }
    std::printf("%d lost\n", lost);
    return failures + (lossFails ? lost : 0);
}

/// What a stress writer left, from its output.
Changes leftBy(const QByteArray &output)
{
    Changes left;
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(kLeft)) {
            const QList<QByteArray> parts = line.mid(kLeft.size()).split(' ');
            left.insert(QString::fromLatin1(parts.value(0)), QString::fromLatin1(parts.value(1)));
        } else if (line.startsWith(kGone)) {
            left.insert(QString::fromLatin1(line.mid(kGone.size())), std::nullopt);
        }
    }
    return left;
}

/// Lines nobody sets, ahead of every line the writers make.
const QByteArray kByHand = [] {
    QByteArray lines = "; by hand\r\n[Kept]\r\n  spaced = a, b ;note\r\n";
    for (int i = 0; i < 20; ++i)
        lines += "Key" + QByteArray::number(i) + "=value of key " + QByteArray::number(i) + "\r\n";
    return lines;
}();

class SettingsWriters : public testing::TestWithParam<Way>
{
};

} // namespace

// Two and three processes save the file at once in a tight loop: every sync
// succeeds, each writer's keys are as it left them whenever it looks and at
// the end, a key they share ends as one of them left it, no read meets a file
// cut short, and the lines nobody set stay byte for byte.
//
// Qt's own INI format, run the same way, is the reference for what it keeps:
// every sync succeeds and every read meets a whole file (it writes the file
// anew, so the lines by hand go). It loses settings here too, as QSettings
// holds values older than the file after a save between its read and its
// look at the file: those are counted and shown, not held against it.
TEST_P(SettingsWriters, ProcessesSavingAtOnceKeepEveryLastWrite)
{
    const Way way = GetParam();
    const bool ours = way != Way::QtIni;
    if (test::childRole() == QLatin1String("rounds")) {
        EXPECT_EQ(saveInRounds(ours), 0);
        return;
    }
    const quint32 seed = QRandomGenerator::global()->generate() % 100000;
    for (int writers : {2, 3}) {
        SCOPED_TRACE(testing::Message() << writers << " writers, seed " << seed);
        QTemporaryDir dir;
        const QString path = test::settingsFileIn(dir);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kByHand);
        }
        const QString go = dir.filePath(QStringLiteral("go"));
        std::vector<std::unique_ptr<QProcess>> children;
        for (int n = 0; n < writers; ++n) {
            children.push_back(test::startChild(QStringLiteral("rounds"),
                                                {{QString::fromLatin1(kFile), path},
                                                 {QString::fromLatin1(kWay), QString::fromLatin1(wayName(way))},
                                                 {QString::fromLatin1(kIndex), QString::number(n)},
                                                 {QString::fromLatin1(kSeed), QString::number(seed)},
                                                 {QString::fromLatin1(kGo), go}}));
        }
        QByteArray outputs[3];
        for (int n = 0; n < writers; ++n) {
            while (!outputs[n].contains("ready\n") && children[n]->waitForReadyRead(240000))
                outputs[n] += children[n]->readAll();
            ASSERT_TRUE(outputs[n].contains("ready\n")) << outputs[n].constData();
        }
        {
            QFile file(go);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Reads while they write: each one meets a whole file.
        int reads = 0;
        int cut = 0;
        for (bool running = true; running;) {
            const QByteArray bytes = test::fileBytes(path);
            ++reads;
            if (!bytes.endsWith('\n') || (ours && !bytes.startsWith(kByHand)))
                ++cut;
            running = false;
            for (auto &child : children) {
                if (child->state() != QProcess::NotRunning) {
                    child->waitForFinished(1);
                    running = true;
                }
            }
        }
        EXPECT_EQ(cut, 0) << "of " << reads << " reads";
        Changes left[3];
        for (int n = 0; n < writers; ++n) {
            outputs[n] += children[n]->readAll();
            EXPECT_TRUE(children[n]->exitStatus() == QProcess::NormalExit && children[n]->exitCode() == 0)
                << "writer " << n << ":\n" << outputs[n].constData();
            left[n] = leftBy(outputs[n]);
        }

        const QByteArray bytes = test::fileBytes(path);
        if (ours) {
            EXPECT_TRUE(bytes.startsWith(kByHand)) << test::show(bytes);
        }
        const QSettings::SettingsMap file = test::qtReads(bytes);
        EXPECT_EQ(file.value(QStringLiteral("Kept/spaced")),
                  QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b")}));
        const auto valueIn = [&](const QString &key) {
            return file.contains(key) ? std::optional(file.value(key).toString()) : std::nullopt;
        };
        QStringList lost;
        for (int n = 0; n < writers; ++n) {
            for (auto it = left[n].cbegin(); it != left[n].cend(); ++it) {
                if (!it.key().startsWith(QLatin1String("Shared/")) && valueIn(it.key()) != it.value()) {
                    lost << QStringLiteral("writer %1 left %2 as %3, the file has %4")
                                .arg(n)
                                .arg(it.key(), it.value().value_or(QStringLiteral("(removed)")),
                                     valueIn(it.key()).value_or(QStringLiteral("(none)")));
                }
            }
        }
        for (int k = 0; k < 3; ++k) {
            const QString key = QStringLiteral("Shared/k%1").arg(k);
            bool touched = false;
            bool someones = false;
            for (int n = 0; n < writers; ++n) {
                touched = touched || left[n].contains(key);
                someones = someones || (left[n].contains(key) && left[n].value(key) == valueIn(key));
            }
            if (!someones && (touched || valueIn(key)))
                lost << QStringLiteral("%1 holds %2, which no writer left")
                            .arg(key, valueIn(key).value_or(QStringLiteral("(none)")));
        }
        if (ours) {
            EXPECT_EQ(lost, QStringList()) << test::show(bytes);
        } else {
            int seen = 0;
            for (const QByteArray &output : outputs)
                seen += output.count(", left as ");
            std::printf("Qt's INI format, %d writers: %d settings seen lost while they wrote, %lld at the end\n",
                        writers, seen, qint64(lost.size()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, SettingsWriters, testing::Values(Way::Format, Way::Store, Way::QtIni),
                         [](const testing::TestParamInfo<Way> &info) { return std::string(wayName(info.param)); });

namespace {

/// The file as every case of UnseenSave starts.
const QByteArray kBefore = "; kept by hand\r\n"
                           "[S]\r\n"
                           "mine=0000\r\n"
                           "theirs=0000\r\n"
                           "both=0000\r\n"
                           "gone=0000\r\n";

struct UnseenSave
{
    const char *name;
    const char *theirs; ///< the other program's save (as changesOf() reads them)
    const char *ours;   ///< this one's, after it
    const char *after;  ///< how the keys end (the others as before)
    bool storeOnly = false;
    /// This one's save before theirs, where it makes one: QSettings then
    /// holds the file it wrote, and theirs comes in the same tick as that.
    const char *first = nullptr;
    /// How theirs gives back the file this one's first save replaced.
    enum class GivenBack {
        Copy,        ///< a new file of its bytes, with the times of ours
        CopyAsItWas, ///< a new file of its bytes, times and all
        Itself,      ///< that very file, kept under another name and renamed back
    } givenBack = GivenBack::Copy;
};

/// \a values with \a changes made.
QSettings::SettingsMap changed(QSettings::SettingsMap values, const Changes &changes)
{
    for (auto it = changes.cbegin(); it != changes.cend(); ++it) {
        if (it.value())
            values.insert(it.key(), *it.value());
        else
            values.remove(it.key());
    }
    return values;
}

/// Sets the time of \a path to \a times (access, change).
bool setTimes(const QString &path, const struct stat &times)
{
    const timespec t[2] = {times.st_atim, times.st_mtim};
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), t, 0) == 0;
}

} // namespace

// QSettings reads the file again only where its size or time changed since
// it read it: another program's save of the same size in the same tick of
// the file's clock goes unseen, and QSettings still holds the values from
// before it. A save after it keeps the other program's changes and makes
// this one's; also where theirs gives back the very file this one's last
// save replaced.
TEST(SettingsWriters, ASaveQSettingsDidNotSeeIsKept)
{
    if (test::childRole() == QLatin1String("once")) {
        EXPECT_EQ(saveOnce(), 0);
        return;
    }
    const UnseenSave cases[] = {
        {"a key of theirs, one of ours", "S/theirs=1111", "S/mine=2222", "S/theirs=1111\nS/mine=2222"},
        {"the same key, ours later", "S/both=1111", "S/both=2222", "S/both=2222"},
        {"their removal and new section", "-S/gone\nS/theirs=000\nU/u=1", "S/mine=2222",
         "-S/gone\nS/theirs=000\nU/u=1\nS/mine=2222"},
        {"our removal", "S/theirs=1111", "-S/mine", "S/theirs=1111\n-S/mine"},
        // (QSettings hands over no more than its values: SettingsStore tells
        // which keys it set.)
        {"ours set to what we read, after theirs", "S/both=1111", "S/both=0000", "S/both=0000", true},
        // Theirs gives back the very bytes the file had before our last
        // save, which was put in place.
        {"theirs undoes our last save", "S/mine=0000", "S/theirs=1111", "S/theirs=1111", false, "S/mine=2222"},
        // ... with the times that file had (ours had them too, to be unseen):
        // only its inode and change time tell it from the one replaced.
        {"theirs undoes our last save, times and all", "S/mine=0000", "S/theirs=1111", "S/theirs=1111", false,
         "S/mine=2222", UnseenSave::GivenBack::CopyAsItWas},
        // ... by putting back that very file: only its change time tells.
        {"theirs puts back the file our last save replaced", "", "S/theirs=1111", "S/theirs=1111", false,
         "S/mine=2222", UnseenSave::GivenBack::Itself},
    };
    // The other save comes from another process, or from this one through
    // another name of the file (a link to its folder): QSettings holds one
    // view of the file per name.
    for (const auto &[fromHere, way] : {std::pair(false, Way::Format), std::pair(false, Way::Store),
                                        std::pair(true, Way::Format), std::pair(true, Way::Store)}) {
        for (const UnseenSave &c : cases) {
            if (c.storeOnly && way != Way::Store)
                continue;
            SCOPED_TRACE(testing::Message() << wayName(way) << ": " << c.name << (fromHere ? ", saved here" : ""));
            QTemporaryDir dir;
            const QString path = test::settingsFileIn(dir);
            {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(kBefore);
            }
            Writer ours(way, path);
            const QSettings::SettingsMap held
                = changed(test::qtReads(kBefore), changesOf(QString::fromLatin1(c.first)));
            const QByteArray name = QFile::encodeName(path);
            const QString kept = dir.filePath(QStringLiteral("kept"));
            struct stat replaced{};
            ASSERT_EQ(stat(name.constData(), &replaced), 0);
            if (c.givenBack == UnseenSave::GivenBack::Itself) {
                // (a second name, by which it outlives our save)
                ASSERT_EQ(::link(name.constData(), QFile::encodeName(kept).constData()), 0) << std::strerror(errno);
            }
            if (c.first) {
                // Where theirs is to match the replaced file's times, ours
                // gets them as it is put in place, so that QSettings holds
                // them too.
                const test::FileCallHookScope hook([&](test::FileCall call, test::When when, const QByteArray &file) {
                    if (c.givenBack == UnseenSave::GivenBack::Copy || call != test::FileCall::Rename
                        || when != test::When::Before || file != name)
                        return;
                    // (the new file, under the name it has until then)
                    QStringList made = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
                    made.removeOne(QFileInfo(path).fileName());
                    made.removeOne(QFileInfo(path).fileName() + QStringLiteral(".lock"));
                    made.removeOne(QFileInfo(kept).fileName());
                    ASSERT_EQ(made.size(), 1) << made.join(QLatin1Char(' ')).toStdString();
                    ASSERT_TRUE(setTimes(dir.filePath(made.first()), replaced));
                });
                ASSERT_EQ(ours.save(changesOf(QString::fromLatin1(c.first))), QString());
            }
            ASSERT_FALSE(HasFatalFailure());
            const QByteArray heldBytes = test::fileBytes(path);
            struct stat before{};
            ASSERT_EQ(stat(name.constData(), &before), 0);
            if (c.givenBack != UnseenSave::GivenBack::Copy) {
                ASSERT_EQ(before.st_mtim.tv_sec, replaced.st_mtim.tv_sec);
                ASSERT_EQ(before.st_mtim.tv_nsec, replaced.st_mtim.tv_nsec);
                ASSERT_NE(before.st_ino, replaced.st_ino);
            }

            if (c.givenBack == UnseenSave::GivenBack::Itself) {
                ASSERT_EQ(std::rename(QFile::encodeName(kept).constData(), name.constData()), 0)
                    << std::strerror(errno);
                struct stat back{};
                ASSERT_EQ(stat(name.constData(), &back), 0);
                ASSERT_EQ(back.st_ino, replaced.st_ino);
            } else if (fromHere) {
                const QString link = dir.filePath(QStringLiteral("here"));
                ASSERT_TRUE(QFile::link(dir.path(), link));
                Writer other(Way::Store, link + QLatin1Char('/') + QFileInfo(path).fileName());
                ASSERT_EQ(other.save(changesOf(QString::fromLatin1(c.theirs))), QString());
            } else {
                auto other = test::startChild(QStringLiteral("once"),
                                              {{QString::fromLatin1(kFile), path},
                                               {QString::fromLatin1(kWay), QStringLiteral("store")},
                                               {QString::fromLatin1(kChanges), QString::fromLatin1(c.theirs)}});
                const QByteArray output = test::outputAtEnd(*other);
                ASSERT_TRUE(other->exitStatus() == QProcess::NormalExit && other->exitCode() == 0)
                    << output.constData();
            }
            // Saved within the same tick as the file QSettings holds, and as
            // long.
            ASSERT_EQ(QFileInfo(path).size(), qint64(heldBytes.size())) << test::show(test::fileBytes(path));
            if (c.first) {
                ASSERT_EQ(test::fileBytes(path), kBefore);
            }
            ASSERT_TRUE(setTimes(path, before));
            // QSettings did not see it.
            const Changes theirs = changesOf(QString::fromLatin1(c.theirs));
            for (auto it = theirs.cbegin(); it != theirs.cend(); ++it) {
                const std::optional<QString> old
                    = held.contains(it.key()) ? std::optional(held.value(it.key()).toString()) : std::nullopt;
                ASSERT_EQ(ours.value(it.key()), old) << it.key().toStdString();
            }

            EXPECT_EQ(ours.save(changesOf(QString::fromLatin1(c.ours))), QString());

            const QByteArray bytes = test::fileBytes(path);
            EXPECT_TRUE(bytes.startsWith("; kept by hand\r\n[S]\r\n")) << test::show(bytes);
            const QSettings::SettingsMap wanted
                = changed(test::qtReads(kBefore), changesOf(QString::fromLatin1(c.after)));
            EXPECT_EQ(test::qtReads(bytes), wanted) << test::show(bytes);
        }
    }
}

// Where another program's save empties the file (or the file is removed)
// after QSettings read it and before it looked at its size and time, QSettings
// takes the empty file for the one it read and does not read it again. A save
// after it makes this one's changes and puts back none of the keys read, as
// where the file was emptied after that look (QSettings then reads it again).
TEST(SettingsWriters, ASaveQSettingsDidNotSeeEmptyTheFileIsKept)
{
    if (test::childRole() == QLatin1String("once")) {
        EXPECT_EQ(saveOnce(), 0);
        return;
    }
    const QByteArray start = "[S]\r\nmine=1\r\n";
    // Ours sets a key to the value read too, in the last rows: SettingsStore
    // marks it and it is written. (A QSettings of its own can't tell it from
    // a value read: settingsFileFormat().)
    for (const auto &[way, removed, unseen, setRead] :
         {std::tuple(Way::Format, false, true, false), std::tuple(Way::Format, true, true, false),
          std::tuple(Way::Store, false, true, false), std::tuple(Way::Store, true, true, false),
          std::tuple(Way::Format, false, false, false), std::tuple(Way::Format, true, false, false),
          std::tuple(Way::Store, true, false, false), std::tuple(Way::Store, false, true, true),
          std::tuple(Way::Store, true, true, true), std::tuple(Way::Store, false, false, true),
          std::tuple(Way::Store, true, false, true)}) {
        SCOPED_TRACE(testing::Message() << wayName(way) << (removed ? ": the file removed" : ": every key removed")
                                        << (unseen ? "" : ", after QSettings looked")
                                        << (setRead ? ", ours set to what it read" : ""));
        QTemporaryDir dir;
        const QString path = test::settingsFileIn(dir);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(start);
        }
        const auto emptyIt = [&] {
            if (removed) {
                ASSERT_TRUE(QFile::remove(path));
                return;
            }
            // (Qt's own INI format writes no line for no key; ours keeps
            // the header.)
            auto other = test::startChild(QStringLiteral("once"),
                                          {{QString::fromLatin1(kFile), path},
                                           {QString::fromLatin1(kWay), QStringLiteral("qtini")},
                                           {QString::fromLatin1(kChanges), QStringLiteral("-S/mine")}});
            const QByteArray output = test::outputAtEnd(*other);
            ASSERT_TRUE(other->exitStatus() == QProcess::NormalExit && other->exitCode() == 0)
                << output.constData();
            ASSERT_EQ(test::fileBytes(path), QByteArray());
        };
        std::unique_ptr<Writer> ours;
        {
            // The other program's save comes as QSettings looks at the file
            // after reading it.
            bool emptied = false;
            const test::FileCallHookScope hook([&](test::FileCall call, test::When when, const QByteArray &file) {
                if (unseen && !emptied && call == test::FileCall::Stat && when == test::When::Before
                    && file == QFile::encodeName(path)) {
                    emptied = true;
                    emptyIt();
                }
            });
            ours = std::make_unique<Writer>(way, path);
            ASSERT_EQ(emptied, unseen);
        }
        ASSERT_EQ(ours->value(QStringLiteral("S/mine")), QStringLiteral("1"));
        if (!unseen)
            emptyIt();
        ASSERT_FALSE(HasFatalFailure());

        EXPECT_EQ(ours->save(changesOf(setRead ? QStringLiteral("S/mine=1\nS/n1=o") : QStringLiteral("S/n1=o"))),
                  QString());

        const QByteArray bytes = test::fileBytes(path);
        QSettings::SettingsMap wanted{{QStringLiteral("S/n1"), QStringLiteral("o")}};
        if (setRead)
            wanted.insert(QStringLiteral("S/mine"), QStringLiteral("1"));
        EXPECT_EQ(test::qtReads(bytes), wanted) << test::show(bytes);
    }
}

// A save whose new file could not take the old one's place (the file is a
// mount point, which nothing replaces) leaves the file as it was, and
// QSettings holding what it held before: the next save, once the file can be
// replaced, makes the changes of both. So too where the file's mode was
// changed in between (its change time, no byte of it), and where another
// program saved it in place unseen by QSettings (as long, and its times set
// back): the next save keeps theirs.
TEST(SettingsWriters, ASaveNotPutInPlaceIsMadeByTheNext)
{
    constexpr char kThen[] = "VELTRIO_SETTINGS_THEN";
    const QByteArray theirs = QByteArray(kBefore).replace("both=0000", "both=1111");
    if (test::childRole() == QLatin1String("mount point")) {
        const QString path = var(kFile);
        const QByteArray name = QFile::encodeName(path);
        const Way way = wayNamed(var(kWay));
        Writer ours(way, path);
        ASSERT_EQ(mount(name.constData(), name.constData(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
        EXPECT_NE(ours.save(changesOf(QStringLiteral("S/mine=2222"))), QString());
        EXPECT_EQ(test::fileBytes(path), kBefore);
        ASSERT_EQ(umount2(name.constData(), 0), 0) << std::strerror(errno);
        struct stat was{};
        ASSERT_EQ(stat(name.constData(), &was), 0);
        if (var(kThen) == QLatin1String("mode")) {
            ASSERT_EQ(chmod(name.constData(), (was.st_mode & 07777) ^ S_IRGRP), 0) << std::strerror(errno);
        } else if (var(kThen) == QLatin1String("theirs")) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            ASSERT_EQ(file.write(theirs), theirs.size());
            file.close();
            ASSERT_TRUE(setTimes(path, was));
            EXPECT_EQ(ours.value(QStringLiteral("S/both")), QStringLiteral("0000")); // unseen
        }
        struct stat now{};
        ASSERT_EQ(stat(name.constData(), &now), 0);
        ASSERT_EQ(now.st_ino, was.st_ino);
        const QString problem = ours.save(changesOf(QStringLiteral("S/theirs=1111")));
        if (way == Way::Store) {
            EXPECT_EQ(problem, QString());
        }
        return;
    }
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "no user namespace here to mount the file in (unshare -rm)";
    for (const char *then : {"", "mode", "theirs"}) {
        for (Way way : {Way::Format, Way::Store}) {
            SCOPED_TRACE(testing::Message() << wayName(way) << ", then: " << (*then ? then : "nothing"));
            QTemporaryDir dir;
            const QString path = test::settingsFileIn(dir);
            {
                QFile file(path);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.write(kBefore);
            }
            auto child = test::startChild(QStringLiteral("mount point"),
                                          {{QString::fromLatin1(kFile), path},
                                           {QString::fromLatin1(kWay), QString::fromLatin1(wayName(way))},
                                           {QString::fromLatin1(kThen), QString::fromLatin1(then)}},
                                          {QStringLiteral("unshare"), QStringLiteral("-rm")});
            const QByteArray output = test::outputAtEnd(*child);
            EXPECT_TRUE(child->exitStatus() == QProcess::NormalExit && child->exitCode() == 0) << output.constData();
            const QByteArray bytes = test::fileBytes(path);
            const QByteArray start = *then == 't' ? theirs : QByteArray(kBefore);
            EXPECT_EQ(test::qtReads(bytes),
                      changed(test::qtReads(start), changesOf(QStringLiteral("S/mine=2222\nS/theirs=1111"))))
                << test::show(bytes);
            EXPECT_EQ(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                QStringList{QFileInfo(path).fileName()});
        }
    }
}

// A save is judged by QSettings's word where it has one, not by the file: a
// save another program makes just after ours is no failure of ours, though
// the file is then no longer the one ours left. Theirs comes once our lock is
// let go, or after another store of the file in this process saved our
// change for us (QSettings holds one view of a file per name).
TEST(SettingsWriters, AnotherProgramsSaveJustAfterOursIsNoFailureOfOurs)
{
    if (test::childRole() == QLatin1String("once")) {
        EXPECT_EQ(saveOnce(), 0);
        return;
    }
    for (const bool savedForUs : {false, true}) {
        SCOPED_TRACE(savedForUs ? "saved by another store here" : "saved by ours");
        QTemporaryDir dir;
        const QString path = test::settingsFileIn(dir);
        {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(kBefore);
        }
        const char *const theirs = savedForUs ? "S/mine=1111\nS/theirs=1111" : "S/theirs=1111";
        const auto theirSave = [&] {
            auto other = test::startChild(QStringLiteral("once"),
                                          {{QString::fromLatin1(kFile), path},
                                           {QString::fromLatin1(kWay), QStringLiteral("store")},
                                           {QString::fromLatin1(kChanges), QString::fromLatin1(theirs)}});
            const QByteArray output = test::outputAtEnd(*other);
            ASSERT_TRUE(other->exitStatus() == QProcess::NormalExit && other->exitCode() == 0) << output.constData();
        };
        SettingsStore ours(path);
        ours.write(QStringLiteral("S"), QStringLiteral("mine"), QStringLiteral("2222"));
        bool synced = false;
        if (savedForUs) {
            SettingsStore here(path);
            ASSERT_TRUE(here.sync()) << here.syncProblem().toStdString();
            ASSERT_EQ(SettingsStore(path).read(QStringLiteral("S"), QStringLiteral("mine")), QStringLiteral("2222"));
            theirSave();
            synced = ours.sync();
        } else {
            const QByteArray lock = QFile::encodeName(path) + ".lock";
            bool saved = false;
            const test::FileCallHookScope hook([&](test::FileCall call, test::When when, const QByteArray &file) {
                if (!saved && call == test::FileCall::Unlink && when == test::When::After && file == lock) {
                    saved = true;
                    theirSave();
                }
            });
            synced = ours.sync();
            ASSERT_TRUE(saved);
        }
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(synced);
        EXPECT_EQ(ours.syncProblem().toStdString(), "");
        const QByteArray bytes = test::fileBytes(path);
        EXPECT_EQ(test::qtReads(bytes),
                  changed(test::qtReads(kBefore),
                          changesOf(QString::fromLatin1(savedForUs ? theirs : "S/mine=2222\nS/theirs=1111"))))
            << test::show(bytes);
    }
}
