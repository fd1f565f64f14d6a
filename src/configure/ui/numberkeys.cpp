#include "configure/ui/numberkeys.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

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

void setInputPattern(QLineEdit *edit, const QString &pattern)
{
    static const QString kName = QStringLiteral("FieldInputPattern");
    auto *current = qobject_cast<const QRegularExpressionValidator *>(edit->validator());
    if (current && current->parent() == edit && current->objectName() == kName) {
        const_cast<QRegularExpressionValidator *>(current)->setRegularExpression(QRegularExpression(pattern));
        return;
    }
    auto *validator = new QRegularExpressionValidator(QRegularExpression(pattern), edit);
    validator->setObjectName(kName);
    edit->setValidator(validator);
}

} // namespace veltrio
