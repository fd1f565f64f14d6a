/*
 * Models the editor's hex pane as plain text. render lays out 256 bytes as a header and sixteen
 * rows, and the other methods read and edit that text in place at the fixed offsets given by
 * cellPosition and charPosition. The cursor address, the selection and the half-typed state are
 * members that keyDown, mouseUp, select and abandonEntry keep in step, and changed is emitted
 * after each visible change. byteAt reads values back from the text, so bytes() and parseInto take
 * exactly what the pane shows.
 */
#include "radio/eeprompane.h"

#include "base/eepromimage.h"
#include "base/utilities.h"
#include "radio/bytedesctable.h"
#include "radio/eepromaddress.h"

namespace veltrio {

namespace {

/// The digit a key types, or 0 for a key that is not a hex digit. The
/// keypad's digits arrive with the same key codes as the main row's.
char hexDigitOf(int key)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return char('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_A && key <= Qt::Key_F)
        return char('A' + (key - Qt::Key_A));
    return 0;
}

/// Shift, Ctrl, Alt and the lock keys: pressed on their own on the way to a
/// digit (Shift+C), so they neither end an entry nor move the cursor.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

QByteArray EepromPane::headerLine()
{
    // Seven blanks, 16 digits and 15 double blanks make 53 characters, or 55 with CR LF; digit c
    // sits at 7 + 3c, above the second digit of column c's cells.
    QByteArray line(7, ' ');
    for (int c = 0; c < 16; ++c) {
        if (c > 0)
            line.append("  ");
        line.append(kHexDigits[c]);
    }
    return line;
}

QByteArray EepromPane::render(const QByteArray &bytes)
{
    QByteArray text;
    text.reserve(kTextLength);
    text.append(headerLine()).append("\r\n");
    for (int r = 0; r < kRows; ++r) {
        // The row label takes five characters, so with each cell written as a blank plus two
        // digits, byte c's digits fall at 6 + 3c and 7 + 3c of the row, which is where
        // parsePaneText reads them.
        text.append("00").append(kHexDigits[r]).append("0 ");
        QByteArray chars;
        for (int c = 0; c < 16; ++c) {
            const int a = r * 16 + c;
            const quint8 v = a < bytes.size() ? quint8(bytes[a]) : 0;
            text.append(' ').append(hexPair(v));
            chars.append(displayChar(v));
        }
        text.append("  ").append(chars).append("\r\n");
    }
    return text;
}

int EepromPane::addressAt(int position)
{
    // 61 is the first cell: the 55-character header plus 6 characters into row 0.
    int p = position - 61;
    int row = 0;
    int column = 0;
    // Repeated subtraction finds the row and then the column; position 61 + 73 + 7 gives row 1, p
    // = 7 and column 2, which is address 18. Positions before 61 leave p negative and give 0.
    while (p >= kRowLength) {
        p -= kRowLength;
        ++row;
    }
    if (p >= 48)
        return -1;
    while (p >= 3) {
        p -= 3;
        ++column;
    }
    // Positions past the last row produce a row index of 16 or more, which qBound caps at 255.
    return qBound(0, row * 16 + column, kLastAddress);
}

EepromPane::EepromPane(QObject *parent) : QObject(parent) {}

void EepromPane::build(const EepromImage &image)
{
    buildFromBytes(image.bytes());
}

void EepromPane::buildFromBytes(const QByteArray &bytes)
{
    mPending = false;
    mSavedByte.clear();
    mText = render(bytes);
    select(mAddress);
}

void EepromPane::clear()
{
    mPending = false;
    mSavedByte.clear();
    mText.clear();
    select(mAddress);
}

void EepromPane::select(int address)
{
    mAddress = qBound(0, address, kLastAddress);
    // An empty pane has no cells, so the selection collapses to length 0 at position 0.
    if (mText.isEmpty()) {
        mSelStart = 0;
        mSelLength = 0;
    } else {
        mSelStart = cellPosition(mAddress);
        mSelLength = 2;
    }
    emit changed();
}

void EepromPane::replace(int position, const QByteArray &with)
{
    if (position >= 0 && position + with.size() <= mText.size())
        mText.replace(position, with.size(), with);
}

void EepromPane::abandonEntry()
{
    if (!mPending)
        return;
    mPending = false;
    replace(cellPosition(mAddress), mSavedByte);
    select(mAddress);
}

void EepromPane::keyDown(int key)
{
    if (mText.isEmpty() || isModifierKey(key))
        return;
    const char digit = hexDigitOf(key);
    if (!digit) {
        abandonEntry();
        moveCursor(key);
        return;
    }
    const int cell = cellPosition(mAddress);
    if (!mPending) {
        mPending = true;
        // The old digits are saved so that abandonEntry can restore them; the cell shows the first
        // digit and a blank until the second digit arrives.
        mSavedByte = mText.mid(cell, 2);
        replace(cell, QByteArray(1, digit) + ' ');
        // The caret sits between the typed digit and the blank.
        mSelStart = cell + 1;
        mSelLength = 0;
        emit changed();
        return;
    }
    mPending = false;
    replace(cell + 1, QByteArray(1, digit));
    // The character column changes only after both digits are in, and byteAt then reads the
    // completed cell.
    replace(charPosition(mAddress), QByteArray(1, displayChar(byteAt(mAddress))));
    select(mAddress == kLastAddress ? 0 : mAddress + 1);
}

void EepromPane::moveCursor(int key)
{
    int a = mAddress;
    switch (key) {
    case Qt::Key_Right: a = a == kLastAddress ? 0 : a + 1; break;
    case Qt::Key_Left: a = a == 0 ? kLastAddress : a - 1; break;
    case Qt::Key_Down:
        // Up and Down stop at the first or last row instead of wrapping the way Left and Right do.
        if (a >= kLastAddress - 15)
            return;
        a += 16;
        break;
    case Qt::Key_Up:
        if (a <= 15)
            return;
        a -= 16;
        break;
    // End and Home go to the last or first column of the row; PageUp and PageDown keep the column
    // and jump to the first or last row, so 37h becomes 3Fh, 30h, 07h or F7h.
    case Qt::Key_End: a |= 0x0F; break;
    case Qt::Key_Home: a &= 0xF0; break;
    case Qt::Key_PageUp: a &= 0x0F; break;
    case Qt::Key_PageDown: a |= (kLastAddress & 0xF0); break;
    default: return;
    }
    select(a);
}

void EepromPane::mouseUp(int position)
{
    // The old digits are restored before the click is handled, so a click never takes a half-typed
    // byte; a click outside the cells then keeps the current address.
    if (mPending)
        abandonEntry();
    else
        select(mAddress);
    const int address = addressAt(position);
    select(address >= 0 ? address : mAddress);
}

quint8 EepromPane::byteAt(int address) const
{
    const int cell = cellPosition(address & 0xFF);
    if (cell + 2 > mText.size())
        return 0;
    // A cell holds two hex digits; one left half-typed reads as its one digit.
    int value = 0;
    for (int i = 0; i < 2; ++i) {
        const int d = hexDigitValue(mText[cell + i]);
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return quint8(value);
}

QByteArray EepromPane::bytes() const
{
    QByteArray out;
    if (mText.isEmpty())
        return out;
    out.reserve(256);
    for (int a = 0; a <= kLastAddress; ++a)
        out.append(char(byteAt(a)));
    return out;
}

void EepromPane::setByte(int address, quint8 value)
{
    if (mText.isEmpty())
        return;
    abandonEntry();
    replace(cellPosition(address & 0xFF), hexPair(value));
    replace(charPosition(address & 0xFF), QByteArray(1, displayChar(value)));
    emit changed();
}

bool EepromPane::parseInto(EepromImage *image, bool force, const ByteDescTable &table, int productIndex)
{
    if (mText.isEmpty())
        return false;
    abandonEntry();
    const ModuleAddressRange range = moduleAddressRange(productIndex);
    bool moduleChanged = false;
    for (int a = range.first; a < range.first + range.count; ++a) {
        if (byteAt(a) != image->byte(a))
            moduleChanged = true;
    }
    for (int a = 0; a <= kLastAddress; ++a) {
        if (!force && moduleChanged && table.isProtected(a))
            continue;
        image->setByte(a, byteAt(a));
    }
    image->setHasImage(true);
    return true;
}

} // namespace veltrio
