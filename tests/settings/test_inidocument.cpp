// The settings file read as Qt's INI reader reads it, and changed only on the
// lines of the keys that change. Qt's own INI settings are the reference.
#include "inifiles.h"

#include "base/inicodec.h"
#include "base/inidocument.h"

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
        const QByteArray ours = inicodec::encodeKey(key) + '=' + inicodec::encodeValue(value).value_or("?");
        EXPECT_EQ(written, "[S]\n" + ours + '\n') << show(written);
        // And it reads back as the value written (a list of one is its item).
        const QSettings::SettingsMap back = IniDocument(written).values();
        EXPECT_EQ(lookedUp(back), qtReads(written)) << show(written);
    }
}

TEST(IniDocument, AChangeTouchesOnlyTheLinesOfTheKeysThatChange)
{
    FileMaker make(424242);
    int changed = 0;
    for (int round = 0; round < 3000; ++round) {
        const QByteArray bytes = make.file(round % 3 == 2);
        const IniDocument doc(bytes);
        const QSettings::SettingsMap before = doc.values();

        // Change, remove, respell and add keys at random.
        QSettings::SettingsMap after = before;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            switch (make.pick(6)) {
            case 0:
                after.insert(it.key(), make.text());
                break;
            case 1:
                after.remove(it.key());
                break;
            case 2: {
                // (Not a key no one can look up: a line can't spell "a/" again.)
                const QString respelt = it.key().toUpper();
                if (respelt != it.key() && !after.contains(respelt) && !lookedUp({{respelt, {}}}).isEmpty()) {
                    after.remove(it.key());
                    after.insert(respelt, make.text());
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
            after.insert(QString::fromLatin1(fresh[make.pick(int(std::size(fresh)))]), make.text());

        const std::optional<QByteArray> out = doc.withValues(after);
        if (!out) {
            // Only a file that ends inside a line and has nowhere else to put
            // a new section may be refused.
            EXPECT_TRUE(doc.headers().isEmpty()) << show(bytes) << "\n" << show(after);
            continue;
        }
        ++changed;
        EXPECT_EQ(IniDocument(*out).values(), after) << show(bytes) << "\n->\n" << show(*out);
        EXPECT_EQ(qtReads(*out), lookedUp(after)) << show(bytes) << "\n->\n" << show(*out);

        // Every line but those of the keys that changed comes through byte
        // for byte and in its order (new lines may come between them).
        QSet<int> changedLines;
        for (const IniDocument::Entry &e : doc.entries()) {
            if (after.contains(e.key) && after.value(e.key) == before.value(e.key))
                continue;
            for (int l = doc.lineAt(e.start); l <= doc.lineAt(qMin(e.end, bytes.size() - 1)); ++l)
                changedLines << l;
        }
        qsizetype at = 0;
        for (int l = 1; l <= doc.lineCount() && !bytes.isEmpty(); ++l) {
            if (changedLines.contains(l))
                continue;
            QByteArray line = bytes.mid(doc.lineStart(l), doc.lineNext(l) - doc.lineStart(l));
            const bool bom = l == 1 && line.startsWith("\xEF\xBB\xBF");
            if (bom)
                line.remove(0, 3); // new sections may go between the byte order mark and a header
            const qsizetype found = out->indexOf(line, at);
            ASSERT_GE(found, 0) << "line " << l << " lost: " << show(bytes) << "\n->\n" << show(*out);
            if (l == 1 && !doc.endsInsideALine() && !line.isEmpty()) {
                EXPECT_EQ(found, bom ? 3 : 0) << show(bytes) << "\n->\n" << show(*out);
            }
            at = found + line.size();
        }
    }
    EXPECT_GT(changed, 2500);
}
