/*
 * Handles the link layer's lineError signal by writing an entry at the top of that link's receive
 * pane, optionally stopping the test and bumping a count. The two callbacks are set from outside;
 * while either is empty, its part (the partial packet, the count) is skipped. The window is held
 * weakly, so once it is destroyed a report does nothing at all.
 */
#include "links/ui/lineerrorreport.h"

#include "base/sharedstate.h"
#include "base/ui/panebytes.h"
#include "base/utilities.h"
#include "links/links.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextEdit>
#include <QTime>

namespace veltrio {

LineErrorReport::LineErrorReport(Links *links, SharedState *state, QWidget *window)
    : QObject(window), mState(state), mWindow(window)
{
    // The signal's middle int argument is dropped; only the link index and the message reach
    // report().
    connect(links, &Links::lineError, this,
            [this](int link, int, const QString &message) { report(link, message); });
}

void LineErrorReport::report(int link, const QString &message)
{
    // Returning here also skips countError, so nothing is counted once the window is gone.
    if (!mWindow)
        return;
    // The option is looked up by object name on every report; the stop needs the button to exist,
    // be checked, and a SharedState to be present.
    auto *breakOnError = mWindow->findChild<QAbstractButton *>(QStringLiteral("TestType_Option_4"));
    if (breakOnError && breakOnError->isChecked() && mState)
        mState->stopRequested.turnOn();

    // The partial packet is taken, and so emptied, even when no pane is found below.
    const QByteArray partial = takePartialPacket ? takePartialPacket(link) : QByteArray();
    const QString paneName = QStringLiteral("Ping_Terminal_%1").arg(link);
    QTextDocument *doc = nullptr;
    // A rich-text pane of that name is preferred; a plain-text pane of the same name is the
    // fallback.
    if (auto *rich = mWindow->findChild<QTextEdit *>(paneName))
        doc = rich->document();
    else if (auto *plain = mWindow->findChild<QPlainTextEdit *>(paneName))
        doc = plain->document();

    if (doc) {
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::Start);
        // Weight and colour are set explicitly so the bold and red formats derived from it start
        // from known values.
        QTextCharFormat plain;
        plain.setFontWeight(QFont::Normal);
        plain.setForeground(Qt::black);
        QTextCharFormat bold = plain;
        bold.setFontWeight(QFont::Bold);
        QTextCharFormat red = plain;
        red.setForeground(Qt::red);
        auto *stamp = mWindow->findChild<QAbstractButton *>(QStringLiteral("Check_PingTimeStamp"));
        // One edit block makes the whole entry a single undo step.
        cursor.beginEditBlock();
        if (stamp && stamp->isChecked()) {
            panebytes::insert(cursor, QStringView(timeOfDayText(QTime::currentTime())), bold);
            panebytes::lineBreak(cursor, bold);
        }
        panebytes::insert(cursor, QStringView(message), red);
        panebytes::lineBreak(cursor, red);
        // The bytes received so far, as they came: a lone CR or LF in them
        // is saved as it came, not as the program's CR LF.
        panebytes::insert(cursor, QByteArrayView(partial), red);
        cursor.endEditBlock();
        // Typing or appending afterwards goes on in plain black.
        if (auto *rich = mWindow->findChild<QTextEdit *>(paneName))
            rich->setCurrentCharFormat(plain);
    }

    // Counted whether or not a pane was found.
    if (countError)
        countError();
}

} // namespace veltrio
