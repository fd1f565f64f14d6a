#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace veltrio {

/// The packet size box's range: the generated packet has 1 to 9999 bytes.
inline constexpr int kPacketSizeMin = 1;
inline constexpr int kPacketSizeMax = 9999;

/// The generated range-test packet: \a size characters cycling through
/// "0".."9", "A".."Z", "a".."z"; empty for a size below 1, and never longer
/// than the packet size box allows.
QByteArray generatedPingData(int size);

/// The packet size box's text as a size; false when it is not a whole
/// number from 0 up.
bool parsePacketSize(const QString &text, int *size);

/// The two bytes a QM6490 or QM5910 puts in front of a packet: its length,
/// high byte first. Nothing for a length the two bytes cannot hold.
std::optional<QByteArray> lengthPrefix(qsizetype length);

/// A ping file: every line joined in file order. A line ends at CR or at
/// CR LF, and the line end is not part of the data; a lone LF stays.
QByteArray pingFilePacket(QByteArrayView fileBytes);

/// The largest ping file the range test takes.
inline constexpr qsizetype kMaxPingFileBytes = 1024 * 1024;

/// True for a file name whose last three characters are "RTC" in any case:
/// a script, not a ping file.
bool isScriptPath(const QString &path);

/// "&Filename:  " and the part of \a path after its last folder separator.
QString fileNameCaption(const QString &path);

} // namespace veltrio
