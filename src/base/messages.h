#pragma once

#include <QString>

namespace veltrio {

/// The one way the program shows message boxes. The window uses a QMessageBox
/// implementation; tests record the texts and answer the questions.
class Messages
{
public:
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
    enum class Answer { Ok, Cancel, Yes, No };
    enum class Icon { None, Information, Warning, Critical, Question };

    virtual ~Messages() = default;

    /// A box with the program's title; returns the button pressed.
    virtual Answer show(const QString &text, Buttons buttons = Buttons::Ok,
                        Icon icon = Icon::None, const QString &title = QString()) = 0;

    /// A one-line input box; returns false when cancelled.
    virtual bool input(const QString &prompt, const QString &title, QString *value) = 0;

    /// Shorthand for an OK-only box.
    void tell(const QString &text) { show(text); }
};

} // namespace veltrio
