/*
 * Converts between command-set files and CommandSet. read checks the path and size, then parse
 * splits the bytes into lines and takes names, comments and hex rows from fixed line positions.
 * format rebuilds the fixed 42-line layout, and write refuses a set with non-Latin-1 text before
 * writing the formatted bytes atomically. Reading and writing are not exact mirrors: comment slot
 * 13 is written empty and never read.
 */
#include "testpages/commandsetfile.h"

#include "base/utilities.h"
#include "params/hexbytes.h"
#include "radio/eepromfiles.h"

#include <QDir>
#include <QFile>
#include <QList>

namespace veltrio::commandsetfile {

namespace {

// Line numbers are counted from 1, so a line's index in the list is its number minus 1.
constexpr int kFirstCommentLine = 15;
constexpr int kFirstRowLine = 29;
constexpr int kLinesWritten = 42;

/// The lines of \a content without their ends (CR LF, LF or CR).
QList<QByteArray> linesOf(const QByteArray &content)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < content.size(); ++i) {
        const char c = content.at(i);
        if (c != '\r' && c != '\n')
            continue;
        lines.append(content.mid(start, i - start));
        // A CR directly followed by LF counts as one break, while a lone CR or LF each ends a
        // line, so "a\r\rb" gives "a", "" and "b".
        if (c == '\r' && i + 1 < content.size() && content.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a break is kept; a trailing break adds no empty line.
    if (start < content.size())
        lines.append(content.mid(start));
    return lines;
}

/// The bytes of a row line, written as hex numbers of one or two digits
/// separated by blanks; nullopt for anything else.
std::optional<QByteArray> rowFromLine(const QByteArray &line)
{
    QByteArray out;
    // simplified turns tabs and runs of blanks into single spaces, so "41\t 5" gives bytes 0x41
    // and 0x05; a blank line gives an empty row.
    const QList<QByteArray> tokens = line.simplified().split(' ');
    for (const QByteArray &token : tokens) {
        if (token.isEmpty())
            continue;
        // A token of three digits or more refuses the whole line, since each token is one byte.
        if (token.size() > 2)
            return std::nullopt;
        int value = 0;
        for (char c : token) {
            const int d = hexDigitValue(c);
            if (d < 0)
                return std::nullopt;
            value = value * 16 + d;
        }
        out.append(char(value));
    }
    return out;
}

QByteArray itemLine(const QString &text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return line.toLatin1();
}

} // namespace

std::optional<CommandSet> parse(const QByteArray &content, QString *reason)
{
    const QList<QByteArray> lines = linesOf(content);
    if (lines.size() < CommandSet::kLinesNeeded) {
        if (reason) {
            *reason = QStringLiteral("it ends after line %1, before the command rows on lines %2 to %3")
                          .arg(lines.size())
                          .arg(kFirstRowLine)
                          .arg(CommandSet::kLinesNeeded);
        }
        return std::nullopt;
    }
    CommandSet set;
    for (int row = 0; row < CommandSet::kRows; ++row)
        set.names[row] = QString::fromLatin1(lines[row]);
    for (int slot = 0; slot < CommandSet::kCommentSlotsRead; ++slot)
        set.comments[slot] = QString::fromLatin1(lines[kFirstCommentLine - 1 + slot]);
    for (int row = 0; row < CommandSet::kRows; ++row) {
        const int lineNo = kFirstRowLine + row;
        const auto bytes = rowFromLine(lines[lineNo - 1]);
        if (!bytes) {
            if (reason)
                *reason = QStringLiteral("line %1 is not a row of hexadecimal bytes").arg(lineNo);
            return std::nullopt;
        }
        // kMaxRowBytes is (32767 - 2) / 3 = 10921 bytes.
        if (bytes->size() > CommandSet::kMaxRowBytes) {
            if (reason) {
                *reason = QStringLiteral("line %1 holds %2 bytes, more than the %3 a command row holds")
                              .arg(lineNo)
                              .arg(bytes->size())
                              .arg(CommandSet::kMaxRowBytes);
            }
            return std::nullopt;
        }
        set.rows[row] = *bytes;
    }
    return set;
}

std::optional<CommandSet> read(const QString &path, QString *error)
{
    const QString shown = QDir::toNativeSeparators(path);
    auto refuse = [&](const QString &reason) {
        if (error)
            *error = QString::fromLatin1(kReadError) + QStringLiteral("\r\n\"%1\": %2.").arg(shown, reason);
        return std::nullopt;
    };
    QFile file(path);
    if (path.isEmpty())
        return refuse(QStringLiteral("no file was chosen"));
    if (!file.open(QIODevice::ReadOnly))
        return refuse(file.errorString());
    // The size is checked twice, from the reported file size and then on the bytes read; reading
    // one byte past the limit makes an oversize file show as longer than kMaxFileSize.
    if (file.size() > CommandSet::kMaxFileSize)
        return refuse(QStringLiteral("it is too large for a command set"));
    const QByteArray content = file.read(CommandSet::kMaxFileSize + 1);
    if (content.size() > CommandSet::kMaxFileSize)
        return refuse(QStringLiteral("it is too large for a command set"));
    QString reason;
    auto set = parse(content, &reason);
    if (!set)
        return refuse(reason);
    return set;
}

QByteArray format(const CommandSet &set)
{
    QList<QByteArray> lines;
    for (const QString &name : set.names)
        lines << itemLine(name);
    while (lines.size() < kFirstCommentLine - 1)
        lines << QByteArray();
    for (int slot = 0; slot < CommandSet::kCommentSlots; ++slot)
        lines << (slot < CommandSet::kCommentSlots - 1 ? itemLine(set.comments[slot]) : QByteArray());
    for (const QByteArray &row : set.rows)
        lines << hexbytes::text(row).toLatin1();
    while (lines.size() < kLinesWritten)
        lines << QByteArray();
    QByteArray out;
    for (const QByteArray &line : std::as_const(lines))
        out += line + "\r\n";
    return out + "\r\n";
}

QString unencodable(const CommandSet &set)
{
    auto refused = [](const QString &what, const QString &text) {
        const QString character = firstNonLatin1(text);
        return character.isEmpty() ? QString()
                                   : QStringLiteral("%1 holds the character %2, which a command-set file cannot "
                                                    "hold: it holds Latin-1 characters only, one byte each.")
                                         .arg(what, character);
    };
    for (int row = 0; row < CommandSet::kRows; ++row) {
        const QString message = refused(QStringLiteral("The name of command %1").arg(row + 1), set.names[row]);
        if (!message.isEmpty())
            return message;
    }
    for (int slot = 0; slot < CommandSet::kCommentSlots; ++slot) {
        // Slots 0 to 9 are named by their command, the rest as comments counted from 1, so slot 11
        // is reported as Comment 12.
        const QString what = slot < CommandSet::kRows ? QStringLiteral("The comment of command %1").arg(slot + 1)
                                                      : QStringLiteral("Comment %1").arg(slot + 1);
        const QString message = refused(what, set.comments[slot]);
        if (!message.isEmpty())
            return message;
    }
    return QString();
}

bool write(const QString &path, const CommandSet &set, QString *error)
{
    // format converts with toLatin1, which cannot keep such characters, so this check runs before
    // anything is written.
    const QString refused = unencodable(set);
    if (!refused.isEmpty()) {
        if (error)
            *error = QStringLiteral("\"%1\" was not saved. %2").arg(QDir::toNativeSeparators(path), refused);
        return false;
    }
    return writeFileAtomically(path, format(set), error);
}

} // namespace veltrio::commandsetfile
