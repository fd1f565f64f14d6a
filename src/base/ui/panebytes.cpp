#include "base/ui/panebytes.h"

#include "base/utilities.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace veltrio::panebytes {

namespace {

/// The block format property of a line that holds the bytes which ended
/// the line before it; a line without it follows a CR LF.
constexpr int kLineEndProperty = QTextFormat::UserProperty + 0x2E1;

QByteArray lineEndBefore(const QTextBlock &block)
{
    const QVariant ends = block.blockFormat().property(kLineEndProperty);
    return ends.isValid() ? ends.toByteArray() : QByteArray("\r\n");
}

void startLine(QTextCursor &cursor, const QByteArray &ends, const QTextCharFormat &format)
{
    QTextBlockFormat block = cursor.blockFormat();
    block.setProperty(kLineEndProperty, ends);
    cursor.insertBlock(block, format);
}

/// Removes the selection of \a cursor. A selection across line ends joins
/// the line it starts in with the rest of the line it ends in, and the
/// joined line must keep the line end before the first of them: that one is
/// still there (Qt gives the joined line the format of the last).
void removeSelection(QTextCursor &cursor)
{
    if (!cursor.hasSelection())
        return;
    const QTextBlock first = cursor.document()->findBlock(cursor.selectionStart());
    const QVariant ends = first.blockFormat().property(kLineEndProperty);
    cursor.removeSelectedText();
    QTextBlockFormat block = cursor.blockFormat();
    if (block.property(kLineEndProperty) != ends) {
        if (ends.isValid())
            block.setProperty(kLineEndProperty, ends);
        else
            block.clearProperty(kLineEndProperty);
        cursor.setBlockFormat(block);
    }
}

void appendByteOf(QByteArray &out, QChar c)
{
    const char16_t u = c.unicode();
    if (u <= 0xFF)
        out += char(u);
    else if (u == QChar::LineSeparator)
        out += "\r\n";
    else
        out += '?';
}

} // namespace

void insert(QTextCursor &cursor, QStringView text, const QTextCharFormat &format)
{
    // One change for the document's layout, however many lines.
    cursor.beginEditBlock();
    removeSelection(cursor);
    qsizetype i = 0;
    if (!text.isEmpty() && text.front() == QLatin1Char('\n') && cursor.atBlockStart()
        && cursor.block().previous().isValid() && lineEndBefore(cursor.block()) == "\r") {
        // The LF of a CR LF that came in two pieces.
        QTextBlockFormat block = cursor.blockFormat();
        block.setProperty(kLineEndProperty, QByteArray("\r\n"));
        cursor.setBlockFormat(block);
        i = 1;
    }
    // The new lines take the format of the line the cursor is in, each
    // with its line end.
    QTextBlockFormat lineFormats[3];
    const QByteArray endings[3] = {"\r\n", "\r", "\n"};
    for (int k = 0; k < 3; ++k) {
        lineFormats[k] = cursor.blockFormat();
        lineFormats[k].setProperty(kLineEndProperty, endings[k]);
    }
    // A run of text whose line ends are all CR LF goes in with one
    // insertText(), whose new lines take the format of the cursor's line:
    // so that line must itself follow a CR LF.
    qsizetype start = i;
    auto insertRun = [&](qsizetype end) {
        QStringView run = text.sliced(start, end - start);
        if (run.isEmpty())
            return;
        if (lineEndBefore(cursor.block()) != "\r\n") {
            const qsizetype crLf = run.indexOf(u"\r\n");
            if (crLf >= 0) {
                if (crLf > 0)
                    cursor.insertText(run.first(crLf).toString(), format);
                cursor.insertBlock(lineFormats[0], format);
                run = run.sliced(crLf + 2);
            }
        }
        if (!run.isEmpty())
            cursor.insertText(run.toString(), format);
    };
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n')) {
            ++i; // stays in the run
            continue;
        }
        insertRun(i);
        cursor.insertBlock(lineFormats[c == QLatin1Char('\r') ? 1 : 2], format);
        start = i + 1;
    }
    insertRun(text.size());
    cursor.endEditBlock();
}

void insert(QTextCursor &cursor, QByteArrayView bytes, const QTextCharFormat &format)
{
    insert(cursor, QStringView(QString::fromLatin1(bytes)), format);
}

void lineBreak(QTextCursor &cursor, const QTextCharFormat &format)
{
    cursor.beginEditBlock();
    removeSelection(cursor);
    startLine(cursor, QByteArray("\r\n"), format);
    cursor.endEditBlock();
}

void setBytes(QTextDocument *document, QByteArrayView bytes)
{
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    insert(cursor, bytes);
    cursor.endEditBlock();
}

QByteArray bytes(const QTextDocument &document, int from, int to)
{
    QByteArray out;
    from = qMax(0, from);
    to = qMin(to, document.characterCount() - 1);
    if (to <= from)
        return out;
    out.reserve(to - from);
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() <= to;
         block = block.next()) {
        const int start = block.position();
        // The line end before this line lies just before its start.
        if (start > from)
            out += lineEndBefore(block);
        const QString text = block.text();
        const int end = qMin<int>(to, start + int(text.size()));
        for (int p = qMax(from, start); p < end; ++p)
            appendByteOf(out, text.at(p - start));
    }
    return out;
}

QByteArray bytes(const QTextDocument &document)
{
    return bytes(document, 0, document.characterCount() - 1);
}

QByteArray utf8(const QTextDocument &document)
{
    QByteArray out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.previous().isValid())
            out += lineEndBefore(block);
        out += block.text().replace(QChar::LineSeparator, QStringLiteral("\r\n")).toUtf8();
    }
    return out;
}

QString firstUnencodable(const QTextDocument &document)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString named = firstNonLatin1(block.text());
        if (!named.isEmpty())
            return named;
    }
    return QString();
}

} // namespace veltrio::panebytes
