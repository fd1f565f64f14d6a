#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace veltrio {

class Messages;

/// "What's This?" on the caption labels of the Configure pages
/// (`Generic_Label_<i>` and `Label43_<i>`): a right click on a label with a
/// help context id opens the menu `Menu_Whats_This` with its one item
/// `Menu_Whats_This_1` "What's This?", which shows the label's topic of the
/// help file in a small pop-up at the label. A label without an id (0) gives
/// no menu; other buttons do nothing. When the help file or the topic is
/// missing, a plain message says which.
class WhatsThisHelp : public QObject
{
    Q_OBJECT
public:
    /// \a helpFile gives the help file's path when help is asked for.
    WhatsThisHelp(Messages &messages, std::function<QString()> helpFile, QObject *parent = nullptr);

    /// Watches the caption labels under \a page.
    void attach(QWidget *page);

    /// The label whose menu is open (WhatsThisTarget); empty otherwise.
    QWidget *target() const { return mTarget; }

    /// Shows the help topic of \a label.
    void showHelp(QWidget *label);

    /// The topic's text as shown: the page's title and its text, without
    /// markup, pictures or anything to run.
    static QString topicText(const QString &html);

signals:
    /// A topic was shown for \a label with \a text.
    void topicShown(QWidget *label, const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Messages &mMessages;
    std::function<QString()> mHelpFile;
    QPointer<QWidget> mTarget;
};

} // namespace veltrio
