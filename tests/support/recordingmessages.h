#pragma once

#include "base/messages.h"

#include <QList>
#include <QStringList>

#include <functional>

namespace veltrio::test {

/// Message boxes for tests: every text is recorded; questions take their
/// answers from a queue (then the default answer).
class RecordingMessages : public Messages
{
public:
    Answer show(const QString &text, Buttons buttons, Icon, const QString &title) override
    {
        texts.append(text);
        titles.append(title);
        if (onShow)
            onShow(text);
        if (buttons == Buttons::Ok)
            return Answer::Ok;
        if (!answers.isEmpty())
            return answers.takeFirst();
        return defaultAnswer;
    }

    bool input(const QString &prompt, const QString &, QString *value) override
    {
        prompts.append(prompt);
        if (inputs.isEmpty())
            return false;
        *value = inputs.takeFirst();
        return true;
    }

    QStringList texts;
    QStringList titles;
    QStringList prompts;
    QList<Answer> answers;
    QStringList inputs;
    Answer defaultAnswer = Answer::Yes;
    std::function<void(const QString &)> onShow;
};

} // namespace veltrio::test
