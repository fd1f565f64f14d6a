#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace veltrio::codec {

/// How one setting of a Configure page moves between the EEPROM image and
/// its control. Addresses and masks are those of the image.
enum class Rule {
    Bit,              ///< check box: bit `param` of byte `address`
    InverseBit,       ///< check box ticked while bit `param` of byte `address` is clear
    Marker,           ///< check box ticked while byte `address` is E3h; unticking turns E3h into FFh
    Row,              ///< generic row of one byte; `param` is the page base of its controls
    WordRow,          ///< generic row of two bytes, high byte first
    ServerClientB,    ///< `Box_VQ_Function`: byte 41h is 1 "Server" or 2 "Client"
    ServerClientC,    ///< `Box_VQ_Function2` and `Quorvel_Check` (in `aux`) from byte 41h
    RfMode,           ///< `VQRFMode_Box`: bit 04h of byte 45h
    Backoff,          ///< random backoff list: item i is the byte 2^i - 1
    HexString,        ///< byte string box of `param` bytes from `address`
    Divisor,          ///< page B/C baud register in an up-down; `aux` is the box that shows it
    DateOfBirth,      ///< label: four BCD bytes month, day, century, year
    Firmware,         ///< label: eight character codes
    Mac,              ///< label: six bytes as hex pairs
    PageBase,         ///< the page base becomes `param` (decode only)
    InterfaceTimeout, ///< row 58h of page B, checked against the baud list in `aux` (encode only)
    StopBitDelay,     ///< row 3Fh of page B, checked against the baud list in `aux` (encode only)
    IntMode,          ///< `Int_Mode_Box`: low three bits of 4Ah, item + 1
    ReceiveMode,      ///< `Receive_Mode_Box`: low two bits of 31h, item + 1
    FunctionA,        ///< `Function_Box`: byte 33h is 1 "Server" or 2 "Client"
    SleepTime,        ///< `Sleep_Time_Box`: 24-bit count, high byte first
    WaitTime,         ///< `Wait_Time_Box`: 24-bit count, high byte first
    EndChar,          ///< `End_Char_Box`: one byte
    SweepThreshold,   ///< `Sweep_Threshold_Box`: low seven bits of 79h
    BaudCheck,        ///< `Baud_Check`: bit 10h of 4Fh, set with the baud handlers held off
    BaudRegister,     ///< `Baud_UD`: 16-bit register at 40h (high) and 41h; `aux` is `Baud_Box`
    SysId,            ///< `Sys_ID_Box`: eight bytes as a hex string or as characters
};

/// One step of a page's decode or encode.
struct RuleRow
{
    Rule rule;
    const char *control; ///< object name of the control; for rows, empty (see controlName)
    int address;
    int param = 0;
    const char *aux = nullptr;

    /// The control the rule sets or reads: `control`, or for a row the value
    /// box `Generic_TextBox_<page base + address>`.
    QString controlName() const;
    /// The control index of a row (page base plus address).
    int rowIndex() const { return param + address; }
    bool isRow() const;
    /// True for the rules that put a value into the image on encode.
    bool encodes() const;
};

/// The decode steps of \a product in the order the page shows them; empty
/// when the product has no page.
QList<RuleRow> decodeRules(int product);
/// The encode steps of \a product in the order they are written.
QList<RuleRow> encodeRules(int product);

/// The object names of the settings the encode of \a product writes, one per
/// setting (its primary control), in encode order.
QStringList encodeFields(int product);

/// The settings of \a product (by their primary controls) that a user's
/// action on one of \a controls changes: a setting's own control, the box
/// that shows its register, and for a baud register the rate list whose pick
/// sets it.
QSet<QString> fieldsActedOn(int product, const QSet<QString> &controls);

/// The feature check boxes that `ResetFeatureChecks` drives, in order.
QStringList featureCheckBoxes(int product);

/// How a failed encode names a control that is not a generic row.
QString fieldTitle(const QString &control);

} // namespace veltrio::codec
