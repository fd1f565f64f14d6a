/*
 * Builds an RTF document in two stages: add() appends escaped runs, optionally bold and coloured,
 * to a body buffer and records each distinct colour once; document() wraps that body in the font
 * table, the colour table and the size header.
 */
#include "base/rtfwriter.h"

namespace veltrio {

namespace {

const char kHex[] = "0123456789abcdef";

void appendHexEscape(QByteArray &out, uchar c)
{
    out += "\\'";
    out += kHex[c >> 4];
    out += kHex[c & 15];
}

} // namespace

// Sizes are kept in half points for \fs: 9 gives 18, and a size of zero or less also gives 18.
RtfWriter::RtfWriter(const QString &fontFamily, int pointSize)
    : mFontFamily(fontFamily), mHalfPoints(pointSize > 0 ? pointSize * 2 : 18)
{
}

QByteArray RtfWriter::escaped(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        if (u == u'\r') {
            // A CR LF pair makes one paragraph mark, not two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += "\\par\r\n";
        } else if (u == u'\n' || u == 0x2029 /* paragraph separator */) {
            out += "\\par\r\n";
        } else if (u == u'\t') {
            out += "\\tab ";
        } else if (u == u'\\' || u == u'{' || u == u'}') {
            out += '\\';
            out += char(u);
        } else if (u < 0x20 || (u >= 0x7F && u <= 0xFF)) {
            appendHexEscape(out, uchar(u));
        } else if (u > 0xFF) {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        } else {
            out += char(u);
        }
    }
    return out;
}

int RtfWriter::colourIndex(const Colour &colour)
{
    // 1-based, since entry 0 is the empty automatic colour that document() writes first; a colour
    // seen before reuses its entry.
    const qsizetype i = mColours.indexOf(colour);
    if (i >= 0)
        return int(i) + 1;
    mColours.append(colour);
    return int(mColours.size());
}

void RtfWriter::add(const QString &text, bool bold, const Colour *colour)
{
    if (text.isEmpty())
        return;
    mBody += '{';
    if (bold)
        mBody += "\\b";
    // \cf0 selects that automatic entry.
    mBody += "\\cf" + QByteArray::number(colour ? colourIndex(*colour) : 0);
    mBody += ' ';
    mBody += escaped(text);
    mBody += '}';
}

QByteArray RtfWriter::document() const
{
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\r\n{\\fonttbl{\\f0\\fmodern ";
    out += escaped(mFontFamily);
    out += ";}}\r\n{\\colortbl ;";
    for (const Colour &c : mColours) {
        out += "\\red" + QByteArray::number(c.red) + "\\green" + QByteArray::number(c.green) + "\\blue"
               + QByteArray::number(c.blue) + ';';
    }
    out += "}\r\n\\pard\\plain\\f0\\fs" + QByteArray::number(mHalfPoints) + "\r\n";
    out += mBody;
    out += "\r\n}\r\n";
    return out;
}

} // namespace veltrio
