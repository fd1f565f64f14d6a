/*
 * Looks up a help context id in a compiled HTML Help file through chm_lib and returns the topic
 * page's HTML, or a status saying why there is none. topic() opens the file, reads the context map
 * and the string table, finds the id's path, then reads and decodes that page. failureMessage()
 * turns the resulting status into the text shown to the user.
 */
#include "base/helpfile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>

#include <chm_lib.h>

#include <memory>
#include <optional>

namespace veltrio {

Q_LOGGING_CATEGORY(lcHelp, "veltrio.help", QtWarningMsg)

namespace {

// Bounds of what a lookup reads out of the file.
constexpr qint64 kMaxMapBytes = 1 << 20;
// 1 << 20 is 1 MiB and 4 << 20 is 4 MiB; an object larger than its limit fails the lookup instead
// of being read.
constexpr qint64 kMaxStringsBytes = 4 << 20;
constexpr qint64 kMaxTopicBytes = 4 << 20;

struct ChmCloser
{
    // The handle is closed when the unique_ptr goes out of scope, on every return path of topic().
    void operator()(chmFile *h) const { chm_close(h); }
};
using ChmHandle = std::unique_ptr<chmFile, ChmCloser>;

/// The whole object at \a path inside the file, or nothing when it is absent,
/// larger than \a limit or cannot be read in full.
std::optional<QByteArray> readObject(chmFile *h, const QByteArray &path, qint64 limit)
{
    chmUnitInfo unit{};
    if (chm_resolve_object(h, path.constData(), &unit) != CHM_RESOLVE_SUCCESS)
        return std::nullopt;
    if (unit.length > quint64(limit))
        return std::nullopt;
    QByteArray bytes(qsizetype(unit.length), '\0');
    if (unit.length == 0)
        return bytes;
    const LONGINT64 got = chm_retrieve_object(h, &unit, reinterpret_cast<unsigned char *>(bytes.data()), 0,
                                              LONGINT64(unit.length));
    // A short read counts as a missing object, so a truncated page never reaches the decoder.
    if (got != LONGINT64(unit.length))
        return std::nullopt;
    return bytes;
}

quint32 dword(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData() + at);
    // Reads four bytes little-endian, e.g. 01 02 00 00 gives 0x201 = 513; callers keep at + 4
    // inside the array.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

/// The topic path that the context map gives \a id: the map holds, after its
/// length, pairs of an id and the offset of a NUL-terminated path in the
/// string table.
std::optional<QByteArray> mappedPath(const QByteArray &map, const QByteArray &strings, quint32 id)
{
    if (map.size() < 4)
        return std::nullopt;
    // The declared length is clamped to what the map holds: a 20-byte map declaring 100 gives 16,
    // so entries are read at 4 and 12.
    const qsizetype declared = qsizetype(qMin<quint32>(dword(map, 0), quint32(map.size() - 4)));
    for (qsizetype at = 4; at + 8 <= 4 + declared; at += 8) {
        if (dword(map, at) != id)
            continue;
        const qsizetype offset = qsizetype(dword(map, at + 4));
        // An offset past the string table gives no path; a path without its NUL runs to the
        // table's end.
        if (offset >= strings.size())
            return std::nullopt;
        const qsizetype end = strings.indexOf('\0', offset);
        return strings.mid(offset, (end < 0 ? strings.size() : end) - offset);
    }
    return std::nullopt;
}

/// The object path of a topic: rooted, forward slashes, no anchor.
QByteArray objectPath(QByteArray topic)
{
    // For example html\page.htm#intro becomes /html/page.htm.
    topic.replace('\\', '/');
    const qsizetype anchor = topic.indexOf('#');
    if (anchor >= 0)
        topic.truncate(anchor);
    if (!topic.startsWith('/'))
        topic.prepend('/');
    return topic;
}

QString decodeHtml(const QByteArray &bytes)
{
    // The page names its own encoding; without one its bytes are Latin-1.
    const auto encoding = QStringConverter::encodingForHtml(bytes);
    QStringDecoder decoder(encoding.value_or(QStringConverter::Latin1));
    QString text = decoder.decode(bytes);
    // If the decoder meets invalid bytes, the whole page is taken as Latin-1 instead.
    return decoder.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

HelpTopic HelpFile::topic(quint32 contextId) const
{
    HelpTopic out;
    const QFileInfo info(mPath);
    if (mPath.isEmpty() || !info.isFile())
        return out; // NoFile
    // The status advances only after each step succeeds, so an early return reports the first step
    // that failed: an existing file that cannot be opened is NotReadable; a missing map, string
    // table, path or page is NoTopic.
    out.status = HelpTopic::Status::NotReadable;
    ChmHandle h(chm_open(QFile::encodeName(mPath).constData()));
    if (!h) {
        qCInfo(lcHelp) << "not a compiled help file:" << mPath;
        return out;
    }
    out.status = HelpTopic::Status::NoTopic;
    const auto map = readObject(h.get(), QByteArrayLiteral("/#IVB"), kMaxMapBytes);
    const auto strings = readObject(h.get(), QByteArrayLiteral("/#STRINGS"), kMaxStringsBytes);
    if (!map || !strings)
        return out;
    const auto path = mappedPath(*map, *strings, contextId);
    if (!path || path->isEmpty())
        return out;
    // topicPath is kept even when the page itself is missing, so failureMessage can name that
    // page.
    out.topicPath = QString::fromLatin1(*path);
    const auto page = readObject(h.get(), objectPath(*path), kMaxTopicBytes);
    if (!page)
        return out;
    out.status = HelpTopic::Status::Found;
    out.html = decodeHtml(*page);
    return out;
}

QString HelpFile::failureMessage(const HelpTopic &topic, quint32 contextId) const
{
    const QFileInfo info(mPath);
    const QString name = QLatin1Char('"') + info.fileName() + QLatin1Char('"');
    switch (topic.status) {
    case HelpTopic::Status::Found:
        return QString();
    case HelpTopic::Status::NoFile:
        return QStringLiteral("Help is not available: the help file %1 was not found in %2.")
            .arg(name, QDir::toNativeSeparators(info.absolutePath()));
    case HelpTopic::Status::NotReadable:
        return QStringLiteral("Help is not available: the help file %1 could not be read.").arg(name);
    case HelpTopic::Status::NoTopic:
        if (!topic.topicPath.isEmpty())
            return QStringLiteral("The help file %1 has no page %2 for this item (help context %3).")
                .arg(name, topic.topicPath)
                .arg(contextId);
        return QStringLiteral("The help file %1 has no topic for this item (help context %2).")
            .arg(name)
            .arg(contextId);
    }
    // Reached only for a value outside the enum.
    return QString();
}

} // namespace veltrio
