#include "configure/ui/numberkeys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace veltrio {

bool filterNumberKey(QLineEdit *edit, QKeyEvent *event, const QString &savedText, CharFilter filter)
{
    if (event->key() == Qt::Key_Escape) {
        if (edit->text() != savedText)
            edit->setText(savedText);
        return true;
    }
    if (event->key() == Qt::Key_Backspace)
        return false;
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

} // namespace veltrio
