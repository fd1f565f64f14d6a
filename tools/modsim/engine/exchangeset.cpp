/*
 * Stores a parsed exchange set as a list of ranges. An open end is stored as to = -1, and
 * contains() accepts a number that falls in any of the ranges.
 */
#include "engine/exchangeset.h"

#include <QStringList>

namespace modsim {

ExchangeSet ExchangeSet::all()
{
    ExchangeSet s;
    s.mRanges.append({1, -1});
    return s;
}

bool ExchangeSet::parse(const QString &text, ExchangeSet *set)
{
    ExchangeSet s;
    // "all" is matched case-insensitively and with surrounding spaces ignored.
    if (text.trimmed().compare(QLatin1String("all"), Qt::CaseInsensitive) == 0) {
        *set = all();
        return true;
    }
    // Empty parts such as "3,,5" are skipped, so only an empty list fails here.
    const QStringList parts = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return false;
    for (const QString &raw : parts) {
        const QString p = raw.trimmed();
        bool ok1 = false, ok2 = true;
        Range r{0, 0};
        const int dash = p.indexOf(QLatin1Char('-'));
        if (dash < 0) {
            r.from = r.to = p.toInt(&ok1);
        } else {
            r.from = p.left(dash).toInt(&ok1);
            const QString rest = p.mid(dash + 1);
            r.to = rest.isEmpty() ? -1 : rest.toInt(&ok2);
        }
        // A number below 1 fails, and so does a leading dash ("-3" has an empty left side) or a
        // reversed range like "6-4". On failure *set is left untouched.
        if (!ok1 || !ok2 || r.from < 1 || (r.to >= 0 && r.to < r.from))
            return false;
        s.mRanges.append(r);
    }
    *set = s;
    return true;
}

bool ExchangeSet::contains(int exchange) const
{
    // Ranges may overlap or repeat; the first one that matches answers.
    for (const Range &r : mRanges) {
        if (exchange >= r.from && (r.to < 0 || exchange <= r.to))
            return true;
    }
    return false;
}

} // namespace modsim
