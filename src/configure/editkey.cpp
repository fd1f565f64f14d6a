/*
 * Turns a key press into an EditKey: a digit value, one of the listed editing actions, or a
 * default EditKey for anything else. It also says whether a key moves focus. Holding Ctrl, Alt or
 * Meta makes every key map to a default EditKey.
 */
#include "configure/editkey.h"

namespace veltrio {

EditKey classifyEditKey(int qtKey, Qt::KeyboardModifiers modifiers, bool hexDigits)
{
    if (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return {};
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return EditKey::digitKey(qtKey - Qt::Key_0);
    // Letters A–F give 10–15 only for hexadecimal boxes and not from the keypad. For example,
    // Key_C gives 12.
    if (hexDigits && qtKey >= Qt::Key_A && qtKey <= Qt::Key_F && !(modifiers & Qt::KeypadModifier))
        return EditKey::digitKey(10 + qtKey - Qt::Key_A);
    switch (qtKey) {
    case Qt::Key_Escape:
        return EditKey::action(EditKey::Escape);
    case Qt::Key_Left:
        return EditKey::action(EditKey::Left);
    case Qt::Key_Right:
        return EditKey::action(EditKey::Right);
    case Qt::Key_Home:
        return EditKey::action(EditKey::Home);
    case Qt::Key_End:
        return EditKey::action(EditKey::End);
    case Qt::Key_Backspace:
        return EditKey::action(EditKey::Backspace);
    case Qt::Key_Up:
        return EditKey::action(EditKey::Up);
    case Qt::Key_Down:
        return EditKey::action(EditKey::Down);
    default:
        return {};
    }
}

bool isFocusKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Tab and Backtab move focus with or without Shift, but not with Ctrl, Alt or Meta held.
    if (qtKey == Qt::Key_Tab || qtKey == Qt::Key_Backtab)
        return !(modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    return false;
}

} // namespace veltrio
