#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QAbstractButton;
class QPlainTextEdit;

namespace veltrio {

class Links;
class SharedState;

/// The Terminal/Chat page's receive monitor: while it runs, what the links
/// collect in their receive buffers goes into the two panes, in text or
/// hexadecimal form as the display option says, framed for QM6490/QM5910.
///
/// It is event driven: arriving bytes only start a short single-shot timer;
/// its tick takes a bounded amount from each buffer, appends it to the pane
/// in one go and starts again at once when more is waiting. So a flood
/// is drawn in large steps while the window keeps answering. Each pane keeps
/// at most kPaneCap characters; the oldest lines make room. While a radio
/// exchange runs (a Read Radio left running on another page) the bytes are
/// its reply and stay where they are.
class TerminalDisplay : public QObject
{
    Q_OBJECT
public:
    static constexpr int kDrawDelayMs = 20;
    static constexpr qsizetype kBytesPerDraw = 32 * 1024;
    static constexpr int kPaneCap = 4'000'000;

    /// \a textForm: the "ASCII Display" option (checked: text form).
    TerminalDisplay(QPlainTextEdit *pane0, QPlainTextEdit *pane1, QAbstractButton *textForm,
                    QObject *parent = nullptr);

    void setSource(Links *links, SharedState *state);

    /// Starts the monitor: both receive buffers are emptied, arriving bytes
    /// are shown from now on.
    void start();
    /// Stops it; what was shown stays.
    void stop();
    bool isRunning() const { return mRunning; }

    /// Both panes emptied.
    void clearPanes();

    /// Appends \a text to pane \a port as the monitor does, keeping a CR LF
    /// split across two appends one line break, and moves the caret to the end.
    void show(int port, const QString &text);

signals:
    /// A tick appended what it took to the panes.
    void drawn();

private:
    void schedule();
    void draw();
    void trim(QPlainTextEdit *pane);

    QPointer<QPlainTextEdit> mPane[2];
    QPointer<QAbstractButton> mTextForm;
    Links *mLinks = nullptr;
    SharedState *mState = nullptr;
    QTimer mTimer;
    QMetaObject::Connection mArrivals;
    bool mRunning = false;
    int mFirstPort = 1;
};

} // namespace veltrio
