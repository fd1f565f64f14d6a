#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace veltrio {

/// Writes Rich Text Format: plain text in runs that may be bold and
/// coloured, in one fixed font. The text is the program's Latin-1 text: `\`,
/// `{` and `}` are escaped, bytes 80h to FFh and control characters are
/// written as `\'xx`, line breaks become paragraph marks; characters beyond
/// Latin-1 are written as `\uN?`. Nothing of the text is ever taken as RTF
/// control words, so any received bytes can be written safely.
class RtfWriter
{
public:
    struct Colour
    {
        quint8 red = 0;
        quint8 green = 0;
        quint8 blue = 0;
        bool operator==(const Colour &) const = default;
    };

    explicit RtfWriter(const QString &fontFamily = QStringLiteral("Courier New"), int pointSize = 9);

    /// Appends \a text; \a colour is null for the default (automatic) colour.
    void add(const QString &text, bool bold = false, const Colour *colour = nullptr);
    void add(const QString &text, bool bold, const Colour &colour) { add(text, bold, &colour); }

    /// The whole document.
    QByteArray document() const;

    /// \a text with the RTF specials escaped (no control words around it).
    static QByteArray escaped(const QString &text);

private:
    int colourIndex(const Colour &colour);

    QString mFontFamily;
    int mHalfPoints;
    QList<Colour> mColours;
    QByteArray mBody;
};

} // namespace veltrio
