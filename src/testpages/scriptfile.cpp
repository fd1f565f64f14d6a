#include "testpages/scriptfile.h"

#include "base/utilities.h"
#include "testpages/pingpattern.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>
#include <optional>

namespace veltrio {

namespace {

/// Lines of the file: ended by CR LF, LF or CR.
QList<QByteArrayView> splitLines(QByteArrayView bytes)
{
    // A CR LF pair ends one line, not two, while a lone CR or LF each end a line, so "a\r\n\rb"
    // gives "a", an empty line, and "b".
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.append(bytes.sliced(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    // A last line without a line end is still kept; a line end at the very end of the file adds no
    // empty line.
    if (start < bytes.size())
        lines.append(bytes.sliced(start));
    return lines;
}

/// The six bytes of a header address value ("00 11 22 33 44 55"): two hex
/// digits at characters 0, 3, 6, 9, 12 and 15; nothing when it is not whole.
std::optional<QByteArray> addressBytes(const QByteArray &value)
{
    // Six pairs with single separators between them need 17 characters; shorter values are refused
    // before any pair is read.
    if (value.size() < 17)
        return std::nullopt;
    QByteArray out;
    for (int k = 0; k < 6; ++k) {
        bool ok = false;
        const QByteArray pair = value.mid(3 * k, 2);
        const int b = pair.toInt(&ok, 16);
        // Both characters are checked one by one as hex digits as well, so only two plain hex
        // digits make a byte, whatever else toInt would accept.
        if (!ok || pair.size() != 2 || hexDigitValue(pair[0]) < 0 || hexDigitValue(pair[1]) < 0)
            return std::nullopt;
        out.append(char(b));
    }
    return out;
}

/// A step's value: the characters other than spaces from \a from on, as a
/// decimal number, a fraction rounded to the nearest whole number.
std::optional<qint64> stepValue(QByteArrayView line, qsizetype from)
{
    QByteArray digits;
    for (qsizetype i = from; i < line.size(); ++i) {
        if (line[i] != ' ')
            digits.append(line[i]);
    }
    // Takes an optional minus sign, then digits with an optional fraction, or a fraction alone, so
    // "12", "12.", ".5" and "-3.7" pass and "1e3" or "+4" do not.
    static const QRegularExpression number(QStringLiteral("^-?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (digits.size() > 24 || !number.match(QString::fromLatin1(digits)).hasMatch())
        return std::nullopt;
    // Under the default rounding mode, ties go to the even number: "2.5" gives 2, "3.5" gives 4.
    const double v = std::nearbyint(digits.toDouble());
    // Values outside qint32 are refused, so the caller's narrowing to qint32 cannot overflow.
    if (v < double(std::numeric_limits<qint32>::min()) || v > double(std::numeric_limits<qint32>::max()))
        return std::nullopt;
    return qint64(v);
}

// Holds the whole read in mOut; mFull, set by add at the step limit, makes the line loop in run
// stop.
class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : mLines(splitLines(bytes)) {}

    ScriptFileResult run();

private:
    bool fail(int line, const QString &why)
    {
        mOut.errorLine = line;
        mOut.error = why;
        return false;
    }
    void show(QByteArrayView line)
    {
        mOut.paneText += line.toByteArray();
        mOut.paneText += "\r\n";
    }
    void readHeader(QByteArrayView line);
    bool readStep(int &index);
    bool readData(int &index, Stimulus &s);
    bool readToken(int lineNumber, QByteArrayView token, Stimulus &s, QByteArray &literal, bool &unknown);
    /// Adds a step; false once the limit is reached.
    bool add(const Stimulus &s);

    QList<QByteArrayView> mLines;
    ScriptFileResult mOut;
    QByteArray mCAddress;
    QByteArray mSAddress;
    bool mFull = false;
};

ScriptFileResult Reader::run()
{
    // An empty file is read as a single empty header line, so the pane still gets one CR LF and
    // the result is ok with no steps.
    if (mLines.isEmpty())
        mLines.append(QByteArrayView());
    show(mLines[0]);
    readHeader(mLines[0]);
    // readStep moves i past the data lines it consumed, so the loop goes on after a step's closing
    // "*".
    for (int i = 1; i < mLines.size() && !mFull; ++i) {
        const QByteArrayView line = mLines[i];
        show(line);
        if (line.startsWith('$')) {
            // Only the first 11 characters count, uppercased, so "$do_rts_cts on" also adds steps.
            const QByteArray word = line.first(qMin<qsizetype>(11, line.size())).toByteArray().toUpper();
            if (word == "$DO_RTS_CTS" || word == "$NO_RTS_CTS") {
                const qint32 level = word == "$DO_RTS_CTS" ? 1 : 0;
                // Port 2's step is added only if Port 1's did not reach the limit.
                if (add({0, 'P', {}, level}))
                    add({1, 'P', {}, level});
            }
        } else if (line.startsWith('*')) {
            if (!readStep(i))
                return mOut;
        }
    }
    mOut.ok = true;
    return mOut;
}

void Reader::readHeader(QByteArrayView line)
{
    if (line.isEmpty() || line[0] == ' ')
        return;
    const QByteArray upper = line.toByteArray().toUpper();
    // The keys are searched for in an uppercased copy but the value is cut from the original line;
    // the offsets match because toUpper keeps the length. The value is at most 18 characters after
    // the 8-character key.
    for (auto [key, value] : {std::pair{"&C_ENET=", &mCAddress}, std::pair{"&S_ENET=", &mSAddress}}) {
        const qsizetype at = upper.indexOf(key);
        if (at >= 0)
            *value = line.sliced(at + 8).first(qMin<qsizetype>(18, line.size() - at - 8)).toByteArray();
    }
}

bool Reader::add(const Stimulus &s)
{
    mOut.stimuli.append(s);
    // The step that reaches the limit is still kept: with kMaxStimuli at 1000, the 1000th step is
    // appended, then the notice is given and reading stops.
    if (mOut.stimuli.size() >= kMaxStimuli) {
        mOut.notices.append(QString::fromLatin1(kTooManyStimuli));
        mFull = true;
        return false;
    }
    return true;
}

bool Reader::readStep(int &index)
{
    const int lineNumber = index + 1;
    const QByteArrayView line = mLines[index];
    if (line.size() < 2)
        return fail(lineNumber, QStringLiteral("a step line needs its letter after the \"*\"."));
    Stimulus s;
    // The letter is case-free: "*t1 100" is a T step.
    s.type = char(QChar::fromLatin1(line[1]).toUpper().toLatin1());
    // A B step has no port and no value; anything after the letter is ignored.
    if (s.type == 'B') {
        add(s);
        return true;
    }
    // "*D 500" has its value from character 3, while "*T1 100" has its port digit at character 2
    // and its value from character 4.
    qsizetype valueFrom = 3; // the character before the value is skipped
    if (s.type != 'D') {
        const char digit = line.size() > 2 ? line[2] : 0;
        if (digit != '1' && digit != '2')
            return fail(lineNumber, QStringLiteral("the port must be 1 or 2."));
        s.port = digit - '1';
        valueFrom = 4;
    }
    const auto value = stepValue(line, valueFrom);
    if (!value)
        return fail(lineNumber, QStringLiteral("the value is missing or not a number."));
    s.value = qint32(*value);
    switch (s.type) {
    // Only timed steps are range-checked; P, W and other letters keep any qint32 value.
    case 'T': case 'S': case 'R': case 'C': case 'D': case 'U':
        if (s.value < 0 || s.value > kMaxStepMs)
            return fail(lineNumber, QStringLiteral("the time must be 0 to %1 ms.").arg(kMaxStepMs));
        break;
    default:
        break;
    }
    if (s.type == 'T' || s.type == 'S' || s.type == 'R' || s.type == 'C') {
        if (!readData(index, s))
            return false;
    }
    add(s);
    return true;
}

bool Reader::readData(int &index, Stimulus &s)
{
    const int stepLine = index + 1;
    // R and C data are patterns, so named bytes are escaped and wildcards are allowed; T and S
    // data are raw bytes.
    const bool pattern = s.type == 'R' || s.type == 'C';
    QByteArray literal;  // the bytes the data stands for
    bool unknown = false; // a wildcard: some of those bytes are not known
    // On success, index is left on the closing "*" line, so the caller resumes after it.
    for (++index; index < mLines.size(); ++index) {
        const QByteArrayView line = mLines[index];
        const int lineNumber = index + 1;
        show(line);
        if (line == "*") {
            // Only T and R steps get a checksum byte appended; S and C end without one.
            if (s.type == 'T' || s.type == 'R') {
                if (literal.isEmpty() && !unknown) {
                    mOut.notices.append(QString::fromLatin1(kZeroBytePacketMessage));
                } else {
                    // The checksum covers only the literal bytes, addresses included, never the
                    // pattern escapes.
                    const QByteArray sum(1, char(packetChecksum(literal)));
                    // A wildcard hides bytes the sender sums: any checksum byte will do.
                    s.data += !pattern ? sum : unknown ? QByteArray("?") : PingPattern::escaped(sum);
                }
            }
            return true;
        }
        // Empty lines and lines starting with a space are comments inside the data too.
        if (line.isEmpty() || line[0] == ' ')
            continue;
        const QList<QByteArray> tokens = line.toByteArray().split(' ');
        for (qsizetype k = 0; k < tokens.size(); ++k) {
            const QByteArray &token = tokens[k];
            // The split gives an empty last token for one trailing space, which is skipped; an
            // empty token anywhere else reaches readToken and is refused.
            if (token.isEmpty() && k == tokens.size() - 1 && k > 0)
                break; // one space at the end of the line
            // A one-character token is refused only when it is the last on its line; elsewhere
            // readToken reads it as a byte ("A" gives 0A).
            if (token.size() == 1 && k == tokens.size() - 1)
                return fail(lineNumber, QStringLiteral("the last token \"%1\" is a single character.")
                                            .arg(QString::fromLatin1(token)));
            if (!readToken(lineNumber, token, s, literal, unknown))
                return false;
        }
        // The size is checked once per line and counts pattern escapes, so a line can pass 65535
        // bytes before the step is refused.
        if (s.data.size() > 0xFFFF)
            return fail(lineNumber, QStringLiteral("the step's data are longer than 65535 bytes."));
    }
    return fail(stepLine, QStringLiteral("the step's data have no closing \"*\" line."));
}

bool Reader::readToken(int lineNumber, QByteArrayView token, Stimulus &s, QByteArray &literal, bool &unknown)
{
    const bool pattern = s.type == 'R' || s.type == 'C';
    const QByteArray upper = token.toByteArray().toUpper();
    // Address tokens are matched in any case and take their bytes from the header; a bad or
    // missing header value refuses the line.
    if (upper == "&S_ENET" || upper == "&C_ENET") {
        const auto address = addressBytes(upper == "&S_ENET" ? mSAddress : mCAddress);
        if (!address)
            return fail(lineNumber, QStringLiteral("%1 has no six-byte value in the header line.")
                                        .arg(QString::fromLatin1(upper)));
        s.data += pattern ? PingPattern::escaped(*address) : *address;
        literal += *address;
        return true;
    }
    if (pattern && (upper == "??" || upper == "**")) {
        s.data += upper[0]; // any one byte, any run of bytes
        unknown = true;
        return true;
    }
    // Up to eight hex digits are allowed, so "000000FF" is a byte, but the value must still be at
    // most FF.
    bool ok = !upper.isEmpty() && upper.size() <= 8;
    for (char c : upper)
        ok = ok && hexDigitValue(c) >= 0;
    const int b = ok ? upper.toInt(&ok, 16) : -1;
    if (!ok || b < 0 || b > 0xFF)
        return fail(lineNumber, token.isEmpty() ? QStringLiteral("two spaces in a row leave an empty token.")
                                                : QStringLiteral("\"%1\" is not a byte in hex (00 to FF).")
                                                      .arg(QString::fromLatin1(token)));
    // A byte named in a pattern matches that byte only, however it is
    // spelt ("3F", "03f"): ? * [ and # are escaped by their value.
    const QByteArray byte(1, char(b));
    s.data += pattern ? PingPattern::escaped(byte) : byte;
    literal += byte;
    return true;
}

} // namespace

ScriptFileResult readScriptFile(QByteArrayView fileBytes)
{
    // Each call reads with a fresh Reader, so nothing carries over between files.
    return Reader(fileBytes).run();
}

QString scriptErrorMessage(const QString &fileName, const ScriptFileResult &result)
{
    // The first arg fills %1 with the line number, and the second fills %2 and %3 with the file
    // name and reason.
    return QStringLiteral("Line %1 of %2: %3\r\nThe script was not loaded.")
        .arg(result.errorLine)
        .arg(fileName, result.error);
}

} // namespace veltrio
