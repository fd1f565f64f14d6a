#pragma once

#include "radio/eeprompane.h"

#include <QPointer>
#include <QTextEdit>

namespace veltrio {

class EepromPane;

/// The hex pane on a Configure page: shows an EepromPane and hands it every
/// key and click. The text control itself never edits: keys (Ctrl and Alt
/// combinations included) go to the pane's entry rules, and nothing can be
/// pasted or dropped. Leaving the pane ends a half-typed byte.
///
/// The three Configure pages share one pane; only the view of the selected
/// product's page is active and shows it, the others stay empty.
class EepromPaneView : public QTextEdit
{
    Q_OBJECT
public:
    explicit EepromPaneView(EepromPane *pane, QWidget *parent = nullptr);

    /// Shows the pane (on) or nothing (off).
    void setActive(bool on);
    bool isActive() const { return mActive; }

    /// Position in the pane text (CR LF counting two) of a document position.
    int panePosition(int documentPosition) const;
    /// Document position of a position in the pane text.
    int documentPosition(int panePosition) const;

    /// The pane font: Courier New, or the system's fixed font, at 8.25 points.
    static QFont paneFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    /// The text was emptied from outside (the product change empties the
    /// panes); the pane has been cleared too.
    void emptiedFromOutside();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void refresh();
    void onTextChanged();

    QPointer<EepromPane> mPane; ///< may go before the view does
    bool mActive = false;
    bool mUpdating = false;
    QString mShownText;
};

} // namespace veltrio
