#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace veltrio {

/// One step of a range-test script.
struct Stimulus
{
    int port = 0;      ///< 0 for Port 1, 1 for Port 2 (0 for D and B)
    char type = 0;     ///< T, S, R, C, P, D, B, W, U or another letter
    QByteArray data;   ///< bytes to send (T, S) or the expected packet as a pattern (R, C)
    qint32 value = 0;  ///< ms for T, S, R, C, D, U; the RTS level for P
};

/// What reading a ".rtc" script gave.
struct ScriptFileResult
{
    bool ok = false;
    QList<Stimulus> stimuli;
    /// Every line read, each followed by CR LF, for Port 1's transmit pane.
    QByteArray paneText;
    /// Messages shown while reading, in order: a checksum asked of an empty
    /// packet, the 1000-step limit.
    QStringList notices;
    /// Where and why the file was refused (line counted from 1).
    int errorLine = 0;
    QString error;
};

/// The most steps a script holds.
inline constexpr int kMaxStimuli = 1000;
/// The longest wait a step may ask for, in ms.
inline constexpr qint32 kMaxStepMs = 65535;
/// The largest script file read.
inline constexpr qsizetype kMaxScriptFileBytes = 4 * 1024 * 1024;

inline constexpr const char *kTooManyStimuli = "Only 1000 stimuli are allowed.";

/// Reads a script. Line 1 is the header (it may give the "&C_ENET=" and
/// "&S_ENET=" addresses); "$DO_RTS_CTS" and "$NO_RTS_CTS" lines add RTS
/// steps; "*" lines are steps, T, S, R and C steps followed by data lines of
/// hex tokens up to a line "*"; other lines are comments.
///
/// Every value is checked as it is read: a port other than 1 or 2, a wait
/// below 0 or above 65535 ms, a token that is no byte, a token left dangling
/// at the end of a line, an address token without its header value or a
/// step left open at the end of the file refuse the whole file (ok false,
/// with the line and the reason). After the 1000th step the rest of the
/// file is not read; the steps read stay.
ScriptFileResult readScriptFile(QByteArrayView fileBytes);

/// "Line 12 of Test.rtc: ..." for a refused script.
QString scriptErrorMessage(const QString &fileName, const ScriptFileResult &result);

} // namespace veltrio
