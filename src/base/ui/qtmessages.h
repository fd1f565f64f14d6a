/*
 * Declares QtMessages, the Messages implementation that puts its boxes on screen; the parent it
 * holds, which setParent() can change later, is the parent of every dialog it opens.
 */
#pragma once

#include "base/messages.h"

class QWidget;

namespace veltrio {

/// Message boxes on screen, with the program's title.
class QtMessages : public Messages
{
public:
    explicit QtMessages(QWidget *parent = nullptr) : mParent(parent) {}
    void setParent(QWidget *parent) { mParent = parent; }

    Answer show(const QString &text, Buttons buttons, Icon icon, const QString &title) override;
    bool input(const QString &prompt, const QString &title, QString *value) override;

    static QString programTitle();

private:
    // Not owned; null opens the dialogs without a parent window.
    QWidget *mParent;
};

} // namespace veltrio
