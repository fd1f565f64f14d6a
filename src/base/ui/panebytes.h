#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QTextCharFormat>

class QTextCursor;
class QTextDocument;

namespace veltrio {

/// The one way between bytes and the program's panes. A pane shows each
/// byte as the Latin-1 character of the same code; CR LF, a lone CR and a
/// lone LF each end a line, and the line after the break remembers which
/// bytes ended it. Reading a pane back gives every byte value 00h-FFh as it
/// went in, line ends included; line ends the program makes itself are
/// CR LF. (QTextDocument::toPlainText() would turn A0h into a space and
/// every line end into LF.)
namespace panebytes {

/// Inserts \a text at \a cursor: each character stands for the byte of its
/// code (a character beyond Latin-1, which only program text may hold, is
/// inserted as it is). An LF that comes right after a lone CR's line end,
/// as when the two arrive in separate pieces, joins it into one CR LF.
void insert(QTextCursor &cursor, QStringView text, const QTextCharFormat &format = QTextCharFormat());
/// The same for bytes.
void insert(QTextCursor &cursor, QByteArrayView bytes, const QTextCharFormat &format = QTextCharFormat());

/// Ends the line at \a cursor with the program's own line end, CR LF.
void lineBreak(QTextCursor &cursor, const QTextCharFormat &format = QTextCharFormat());

/// Replaces everything in \a document with \a bytes.
void setBytes(QTextDocument *document, QByteArrayView bytes);

/// The bytes of \a document: each character's Latin-1 byte and each line
/// end as the bytes that made it. A character beyond Latin-1 becomes "?";
/// firstUnencodable() tells whether there is one.
QByteArray bytes(const QTextDocument &document);
/// The bytes of the characters from \a from up to (not including) \a to.
QByteArray bytes(const QTextDocument &document, int from, int to);

/// The text of \a document as UTF-8, each line end as the bytes that made
/// it: for text the program wrote that goes beyond Latin-1 (never for
/// received bytes, which UTF-8 would change).
QByteArray utf8(const QTextDocument &document);

/// The first character of \a document beyond Latin-1, named for a message
/// (see firstNonLatin1()); empty when there is none.
QString firstUnencodable(const QTextDocument &document);

} // namespace panebytes
} // namespace veltrio
