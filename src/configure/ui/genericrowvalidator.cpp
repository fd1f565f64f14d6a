/*
 * Checks a generic row's box against the format its table entry holds at that moment, upper-casing
 * hex input in place; an empty box is Intermediate.
 */
#include "configure/ui/genericrowvalidator.h"

#include "params/paramtable.h"

namespace veltrio {

QValidator::State GenericRowValidator::validate(QString &input, int &) const
{
    // The format is read on every call, so a row switched between hex and decimal is checked by
    // its new base.
    const qint32 format = mTable->at(mAddress).format;
    if (format != RowHex && format != RowDec)
        return Acceptable;
    if (format == RowHex)
        input = input.toUpper();
    for (QChar c : input) {
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool hexLetter = c >= QLatin1Char('A') && c <= QLatin1Char('F');
        if (!digit && !(format == RowHex && hexLetter))
            return Invalid;
    }
    return input.isEmpty() ? Intermediate : Acceptable;
}

} // namespace veltrio
