#pragma once

#include <QByteArray>
#include <QString>

namespace modsim {

/// ".ee" image files: one hexadecimal byte per line ("3F"), address 0 first.
/// Lines end in CR LF when written; LF alone is accepted when read.

/// Reads exactly \a size bytes from \a path. On failure returns false and
/// says why in \a error (naming the file and, for bad content, the line).
bool loadEeFile(const QString &path, int size, QByteArray *bytes, QString *error);

/// Writes \a bytes to \a path atomically; false (and \a error) on failure.
bool saveEeFile(const QString &path, const QByteArray &bytes, QString *error);

} // namespace modsim
