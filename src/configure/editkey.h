#pragma once

#include <Qt>

namespace veltrio {

/// A key as the structured field editors see it: a digit (hex digits for the
/// byte editors), one of the keys with an action, or any other key. Editors
/// without a use for Backspace, Up or Down treat them as any other key.
struct EditKey
{
    enum Kind { Digit, Escape, Left, Right, Home, End, Backspace, Up, Down, Other };
    Kind kind = Other;
    int digit = 0; ///< 0..15 for Digit

    static EditKey digitKey(int d) { return {Digit, d}; }
    static EditKey action(Kind k) { return {k, 0}; }
    bool operator==(const EditKey &) const = default;
};

/// Classifies a Qt key. The keypad digits count as digits; the keypad's other
/// keys (operators, Enter) are other keys; shift makes no difference, so a
/// lower-case letter gives the same key as the upper-case one. With
/// \a hexDigits the letters A to F are digits 10 to 15.
EditKey classifyEditKey(int qtKey, Qt::KeyboardModifiers modifiers, bool hexDigits);

/// True for the keys that move the focus between controls and therefore pass
/// every editor untouched.
bool isFocusKey(int qtKey, Qt::KeyboardModifiers modifiers);

} // namespace veltrio
