#include "configure/ui/numberkeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

#include <optional>

namespace veltrio {

namespace {

/// The control character a key types in a box that takes any character:
/// Enter gives a carriage return, Ctrl with a letter that letter's control
/// code. Ctrl+A, C, V, X, Y and Z keep their editing meaning.
std::optional<QChar> typedControlChar(const QKeyEvent *event)
{
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(mods & ~Qt::ShiftModifier))
        return QChar(u'\r');
    if (mods == Qt::ControlModifier && key >= Qt::Key_A && key <= Qt::Key_Z) {
        switch (key) {
        case Qt::Key_A:
        case Qt::Key_C:
        case Qt::Key_V:
        case Qt::Key_X:
        case Qt::Key_Y:
        case Qt::Key_Z:
            return std::nullopt;
        default:
            return QChar(char16_t(key - Qt::Key_A + 1));
        }
    }
    return std::nullopt;
}

} // namespace

bool filterNumberKey(QLineEdit *edit, QKeyEvent *event, const QString &savedText, CharFilter filter)
{
    if (event->key() == Qt::Key_Escape) {
        if (edit->text() != savedText)
            edit->setText(savedText);
        return true;
    }
    if (event->key() == Qt::Key_Backspace)
        return false;
    if (filter == CharFilter::AnyLatin1) {
        // Every character passes in this form, the control characters too
        // (a carriage return is the usual end character).
        if (const auto c = typedControlChar(event)) {
            edit->insert(QString(*c));
            return true;
        }
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false; // shortcuts: copy, paste (checked by the box's validator)...
    const QString typed = event->text();
    if (typed.isEmpty() || !typed[0].isPrint())
        return false; // caret keys, Delete, Enter: no character typed
    const auto c = filterTypedChar(typed[0], filter);
    if (!c)
        return true;
    if (*c != typed[0]) {
        edit->insert(QString(*c));
        return true;
    }
    return false;
}

void setInputPattern(QLineEdit *edit, const QString &pattern)
{
    static const QString kName = QStringLiteral("FieldInputPattern");
    auto *validator = edit->findChild<QRegularExpressionValidator *>(kName, Qt::FindDirectChildrenOnly);
    if (validator) {
        validator->setRegularExpression(QRegularExpression(pattern));
    } else {
        validator = new QRegularExpressionValidator(QRegularExpression(pattern), edit);
        validator->setObjectName(kName);
    }
    edit->setValidator(validator);
}

} // namespace veltrio
