#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace veltrio {

class EepromImage;

/// The folder archive files go to: "Archive" in the program folder when it
/// can be written there, otherwise "Archive" in the per-user data folder.
QString archiveDirectory(const QString &programDir);

/// "<12 address digits>.txt", or "" while no product is chosen.
QString archiveFileName(const EepromImage &image, int productIndex);

/// The locale's long time form \a format as the archive writes the time:
/// with seconds, without the time zone (which goes together with the blanks
/// and brackets around it: "H:mm:ss (t)" gives "H:mm:ss"); quoted text is
/// kept. Empty when the form holds, outside quotes, a letter Qt does not
/// know as a time letter and would write as it stands (zh_TW's day period
/// "B" in "Bh:mm:ss [t]"): the time is written as HH:mm:ss then.
QString archiveTimeForm(const QString &format);

/// One archive line: every byte as two hex digits and a comma, then the date
/// in the system's short date form, the time in its long time form (with
/// seconds, without the time zone) and the comment, separated by commas;
/// CR LF at the end. A date or time whose text would hold a comma, or a
/// character the Latin-1 file cannot hold, or whose form holds a letter Qt
/// does not know (archiveTimeForm), is written as yyyy-MM-dd or HH:mm:ss
/// instead, so that the fields stay apart. Line breaks in the comment become
/// blanks so that one image stays one line.
QByteArray archiveLine(const EepromImage &image, const QDateTime &when, const QString &comment,
                       const QLocale &locale = QLocale::system());

/// What an archive request did.
struct ArchiveResult
{
    enum Outcome { Written, Skipped, Failed };
    Outcome outcome = Failed;
    QString path;  ///< the archive file
    QString error; ///< why nothing was written (Failed)
};

/// Appends \a image to its module's archive file in \a directory (created
/// when missing). With \a onlyIfNew an existing archive file is left alone.
/// The file is rewritten atomically: a failed write leaves the old one.
ArchiveResult appendToArchive(const QString &directory, const EepromImage &image, int productIndex,
                              const QString &comment, bool onlyIfNew,
                              const QDateTime &when = QDateTime::currentDateTime());

} // namespace veltrio

namespace veltrio {

class Messages;

/// Archives \a image of the selected product in the archive folder of
/// \a programDir, as the reads (\a onlyIfNew, comment "Default") and the
/// writes do. A failure is shown through \a messages; returns false then.
bool archiveEeprom(const QString &programDir, const EepromImage &image, int productIndex, Messages &messages,
                   const QString &comment, bool onlyIfNew);

} // namespace veltrio
