#pragma once

#include "params/configurestate.h"

#include <QString>

#include <optional>

namespace veltrio {

/// The Sleep and Wait time values of the QM6430 page: a 24-bit count of
/// 0.2 s units, shown as decimal digits, hex digits or a time text
/// "DD Days,  HH:MM:SS.d". The digit after the point is tenths of a second
/// both ways, so a count shown as time and read back keeps its value.
namespace timetext {

inline constexpr quint32 kMinCount = 1;
inline constexpr quint32 kMaxCount = 16777215;

/// Length of a time text and the first character of each of its fields.
inline constexpr int kLength = 20;
inline constexpr int kDaysField = 0;
inline constexpr int kHoursField = 10;
inline constexpr int kMinutesField = 13;
inline constexpr int kSecondsField = 16;
inline constexpr int kTenthsField = 19;

/// The time text of \a count ("38 Days,  20:04:03.0" for 16777215).
QString fromCount(quint32 count);

/// The count a time text stands for: days x 432000 + hours x 18000 +
/// minutes x 300 + seconds x 5 + tenths / 2 (an odd tenth drops to the
/// 0.2 s step below). Fields are not limited one by one; the caller compares
/// the total with kMaxCount. nullopt when the text is not laid out as a time
/// text with a digit in every place.
std::optional<quint32> toCount(const QString &text);

/// \a count as the text of \a form: decimal digits, upper-case hex digits
/// without leading zeros, or the time text.
QString text(quint32 count, TimeForm form);

/// The count of a text in \a form; nullopt when the text is empty, holds
/// anything but the form's digits, or is beyond 32 bits.
std::optional<quint32> count(const QString &text, TimeForm form);

/// Length limit, tooltip and unit text of each form (no limit for the time
/// form: 0).
int maxLength(TimeForm form);
QString toolTip(TimeForm form);
QString unitText(TimeForm form);

/// The two limit messages of the field called \a field ("Sleep Time").
QString rangeMessage(const QString &field);
QString maximumMessage(const QString &field);

} // namespace timetext

} // namespace veltrio
