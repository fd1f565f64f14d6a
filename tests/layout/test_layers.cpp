// The folders of src/ are layers: each may include only the folders below
// it, as the README's Layout section lists them.
#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const QHash<QString, QStringList> &allowedIncludes()
{
    static const QHash<QString, QStringList> table{
        {QStringLiteral("base"), {}},
        {QStringLiteral("links"), {QStringLiteral("base")}},
        {QStringLiteral("params"), {QStringLiteral("base")}},
        {QStringLiteral("configure"), {QStringLiteral("base"), QStringLiteral("params")}},
        {QStringLiteral("radio"), {QStringLiteral("base"), QStringLiteral("links"), QStringLiteral("params")}},
        {QStringLiteral("testpages"),
         {QStringLiteral("base"), QStringLiteral("links"), QStringLiteral("params"), QStringLiteral("radio")}},
        {QStringLiteral("gateway"), {QStringLiteral("base"), QStringLiteral("links")}},
        {QStringLiteral("app"),
         {QStringLiteral("base"), QStringLiteral("links"), QStringLiteral("params"), QStringLiteral("configure"),
          QStringLiteral("radio"), QStringLiteral("testpages"), QStringLiteral("gateway")}},
    };
    return table;
}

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
        ASSERT_TRUE(allowedIncludes().contains(folder)) << "a folder the layer table does not know: "
                                                        << folder.toStdString();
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
            if (target == folder || !allowedIncludes().contains(target))
                continue; // its own folder, or a library's header
            EXPECT_TRUE(allowedIncludes().value(folder).contains(target))
                << relative.toStdString() << ":" << lineNumber << " includes " << target.toStdString()
                << ", which lies above " << folder.toStdString();
        }
    }
    EXPECT_GT(files, 0) << "no sources found under " << src.toStdString();
}
