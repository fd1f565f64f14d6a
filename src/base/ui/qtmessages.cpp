/*
 * Shows the program's messages and text prompts as Qt dialogs over the parent given to QtMessages.
 * show() maps the Messages button and icon choices to QMessageBox ones and maps the clicked button
 * back to an Answer. Both show() and input() use programTitle() when the title is empty.
 */
#include "base/ui/qtmessages.h"

#include <QInputDialog>
#include <QMessageBox>

namespace veltrio {

QString QtMessages::programTitle()
{
    return QStringLiteral("Veltrio OEM");
}

Messages::Answer QtMessages::show(const QString &text, Buttons buttons, Icon icon, const QString &title)
{
    QMessageBox::StandardButtons sb = QMessageBox::Ok;
    switch (buttons) {
    case Buttons::Ok: sb = QMessageBox::Ok; break;
    case Buttons::OkCancel: sb = QMessageBox::Ok | QMessageBox::Cancel; break;
    case Buttons::YesNo: sb = QMessageBox::Yes | QMessageBox::No; break;
    case Buttons::YesNoCancel: sb = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    }
    QMessageBox::Icon qi = QMessageBox::NoIcon;
    switch (icon) {
    case Icon::None: qi = QMessageBox::NoIcon; break;
    case Icon::Information: qi = QMessageBox::Information; break;
    case Icon::Warning: qi = QMessageBox::Warning; break;
    case Icon::Critical: qi = QMessageBox::Critical; break;
    case Icon::Question: qi = QMessageBox::Question; break;
    }
    QMessageBox box(qi, title.isEmpty() ? programTitle() : title, text, sb, mParent);
    // Plain text, so a message holding "<" or "&" is shown as written and not read as markup.
    box.setTextFormat(Qt::PlainText);
    switch (box.exec()) {
    case QMessageBox::Cancel: return Answer::Cancel;
    case QMessageBox::Yes: return Answer::Yes;
    case QMessageBox::No: return Answer::No;
    // Ok, and any result not listed above, such as a box closed another way, ends here.
    default: return Answer::Ok;
    }
}

bool QtMessages::input(const QString &prompt, const QString &title, QString *value)
{
    bool ok = false;
    // *value is read as the starting text of the dialog, so value must not be null.
    const QString text = QInputDialog::getText(mParent, title.isEmpty() ? programTitle() : title,
                                               prompt, QLineEdit::Normal, *value, &ok);
    // On Cancel *value keeps the text it held before.
    if (ok)
        *value = text;
    return ok;
}

} // namespace veltrio
