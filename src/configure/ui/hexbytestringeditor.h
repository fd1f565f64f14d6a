#pragma once

#include "configure/hexbytestringedit.h"
#include "configure/ui/boxcontroller.h"

namespace veltrio {

/// The overtype hex byte-string editor of a drop-down edit box (destination
/// addresses, DES key, remote address, system ID) or of a line edit (the
/// Command page's rows): the edit position moves byte by byte, a byte changes
/// by typing its two hex digits, and nothing else the keyboard sends changes
/// the text. The box holds its full byte string whenever it has been visited.
class HexByteStringEditor : public BoxController
{
    Q_OBJECT
public:
    /// An editor with its own state for a fixed string of \a pairs bytes.
    HexByteStringEditor(QWidget *box, int pairs, QObject *parent = nullptr);
    /// An editor working on \a shared, a state that several boxes use in
    /// turn (only the one with the focus at a time); it must outlive them.
    HexByteStringEditor(QWidget *box, HexByteStringEdit *shared, QObject *parent = nullptr);

    const HexByteStringEdit &state() const { return *mEdit; }

protected:
    /// False while the box shows another form (the system ID's characters).
    virtual bool hexActive() const { return true; }
    bool locked() const override { return hexActive(); }

    void focusGained() override;
    void focusLost() override;
    bool keyPressed(QKeyEvent *event) override;

    /// Puts the byte validator on the box (edits that are not keys keep the
    /// pair form) and lifts the length limit.
    void useHexInput();
    void apply();

private:
    HexByteStringEdit mOwn;

protected:
    HexByteStringEdit *mEdit;
};

} // namespace veltrio
