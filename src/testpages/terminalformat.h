#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace veltrio {

/// How the Terminal/Chat page shows received bytes, and how it takes them
/// from a receive buffer. Text is Latin-1: one character per byte.
namespace terminalformat {

/// The character that stands for a control byte in the text form (code 255).
inline constexpr char16_t kControlStandIn = 0xFF;

/// Text form: every byte below 20h other than CR and LF becomes the
/// character 255; no line break is added.
QString textForm(QByteArrayView bytes);

/// Hexadecimal form: a space and two upper-case digits per byte, then CR LF.
QString hexForm(QByteArrayView bytes);

/// What takeFrame found at the front of a QM6490/QM5910 receive buffer.
enum class Frame {
    Taken,      ///< a whole frame (00, length n, n data bytes) was taken
    Incomplete, ///< the frame's rest has not arrived; the buffer is kept
    Discarded,  ///< the buffer did not start with 00 and was emptied
};

/// Takes the frame at the front of \a buffer: its data go to \a data, the
/// bytes after it stay in the buffer. A frame is taken once the buffer
/// holds at least three bytes and the whole frame, so an empty frame (00 00)
/// waits for the byte that follows it.
Frame takeFrame(QByteArray &buffer, QByteArray *data);

/// Takes from the receive \a buffer what the page can show now, for the
/// product, and returns it in the chosen form:
///  - QM7310 to QM6430: the buffer's bytes, at most \a budget of them;
///  - QM6490, QM5910: whole frames, one line each in hexadecimal form,
///    until the front frame is incomplete or \a budget bytes were taken; a
///    buffer that does not start a frame is dropped;
///  - no product: nothing, and the buffer is left as it is.
QString takeForDisplay(QByteArray &buffer, int product, bool hexadecimal, qsizetype budget);

/// True when takeForDisplay would take something from \a buffer now.
bool hasDisplayable(const QByteArray &buffer, int product);

} // namespace terminalformat
} // namespace veltrio
