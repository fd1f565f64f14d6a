/*
 * Binds generic parameter rows to EEPROM addresses and keeps their widgets in step with a table of
 * field definitions. A row's controls are found by adding the shared page base to an address and
 * asking each page in turn. defineField and setRowFormat write the table entry, then applyFormat
 * pushes the format, length limit, tool tip and unit text onto the widgets. defineProductFields
 * switches the page base per row and restores the product's own base at the end, so later rowAt
 * calls depend on that final value. The store and show methods hand a row's box text and table
 * entry to the row codec.
 */
#include "params/ui/productfields.h"

#include "base/products.h"
#include "base/sharedstate.h"
#include "params/configurestate.h"
#include "params/ui/unitbox.h"

#include <QLabel>
#include <QLineEdit>

namespace veltrio {

ProductFields::ProductFields(SharedState *state, const QList<ConfigurePage *> &pages, QObject *parent)
    : QObject(parent), mState(state), mPages(pages)
{
    setObjectName(QStringLiteral("ProductFields"));
}

int ProductFields::pageBase() const
{
    return mState->pageBase;
}

void ProductFields::setPageBase(int base)
{
    mState->pageBase = base;
}

// Pages are asked in list order and the first valid row wins; an index no page has yields a
// default-constructed value.
GenericRowWidgets ProductFields::row(int index) const
{
    for (ConfigurePage *page : mPages) {
        const GenericRowWidgets r = page->row(index);
        if (r.isValid())
            return r;
    }
    return {};
}

void ProductFields::defineField(int address, qint32 format, const QString &caption, const QString &longName,
                                qint32 min, qint32 max, int size)
{
    // The table is keyed by the bare address, while the widgets below are looked up under the
    // current page base.
    FieldDef &def = mTable[address];
    def.format = format;
    def.caption = caption;
    def.longName = longName;
    def.max = max;
    def.min = min;
    def.size = qint16(size);

    const GenericRowWidgets r = rowAt(address);
    if (r.label) {
        r.label->setText(caption);
        r.label->setToolTip(longName);
    }
    // applyFormat runs even when the row has no label, so the unit box and value box are still set
    // up.
    applyFormat(r, def);
}

void ProductFields::applyFormat(const GenericRowWidgets &r, const FieldDef &def)
{
    if (r.unit)
        UnitBox::place(r.unit);
    // Only hex and decimal rows get their value box and unit text rewritten; any other format only
    // has its unit box re-placed.
    if (def.format != RowHex && def.format != RowDec)
        return;
    if (r.box) {
        // A text shown in the other format keeps its value.
        const QVariant shownIn = r.box->property(kTextFormatProperty);
        // Example: a box marked as showing hex and now defined as decimal has its text converted
        // before the new format is recorded; a box never marked keeps its text as it is.
        if (shownIn.isValid() && shownIn.toInt() != def.format) {
            const QString converted = convertRowText(r.box->text(), shownIn.toInt(), def.format);
            // The limit is widened first so setText cannot cut a converted text longer than the
            // old limit; the row's own limit follows below.
            r.box->setMaxLength(qMax(r.box->maxLength(), int(converted.size())));
            r.box->setText(converted);
        }
        r.box->setProperty(kTextFormatProperty, def.format);
        r.box->setMaxLength(rowMaxLength(def));
        r.box->setToolTip(rangeToolTip(def));
    }
    if (r.unit)
        r.unit->setText(rowUnitText(def.format));
}

void ProductFields::defineProductFields()
{
    const QList<RowSpec> rows = productRows(mState->productIndex);
    // With no rows, the page base is left as it was.
    if (rows.isEmpty())
        return;
    for (const RowSpec &entry : rows) {
        // Each entry brings its own page base, which rowAt adds to the address inside defineField.
        setPageBase(entry.pageBase);
        defineField(entry.address, RowHex, QString::fromLatin1(entry.caption), QString::fromLatin1(entry.longName),
                    entry.min, entry.max, entry.size);
    }
    // The product's own base is restored after the loop, whatever base the last entry set.
    setPageBase(pageBaseOf(mState->productIndex));
}

void ProductFields::placeFormatBox(int address)
{
    const GenericRowWidgets r = rowAt(address);
    if (!r.unit)
        return;
    UnitBox::place(r.unit);
    r.unit->setText(QStringLiteral("Hex"));
}

void ProductFields::placeSpecialFormatBoxes()
{
    const int product = mState->productIndex;
    const ProductInfo *p = productInfo(product);
    if (!p)
        return;
    if (p->family == PageFamily::B) {
        placeFormatBox(0x70); // destination address
        if (product != QM6410)
            placeFormatBox(0xD0); // DES key
    } else if (p->family == PageFamily::A) {
        // Without a ConfigureState the reset is skipped and only the boxes are placed.
        if (mConfigure)
            mConfigure->resetSpecialFormats();
        for (int address : {0x7A, 0x7D, 0x3E, 0x79, 0x50})
            placeFormatBox(address); // sleep, wait, end char, sweep threshold, destination
    }
    // Emitted for any product with info, family A, B or other, but not when productInfo returns
    // null.
    emit layoutPlaced();
}

void ProductFields::setRowFormat(int index, qint32 format)
{
    // index includes the page base; only its low byte keys the table, so index 0x170 updates entry
    // 0x70, while row() looks up the full 0x170.
    FieldDef &def = mTable[index & 0xFF];
    def.format = format;
    applyFormat(row(index), def);
}

RowStoreResult ProductFields::storeByteField(int address, EepromImage &image) const
{
    const GenericRowWidgets r = rowAt(address);
    // Without a value box an empty text is handed to the codec.
    return storeByteText(mTable.at(address), address, r.box ? r.box->text() : QString(), image);
}

RowStoreResult ProductFields::storeWordField(int address, EepromImage &image) const
{
    const GenericRowWidgets r = rowAt(address);
    return storeWordText(mTable.at(address), address, r.box ? r.box->text() : QString(), image);
}

bool ProductFields::showByteField(int address, const EepromImage &image)
{
    const GenericRowWidgets r = rowAt(address);
    const std::optional<QString> text = showByteText(mTable.at(address), address, image);
    // The text is worked out before the box is checked; returning false leaves the box untouched.
    if (!r.box || !text)
        return false;
    r.box->setText(*text);
    return true;
}

bool ProductFields::showWordField(int address, const EepromImage &image)
{
    const GenericRowWidgets r = rowAt(address);
    const std::optional<QString> text = showWordText(mTable.at(address), address, image);
    if (!r.box || !text)
        return false;
    r.box->setText(*text);
    return true;
}

} // namespace veltrio
