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
/// ends inside its first line, whose key a byte order mark and blanks (tabs,
/// form feeds, vertical tabs or a second mark) start
/// (on any other line the blanks would not belong to the key), or it holds
/// keys no program can look up ("a//b", "x/"), which new lines may disturb.
bool hasNoRoomAtAll(const IniDocument &doc)
{
    const QByteArray &b = doc.bytes();
    const bool blankAfterBom = b.size() > 3 && QByteArrayView(" \t\f\v").contains(b.at(3));
    if (doc.endsInsideALine() && b.startsWith("\xEF\xBB\xBF")
        && (blankAfterBom || b.sliced(3).startsWith("\xEF\xBB\xBF")) && !doc.entries().isEmpty()
        && doc.entries().last().start == 0)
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
    // Sections that have no place in the file yet (a header the file ends
    // inside has none: nothing can go after it).
    QSet<QString> newSections;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.contains(it.key()))
            continue;
        const QString section = sectionOf(it.key());
        const QString prefix = section.isEmpty() ? QString() : section + QLatin1Char('/');
        bool placed = std::any_of(doc.headers().cbegin(), doc.headers().cend(), [&](const IniDocument::Header &h) {
            return h.prefix == prefix && !(doc.endsInsideALine() && h.end == bytes.size());
        });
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
         "x=a\r\r[Gateway]\rP=1\r"},
        {"a new section after a lone CR, LF first", "x=a\ny=b\r",
         {{QStringLiteral("x"), a}, {QStringLiteral("y"), b}, {QStringLiteral("Gateway/P"), one}},
         "x=a\ny=b\r\r\n[Gateway]\nP=1\n"},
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

// New lines end as the file's first line does, a lone CR included (Qt's
// reader, like ours, ends a line at a CR as at an LF). A file whose lines all
// end alike keeps them so, and reads as it should.
TEST(IniDocument, NewLinesEndAsTheFirstLineDoes)
{
    struct Case
    {
        QByteArray before;
        const char *key;
        QByteArray expected;
    };
    const Case cases[] = {
        {"[S]\rk=1\r", "S/n", "[S]\rk=1\rn=2\r"},
        {"[S]\rk=1\r", "T/n", "[S]\rk=1\r\r[T]\rn=2\r"},
        {"[S]\rk=1", "S/n", "[S]\rk=1\rn=2\r"},
        {"[S]\rk=1", "T/n", "[S]\rk=1\r\r[T]\rn=2\r"},
        {"\xEF\xBB\xBF" "a=1\r", "T/n", "\xEF\xBB\xBF" "a=1\r\r[T]\rn=2\r"},
        {"[S]\rk=1\r[T]\rx=\"open", "U/n", "[S]\rk=1\r[U]\rn=2\r\r[T]\rx=\"open"},
        {"a=1\rFolder=C:\\temp\\", "T/n", "a=1\r[T]\rn=2\r\r[General]\rFolder=C:\\temp\\"},
        {"[S]\r\nk=1\r\n", "T/n", "[S]\r\nk=1\r\n\r\n[T]\r\nn=2\r\n"},
        {"[S]\nk=1\n", "T/n", "[S]\nk=1\n\n[T]\nn=2\n"},
        {"[S]\rk=1\nm=1\r\n", "S/n", "[S]\rk=1\nm=1\r\nn=2\r"},
    };
    for (const Case &c : cases) {
        QSettings::SettingsMap wanted = IniDocument(c.before).values();
        wanted.insert(QString::fromLatin1(c.key), QStringLiteral("2"));
        const std::optional<QByteArray> out = IniDocument(c.before).withValues(wanted);
        ASSERT_TRUE(out) << show(c.before);
        EXPECT_EQ(*out, c.expected) << show(c.before) << " -> " << show(*out);
        EXPECT_EQ(qtReads(*out), lookedUp(wanted)) << show(*out);
    }

    // Random files with one kind of line end, and random changes.
    FileMaker make(5050);
    const QByteArray styles[] = {"\r", "\n", "\r\n"};
    for (int round = 0; round < 1500; ++round) {
        const QByteArray nl = styles[round % 3];
        QByteArray bytes = make.file(false);
        bytes.replace("\r\n", "\n").replace('\r', '\n').replace("\n", nl);
        bytes.insert(bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0, "; mine" + nl); // a first line with its end
        const IniDocument doc(bytes);
        QSettings::SettingsMap wanted = doc.values();
        for (auto it = wanted.begin(); it != wanted.end(); ++it) {
            if (make.pick(3) == 0 && !lookedUp({{it.key(), {}}}).isEmpty())
                it.value() = make.text(true);
        }
        static const char *const fresh[] = {"Settings/New", "Gateway/DevicePassword", "Ports/COM5", "Top",
                                            "Load Files/PingName", "A/Key", "general/x"};
        for (int i = make.pick(3) + 1; i > 0; --i)
            wanted.insert(QString::fromLatin1(fresh[make.pick(int(std::size(fresh)))]), make.text(true));
        const IniDocument::Change change = doc.change(wanted);
        ASSERT_TRUE(change.bytes) << show(bytes);
        if (!change.keptKeys.isEmpty()) {
            EXPECT_TRUE(hasNoRoomAtAll(doc)) << show(bytes);
            continue;
        }
        const QByteArray &out = *change.bytes;
        EXPECT_EQ(qtReads(out), lookedUp(wanted)) << show(bytes) << "\n->\n" << show(out);
        const qsizetype crs = out.count('\r');
        const qsizetype lfs = out.count('\n');
        const qsizetype pairs = out.count("\r\n");
        const bool alike = nl == "\r" ? lfs == 0 : nl == "\n" ? crs == 0 : crs == pairs && lfs == pairs;
        EXPECT_TRUE(alike) << show(bytes) << "\n->\n" << show(out);
    }
}

// A byte order mark and a header that runs on to the end of the file on the
// line after it: new sections go before that header, with no "[General]" of
// their own, and read back as they should.
TEST(IniDocument, AHeaderRunningOnAfterAByteOrderMarkTakesNewSectionsWithoutGeneral)
{
    struct Case
    {
        QByteArray before;
        QByteArray expected;
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF" "[A]x=\"", "\xEF\xBB\xBF" "[Settings]\nSaveExit=1\n\n[A]x=\""},
        {"\xEF\xBB\xBF" "[A]x=1\\", "\xEF\xBB\xBF" "[Settings]\nSaveExit=1\n\n[A]x=1\\"},
        {"\xEF\xBB\xBF" " [A]x=\"", "\xEF\xBB\xBF" "[Settings]\nSaveExit=1\n\n [A]x=\""},
        {"\xEF\xBB\xBF" "\t[A]x=\"", "\xEF\xBB\xBF" "[Settings]\nSaveExit=1\n\n\t[A]x=\""},
        {"\xEF\xBB\xBF" "[A] ; x=\"", "\xEF\xBB\xBF" "[A] ; x=\"\n\n[Settings]\nSaveExit=1\n"}, // a comment
        // As before: a setting with no header gets one, a header that
        // doesn't run on keeps its place.
        {"\xEF\xBB\xBF" "x=\"", "\xEF\xBB\xBF" "[Settings]\nSaveExit=1\n\n[General]\nx=\""},
        {"\xEF\xBB\xBF" "[A]\r\nx=\"", "\xEF\xBB\xBF" "[Settings]\r\nSaveExit=1\r\n\r\n[A]\r\nx=\""},
    };
    for (const Case &c : cases) {
        QSettings::SettingsMap wanted = IniDocument(c.before).values();
        wanted.insert(QStringLiteral("Settings/SaveExit"), QStringLiteral("1"));
        const IniDocument::Change change = IniDocument(c.before).change(wanted);
        ASSERT_TRUE(change.bytes) << show(c.before);
        EXPECT_EQ(*change.bytes, c.expected) << show(*change.bytes);
        EXPECT_TRUE(change.keptKeys.isEmpty()) << show(c.before);
        EXPECT_EQ(qtReads(*change.bytes), lookedUp(wanted)) << show(*change.bytes);
    }
}

// What follows a byte order mark and starts the first line's key (blanks,
// tabs, form feeds, vertical tabs, more marks) is that key's there only. So
// a line from further down that comes there is kept apart from the mark, and
// a file ending inside its first line, where such a key starts, has no room
// for a new line: the change says so and blames no value.
TEST(IniDocument, WhatStartsTheFirstKeyAfterAByteOrderMarkStaysItsOwn)
{
    struct Case
    {
        QByteArray before;
        const char *starts; ///< what the no-room message says line 1 starts with; "" where there is room
        const char *remove;
        QByteArray expected; ///< where there is room: the file with "k=1" gone and "T/n=2" new
    };
    const Case cases[] = {
        {"\xEF\xBB\xBF\fk=\"open", "a form feed", "form feed", {}},
        {"\xEF\xBB\xBF\vk=1\\", "a vertical tab", "vertical tab", {}},
        {"\xEF\xBB\xBF\f\fk=\"open", "form feeds", "form feeds", {}},
        {"\xEF\xBB\xBF \fk=\"open", "blanks and a form feed", "blanks and form feed", {}},
        {"\xEF\xBB\xBF\v\xEF\xBB\xBF\tk=\"open", "a vertical tab, a second byte order mark and blanks",
         "vertical tab, second byte order mark and blanks", {}},
        {"\xEF\xBB\xBF \tk=\"open", "blanks", "blanks", {}},
        {"\xEF\xBB\xBF\xEF\xBB\xBFk=\"open", "a second byte order mark", "second byte order mark", {}},
        {"\xEF\xBB\xBFk=1\n\fb=2\n", "", "", "\xEF\xBB\xBF\n\fb=2\n\n[T]\nn=2\n"},
        {"\xEF\xBB\xBFk=1\n\vb=2\n", "", "", "\xEF\xBB\xBF\n\vb=2\n\n[T]\nn=2\n"},
        {"\xEF\xBB\xBFk=1\n b=2\n", "", "", "\xEF\xBB\xBF\n b=2\n\n[T]\nn=2\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(show(c.before));
        const IniDocument doc(c.before);
        QSettings::SettingsMap wanted = doc.values();
        wanted.remove(QStringLiteral("k"));
        wanted.insert(QStringLiteral("T/n"), QStringLiteral("2"));
        const IniDocument::Change change = doc.change(wanted);
        ASSERT_TRUE(change.bytes);
        if (*c.starts) {
            EXPECT_EQ(*change.bytes, c.before);
            EXPECT_FALSE(change.keptKeys.isEmpty());
            EXPECT_EQ(change.noRoom.toStdString(),
                      QStringLiteral("line 1 runs on to the end of the file (%1) and starts with %2 after the byte "
                                     "order mark, so no line can be written before or after it. To save the "
                                     "settings, remove the %3 at the start of line 1, or %4")
                          .arg(c.before.endsWith('\\') ? QStringLiteral("it ends in a backslash, which joins the next line to it")
                                                       : QStringLiteral("a double quote on it is not closed"),
                               QString::fromLatin1(c.starts), QString::fromLatin1(c.remove),
                               c.before.endsWith('\\') ? QStringLiteral("the backslash at its end")
                                                       : QStringLiteral("close its double quote"))
                          .toStdString());
            continue;
        }
        EXPECT_TRUE(change.keptKeys.isEmpty());
        EXPECT_EQ(*change.bytes, c.expected) << show(*change.bytes);
        EXPECT_EQ(qtReads(*change.bytes), lookedUp(wanted)) << show(*change.bytes);
    }

    // Random files that start with a mark, whatever may start their key,
    // and a first line of every kind; random changes. What is written reads
    // as it should, no "[General]" comes without a setting that needs it,
    // and a change is left out only where there is no room, and then the
    // message says so.
    FileMaker make(4606);
    static const char *const leads[] = {" ", "\t", "\f", "\v", "\xEF\xBB\xBF"};
    static const char *const firsts[] = {"[A]x=\"", "[A]x=1\\", "[A]", "[A]\nx=\"o", "k=\"open", "k=1\\", "k=1",
                                         "k=\"o\\\"", "; note", "[General]y=\"", "A\\Key=\"v"};
    int noRoom = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes = "\xEF\xBB\xBF";
        for (int i = make.pick(4); i > 0; --i)
            bytes += leads[make.pick(int(std::size(leads)))];
        bytes += firsts[make.pick(int(std::size(firsts)))];
        if (make.pick(2) == 0)
            bytes += make.lineEnd() + make.file(false);
        const IniDocument doc(bytes);
        QSettings::SettingsMap wanted = doc.values();
        for (auto it = wanted.begin(); it != wanted.end();) {
            if (lookedUp({{it.key(), {}}}).isEmpty() || make.pick(4) > 0) {
                ++it;
            } else if (make.pick(2) == 0) {
                it = wanted.erase(it);
            } else {
                it.value() = make.text(true);
                ++it;
            }
        }
        static const char *const fresh[] = {"Settings/SaveExit", "A/Key", "Top", "Ports/COM5", "general/x"};
        for (int i = make.pick(3); i > 0; --i)
            wanted.insert(QString::fromLatin1(fresh[make.pick(int(std::size(fresh)))]), make.text(true));

        const IniDocument::Change change = doc.change(wanted);
        ASSERT_TRUE(change.bytes) << show(bytes) << change.problem.toStdString();
        const QByteArray &out = *change.bytes;
        EXPECT_EQ(lookedUp(IniDocument(out).values()), qtReads(out)) << show(bytes) << "\n->\n" << show(out);
        if (!change.keptKeys.isEmpty()) {
            ++noRoom;
            EXPECT_TRUE(hasNoRoomAtAll(doc)) << show(bytes);
            EXPECT_FALSE(change.noRoom.isEmpty()) << show(bytes) << "\n" << show(wanted);
            continue;
        }
        EXPECT_EQ(qtReads(out), lookedUp(wanted)) << show(bytes) << "\n->\n" << show(out);
        EXPECT_EQ(misplaced(bytes, wanted, out), "") << show(bytes) << "\n->\n" << show(out);
    }
    EXPECT_GT(noRoom, 100); // the files with no room came up
}
