// The folders of src/ are layers: each may include only the folders below
// it, in the order of the README's Layout section.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

/// The folders from the ground up: each may include those before it.
const QStringList kLayers{QStringLiteral("base"),      QStringLiteral("links"),     QStringLiteral("params"),
                          QStringLiteral("configure"), QStringLiteral("radio"),     QStringLiteral("testpages"),
                          QStringLiteral("gateway"),   QStringLiteral("app")};

} // namespace

TEST(Layers, EveryFolderIncludesOnlyTheFoldersBelowIt)
{
    const QString src = QStringLiteral(VELTRIO_SOURCE_DIR "/src");
    const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s+"([^/"]+)/)"));
    int files = 0;
    QDirIterator it(src, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(src.size() + 1);
        const QString folder = relative.section(QLatin1Char('/'), 0, 0);
        ++files;
        const qsizetype layer = kLayers.indexOf(folder);
        ASSERT_GE(layer, 0) << "a folder the layer list does not know: " << folder.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        int lineNumber = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine());
            ++lineNumber;
            const QRegularExpressionMatch m = include.match(line);
            if (!m.hasMatch())
                continue;
            const QString target = m.captured(1);
            const qsizetype targetLayer = kLayers.indexOf(target);
            if (target == folder || targetLayer < 0)
                continue; // its own folder, or a library's header
            EXPECT_LT(targetLayer, layer)
                << relative.toStdString() << ":" << lineNumber << " includes " << target.toStdString()
                << ", which lies above " << folder.toStdString();
        }
    }
    EXPECT_GT(files, 0) << "no sources found under " << src.toStdString();
}
