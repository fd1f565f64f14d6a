#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

namespace veltrio {

class ByteDescTable;
class EepromImage;

/// The hex pane of the EEPROM editor without its widget: the pane text (which
/// is also the ".txt" file format), the selected byte, and the two-key entry
/// of a byte's hex digits.
///
/// The text is a header line and sixteen rows of sixteen bytes, each row with
/// its address label, the hex cells and a character column; every line ends
/// with CR LF. Positions count characters from 0, CR and LF one each.
///
/// Typed digits change the pane only; the image is changed by parseInto().
/// A half-typed byte (one digit typed) is never taken: any other key, a click,
/// leaving the pane, a rebuild and a parse put its old digits back first.
class EepromPane : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHeaderLength = 55; ///< header line with its CR LF
    static constexpr int kRowLength = 73;    ///< one row with its CR LF
    static constexpr int kRows = 16;
    static constexpr int kTextLength = kHeaderLength + kRows * kRowLength; // 1223
    static constexpr int kLastAddress = 255;

    /// "       0  1  2 ... E  F" without its line end.
    static QByteArray headerLine();
    /// The pane text of 256 bytes (missing bytes count as 0).
    static QByteArray render(const QByteArray &bytes);
    /// The character shown for \a value in the character column.
    static char displayChar(quint8 value) { return value < 0x20 ? char(0xFF) : char(value); }
    /// Position of the first hex digit of \a address.
    static int cellPosition(int address) { return 61 + kRowLength * (address >> 4) + 3 * (address & 15); }
    /// Position of \a address in the character column.
    static int charPosition(int address) { return 110 + kRowLength * (address >> 4) + (address & 15); }
    /// The byte a caret at \a position points at, or -1 when it lies outside
    /// the hex cells (separator, character column, line end, a row label
    /// other than the first row's). Positions before the first cell give 0.
    static int addressAt(int position);

    explicit EepromPane(QObject *parent = nullptr);

    QByteArray text() const { return mText; }
    QString displayText() const { return QString::fromLatin1(mText); }
    bool isEmpty() const { return mText.isEmpty(); }

    /// Renders \a image into the pane. Ends a half-typed entry; keeps the
    /// selected address.
    void build(const EepromImage &image);
    /// Renders 256 bytes into the pane, as build().
    void buildFromBytes(const QByteArray &bytes);
    /// Empties the pane (a product change). Keeps the selected address.
    void clear();

    /// The selected byte (the cursor), 0 to 255; kept across rebuilds.
    int selectedAddress() const { return mAddress; }
    /// Selects \a address: its two hex digits become the selection.
    void select(int address);
    int selectionStart() const { return mSelStart; }
    int selectionLength() const { return mSelLength; }

    /// True while one digit of a byte has been typed and the second not yet.
    bool entryPending() const { return mPending; }
    /// Puts the old digits of a half-typed byte back and ends the entry.
    /// Nothing happens when no entry is pending.
    void abandonEntry();

    /// A key pressed in the pane (a Qt::Key). Modifiers play no part: Ctrl+C
    /// types the digit C, and Shift, Ctrl or Alt pressed on their own do
    /// nothing. Hex digits type, cursor keys move, anything else abandons a
    /// half-typed byte and does nothing more.
    void keyDown(int key);
    /// A mouse release with the caret at \a position of the pane text.
    void mouseUp(int position);

    /// The value the pane shows for \a address.
    quint8 byteAt(int address) const;
    /// The 256 values the pane shows (an empty array for an empty pane).
    QByteArray bytes() const;
    /// Writes \a value into the hex cell and character column of \a address.
    void setByte(int address, quint8 value);

    /// Takes the pane into \a image. Without \a force, when the pane's module
    /// address differs from the image's, protected bytes keep their image
    /// values. Returns false (and changes nothing) for an empty pane.
    bool parseInto(EepromImage *image, bool force, const ByteDescTable &table, int productIndex);

signals:
    /// The text or the selection changed.
    void changed();

private:
    void moveCursor(int key);
    void replace(int position, const QByteArray &with);

    QByteArray mText;
    int mAddress = 0;
    int mSelStart = 0;
    int mSelLength = 0;
    bool mPending = false;
    QByteArray mSavedByte;
};

} // namespace veltrio
