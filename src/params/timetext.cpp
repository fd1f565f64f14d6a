/*
 * Converts between a 24-bit count of 0.2 s steps and its three texts: decimal, upper-case hex, or
 * the fixed 20-character time text. text and count choose by form, and the time form goes through
 * fromCount and toCount, which share the header's field offsets so both directions agree. The
 * remaining functions give each form's length limit, tooltip, unit text and the two limit
 * messages.
 */
#include "params/timetext.h"

#include "base/utilities.h"

namespace veltrio::timetext {

namespace {

QString twoDigits(qint64 v)
{
    // Zero-pads to at least two digits: 5 gives "05".
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Reads \a count decimal digits from \a at and fails on the first non-digit; no bound is tested
// here, so the caller must have checked the text's length.
bool digitsAt(const QString &text, int at, int count, quint32 *value)
{
    quint32 v = 0;
    for (int i = at; i < at + count; ++i) {
        const char16_t u = text[i].unicode();
        if (u < u'0' || u > u'9')
            return false;
        v = v * 10 + (u - u'0');
    }
    *value = v;
    return true;
}

} // namespace

QString fromCount(quint32 count)
{
    // Trace for 16777215: 3355443 s make 38 days, 20 h, 4 min and 3 s with nothing left for
    // tenths, so the text is "38 Days,  20:04:03.0". left(kLength) keeps at most 20 characters.
    const Duration d = splitDuration(count);
    // The part below a whole second in tenths: 0, 2, 4, 6 or 8.
    return (twoDigits(d.days) + QStringLiteral(" Days,  ") + twoDigits(d.hours) + QLatin1Char(':')
            + twoDigits(d.minutes) + QLatin1Char(':') + twoDigits(d.seconds) + QLatin1Char('.')
            + QString::number(d.milliseconds / 100))
        .left(kLength);
}

std::optional<quint32> toCount(const QString &text)
{
    // The layout is checked in full before any digit is read, so digitsAt never reads past the 20
    // characters: " Days,  " fills places 2 to 9, the colons sit at 12 and 15, the point at 18.
    if (text.size() != kLength || text.mid(2, 8) != QLatin1String(" Days,  ") || text[12] != QLatin1Char(':')
        || text[15] != QLatin1Char(':') || text[18] != QLatin1Char('.'))
        return std::nullopt;
    quint32 days, hours, minutes, seconds, tenths;
    if (!digitsAt(text, kDaysField, 2, &days) || !digitsAt(text, kHoursField, 2, &hours)
        || !digitsAt(text, kMinutesField, 2, &minutes) || !digitsAt(text, kSecondsField, 2, &seconds)
        || !digitsAt(text, kTenthsField, 1, &tenths))
        return std::nullopt;
    // The weights are 0.2 s steps per unit: 86400 x 5 = 432000 a day, 3600 x 5 = 18000 an hour.
    // "00 Days,  00:01:02.5" gives 300 + 10 + 2 = 312.
    return days * 432000 + hours * 18000 + minutes * 300 + seconds * 5 + tenths / 2;
}

QString text(quint32 count, TimeForm form)
{
    switch (form) {
    case TimeForm::Decimal:
        return QString::number(count);
    case TimeForm::Hexadecimal:
        return QString::number(count, 16).toUpper();
    case TimeForm::Time:
        return fromCount(count);
    }
    // Reached only for a value outside the three named forms.
    return QString();
}

std::optional<quint32> count(const QString &text, TimeForm form)
{
    // The number forms accept only digits, with A-F in either case for hex alone, so signs and
    // blanks never reach toULongLong.
    if (form == TimeForm::Time)
        return toCount(text);
    if (text.isEmpty())
        return std::nullopt;
    for (QChar c : text) {
        const bool dec = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hex = (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
        if (!dec && !(form == TimeForm::Hexadecimal && hex))
            return std::nullopt;
    }
    bool ok = false;
    const qulonglong v = text.toULongLong(&ok, form == TimeForm::Hexadecimal ? 16 : 10);
    // Only the 32-bit limit is applied here; kMinCount and kMaxCount are not tested.
    if (!ok || v > 0xFFFFFFFFull)
        return std::nullopt;
    return quint32(v);
}

int maxLength(TimeForm form)
{
    switch (form) {
    case TimeForm::Decimal:
        // Eight decimal digits hold 16777215 and six hex digits hold FFFFFF.
        return 8;
    case TimeForm::Hexadecimal:
        return 6;
    case TimeForm::Time:
        return 0;
    }
    return 0;
}

QString toolTip(TimeForm form)
{
    switch (form) {
    case TimeForm::Decimal:
        return QStringLiteral("Range = 1 - 16,777,215");
    case TimeForm::Hexadecimal:
        return QStringLiteral("Range = 1 - FFFFFF");
    case TimeForm::Time:
        // The smallest count, one 0.2 s step, written with the tenths digit.
        return QStringLiteral("Range = 0 Days 00:00:00.2 - 38 Days 20:04:03.0");
    }
    return QString();
}

QString unitText(TimeForm form)
{
    // Every form but Decimal, the time form included, gets "Hex".
    return form == TimeForm::Decimal ? QStringLiteral("Dec") : QStringLiteral("Hex");
}

QString rangeMessage(const QString &field)
{
    return field + QStringLiteral(" has a minimum value of 1 and a maximum value of 16777215.");
}

QString maximumMessage(const QString &field)
{
    return field + QStringLiteral(" has a maximum value of 38 Days,  20:04:03.0.");
}

} // namespace veltrio::timetext
