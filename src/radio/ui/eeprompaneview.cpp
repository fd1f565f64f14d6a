/*
 * Mirrors an EepromPane's text in a read-only QTextEdit and passes keys, clicks and focus loss
 * back to the pane, which alone decides every edit. The pane's changed signal calls refresh, which
 * rewrites the document only when the text differs and then turns the pane's selection into a text
 * cursor. panePosition and documentPosition convert between the pane's CR LF text and the
 * document's one-newline blocks. mUpdating marks the view's own rewrites, so onTextChanged reacts
 * only when something else empties the text; it then clears the pane and emits emptiedFromOutside.
 */
#include "radio/ui/eeprompaneview.h"

#include "radio/eeprompane.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>

namespace veltrio {

EepromPaneView::EepromPaneView(EepromPane *pane, QWidget *parent) : QTextEdit(parent), mPane(pane)
{
    setFont(paneFont());
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setLineWrapMode(QTextEdit::NoWrap);
    setReadOnly(true);
    // Read-only, yet the caret follows clicks and stays visible.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
    setTabChangesFocus(true);
    setFocusPolicy(Qt::StrongFocus);
    // The selected byte stays marked while another control has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
    // Each pane change redraws the view; the textChanged connection lets an emptying from outside
    // reach the pane.
    connect(mPane, &EepromPane::changed, this, &EepromPaneView::refresh);
    connect(this, &QTextEdit::textChanged, this, &EepromPaneView::onTextChanged);
}

QFont EepromPaneView::paneFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamilies({QStringLiteral("Courier New"), font.family()});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSizeF(8.25);
    return font;
}

QSize EepromPaneView::sizeHint() const
{
    const QFontMetrics fm(font());
    // Twice the frame width and document margin, one for each side, plus four pixels of slack.
    const int margins = 2 * (frameWidth() + int(document()->documentMargin())) + 4;
    // kRowLength - 1 digit widths plus the vertical scroll bar's width.
    const int width = fm.horizontalAdvance(QLatin1Char('0')) * (EepromPane::kRowLength - 1) + margins
        + verticalScrollBar()->sizeHint().width();
    // kRows rows plus one line for the header.
    const int height = fm.lineSpacing() * (EepromPane::kRows + 1) + margins;
    return {width, height};
}

QSize EepromPaneView::minimumSizeHint() const
{
    // Keeps the full width but lets the height shrink to four lines.
    return {sizeHint().width(), QFontMetrics(font()).lineSpacing() * 4};
}

void EepromPaneView::setActive(bool on)
{
    // Setting the same state again skips the refresh.
    if (mActive == on)
        return;
    mActive = on;
    refresh();
}

int EepromPaneView::panePosition(int documentPosition) const
{
    const QTextBlock block = document()->findBlock(documentPosition);
    // A position outside every block maps to 0. Block 0 is the header, whose columns map one to
    // one; block n (n ≥ 1) is row n - 1 and starts at kHeaderLength + kRowLength·(n - 1), so
    // column 3 of block 2 becomes kHeaderLength + kRowLength + 3.
    if (!block.isValid())
        return 0;
    const int column = documentPosition - block.position();
    if (block.blockNumber() == 0)
        return column;
    return EepromPane::kHeaderLength + EepromPane::kRowLength * (block.blockNumber() - 1) + column;
}

int EepromPaneView::documentPosition(int panePosition) const
{
    int line = 0;
    int column = panePosition;
    if (panePosition >= EepromPane::kHeaderLength) {
        line = 1 + (panePosition - EepromPane::kHeaderLength) / EepromPane::kRowLength;
        column = (panePosition - EepromPane::kHeaderLength) % EepromPane::kRowLength;
    }
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return qMax(0, document()->characterCount() - 1);
    // A column beyond the line's text clamps to the line's end, since block.length() includes the
    // separator.
    return block.position() + qMin(column, block.length() - 1);
}

void EepromPaneView::refresh()
{
    // Makes onTextChanged ignore the setPlainText below.
    mUpdating = true;
    QString text;
    // An inactive view or an empty pane shows an empty document.
    if (mActive && mPane && !mPane->isEmpty()) {
        text = mPane->displayText();
        // Each CR LF becomes one newline, so every row is one block; chop(1) removes the final
        // character, so a text ending in a line break leaves no empty last block.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        text.chop(1);
    }
    // The second test catches a document emptied from outside while mShownText still holds the old
    // text; the scroll position survives the rewrite.
    if (mShownText != text || toPlainText().isEmpty() != text.isEmpty()) {
        const int scroll = verticalScrollBar()->value();
        mShownText = text;
        setPlainText(text);
        verticalScrollBar()->setValue(scroll);
    }
    // The pane's selection, a start and a length in pane positions, becomes the cursor's anchor
    // and position, so the selected byte shows highlighted.
    if (!text.isEmpty()) {
        QTextCursor cursor(document());
        cursor.setPosition(documentPosition(mPane->selectionStart()));
        cursor.setPosition(documentPosition(mPane->selectionStart() + mPane->selectionLength()),
                           QTextCursor::KeepAnchor);
        setTextCursor(cursor);
    }
    mUpdating = false;
}

void EepromPaneView::onTextChanged()
{
    // Only an emptying the view did not make itself, while it shows a non-empty pane, clears the
    // pane.
    if (mUpdating || !mActive || !mPane || mPane->isEmpty() || !toPlainText().isEmpty())
        return;
    mPane->clear();
    emit emptiedFromOutside();
}

bool EepromPaneView::event(QEvent *event)
{
    // Every key belongs to the pane, so Ctrl+C types C instead of copying and
    // no window shortcut or mnemonic takes a key away from it.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const bool functionKey = key >= Qt::Key_F1 && key <= Qt::Key_F35; // help and the like
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && !functionKey) {
            // Accepting the override makes Qt deliver the key as an ordinary key press; Tab,
            // Backtab and function keys still reach focus moves and shortcuts.
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void EepromPaneView::keyPressEvent(QKeyEvent *event)
{
    // Accepted even when inactive, so the key never reaches the parent or QTextEdit's own editing.
    event->accept();
    if (!mActive || !mPane)
        return;
    // Only the key code goes to the pane; modifiers and text are not passed.
    mPane->keyDown(event->key());
}

void EepromPaneView::keyReleaseEvent(QKeyEvent *event)
{
    // Releases are swallowed too.
    event->accept();
}

void EepromPaneView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base handler moves the caret first, so the pane gets the clicked position as the
    // selection start.
    QTextEdit::mouseReleaseEvent(event);
    if (!mActive || !mPane)
        return;
    const QTextCursor cursor = textCursor();
    mPane->mouseUp(panePosition(cursor.selectionStart()));
}

void EepromPaneView::focusOutEvent(QFocusEvent *event)
{
    // A half-typed byte is abandoned before the focus leaves.
    if (mActive && mPane)
        mPane->abandonEntry();
    QTextEdit::focusOutEvent(event);
}

bool EepromPaneView::canInsertFromMimeData(const QMimeData *) const
{
    // Refusing all MIME data blocks paste and drop; insertFromMimeData does nothing as a second
    // stop.
    return false;
}

void EepromPaneView::insertFromMimeData(const QMimeData *) {}

} // namespace veltrio
