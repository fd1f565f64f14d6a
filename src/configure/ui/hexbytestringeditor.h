#pragma once

#include "configure/hexbytestringedit.h"
#include "configure/ui/boxcontroller.h"

namespace veltrio {

class Messages;

/// The overtype hex byte-string editor of a drop-down edit box (destination
/// addresses, DES key, remote address, system ID) or of a line edit (the
/// Command page's rows): the edit position moves byte by byte, a byte
/// changes by typing its two hex digits, and nothing else the keyboard sends
/// changes the text. A fixed-length box holds its full byte string on every
/// way in: a paste (Ctrl+V, Shift+Insert, the context menu,
/// the middle button) or a drop replaces the whole string when the text
/// makes one, a lone digit being its value, and is refused with a message
/// naming the field otherwise; nothing cuts or deletes characters.
class HexByteStringEditor : public BoxController
{
    Q_OBJECT
public:
    /// \a title names the field in the refusal message; without \a messages
    /// a refused paste just leaves the box as it was.
    HexByteStringEditor(QWidget *box, int pairs, Messages *messages, const QString &title,
                        QObject *parent = nullptr);
    /// An editor working on \a shared, a state that several boxes use in
    /// turn (only the one with the focus at a time); it must outlive them.
    /// Pastes are not taken.
    HexByteStringEditor(QWidget *box, HexByteStringEdit *shared, QObject *parent = nullptr);

    const HexByteStringEdit &state() const { return *mEdit; }

    /// Puts \a text in place of the whole string as a paste does; false (and
    /// the refusal said) when it makes no string of the box's bytes.
    bool paste(const QString &text);

    /// The message for a text that makes no byte string of \a title.
    static QString refusalText(const QString &title, int pairs);

protected:
    /// False while the box shows another form (the system ID's characters).
    virtual bool hexActive() const { return true; }
    bool locked() const override { return hexActive(); }

    void focusGained() override;
    void focusLost() override;
    bool keyPressed(QKeyEvent *event) override;
    bool otherEvent(QObject *watched, QEvent *event) override;

    /// Takes edits that are not keys away from the box (they go through
    /// paste()) and lifts the length limit.
    void useHexInput();
    void apply();

private:
    HexByteStringEdit mOwn;

protected:
    HexByteStringEdit *mEdit;
    Messages *mMessagesOrNull;
    QString mTitle;

private:
    void showContextMenu(const QPoint &globalPos);
};

} // namespace veltrio
