/*
 * Gives Configure-page caption labels a right-click "What's This?" menu and shows the label's help
 * topic as plain text in a pop-up. attach() installs this object as event filter on the labels;
 * the filter opens the menu, and its item calls showHelp() while the menu is still open.
 * showHelp() looks the id up in the help file and shows the text from topicText(), or tells the
 * failure message.
 */
#include "app/ui/whatsthishelp.h"

#include "base/helpfile.h"
#include "base/messages.h"
#include "params/ui/configurepage.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextDocument>
#include <QWhatsThis>

namespace veltrio {

namespace {

constexpr int kMaxShownChars = 4000;

bool isCaptionLabel(const QObject *o)
{
    const QString name = o->objectName();
    return qobject_cast<const QLabel *>(o)
        && (name.startsWith(QLatin1String("Generic_Label_")) || name.startsWith(QLatin1String("Label43_")));
}

} // namespace

WhatsThisHelp::WhatsThisHelp(Messages &messages, std::function<QString()> helpFile, QObject *parent)
    : QObject(parent), mMessages(messages), mHelpFile(std::move(helpFile))
{
    setObjectName(QStringLiteral("WhatsThisHelp"));
}

void WhatsThisHelp::attach(QWidget *page)
{
    for (QLabel *label : page->findChildren<QLabel *>()) {
        if (isCaptionLabel(label))
            label->installEventFilter(this);
    }
}

bool WhatsThisHelp::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    auto *label = qobject_cast<QWidget *>(watched);
    // The event is still passed on: every path of this filter returns the base result, which does
    // not consume it.
    if (!label || ConfigurePage::helpId(label) == 0)
        return QObject::eventFilter(watched, event);
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() == Qt::RightButton) {
        // mTarget is a QPointer, so if the label is destroyed while the menu is open the lambda
        // sees null and shows nothing.
        mTarget = label;
        QMenu menu(label);
        menu.setObjectName(QStringLiteral("Menu_Whats_This"));
        QAction *item = menu.addAction(tr("What's This?"));
        item->setObjectName(QStringLiteral("Menu_Whats_This_1"));
        connect(item, &QAction::triggered, this, [this] {
            if (mTarget)
                showHelp(mTarget);
        });
        // Waits until the menu closes, by a choice or a click elsewhere.
        menu.exec(mouse->globalPosition().toPoint());
    }
    // Cleared after exec returns, and also for other buttons, so target() is set only while the
    // menu is open.
    mTarget = nullptr;
    return QObject::eventFilter(watched, event);
}

void WhatsThisHelp::showHelp(QWidget *label)
{
    const quint32 id = quint32(ConfigurePage::helpId(label));
    if (id == 0)
        return;
    // The path is asked for at each lookup; with no callback it is empty and the lookup reports
    // NoFile.
    const HelpFile file(mHelpFile ? mHelpFile() : QString());
    const HelpTopic topic = file.topic(id);
    if (topic.status != HelpTopic::Status::Found) {
        mMessages.tell(file.failureMessage(topic, id));
        return;
    }
    const QString text = topicText(topic.html);
    QWhatsThis::showText(label->mapToGlobal(label->rect().center()), Qt::convertFromPlainText(text), label);
    emit topicShown(label, text);
}

QString WhatsThisHelp::topicText(const QString &html)
{
    // The page is read as a document, never shown as one: only its words
    // remain (pictures, links and scripts are dropped).
    QString source = html;
    source.remove(QRegularExpression(QStringLiteral("<(script|style)\\b.*?</\\1\\s*>"),
                                     QRegularExpression::CaseInsensitiveOption
                                         | QRegularExpression::DotMatchesEverythingOption));
    source.remove(QRegularExpression(QStringLiteral("<img\\b[^>]*>"), QRegularExpression::CaseInsensitiveOption));
    QTextDocument doc;
    doc.setHtml(source);
    QString title = doc.metaInformation(QTextDocument::DocumentTitle).trimmed();
    QString body = doc.toPlainText();
    body.remove(QChar::ObjectReplacementCharacter);
    body = body.trimmed();
    if (!title.isEmpty() && !body.startsWith(title))
        body = title + QStringLiteral("\n\n") + body;
    // A longer text is cut to 4000 characters plus " ...": a 4100-character body shows 4004.
    if (body.size() > kMaxShownChars)
        body = body.left(kMaxShownChars) + QStringLiteral(" ...");
    return body;
}

} // namespace veltrio
