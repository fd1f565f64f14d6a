/*
 * Reads the Range Test page's controls and writes its panes, labels and error bar by working
 * directly on the page's widgets. options gathers the current settings as one value. addRecord
 * inserts each record at the top of its port's received pane, so the panes stand newest first.
 * capPane halves a pane that is over its line or character limit and leaves a green notice where
 * the older text was.
 */
#include "testpages/ui/rangepaneview.h"

#include "base/ui/panebytes.h"
#include "base/utilities.h"
#include "testpages/ui/rangetestpage.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTime>

namespace veltrio {

namespace {

// Index of the first checked option, skipping null entries; fallback when none is checked.
template<size_t N>
int firstChecked(QRadioButton *const (&options)[N], int fallback)
{
    for (size_t i = 0; i < N; ++i) {
        if (options[i] && options[i]->isChecked())
            return int(i);
    }
    return fallback;
}

// Used as the base of every run and after trimming, so no bold, red or green carries into the next
// text.
QTextCharFormat plainFormat()
{
    QTextCharFormat f;
    f.setFontWeight(QFont::Normal);
    f.setForeground(QColor(Qt::black));
    return f;
}

} // namespace

RangeOptions RangePaneView::options() const
{
    RangeOptions o;
    // Direction falls back to 3 and test type to 0 when no option is checked.
    o.direction = firstChecked(mPage->mDirection, 3);
    o.testType = firstChecked(mPage->mTestType, 0);
    o.loadFile = mPage->mSource[1]->isChecked();
    o.api = mPage->mApi->isChecked();
    o.onlyErrors = mPage->mOnlyErrors->isChecked();
    o.timeStamp = mPage->mTimeStamp->isChecked();
    // Hex is any display choice other than the first option.
    o.hex = !mPage->mDisplay[0]->isChecked();
    o.txDelay = mPage->mText5->text();
    o.rxTimeout = mPage->mText3->text();
    o.testTime = mPage->mText4[0]->text();
    o.runs = mPage->mText4[1]->text();
    return o;
}

QByteArray RangePaneView::generatedData(int port) const
{
    // port & 1 folds the port onto the two generated panes.
    return panebytes::bytes(*mPage->mGenerated[port & 1]->document());
}

void RangePaneView::setRxTimeoutText(const QString &text)
{
    mPage->mText3->setText(text);
}

void RangePaneView::showReceivedView()
{
    mPage->mView[1]->setChecked(true);
    mPage->viewChosen(1);
}

void RangePaneView::addRecord(int port, const RangeRecord &record)
{
    QTextEdit *pane = mPage->mReceived[port & 1];
    // The time is taken once, so every run of a record shows the same stamp.
    const QString time = record.timeStamp ? timeOfDayText(QTime::currentTime()) : QString();
    QTextCursor cursor(pane->document());
    // Inserting at the start puts each record above the earlier ones, giving newest first.
    cursor.movePosition(QTextCursor::Start);
    // The record's runs go in as a single edit block.
    cursor.beginEditBlock();
    for (const RecordRun &run : recordRuns(record, time, options().hex)) {
        QTextCharFormat f = plainFormat();
        if (run.style == RecordRun::Style::Bold)
            f.setFontWeight(QFont::Bold);
        else if (run.style == RecordRun::Style::Red)
            f.setForeground(QColor(255, 0, 0));
        // A run's last line end is the record's own; the rest are bytes.
        QStringView text(run.text);
        // Only a trailing line end becomes a pane line break; line ends inside the run stay in the
        // inserted text.
        const bool ends = text.endsWith(QLatin1Char('\n'));
        if (ends)
            text.chop(1);
        panebytes::insert(cursor, text, f);
        if (ends)
            panebytes::lineBreak(cursor, f);
    }
    cursor.endEditBlock();
}

void RangePaneView::capPane(QTextEdit *pane)
{
    QTextDocument *doc = pane->document();
    // A pane is trimmed at kMaxLines lines (blocks minus the last) or at kMaxCharacters
    // characters.
    if (doc->blockCount() - 1 >= kMaxLines || doc->characterCount() >= kMaxCharacters) {
        // The records stand newest first: the older half goes, from the
        // first line break past the middle (or, when the newest record is
        // that long, from its own start or its middle).
        const int half = doc->characterCount() / 2;
        const QTextBlock middle = doc->findBlock(half);
        const QTextBlock next = middle.next();
        // E.g. 1000 characters: half is 500; if the block holding 500 starts at 480 and the next
        // at 530, the cut starts at 530. With no next block, the cut starts at the middle block's
        // start, or at 500 when that block starts at 0.
        const int from = next.isValid() ? next.position() : middle.position() > 0 ? middle.position() : half;
        if (middle.isValid()) {
            QTextCursor cut(doc);
            cut.setPosition(from);
            cut.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            QTextCharFormat green = plainFormat();
            green.setForeground(QColor(0, 255, 0));
            panebytes::insert(cut, QStringView(u"Only the most recent 10,000 lines of data are stored. "), green);
            panebytes::lineBreak(cut, green);
            panebytes::insert(cut, QStringView(u"Records beyond this are discarded."), green);
        }
    }
    // Resets the typing format and scrolls to the top, so later text is not green and the newest
    // records are in view.
    pane->setCurrentCharFormat(plainFormat());
    pane->moveCursor(QTextCursor::Start);
}

void RangePaneView::capPanes()
{
    capPane(mPage->mReceived[0]);
    capPane(mPage->mReceived[1]);
}

void RangePaneView::clearPanes()
{
    for (QTextEdit *pane : mPage->mReceived)
        pane->clear();
}

void RangePaneView::setStatistic(Statistic which, const QString &text)
{
    QLabel *label = nullptr;
    switch (which) {
    case Statistic::Runs: label = mPage->mRunNum; break;
    case Statistic::Errors: label = mPage->mErrors; break;
    case Statistic::PercentGood: label = mPage->mPercentGood; break;
    case Statistic::Throughput: label = mPage->mThroughput; break;
    case Statistic::Remaining: label = mPage->mRemaining; break;
    }
    // Unchanged text is not set again.
    if (label && label->text() != text)
        label->setText(text);
}

// E.g. with a 200-pixel box, a width of 250 shows as 200 and -5 as 0; the width is changed only
// when it differs.
void RangePaneView::setErrorBarWidth(int width)
{
    // More errors than runs (both directions) fill the box.
    const int shown = qBound(0, width, mPage->mPicture1->width());
    if (mPage->mShape1->width() != shown)
        mPage->mShape1->setFixedWidth(shown);
}

// The box width is the full scale for the error bar.
int RangePaneView::errorBarRange() const
{
    return mPage->mPicture1->width();
}

// Without an activity callback the text is dropped.
void RangePaneView::setActivity(const QString &text)
{
    if (activity)
        activity(text);
}

} // namespace veltrio
