#include "testpages/ui/terminaldisplay.h"

#include "base/sharedstate.h"
#include "base/ui/panebytes.h"
#include "links/links.h"
#include "testpages/terminalformat.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace veltrio {

TerminalDisplay::TerminalDisplay(QPlainTextEdit *pane0, QPlainTextEdit *pane1, QAbstractButton *textForm,
                                 QObject *parent)
    : QObject(parent), mPane{pane0, pane1}, mTextForm(textForm)
{
    mTimer.setSingleShot(true);
    connect(&mTimer, &QTimer::timeout, this, &TerminalDisplay::draw);
}

void TerminalDisplay::setSource(Links *links, SharedState *state)
{
    mLinks = links;
    mState = state;
}

void TerminalDisplay::start()
{
    if (mRunning || !mLinks)
        return;
    mRunning = true;
    mFirstPort = 1; // the first pass serves Port 2
    mLinks->clearRxBuffer(0);
    mLinks->clearRxBuffer(1);
    mArrivals = connect(mLinks, &Links::rxAppended, this, &TerminalDisplay::schedule);
}

void TerminalDisplay::stop()
{
    if (!mRunning)
        return;
    mRunning = false;
    disconnect(mArrivals);
    mTimer.stop();
}

void TerminalDisplay::schedule()
{
    // A pending tick already covers these bytes.
    if (mRunning && !mTimer.isActive())
        mTimer.start(kDrawDelayMs);
}

void TerminalDisplay::draw()
{
    if (!mRunning || !mLinks || !mState)
        return;
    if (mState->busy) {
        // A radio exchange left running on another page owns the bytes:
        // look again shortly.
        mTimer.start(kDrawDelayMs);
        return;
    }
    const int product = mState->productIndex;
    const bool hexadecimal = !(mTextForm && mTextForm->isChecked());
    bool more = false;
    for (int k = 0; k < 2; ++k) {
        const int port = (mFirstPort + k) % 2;
        QByteArray &buffer = mLinks->rxBuffer(port);
        const QString text = terminalformat::takeForDisplay(buffer, product, hexadecimal, kBytesPerDraw);
        if (!text.isEmpty())
            show(port, text);
        more = more || terminalformat::hasDisplayable(buffer, product);
    }
    mFirstPort ^= 1;
    emit drawn();
    // What is left goes out in the next tick, after the events waiting now.
    if (more && mRunning && !mTimer.isActive())
        mTimer.start(0);
}

void TerminalDisplay::show(int port, const QString &text)
{
    QPlainTextEdit *pane = mPane[port & 1];
    if (!pane || text.isEmpty())
        return;
    // The pane keeps each line end as the bytes that made it; CR at the
    // end of one chunk and LF at the start of the next make one line end.
    QTextCursor cursor(pane->document());
    cursor.movePosition(QTextCursor::End);
    panebytes::insert(cursor, QStringView(text));
    trim(pane);
    pane->moveCursor(QTextCursor::End);
}

void TerminalDisplay::trim(QPlainTextEdit *pane)
{
    QTextDocument *document = pane->document();
    const int count = document->characterCount();
    if (count <= kPaneCap)
        return;
    // Cut down to three quarters, at a line start when one is near.
    int cut = count - kPaneCap * 3 / 4;
    const QTextBlock block = document->findBlock(cut);
    if (block.isValid() && block.next().isValid() && block.next().position() - cut < kPaneCap / 8)
        cut = block.next().position();
    QTextCursor cursor(document);
    cursor.setPosition(0);
    cursor.setPosition(cut, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void TerminalDisplay::clearPanes()
{
    for (QPlainTextEdit *pane : mPane) {
        if (pane)
            pane->clear();
    }
}

} // namespace veltrio
