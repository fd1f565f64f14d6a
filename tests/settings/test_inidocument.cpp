// The settings file read as Qt's INI reader reads it, and changed only on the
// lines of the keys that change. Qt's own INI settings are the reference.
#include "inifiles.h"

#include "base/inicodec.h"
#include "base/inidocument.h"

#include <QSet>
#include <QSize>

#include <algorithm>

using namespace veltrio;
using namespace veltrio::test;

TEST(IniDocument, ReadsEveryFileAsQtsIniReaderDoes)
{
    FileMaker make(20240611);
    for (int round = 0; round < 3000; ++round) {
        const QByteArray bytes = make.file(round % 2 == 1);
        const QSettings::SettingsMap ours = lookedUp(IniDocument(bytes).values());
        const QSettings::SettingsMap qt = qtReads(bytes);
        ASSERT_EQ(ours, qt) << "file: " << show(bytes) << "\nours:\n" << show(ours) << "Qt's:\n" << show(qt);
    }
}

TEST(IniDocument, SpellsKeysAndValuesAsQtsIniWriterDoes)
{
    FileMaker make(77);
    QTemporaryDir dir;
    for (int round = 0; round < 1000; ++round) {
        QString key = make.text().remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
        if (key.trimmed().isEmpty() || key.contains(QChar(0)))
            key = QStringLiteral("k") + key;
        QVariant value;
        switch (make.pick(5)) {
        case 0: {
            QStringList list;
            for (int i = make.pick(4); i > 0; --i)
                list << make.text();
            value = list;
            break;
        }
        case 1:
            value = make.text().toUtf8();
            break;
        default:
            value = make.text();
        }
        const QString path = dir.filePath(QStringLiteral("w%1.ini").arg(round));
        {
            QSettings qt(path, QSettings::IniFormat);
            qt.setValue(QStringLiteral("S/") + key, value);
        }
        const QByteArray written = fileBytes(path);
        const QByteArray ours = "[S]\n" + inicodec::encodeKey(key) + '=' + inicodec::encodeValue(value).value_or("?") + '\n';
        const QSettings::SettingsMap wanted = lookedUp({{QStringLiteral("S/") + key, value}});
        const bool listOfMany = value.typeId() == QMetaType::QStringList && value.toStringList().size() > 1;
        if (!listOfMany || qtReads(written) == wanted) {
            EXPECT_EQ(written, ours) << show(written);
        } else {
            // Where Qt's spelling does not give a list back (NUL in an item
            // makes it a list of typed values), ours does.
            EXPECT_EQ(qtReads(ours), wanted) << show(ours);
        }
        // And it reads back as Qt reads it (a list of one is its item).
        EXPECT_EQ(lookedUp(IniDocument(ours).values()), qtReads(ours)) << show(ours);
    }
}

namespace {

/// A file where a change may be left out (and named) rather than made: it
/// ends inside its first line, whose key a byte order mark and blanks (or a
/// second mark) start
/// (on any other line the blanks would not belong to the key), or it holds
/// keys no program can look up ("a//b", "x/"), which new lines may disturb.
bool hasNoRoomAtAll(const IniDocument &doc)
{
    const QByteArray &b = doc.bytes();
    if (doc.endsInsideALine()
        && (b.startsWith("\xEF\xBB\xBF ") || b.startsWith("\xEF\xBB\xBF\t") || b.startsWith("\xEF\xBB\xBF\xEF\xBB\xBF"))
        && !doc.entries().isEmpty() && doc.entries().last().start == 0)
        return true;
    const QSettings::SettingsMap all = doc.values();
    return lookedUp(all).size() != all.size();
}

/// The physical lines of \a bytes, each with its own line end.
QList<QByteArray> linesOf(const QByteArray &bytes)
{
    const IniDocument doc(bytes);
    QList<QByteArray> lines;
    for (int l = 1; l <= doc.lineCount() && !bytes.isEmpty(); ++l)
        lines << bytes.mid(doc.lineStart(l), doc.lineNext(l) - doc.lineStart(l));
    return lines;
}

/// Where \a out, the change of \a bytes to \a after, put its new sections,
/// where the file ends inside a setting: before the header of that
/// setting's section, which comes through whole and last when nothing in it
/// changes; a header is written again only for such a setting with no
/// header above it. Empty when so, else what is wrong.
std::string misplaced(const QByteArray &bytes, const QSettings::SettingsMap &after, const QByteArray &out)
{
    const IniDocument doc(bytes);
    const QSettings::SettingsMap before = doc.values();
    auto sectionOf = [](const QString &key) {
        const qsizetype slash = key.indexOf(QLatin1Char('/'));
        return slash < 0 ? QString() : key.left(slash);
    };
    // Sections that have no place in the file yet.
    QSet<QString> newSections;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.contains(it.key()))
            continue;
        const QString section = sectionOf(it.key());
        const QString prefix = section.isEmpty() ? QString() : section + QLatin1Char('/');
        bool placed = std::any_of(doc.headers().cbegin(), doc.headers().cend(),
                                  [&](const IniDocument::Header &h) { return h.prefix == prefix; });
        if (section.isEmpty())
            placed = placed || std::any_of(doc.entries().cbegin(), doc.entries().cend(),
                                           [](const IniDocument::Entry &e) { return e.header < 0; });
        if (!placed)
            newSections << section;
    }
    const bool endsInSetting = doc.endsInsideALine() && !doc.entries().isEmpty()
                               && doc.entries().last().end == bytes.size();
    const bool headerless = endsInSetting && doc.entries().last().header < 0;
    const qsizetype allowed = doc.headers().size() + newSections.size() + (headerless && !newSections.isEmpty() ? 1 : 0);
    if (IniDocument(out).headers().size() > allowed)
        return "a header written again";
    if (!endsInSetting || headerless)
        return {};

    // That setting's section from its header on, if nothing in it changes.
    const IniDocument::Header &header = doc.headers().at(doc.entries().last().header);
    const qsizetype from = qMax(doc.lineStart(doc.lineAt(header.start)), qsizetype(bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0));
    for (const IniDocument::Entry &e : doc.entries()) {
        if (e.start >= from && (!after.contains(e.key) || after.value(e.key) != before.value(e.key)))
            return {};
    }
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const bool inIt = header.prefix.isEmpty() ? !it.key().contains(QLatin1Char('/')) : it.key().startsWith(header.prefix);
        if (!before.contains(it.key()) && inIt)
            return {};
    }
    if (!out.endsWith(bytes.mid(from)))
        return "the section the file ends in is not whole and last";
    return {};
}

} // namespace

TEST(IniDocument, AChangeTouchesOnlyTheLinesOfTheKeysThatChange)
{
    FileMaker make(424242);
    for (int round = 0; round < 3000; ++round) {
        const QByteArray bytes = make.file(round % 3 == 2);
        const IniDocument doc(bytes);
        const QSettings::SettingsMap before = doc.values();

        // Change, remove, respell and add keys at random (those a program
        // can look up and so set).
        QSettings::SettingsMap after = before;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (lookedUp({{it.key(), {}}}).isEmpty())
                continue;
            switch (make.pick(6)) {
            case 0:
                after.insert(it.key(), make.text(true));
                break;
            case 1:
                after.remove(it.key());
                break;
            case 2: {
                // (Not a key no one can look up: a line can't spell "a/" again.)
                const QString respelt = it.key().toUpper();
                if (respelt != it.key() && !after.contains(respelt) && !lookedUp({{respelt, {}}}).isEmpty()) {
                    after.remove(it.key());
                    after.insert(respelt, make.text(true));
                }
                break;
            }
            default:
                break;
            }
        }
        static const char *const fresh[] = {"Settings/New", "Gateway/DevicePassword", "Ports/COM5", "Top",
                                            "Load Files/PingName", "Q/a/b", "general/x", "General/y"};
        for (int i = make.pick(3); i > 0; --i)
            after.insert(QString::fromLatin1(fresh[make.pick(int(std::size(fresh)))]), make.text(true));

        // Every text can be written, whatever the file holds around it.
        const IniDocument::Change change = doc.change(after);
        ASSERT_TRUE(change.bytes) << show(bytes) << "\n" << show(after) << change.problem.toStdString();
        if (!change.keptKeys.isEmpty()) {
            EXPECT_TRUE(hasNoRoomAtAll(doc)) << show(bytes) << "\n" << show(after);
            continue;
        }
        const QByteArray out = *change.bytes;
        EXPECT_EQ(IniDocument(out).values(), after) << show(bytes) << "\n->\n" << show(out);
        EXPECT_EQ(qtReads(out), lookedUp(after)) << show(bytes) << "\n->\n" << show(out);
        EXPECT_EQ(misplaced(bytes, after, out), "") << show(bytes) << "\n->\n" << show(out);

        // And the next write, which adds sections again.
        QSettings::SettingsMap next = after;
        next.insert(QStringLiteral("Load Files/PingName%1").arg(round), make.text(true));
        next.insert(QStringLiteral("Options%1/x").arg(make.pick(2)), make.text(true));
        const IniDocument::Change again = IniDocument(out).change(next);
        ASSERT_TRUE(again.bytes && (again.keptKeys.isEmpty() || hasNoRoomAtAll(IniDocument(out))))
            << show(out) << "\n" << show(next);
        if (again.keptKeys.isEmpty()) {
            EXPECT_EQ(misplaced(out, next, *again.bytes), "")
                << show(bytes) << "\n->\n" << show(out) << "\n->\n" << show(*again.bytes);
            EXPECT_EQ(qtReads(*again.bytes), lookedUp(next)) << show(*again.bytes);
        }

        // Every line but those of the keys that changed comes through byte
        // for byte, its line end included, and in its order (new lines may
        // come between them); a byte order mark stays first.
        QSet<int> changedLines;
        for (const IniDocument::Entry &e : doc.entries()) {
            if (after.contains(e.key) && after.value(e.key) == before.value(e.key))
                continue;
            for (int l = doc.lineAt(e.start); l <= doc.lineAt(qMin(e.end, bytes.size() - 1)); ++l)
                changedLines << l;
        }
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        if (bom)
            EXPECT_TRUE(out.startsWith("\xEF\xBB\xBF")) << show(bytes) << "\n->\n" << show(out);
        QList<QByteArray> outLines = linesOf(out);
        if (bom && !outLines.isEmpty())
            outLines.first().remove(0, 3);
        qsizetype at = 0;
        for (int l = 1; l <= doc.lineCount() && !bytes.isEmpty(); ++l) {
            if (changedLines.contains(l))
                continue;
            QByteArray line = bytes.mid(doc.lineStart(l), doc.lineNext(l) - doc.lineStart(l));
            if (l == 1 && bom)
                line.remove(0, 3);
            if (line.isEmpty())
                continue;
            // The last line may get the line end it did not have.
            const bool last = l == doc.lineCount() && !line.endsWith('\n') && !line.endsWith('\r');
            auto matches = [&](const QByteArray &outLine) {
                if (!last)
                    return outLine == line;
                const QByteArray rest = outLine.startsWith(line) ? outLine.mid(line.size()) : QByteArray("?");
                return rest.isEmpty() || rest == "\n" || rest == "\r\n" || rest == "\r";
            };
            while (at < outLines.size() && !matches(outLines.at(at)))
                ++at;
            ASSERT_LT(at, outLines.size()) << "line " << l << " lost or changed: " << show(bytes) << "\n->\n"
                                           << show(out);
            ++at;
        }
    }
}

// A value each reader reads back as written: the characters a UTF-8 run
// can't carry (U+FEFF, which readers drop at the start of a value, and lone
// surrogates) and NUL in list items, among every other kind of character.
TEST(IniDocument, EveryTextIsWrittenSoThatItReadsBackExactly)
{
    const QString feff(QChar(0xFEFF));
    const QString high(QChar(0xD800));
    const QString low(QChar(0xDC00));
    const QList<QVariant> values = {
        feff + QStringLiteral("42"), QStringLiteral("42") + feff, feff, feff + feff, QStringLiteral("a") + feff + QStringLiteral("b"),
        feff + QStringLiteral("fF0"), QStringLiteral("\"") + feff + QStringLiteral("\""), high, low, high + QStringLiteral("1a"),
        low + high, QStringLiteral("x") + high + high + low, QStringLiteral("@") + feff,
        QStringList{feff + QStringLiteral("a"), QStringLiteral("b")},
        QStringList{QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("c")},
        QStringList{QString(QChar(0)), QStringLiteral("@x") + QChar(0)},
        QStringList{high, feff},
    };
    for (const QVariant &value : values) {
        const QSettings::SettingsMap wanted{{QStringLiteral("S/k"), value}, {QStringLiteral("S/other"), QStringLiteral("1")}};
        const std::optional<QByteArray> out = IniDocument("[S]\nother=1\n").withValues(wanted);
        ASSERT_TRUE(out) << show(wanted);
        EXPECT_EQ(IniDocument(*out).values(), wanted) << show(*out);
        EXPECT_EQ(qtReads(*out), wanted) << show(*out);
    }

    // And over random texts, lists of them and random files around them.
    FileMaker make(90210);
    for (int round = 0; round < 2000; ++round) {
        QVariant value;
        if (make.pick(4) == 0) {
            QStringList list;
            for (int i = make.pick(4) + 2; i > 0; --i)
                list << make.text(true);
            value = list;
        } else {
            value = make.text(true);
        }
        const QByteArray bytes = make.file(false);
        QSettings::SettingsMap wanted = IniDocument(bytes).values();
        wanted.insert(QStringLiteral("Settings/RemoteRetries"), value);
        const IniDocument::Change change = IniDocument(bytes).change(wanted);
        ASSERT_TRUE(change.bytes && (change.keptKeys.isEmpty() || hasNoRoomAtAll(IniDocument(bytes))))
            << show(bytes) << "\n" << show(wanted) << change.problem.toStdString() << " kept "
            << change.keptKeys.join(QStringLiteral(", ")).toStdString();
        if (!change.keptKeys.isEmpty())
            continue;
        const std::optional<QByteArray> out = change.bytes;
        EXPECT_EQ(IniDocument(*out).values().value(QStringLiteral("Settings/RemoteRetries")), value) << show(*out);
        EXPECT_EQ(qtReads(*out).value(QStringLiteral("Settings/RemoteRetries")), value) << show(*out);
    }
}

// A key whose value can't be written at all keeps its line; every other
// change is written, and the key is named.
TEST(IniDocument, AValueThatCantBeWrittenKeepsItsLineAndNoOtherIsLost)
{
    const QByteArray before = "[S]\r\nkept=old\r\nother=1\r\n";
    QSettings::SettingsMap wanted{{QStringLiteral("S/kept"), QVariantList{1, 2}},
                                  {QStringLiteral("S/other"), QStringLiteral("2")},
                                  {QStringLiteral("S/new"), QVariant::fromValue(QSize(1, 2))},
                                  {QStringLiteral("T/fresh"), QStringLiteral("x")}};
    const IniDocument::Change c = IniDocument(before).change(wanted);
    ASSERT_TRUE(c.bytes);
    EXPECT_EQ(*c.bytes, QByteArray("[S]\r\nkept=old\r\nother=2\r\n\r\n[T]\r\nfresh=x\r\n")) << show(*c.bytes);
    EXPECT_EQ(c.keptKeys, (QStringList{QStringLiteral("S/kept"), QStringLiteral("S/new")}));
    EXPECT_FALSE(IniDocument(before).withValues(wanted));
}

// Bytes the writer does not set stay: a byte order mark before a line that
// goes or is respelt, and a lone CR that new text or a removed line would
// have turned into CR LF.
TEST(IniDocument, ABomAndALoneCrStayAsTheyAre)
{
    struct Case
    {
        const char *what;
        QByteArray before;
        QSettings::SettingsMap after;
        QByteArray expected;
    };
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    const QString one = QStringLiteral("1");
    const QString two = QStringLiteral("2");
    const Case cases[] = {
        {"the first key goes", "\xEF\xBB\xBF" "a=1\nb=2\n", {{b, two}}, "\xEF\xBB\xBF" "b=2\n"},
        {"the first key is respelt", "\xEF\xBB\xBF" "a=1\nb=2\n", {{QStringLiteral("A"), one}, {b, two}},
         "\xEF\xBB\xBF" "A=1\nb=2\n"},
        {"the only key goes", "\xEF\xBB\xBF" "a=1", {}, "\xEF\xBB\xBF"},
        {"the first key goes before one spelt with blanks", "\xEF\xBB\xBF" "a=1\n \tb=2\n", {{b, two}},
         "\xEF\xBB\xBF\n \tb=2\n"},
        {"a new section after a lone CR", "x=a\r", {{QStringLiteral("x"), a}, {QStringLiteral("Gateway/P"), one}},
         "x=a\r\r\n[Gateway]\nP=1\n"},
        {"a removed line between a lone CR and a blank line", "x=1\rr=2\n\n[T]",
         {{QStringLiteral("x"), one}}, "x=1\r\r\n\n[T]"},
        {"a removed line between a lone CR and a CR LF", "x=1\rr=2\r\n\r\n[T]\r\n",
         {{QStringLiteral("x"), one}}, "x=1\r\r\n[T]\r\n"},
    };
    for (const Case &c : cases) {
        const std::optional<QByteArray> out = IniDocument(c.before).withValues(c.after);
        ASSERT_TRUE(out) << c.what;
        EXPECT_EQ(*out, c.expected) << c.what << ": " << show(*out);
        EXPECT_EQ(IniDocument(*out).values(), c.after) << c.what;
    }
}

// One key reached from two sections: Qt's reader reads the sections in the
// order of their names (the top level first), whatever the file order.
TEST(IniDocument, AKeyReachedFromTwoSectionsIsReadAsQtReadsIt)
{
    struct Case
    {
        QByteArray file;
        const char *key;
        const char *value;
    };
    const Case cases[] = {
        {"[A]\nKey=2\n[General]\nA\\Key=1\n", "A/Key", "2"},
        {"[General]\nA\\Key=1\n[A]\nKey=2\n", "A/Key", "2"},
        {"[Ports]\nCOM1=/dev/a\n[General]\nPorts\\COM1=/dev/b\n", "Ports/COM1", "/dev/a"},
        {"Ports\\COM1=/dev/b\n[Ports]\nCOM1=/dev/a\n", "Ports/COM1", "/dev/a"},
        {"[A\\B]\nC=1\n[A]\nB\\C=2\n", "A/B/C", "1"},
        {"[A]\nk=1\n[B]\nk=1\n[A]\nk=2\n[%41]\nk=3\n", "A/k", "3"},
    };
    for (const Case &c : cases) {
        const QSettings::SettingsMap ours = IniDocument(c.file).values();
        EXPECT_EQ(ours.value(QString::fromLatin1(c.key)).toString(), QString::fromLatin1(c.value)) << show(c.file);
        EXPECT_EQ(ours, qtReads(c.file)) << show(c.file);

        // A write of the key changes the line that is read.
        QSettings::SettingsMap changed = ours;
        changed.insert(QString::fromLatin1(c.key), QStringLiteral("new"));
        const std::optional<QByteArray> out = IniDocument(c.file).withValues(changed);
        ASSERT_TRUE(out) << show(c.file);
        EXPECT_EQ(qtReads(*out), changed) << show(*out);
    }
}

// A file that ends inside a setting (a backslash or an open double quote at
// its very end) takes new sections before the header of that setting's
// section, which stays whole; with no header above it, before the setting,
// and "[General]" after them.
TEST(IniDocument, AFileEndingInsideASettingTakesNewLinesBeforeIt)
{
    struct Case
    {
        QByteArray before;
        QByteArray expected;
    };
    const Case cases[] = {
        {"Folder=C:\\temp\\", "[Settings]\nSaveExit=1\n\n[General]\nFolder=C:\\temp\\"},
        {"\xEF\xBB\xBF" "Folder=\"C:\\temp", "\xEF\xBB\xBF" "[Settings]\nSaveExit=1\n\n[General]\nFolder=\"C:\\temp"},
        {"[Settings]\r\nX=1\r\n[A]\\", "[Settings]\r\nX=1\r\nSaveExit=1\r\n[A]\\"},
        {"[Settings]\\", "[Settings]\nSaveExit=1\n\n[Settings]\\"},
        {"[T]\nFolder=C:\\temp\\", "[Settings]\nSaveExit=1\n\n[T]\nFolder=C:\\temp\\"},
        {"[Gateway]\nDiscoveryPort=2362\nDevicePassword=ab\\\n",
         "[Settings]\nSaveExit=1\n\n[Gateway]\nDiscoveryPort=2362\nDevicePassword=ab\\\n"},
        {"; mine\r\n[A]\r\nX=1\r\n[T]\r\nY=\"open", "; mine\r\n[A]\r\nX=1\r\n[Settings]\r\nSaveExit=1\r\n\r\n[T]\r\nY=\"open"},
        {"\xEF\xBB\xBF" "[T]\nFolder=C:\\temp\\", "\xEF\xBB\xBF" "[Settings]\nSaveExit=1\n\n[T]\nFolder=C:\\temp\\"},
        // Written once already: its "[General]" is not written again.
        {"[Settings]\nX=1\n\n[General]\nFolder=C:\\temp\\", "[Settings]\nX=1\nSaveExit=1\n\n[General]\nFolder=C:\\temp\\"},
        {"[Ports]\nCOM1=/dev/a\n\n[General]\nFolder=C:\\temp\\",
         "[Ports]\nCOM1=/dev/a\n\n[Settings]\nSaveExit=1\n\n[General]\nFolder=C:\\temp\\"},
        {"note\\", "[Settings]\nSaveExit=1\n\nnote\\"},
    };
    for (const Case &c : cases) {
        QSettings::SettingsMap wanted = IniDocument(c.before).values();
        wanted.insert(QStringLiteral("Settings/SaveExit"), QStringLiteral("1"));
        const std::optional<QByteArray> out = IniDocument(c.before).withValues(wanted);
        ASSERT_TRUE(out) << show(c.before);
        EXPECT_EQ(*out, c.expected) << show(*out);
        EXPECT_EQ(qtReads(*out), lookedUp(wanted)) << show(*out);
    }
}
