/*
 * Adapts the shared hex byte editor to one Command page row. Focus or a click first checks the
 * row's option through the selectRow callback, then goes on to the base editor. Up and Down jump
 * to the neighbouring row box when there is one. Paste and drop are switched off so every change
 * passes through the editor.
 */
#include "testpages/ui/commandroweditor.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace veltrio {

CommandRowEditor::CommandRowEditor(QLineEdit *box, HexByteStringEdit *shared, std::function<void()> selectRow,
                                   std::function<QWidget *(int step)> neighbour, QObject *parent)
    : HexByteStringEditor(box, shared, parent), mSelectRow(std::move(selectRow)), mNeighbour(std::move(neighbour))
{
    // When the base editor did not take the box, the paste and drop settings are left untouched.
    if (!isValid())
        return;
    // Paste and drop would bypass the editor.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    box->setDragEnabled(false);
    box->setAcceptDrops(false);
}

void CommandRowEditor::focusGained()
{
    if (mSelectRow)
        mSelectRow();
    HexByteStringEditor::focusGained();
}

bool CommandRowEditor::keyPressed(QKeyEvent *event)
{
    const EditKey key = classifyEditKey(event->key(), event->modifiers(), true);
    if (key.kind == EditKey::Up || key.kind == EditKey::Down) {
        QWidget *next = mNeighbour ? mNeighbour(key.kind == EditKey::Up ? -1 : 1) : nullptr;
        // At the first or last row there is no neighbour, and the key goes to the base editor
        // instead.
        if (next) {
            next->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return HexByteStringEditor::keyPressed(event);
}

void CommandRowEditor::clicked()
{
    if (mSelectRow)
        mSelectRow();
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    // With a selection, the click counts at its start. The shared editing state works out the edit
    // from that position, and apply writes the result back to the box.
    const int position = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    mEdit->click(position, text());
    apply();
}

} // namespace veltrio
