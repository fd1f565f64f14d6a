#pragma once

#include "params/configurestate.h"

#include <QString>

#include <optional>

namespace veltrio {

/// Which characters a filtered number box lets in.
enum class CharFilter { Decimal, Hexadecimal, AnyLatin1 };

/// The character a box inserts for a typed \a c: hex letters in upper case;
/// nullopt when the filter refuses it.
std::optional<QChar> filterTypedChar(QChar c, CharFilter filter);

/// The End Char field of the QM6430 page (EEPROM byte 3Eh): decimal, hex or
/// the one character whose code is the byte.
namespace endchar {

QString text(quint8 value, EndCharForm form);

/// The byte a text in \a form stands for. An empty text is 0 in the
/// character form and nullopt in the others; so is text that is not a number
/// of that form or is above 255.
std::optional<quint8> value(const QString &text, EndCharForm form);

/// \a text of \a from turned into \a to (a text that does not convert stays).
QString convert(const QString &text, EndCharForm from, EndCharForm to);

int maxLength(EndCharForm form);
QString toolTip(EndCharForm form);
QString unitText(EndCharForm form);
CharFilter charFilter(EndCharForm form);

inline constexpr const char *kMaximumMessage = "End Character has a maximum value of 255.";

} // namespace endchar

/// The Sweep Threshold field of the QM6430 page: the low seven bits of
/// EEPROM byte 79h, 21 to 127; bit 7 of that byte belongs to another setting.
namespace sweepthreshold {

inline constexpr int kMin = 21;
inline constexpr int kMax = 127;

QString text(int value, SweepThresholdForm form);

/// The number a text in \a form stands for (not range-checked); nullopt for
/// an empty text or one that holds anything but the form's digits.
std::optional<int> value(const QString &text, SweepThresholdForm form);

QString convert(const QString &text, SweepThresholdForm from, SweepThresholdForm to);

/// The threshold held in byte 79h.
inline int fromByte(quint8 byte79) { return byte79 & 0x7F; }
/// Byte 79h with \a threshold in its low seven bits and its bit 7 kept.
inline quint8 intoByte(quint8 byte79, int threshold) { return quint8((byte79 & 0x80) | (threshold & 0x7F)); }

int maxLength(SweepThresholdForm form);
QString toolTip(SweepThresholdForm form);
QString unitText(SweepThresholdForm form);
QString rangeMessage(SweepThresholdForm form);

} // namespace sweepthreshold

} // namespace veltrio
