#pragma once

#include "params/paramtable.h"
#include "params/rowvalue.h"
#include "params/ui/configurepage.h"

#include <QObject>

namespace veltrio {

class ConfigureState;
class SharedState;

/// The generic parameter rows of the selected product: the row table, the
/// page base (SharedState::pageBase) that binds a row's controls to its
/// EEPROM address, the rows' texts, tool tips and limits, the unit boxes of
/// the special fields, and the conversions of one row's value between its
/// value box and an EEPROM image.
///
/// The window owns one instance (object name "ProductFields"); the field
/// editors and the page codecs reach it through the window.
class ProductFields : public QObject
{
    Q_OBJECT
public:
    ProductFields(SharedState *state, const QList<ConfigurePage *> &pages, QObject *parent = nullptr);

    /// The display formats the QM6430 layout resets (may be set later).
    void setConfigureState(ConfigureState *configure) { mConfigure = configure; }

    ParamTable &table() { return mTable; }
    const ParamTable &table() const { return mTable; }
    int pageBase() const;
    void setPageBase(int base);

    /// The controls of row index \a index on whichever page has them.
    GenericRowWidgets row(int index) const;
    /// The controls of \a address under the current page base.
    GenericRowWidgets rowAt(int address) const { return row(pageBase() + address); }

    /// Defines the row of \a address under the current page base: its table
    /// entry, caption, tool tips, length limit and unit text. A value text
    /// shown in another format is converted, so it keeps its value.
    void defineField(int address, qint32 format, const QString &caption, const QString &longName,
                     qint32 min, qint32 max, int size);
    /// Sets the page base for the selected product and defines its rows, all
    /// in hexadecimal. Without a product nothing changes.
    void defineProductFields();

    /// Puts the unit box of \a address (under the current page base) at the
    /// right end of its field and labels it "Hex".
    void placeFormatBox(int address);
    /// The unit boxes of the product's special fields; for the QM6430 also
    /// every special field's display format back to hexadecimal.
    void placeSpecialFormatBoxes();

    /// Switches the row of control index \a index to \a format: the value
    /// text, length limit, unit text and range tool tip follow.
    void setRowFormat(int index, qint32 format);

    /// The row's value box text into \a image (one byte, or two high byte
    /// first). A text that is empty, not a number of the row's format or
    /// outside the row's limits is refused and nothing is written.
    RowStoreResult storeByteField(int address, EepromImage &image) const;
    RowStoreResult storeWordField(int address, EepromImage &image) const;
    /// \a image into the row's value box, in the row's format; false (and
    /// the box unchanged) while the image holds no image.
    bool showByteField(int address, const EepromImage &image);
    bool showWordField(int address, const EepromImage &image);

    /// Name of the value box property that records the format its text is in.
    static constexpr const char *kTextFormatProperty = "rowTextFormat";

signals:
    /// The product's rows and special format boxes are in place (the end of
    /// a layout, at start-up and on every product change).
    void layoutPlaced();

private:
    void applyFormat(const GenericRowWidgets &r, const FieldDef &def);

    SharedState *mState;
    ConfigureState *mConfigure = nullptr;
    QList<ConfigurePage *> mPages;
    ParamTable mTable;
};

} // namespace veltrio
