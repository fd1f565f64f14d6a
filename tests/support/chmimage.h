#pragma once

// A small compiled help file for tests: the archive headers, one directory
// listing chunk and the objects stored uncompressed after it.
#include <QByteArray>
#include <QList>
#include <QPair>

namespace veltrio::test {

namespace chm {

inline void putLe(QByteArray &out, quint64 v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xFF));
}

/// A variable-length number: seven bits a byte, most significant first,
/// the top bit set on every byte but the last.
inline QByteArray encint(quint64 v)
{
    QByteArray out;
    out.prepend(char(v & 0x7F));
    v >>= 7;
    while (v) {
        out.prepend(char(0x80 | (v & 0x7F)));
        v >>= 7;
    }
    return out;
}

} // namespace chm

/// The bytes of a compiled help file holding \a objects (path, content),
/// paths as the file names them ("/#IVB", "/topic.htm").
inline QByteArray chmImage(const QList<QPair<QByteArray, QByteArray>> &objects)
{
    using chm::putLe;
    constexpr int kItsfLength = 0x60;
    constexpr int kItspLength = 0x54;
    constexpr int kChunk = 0x1000;

    QByteArray entries;
    QByteArray content;
    for (const auto &[path, data] : objects) {
        entries += chm::encint(quint64(path.size())) + path;
        entries += chm::encint(0); // the uncompressed section
        entries += chm::encint(quint64(content.size()));
        entries += chm::encint(quint64(data.size()));
        content += data;
    }
    const qsizetype freeSpace = kChunk - 0x14 - entries.size();
    Q_ASSERT(freeSpace >= 0);

    const quint64 dirOffset = kItsfLength;
    const quint64 dirLength = kItspLength + kChunk;
    QByteArray out;
    out += "ITSF";
    putLe(out, 3, 4);           // version
    putLe(out, kItsfLength, 4); // header length
    putLe(out, 1, 4);
    putLe(out, 0, 4);           // time stamp
    putLe(out, 0x409, 4);       // language
    out += QByteArray(32, '\0'); // two GUIDs
    putLe(out, kItsfLength, 8); // header section 0: empty
    putLe(out, 0, 8);
    putLe(out, dirOffset, 8);
    putLe(out, dirLength, 8);
    putLe(out, dirOffset + dirLength, 8); // content section 0

    out += "ITSP";
    putLe(out, 1, 4);
    putLe(out, kItspLength, 4);
    putLe(out, 0x0A, 4);
    putLe(out, kChunk, 4);
    putLe(out, 2, 4);              // quickref density
    putLe(out, 1, 4);              // index depth: no index chunks
    putLe(out, 0xFFFFFFFF, 4);     // index root: none
    putLe(out, 0, 4);              // first listing chunk
    putLe(out, 0, 4);              // last listing chunk
    putLe(out, 0xFFFFFFFF, 4);
    putLe(out, 1, 4);              // chunks
    putLe(out, 0x409, 4);
    out += QByteArray(16, '\0');
    putLe(out, kItspLength, 4);
    putLe(out, 0xFFFFFFFF, 4);
    putLe(out, 0xFFFFFFFF, 4);
    putLe(out, 0xFFFFFFFF, 4);

    out += "PMGL";
    putLe(out, quint64(freeSpace), 4);
    putLe(out, 0, 4);
    putLe(out, 0xFFFFFFFF, 4); // no previous chunk
    putLe(out, 0xFFFFFFFF, 4); // no next chunk
    out += entries;
    out += QByteArray(freeSpace, '\0');

    out += content;
    return out;
}

/// A context map: after its length, each id with the offset of its topic
/// path in the string table.
inline QByteArray contextMap(const QList<QPair<quint32, quint32>> &idOffsets)
{
    QByteArray out;
    chm::putLe(out, quint64(idOffsets.size() * 8), 4);
    for (const auto &[id, offset] : idOffsets) {
        chm::putLe(out, id, 4);
        chm::putLe(out, offset, 4);
    }
    return out;
}

} // namespace veltrio::test
