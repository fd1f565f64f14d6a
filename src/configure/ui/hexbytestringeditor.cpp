/*
 * Puts an overtype hex byte-string model behind a box through the BoxController hooks. Focus, keys
 * and other events go to the model, and apply() copies the model's text and selection back into
 * the box. A box either owns a fixed-length model with a message sink, or works on a shared model
 * passed in. useHexInput() installs a validator that takes only whole strings, so that text
 * reaching the box by other routes cannot leave a partial string. Key, context-menu, drop and
 * middle-button pastes all go through paste(), which replaces the whole string or refuses it.
 */
#include "configure/ui/hexbytestringeditor.h"

#include "base/messages.h"
#include "configure/ui/numberkeys.h"
#include "params/hexbytes.h"
#include "params/ui/configurepage.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QValidator>

namespace veltrio {

namespace {

/// Takes only a whole byte string in its pair form (a command row: whole
/// bytes and the empty slot): whatever reaches the box past the editor (an
/// insert by code) cannot leave half a string in it.
class WholeStringValidator : public QValidator
{
public:
    WholeStringValidator(int pairs, bool row, QObject *parent) : QValidator(parent), mPairs(pairs), mRow(row) {}
    State validate(QString &input, int &) const override
    {
        // A text passes only if it parses and formatting the parsed bytes gives the same text
        // back, so any text in a form other than the written one is refused.
        if (mRow) {
            const auto bytes = hexbytes::rowBytes(input);
            return bytes && hexbytes::rowText(*bytes) == input ? Acceptable : Invalid;
        }
        const auto bytes = hexbytes::bytes(input, mPairs);
        // The fixed-length form is compared after trimming, so surrounding spaces do not cause a
        // refusal.
        return bytes && hexbytes::text(*bytes) == input.trimmed() ? Acceptable : Invalid;
    }

private:
    int mPairs;
    bool mRow;
};

} // namespace

HexByteStringEditor::HexByteStringEditor(QWidget *box, int pairs, Messages *messages, const QString &title,
                                         QObject *parent)
    : BoxController(box, parent), mOwn(pairs), mEdit(&mOwn), mMessagesOrNull(messages), mTitle(title)
{
    if (isValid())
        useHexInput();
}

HexByteStringEditor::HexByteStringEditor(QWidget *box, HexByteStringEdit *shared, QObject *parent)
    : BoxController(box, parent), mOwn(1), mEdit(shared), mMessagesOrNull(nullptr)
{
    if (isValid())
        useHexInput();
}

QString HexByteStringEditor::refusalText(const QString &title, int pairs)
{
    // The example is cut to pairs bytes, so it has the length of the field named in the message.
    return QStringLiteral("%1 takes %2 bytes, each one or two hex digits (for example %3).  The pasted text "
                          "was not taken.")
        .arg(title)
        .arg(pairs)
        .arg(hexbytes::text(QByteArray::fromHex("00A83C0F0F0F0F0F").left(pairs)));
}

void HexByteStringEditor::useHexInput()
{
    // Every edit of the hex form goes through the editor; what else reaches
    // the box must be a whole string.
    static const QString kName = QStringLiteral("WholeStringValidator");
    // The validator is found again by name, so repeated calls do not stack validators on the box.
    auto *validator = lineEdit()->findChild<QValidator *>(kName, Qt::FindDirectChildrenOnly);
    if (!validator) {
        validator = new WholeStringValidator(mEdit->pairs(), mEdit->isRow(), lineEdit());
        validator->setObjectName(kName);
    }
    lineEdit()->setValidator(validator);
    // 32767 is QLineEdit's default maximum, which lifts any shorter limit set earlier.
    lineEdit()->setMaxLength(32767);
    // With dragging off, selected text cannot be dragged out of the box, because that would move
    // characters.
    lineEdit()->setDragEnabled(false);
}

void HexByteStringEditor::apply()
{
    setText(mEdit->text());
    // The selection is set after the text, since setText() resets it.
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
    // The text is written back only when the model reports a change on leaving.
    if (mEdit->focusOut(text()))
        setText(mEdit->text());
}

bool HexByteStringEditor::paste(const QString &pasted)
{
    // A command row has no fixed length to take a pasted string as.
    if (!isValid() || mEdit->isRow() || pasted.trimmed().isEmpty())
        return false;
    const auto whole = hexbytes::fromPastedText(pasted, mEdit->pairs());
    if (!whole) {
        if (mMessagesOrNull)
            mMessagesOrNull->show(refusalText(mTitle, mEdit->pairs()), Messages::Buttons::Ok,
                                  Messages::Icon::Warning);
        return false;
    }
    setText(*whole);
    // A focused box restarts its model on the pasted text so that later keys edit it; an unfocused
    // one does this in focusGained().
    if (lineEdit()->hasFocus()) {
        mEdit->focusIn(*whole);
        apply();
    }
    ConfigurePage::noteUserAction(box());
    return true;
}

bool HexByteStringEditor::keyPressed(QKeyEvent *event)
{
    if (!hexActive())
        return false;
    if (event->matches(QKeySequence::Paste)) {
        // The paste key is consumed even when the paste is refused, so the line edit's own paste
        // never runs.
        paste(QApplication::clipboard()->text());
        return true;
    }
    if (event->matches(QKeySequence::Copy)) {
        lineEdit()->copy();
        return true;
    }
    // Every other key, caret keys included, is classified and handled by the model; returning true
    // keeps it away from the line edit.
    mEdit->key(classifyEditKey(event->key(), event->modifiers(), true), text());
    apply();
    return true;
}

void HexByteStringEditor::showContextMenu(const QPoint &globalPos)
{
    // Copy and paste only: cutting or deleting characters would break the
    // string apart.
    QMenu menu;
    QAction *copy = menu.addAction(QObject::tr("&Copy"));
    copy->setObjectName(QStringLiteral("edit-copy"));
    copy->setEnabled(lineEdit()->hasSelectedText());
    QAction *pasteAction = menu.addAction(QObject::tr("&Paste"));
    pasteAction->setObjectName(QStringLiteral("edit-paste"));
    pasteAction->setEnabled(!QApplication::clipboard()->text().isEmpty());
    menu.addSeparator();
    QAction *all = menu.addAction(QObject::tr("Select All"));
    all->setObjectName(QStringLiteral("select-all"));
    QAction *chosen = menu.exec(globalPos);
    // exec() runs a nested event loop that may destroy the box, so validity is checked again
    // before acting.
    if (!isValid())
        return;
    if (chosen == copy)
        lineEdit()->copy();
    else if (chosen == pasteAction)
        paste(QApplication::clipboard()->text());
    else if (chosen == all)
        lineEdit()->selectAll();
}

bool HexByteStringEditor::otherEvent(QObject *watched, QEvent *event)
{
    if (!hexActive() || watched != lineEdit())
        return false;
    switch (event->type()) {
    case QEvent::ContextMenu:
        showContextMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        // Any text is accepted while dragging; whether it makes a string is decided only at the
        // drop.
        if (drag->mimeData()->hasText())
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->mimeData()->hasText() && paste(drop->mimeData()->text()))
            drop->acceptProposedAction();
        else
            drop->ignore();
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        // The middle button pastes the selection (X11): as any paste.
        if (static_cast<QMouseEvent *>(event)->button() != Qt::MiddleButton)
            return false;
        // The paste runs on release only, and the press is swallowed too, so one click pastes
        // once; platforms without a selection clipboard paste nothing.
        if (event->type() == QEvent::MouseButtonRelease && QApplication::clipboard()->supportsSelection())
            paste(QApplication::clipboard()->text(QClipboard::Selection));
        return true;
    case QEvent::InputMethod:
        // Input-method text is swallowed so that composed characters never enter the box.
        return true;
    default:
        return false;
    }
}

} // namespace veltrio
