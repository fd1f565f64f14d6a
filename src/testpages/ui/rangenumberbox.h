#pragma once

#include "configure/ui/boxcontroller.h"

#include <QString>

#include <optional>

class QLineEdit;

namespace veltrio {

class Messages;

/// A number box of the Range Test page (Packet Size, Tx Delay, Rx Timeout,
/// Number of Runs): on entry it remembers and selects its text; it takes
/// only digits, up to its length; Esc puts the remembered text back, so does
/// leaving it empty; on leaving, the text becomes its whole number (leading
/// zeros go), and a number outside the box's range puts the remembered text
/// back with the box's message.
class RangeNumberBox : public BoxController
{
    Q_OBJECT
public:
    struct Rule
    {
        int maxChars = 5;
        std::optional<qint64> min; ///< no range when unset
        qint64 max = 0;
        QString message;
    };

    /// \a savedText is the one slot the page's boxes share.
    RangeNumberBox(QLineEdit *box, const Rule &rule, Messages *messages, QString *savedText,
                   QObject *parent = nullptr);

    /// The text a box with this rule keeps when it is left; nothing when
    /// the remembered text goes back (empty, or out of range).
    static std::optional<QString> leftText(const Rule &rule, const QString &text);

protected:
    void focusGained() override;
    void focusLost() override;
    bool keyPressed(QKeyEvent *event) override;

private:
    Rule mRule;
    Messages *mMessages;
    QString *mSavedText;
    bool mChecking = false;
};

} // namespace veltrio
