#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace veltrio {

/// The text form of a byte string: byte k as two upper-case hex digits at
/// characters 3k and 3k+1, a single space after every byte but the last.
namespace hexbytes {

/// "12 AB 00" for the bytes 12h, ABh, 00h.
QString text(const QByteArray &bytes);

/// Length of the text of \a pairs bytes: 3 x pairs - 1.
constexpr int textLength(int pairs) { return pairs > 0 ? 3 * pairs - 1 : 0; }

/// \a text brought to its full form of \a pairs bytes: every pair of two hex
/// digits is kept (in upper case), a lone digit becomes its value, a missing
/// or malformed pair becomes "00" (shown, so the user sees it), separators
/// become single spaces and anything beyond the last pair goes.
QString normalised(const QString &text, int pairs);

/// The bytes of a text that is in full form; nullopt when a pair is missing
/// or not two hex digits.
std::optional<QByteArray> bytes(const QString &text, int pairs);

/// The text of a command row: every byte as two upper-case hex digits and
/// one space, then an empty slot of two spaces ("41 54 " + "  "; "  " for
/// no bytes).
QString rowText(const QByteArray &bytes);

/// The bytes of the pairs of two hex digits (either case) at 0, 3, 6 ... of
/// \a text, up to the first place that holds no such pair (a row's empty
/// slot, a half-typed byte, the end).
QByteArray leadingPairs(const QString &text);

/// The bytes a command row sends: the pairs at 0, 3, 6 ... that stand before
/// the row's last three characters (the separator and the empty slot).
/// nullopt when one of them is not two hex digits.
std::optional<QByteArray> rowBytes(const QString &row);

/// The bytes of a text as its readers take it: pair k from the two
/// characters at 3k, where a lone digit (followed by a blank or the end of
/// the text) is that digit's value, as a half-typed byte reads. nullopt when
/// a pair is missing or does not start with a hex digit: such a text is
/// never taken as zeros.
std::optional<QByteArray> read(const QString &text, int pairs);

/// A pasted or dropped text as the full form of \a pairs bytes: either 2 x
/// \a pairs hex digits in a row, or \a pairs groups of one or two hex digits
/// separated by blanks, colons, dashes or dots (a lone digit is its value).
/// nullopt for anything else, more or fewer bytes included.
std::optional<QString> fromPastedText(const QString &text, int pairs);

/// The character form of the system ID: the Latin-1 characters of the bytes
/// up to the first zero byte. nullopt when a non-zero byte follows a zero
/// byte, since that byte's place could not be kept.
std::optional<QString> charactersFromBytes(const QByteArray &bytes);

/// The hex text of the system ID from its character form: each character's
/// code as two hex digits and a space, "00 " for every missing character up
/// to \a pairs (24 characters for eight bytes). Characters beyond \a pairs and
/// characters outside Latin-1 are not taken: nullopt.
std::optional<QString> hexFromCharacters(const QString &chars, int pairs);

} // namespace hexbytes

} // namespace veltrio
