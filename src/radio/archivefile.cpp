/*
 * Writes EEPROM images to per-module text archives, one line per image. archiveDirectory picks the
 * folder and archiveFileName picks the file. archiveLine formats the hex bytes, local date, time
 * and comment, and uses archiveTimeForm to prepare the locale's time form. appendToArchive reads
 * any existing file, appends the line and rewrites the whole file. archiveEeprom runs these steps
 * and shows a failure through Messages.
 */
#include "radio/archivefile.h"

#include "base/eepromimage.h"
#include "base/messages.h"
#include "base/utilities.h"
#include "radio/eepromaddress.h"
#include "radio/eepromfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace veltrio {

namespace {

const char *const kArchiveFolder = "Archive";

bool isOpening(QChar c)
{
    return QStringLiteral("([{\uFF08\u3010").contains(c);
}

bool isClosing(QChar c)
{
    return QStringLiteral(")]}\uFF09\u3011").contains(c);
}

} // namespace

QString archiveTimeForm(const QString &format)
{
    // A letter Qt does not know (the day period "B") would be written as it
    // stands: the form can't be used.
    if (timeFormHoldsLiteralLetter(format))
        return QString();
    QString out;
    // i is advanced inside each branch. Example: "HH:mm:ss t AP" gives "HH:mm:ss AP", and "H:mm:ss
    // (t)" gives "H:mm:ss".
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            // A quoted literal, '' standing for one quote.
            qsizetype end = i + 1;
            while (end < format.size()) {
                if (format.at(end) == QLatin1Char('\'')) {
                    if (end + 1 < format.size() && format.at(end + 1) == QLatin1Char('\'')) {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            // Takes the closing quote too. An unclosed quote copies the rest of the form as
            // literal text, so a t inside quotes is never taken as the zone.
            end = qMin(end + 1, format.size());
            out += format.mid(i, end - i);
            i = end;
            continue;
        }
        if (c != QLatin1Char('t')) {
            out += c;
            ++i;
            continue;
        }
        // The zone: drop the blanks and opening brackets before it and the
        // closing brackets and blanks after it.
        while (i < format.size() && format.at(i) == QLatin1Char('t'))
            ++i;
        // Works on text already copied, so the blank or bracket written before the zone is
        // removed.
        while (!out.isEmpty() && (out.back().isSpace() || isOpening(out.back())))
            out.chop(1);
        while (i < format.size() && (format.at(i).isSpace() || isClosing(format.at(i))))
            ++i;
        // One blank rejoins the text on both sides of the zone; none is added when the zone was at
        // either end.
        if (!out.isEmpty() && i < format.size())
            out += QLatin1Char(' ');
    }
    return out.trimmed();
}

namespace {

/// \a text as the field to write, or \a fixed when \a text would split the
/// line's fields or can't be written in Latin-1.
QByteArray fieldText(const QString &text, const QString &fixed)
{
    return (text.contains(QLatin1Char(',')) ? fixed : latin1Or(text, fixed)).toLatin1();
}

} // namespace

QString archiveDirectory(const QString &programDir)
{
    const QString folder = QString::fromLatin1(kArchiveFolder);
    // An existing Archive folder must itself be writable; a missing one needs a writable program
    // folder so that mkpath can create it later.
    if (!programDir.isEmpty()) {
        const QDir dir(programDir);
        const QFileInfo archive(dir.filePath(folder));
        if (archive.isDir() ? archive.isWritable() : QFileInfo(dir.path()).isWritable())
            return archive.filePath();
    }
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(folder);
}

QString archiveFileName(const EepromImage &image, int productIndex)
{
    const QString digits = moduleAddressDigits(image, productIndex);
    return digits.isEmpty() ? QString() : digits + QStringLiteral(".txt");
}

QByteArray archiveLine(const EepromImage &image, const QDateTime &when, const QString &comment,
                       const QLocale &locale)
{
    QByteArray line;
    // Three characters per byte (two hex digits and a comma); this is only a capacity hint.
    line.reserve(EepromImage::kSize * 3 + 40 + comment.size());
    const QByteArray hex = image.bytes().toHex().toUpper();
    // Bytes 0A FF give "0A,FF,"; the last comma also separates the hex from the date.
    for (int i = 0; i < hex.size(); i += 2)
        line.append(hex.mid(i, 2)).append(',');
    QString flat = comment;
    flat.replace(QRegularExpression(QStringLiteral("[\\r\\n]+")), QStringLiteral(" "));
    const QDate date = when.date();
    const QTime time = when.time();
    line.append(fieldText(locale.toString(date, QLocale::ShortFormat), date.toString(QStringLiteral("yyyy-MM-dd"))))
        .append(',');
    const QString timeForm = archiveTimeForm(locale.timeFormat(QLocale::LongFormat));
    // With an empty form, the empty text goes to fieldText alongside the HH:mm:ss fallback.
    const QString timeText = timeForm.isEmpty() ? QString() : locale.toString(time, timeForm);
    line.append(fieldText(timeText, time.toString(QStringLiteral("HH:mm:ss")))).append(',');
    line.append(flat.toLatin1()).append("\r\n");
    return line;
}

ArchiveResult appendToArchive(const QString &directory, const EepromImage &image, int productIndex,
                              const QString &comment, bool onlyIfNew, const QDateTime &when)
{
    ArchiveResult result;
    const QString name = archiveFileName(image, productIndex);
    if (name.isEmpty()) {
        result.error = QStringLiteral("Cannot archive the EEPROM image: no product is chosen.");
        return result;
    }
    QDir dir(directory);
    // Set before any failure below, so an error result still names the file.
    result.path = dir.filePath(name);
    if (!dir.mkpath(QStringLiteral("."))) {
        result.error = QStringLiteral("Cannot create the archive folder \"%1\".")
                           .arg(QDir::toNativeSeparators(directory));
        return result;
    }
    QByteArray content;
    QFile existing(result.path);
    // The old content is read so that the full file can be rewritten in one atomic step.
    if (existing.exists()) {
        if (onlyIfNew) {
            result.outcome = ArchiveResult::Skipped;
            return result;
        }
        if (!existing.open(QIODevice::ReadOnly)) {
            result.error = QStringLiteral("Cannot read the archive file \"%1\": %2.")
                               .arg(QDir::toNativeSeparators(result.path), existing.errorString());
            return result;
        }
        content = existing.readAll();
        existing.close();
    }
    // archiveLine runs with its default argument, the system locale.
    content.append(archiveLine(image, when, comment));
    // On failure the outcome keeps its initial Failed; writeFileAtomically is given result.error
    // for the reason.
    if (!writeFileAtomically(result.path, content, &result.error))
        return result;
    result.outcome = ArchiveResult::Written;
    return result;
}

bool archiveEeprom(const QString &programDir, const EepromImage &image, int productIndex, Messages &messages,
                   const QString &comment, bool onlyIfNew)
{
    const ArchiveResult r
        = appendToArchive(archiveDirectory(programDir), image, productIndex, comment, onlyIfNew);
    // Skipped counts as success; only Failed shows a warning and returns false.
    if (r.outcome == ArchiveResult::Failed) {
        messages.show(r.error, Messages::Buttons::Ok, Messages::Icon::Warning);
        return false;
    }
    return true;
}

} // namespace veltrio
