#include "configure/ui/hexbytestringeditor.h"

#include "configure/ui/numberkeys.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace veltrio {

HexByteStringEditor::HexByteStringEditor(QWidget *box, int pairs, QObject *parent)
    : BoxController(box, parent), mOwn(pairs), mEdit(&mOwn)
{
    if (isValid())
        useHexInput();
}

HexByteStringEditor::HexByteStringEditor(QWidget *box, HexByteStringEdit *shared, QObject *parent)
    : BoxController(box, parent), mOwn(1), mEdit(shared)
{
    if (isValid())
        useHexInput();
}

void HexByteStringEditor::useHexInput()
{
    // A pasted or dropped text must keep the pair form; the keys never
    // reach the box in this form.
    const QString pattern = mEdit->isRow()
        ? QStringLiteral("([0-9A-F][0-9A-F ] )*[0-9A-F ][0-9A-F ]")
        : QStringLiteral("[0-9A-F][0-9A-F ]( [0-9A-F][0-9A-F ]){%1} ?").arg(mEdit->pairs() - 1);
    setInputPattern(lineEdit(), pattern);
    lineEdit()->setMaxLength(32767);
}

void HexByteStringEditor::apply()
{
    setText(mEdit->text());
    select(mEdit->selectionStart(), mEdit->selectionLength());
}

void HexByteStringEditor::focusGained()
{
    if (!hexActive())
        return;
    mEdit->focusIn(text());
    apply();
}

void HexByteStringEditor::focusLost()
{
    if (!hexActive())
        return;
    if (mEdit->focusOut(text()))
        setText(mEdit->text());
}

bool HexByteStringEditor::keyPressed(QKeyEvent *event)
{
    if (!hexActive())
        return false;
    mEdit->key(classifyEditKey(event->key(), event->modifiers(), true), text());
    apply();
    return true;
}

} // namespace veltrio
