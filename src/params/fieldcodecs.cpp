/*
 * Converts End Char and Sweep Threshold box texts to and from their values in each display form.
 * It also gives each form's length limit, tooltip, unit text and range message for the field
 * editors. filterTypedChar is the per-character test used both for typing and for parsing numbers,
 * so text a box accepts parses the same way. Each convert goes through value and then text.
 */
#include "params/fieldcodecs.h"

namespace veltrio {

namespace {

std::optional<int> number(const QString &text, bool hex, int maxDigits)
{
    // Empty or over-long text fails before parsing. The per-character check then refuses signs and
    // spaces that toInt alone would take.
    if (text.isEmpty() || text.size() > maxDigits)
        return std::nullopt;
    for (QChar c : text) {
        if (!filterTypedChar(c, hex ? CharFilter::Hexadecimal : CharFilter::Decimal))
            return std::nullopt;
    }
    bool ok = false;
    // Lowercase hex passes the filter check, and base 16 parsing accepts it, so "ff" gives 255.
    const int v = text.toInt(&ok, hex ? 16 : 10);
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

std::optional<QChar> filterTypedChar(QChar c, CharFilter filter)
{
    const char16_t u = c.unicode();
    switch (filter) {
    case CharFilter::Decimal:
        if (u >= u'0' && u <= u'9')
            return c;
        return std::nullopt;
    case CharFilter::Hexadecimal:
        if ((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F'))
            return c;
        // Lowercase a to f come back uppercase, so 'b' is taken as 'B'.
        if (u >= u'a' && u <= u'f')
            return QChar(char16_t(u - u'a' + u'A'));
        return std::nullopt;
    case CharFilter::AnyLatin1:
        // Refuses control codes below 20h, DEL and anything beyond Latin-1; 80h to 9Fh pass.
        if (u >= 0x20 && u <= 0xFF && u != 0x7F)
            return c;
        return std::nullopt;
    }
    return std::nullopt;
}

namespace endchar {

QString text(quint8 value, EndCharForm form)
{
    switch (form) {
    case EndCharForm::Decimal:
        return QString::number(value);
    case EndCharForm::Hexadecimal:
        return QString::number(value, 16).toUpper();
    case EndCharForm::Character:
        // Byte 0 shows as an empty box, and value reads an empty box back as 0, so zero
        // round-trips in this form.
        return value ? QString(QChar(char16_t(value))) : QString();
    }
    return QString();
}

std::optional<quint8> value(const QString &text, EndCharForm form)
{
    if (form == EndCharForm::Character) {
        if (text.isEmpty())
            return quint8(0);
        if (text.size() != 1 || text[0].unicode() > 0xFF)
            return std::nullopt;
        return quint8(text[0].unicode());
    }
    // Three decimal digits allow up to 999, so the test against 255 is needed: "300" fails.
    const auto v = number(text, form == EndCharForm::Hexadecimal, form == EndCharForm::Hexadecimal ? 2 : 3);
    if (!v || *v > 255)
        return std::nullopt;
    return quint8(*v);
}

QString convert(const QString &t, EndCharForm from, EndCharForm to)
{
    if (from == to)
        return t;
    const auto v = value(t, from);
    // Text that does not parse in the old form is kept as it stands; for example, decimal "300"
    // stays "300" when switched to hex.
    return v ? text(*v, to) : t;
}

int maxLength(EndCharForm form)
{
    switch (form) {
    case EndCharForm::Decimal:
        return 3;
    case EndCharForm::Hexadecimal:
        return 2;
    case EndCharForm::Character:
        return 1;
    }
    // Reached only for a value outside the enum, as are the other returns after a switch.
    return 3;
}

QString toolTip(EndCharForm form)
{
    switch (form) {
    case EndCharForm::Decimal:
        return QStringLiteral("Range = 0 - 255");
    case EndCharForm::Hexadecimal:
        return QStringLiteral("Range = 0 - FF");
    case EndCharForm::Character:
        return QStringLiteral("Range = Any Single Character");
    }
    return QString();
}

QString unitText(EndCharForm form)
{
    switch (form) {
    case EndCharForm::Decimal:
        return QStringLiteral("Dec");
    case EndCharForm::Hexadecimal:
        return QStringLiteral("Hex");
    case EndCharForm::Character:
        return QStringLiteral("Chr");
    }
    return QString();
}

CharFilter charFilter(EndCharForm form)
{
    switch (form) {
    case EndCharForm::Decimal:
        return CharFilter::Decimal;
    case EndCharForm::Hexadecimal:
        return CharFilter::Hexadecimal;
    case EndCharForm::Character:
        return CharFilter::AnyLatin1;
    }
    return CharFilter::Decimal;
}

} // namespace endchar

namespace sweepthreshold {

QString text(int value, SweepThresholdForm form)
{
    return form == SweepThresholdForm::Decimal ? QString::number(value) : QString::number(value, 16).toUpper();
}

std::optional<int> value(const QString &t, SweepThresholdForm form)
{
    // Checks only the form's characters and length, not the range the tooltip gives, so "5" parses
    // as 5.
    return number(t, form == SweepThresholdForm::Hexadecimal, form == SweepThresholdForm::Hexadecimal ? 2 : 3);
}

QString convert(const QString &t, SweepThresholdForm from, SweepThresholdForm to)
{
    if (from == to)
        return t;
    const auto v = value(t, from);
    return v ? text(*v, to) : t;
}

int maxLength(SweepThresholdForm form)
{
    return form == SweepThresholdForm::Decimal ? 3 : 2;
}

QString toolTip(SweepThresholdForm form)
{
    // Both texts give the same bounds, since 15h is 21 and 7Fh is 127.
    return form == SweepThresholdForm::Decimal ? QStringLiteral("Range = 21 - 127")
                                               : QStringLiteral("Range = 15 - 7F");
}

QString unitText(SweepThresholdForm form)
{
    return form == SweepThresholdForm::Decimal ? QStringLiteral("Dec") : QStringLiteral("Hex");
}

QString rangeMessage(SweepThresholdForm form)
{
    return form == SweepThresholdForm::Decimal
        ? QStringLiteral("Sweep Threshold has a minimum value of 21 and a maximum value of 127.")
        : QStringLiteral("Sweep Threshold has a minimum value of 15 and a maximum value of 7Fh.");
}

} // namespace sweepthreshold

} // namespace veltrio
