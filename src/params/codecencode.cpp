/*
 * Writes the settings a page shows back into an EEPROM image, and reads single settings the same
 * way. encodeGuiView gets the product's encode rules, works out once whether the baud divisor is
 * left out, and drives an Encoder over the rules in list order. The Encoder changes its own copy
 * of the image. On the first rule whose control cannot be stored, it records that control and the
 * name the user knows it by, and the encode stops. The caller then gets the input image unchanged.
 * fieldReading parses one control with the same parsers, so two texts shown in different forms can
 * be compared by value.
 */
#include "params/codecencode.h"

#include "base/products.h"
#include "params/baudmath.h"
#include "params/codecrules.h"
#include "params/codectexts.h"
#include "params/codectiming.h"
#include "params/fieldcodecs.h"
#include "params/hexbytes.h"
#include "params/rowvalue.h"
#include "params/timetext.h"

#include <optional>

namespace veltrio::codec {

namespace {

/// Plain decimal digits up to \a max (the boxes of the baud up-downs).
std::optional<int> decimal(const QString &text, int max)
{
    // More than five characters cannot fit a limit of 65535, so such text is refused before
    // conversion; an empty box is refused too and is never read as 0.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    // Only ASCII digits pass, so signs, spaces and hex forms are refused; "0070" passes and reads
    // as 70.
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    const int v = text.toInt();
    // The limit is inclusive: with max 65535, "65535" is kept, while "65536" passes the length and
    // digit checks and is refused only here.
    return v <= max ? std::optional<int>(v) : std::nullopt;
}

/// A Sleep or Wait time: refused beyond the 24 bits the image holds rather
/// than cut down to them.
std::optional<quint32> timeCount(const QString &text, TimeForm form)
{
    // Text that timetext cannot read is refused in the same way as a count that is too large.
    const auto v = timetext::count(text, form);
    if (!v || *v > timetext::kMaxCount)
        return std::nullopt;
    return v;
}

/// The system ID's eight bytes: the hex string, or the codes of the first
/// eight characters and zeros after the text's end. A character beyond
/// Latin-1 has no byte: refused.
std::optional<QByteArray> sysIdBytes(const QString &text, SysIdForm form, int count)
{
    if (form == SysIdForm::Hexadecimal)
        return hexStringBytes(text, count);
    // Characters: each one a byte; missing characters are zero bytes.
    QByteArray out(count, '\0');
    for (int i = 0; i < count && i < text.size(); ++i) {
        // Only the characters actually copied are checked, so a wide character beyond the count
        // does not cause a refusal; "AB" with count 8 gives 'A', 'B' and six zero bytes.
        if (text[i].unicode() > 0xFF)
            return std::nullopt;
        out[i] = char(text[i].unicode());
    }
    return out;
}

// Only SleepTime and WaitTime rules call this; any rule other than SleepTime gets the wait form.
TimeForm timeForm(const RuleRow &r, const Formats &f)
{
    return r.rule == Rule::SleepTime ? f.sleepTime : f.waitTime;
}

// Keeps a working copy of the image that the rules change one after another. Bit and masked rules
// read the byte that earlier rules left and write it back, so the order of the rule list decides
// the result where rules share a byte. mField and mControl stay empty until a rule fails, and then
// hold that rule's names.
class Encoder
{
public:
    Encoder(int product, const ViewState &view, const ParamTable &table, const Formats &formats,
            const EepromImage &image)
        : mImage(image), mProduct(product), mView(view), mTable(table), mFormats(formats)
    {
    }

    /// Stores one rule; false (with the failed setting noted) when its
    /// control holds nothing that can be stored.
    bool encode(const RuleRow &r, bool baudFresh);

    EepromImage mImage;
    QString mField;
    QString mControl;

private:
    quint8 byte(int a) const { return mImage.byte(a); }
    void setBit(int a, int mask, bool on) { mImage.setByte(a, on ? byte(a) | mask : byte(a) & ~mask); }
    // Records which setting failed and returns false, so every failing case can end with "return
    // fail(...)".
    bool fail(const QString &control, const QString &field)
    {
        mControl = control;
        mField = field;
        return false;
    }
    // A row reports the long name of its table entry, or its control name when the table gives
    // none.
    bool failRow(const RuleRow &r)
    {
        const QString longName = mTable.at(r.address).longName;
        return fail(r.controlName(), longName.isEmpty() ? r.controlName() : longName);
    }
    // The typed text is stored through the table's format for the address: WordRow goes through
    // the word store, and every other row kind goes through the byte store. Any result other than
    // Stored counts as a failure.
    bool storeRow(const RuleRow &r)
    {
        const FieldDef &def = mTable.at(r.address);
        const QString t = mView.text(r.controlName());
        const RowStoreResult res = r.rule == Rule::WordRow ? storeWordText(def, r.address, t, mImage)
                                                           : storeByteText(def, r.address, t, mImage);
        return res == RowStoreResult::Stored || failRow(r);
    }
    bool storeTiming(const RuleRow &r, bool baudFresh);

    int mProduct;
    const ViewState &mView;
    const ParamTable &mTable;
    Formats mFormats;
};

// Reads the register value typed in the row and the rate shown in the baud list named in aux. The
// timing helper then fits a byte within the row's min and max for that rate. If no fitted byte
// comes back, the typed text is stored as a plain row. A missing or non-positive rate fails on the
// baud list itself, not on the row.
bool Encoder::storeTiming(const RuleRow &r, bool baudFresh)
{
    // The QM6410 keeps its Stop Bit Delay as typed; so does every row while
    // the baud list still shows a rate the last decode did not set.
    if (!baudFresh || (r.rule == Rule::StopBitDelay && mProduct == QM6410))
        return storeRow(r);
    const FieldDef &def = mTable.at(r.address);
    const auto reg = parseRowText(mView.text(r.controlName()), def.format);
    if (!reg)
        return failRow(r);
    const QString list = QString::fromLatin1(r.aux);
    const auto rate = baud::itemValue(mView.text(list));
    if (!rate || *rate <= 0)
        return fail(list, fieldTitle(list));
    const auto fitted = r.rule == Rule::InterfaceTimeout
                            ? interfaceTimeoutByte(mProduct == QM6410, *reg, *rate, def.min, def.max)
                            : stopBitDelayByte(*reg, *rate, def.min, def.max);
    if (!fitted)
        return storeRow(r);
    mImage.setByte(r.address, quint8(*fitted));
    return true;
}

// Each case either changes mImage and returns true, or returns fail(...). Several kinds treat "no
// usable selection" as leaving the byte alone rather than as a failure.
bool Encoder::encode(const RuleRow &r, bool baudFresh)
{
    const QString name = r.controlName();
    const int a = r.address;
    switch (r.rule) {
    case Rule::Bit:
    case Rule::BaudCheck:
        // A box counts as checked only when its number is exactly 1; any other value clears the
        // masked bit.
        setBit(a, r.param, mView.number(name) == 1);
        return true;
    case Rule::InverseBit:
        // The sense is reversed: the bit is set whenever the box is not checked.
        setBit(a, r.param, mView.number(name) != 1);
        return true;
    case Rule::Marker:
        // A checked box writes 0xE3 over the whole byte. An unchecked box sets 0xFF only where
        // 0xE3 was, so any other byte the image holds is kept.
        if (mView.number(name) == 1)
            mImage.setByte(a, 0xE3);
        else if (byte(a) == 0xE3)
            mImage.setByte(a, 0xFF);
        return true;
    case Rule::Row:
    case Rule::WordRow:
        return storeRow(r);
    case Rule::InterfaceTimeout:
    case Rule::StopBitDelay:
        return storeTiming(r, baudFresh);
    case Rule::ServerClientB:
    case Rule::FunctionA: {
        // No selection stores 0, as the list shows no mode.
        const int item = mView.number(name, -1);
        // Items -1 (no selection), 0 and 1 become bytes 0, 1 and 2; any item outside -1..1 fails.
        if (item < -1 || item > 1)
            return fail(name, fieldTitle(name));
        mImage.setByte(a, quint8(item + 1));
        return true;
    }
    case Rule::ServerClientC: {
        const int item = mView.number(name, -1);
        if (item < -1 || item > 1)
            return fail(name, fieldTitle(name));
        const bool quorvel = mView.number(QString::fromLatin1(r.aux)) == 1;
        // The aux check box adds 4 to the mode: item 1 with the box checked gives (1+1)|4 = 6.
        mImage.setByte(a, quint8((item + 1) | (quorvel ? 4 : 0)));
        return true;
    }
    case Rule::RfMode: {
        // Without a selection the bit stays as it is.
        const int item = mView.number(name, -1);
        if (item == 0 || item == 1)
            setBit(a, r.param, item == 1);
        return true;
    }
    case Rule::Backoff: {
        const int item = mView.number(name, -1);
        // Items 0 to 8 go through backoffByte; no selection, or any other item, leaves the byte as
        // it was and still succeeds.
        if (item >= 0 && item <= 8)
            mImage.setByte(a, backoffByte(item));
        return true;
    }
    case Rule::HexString: {
        // r.param is the byte count: 7 for the DES key and 6 for destination addresses.
        const auto bytes = hexStringBytes(mView.text(name), r.param);
        if (!bytes)
            return fail(name, fieldTitle(name));
        mImage.setBytes(a, *bytes);
        return true;
    }
    case Rule::Divisor: {
        const QString box = QString::fromLatin1(r.aux);
        // The number comes from the box named in aux, but a failure names the up-down control
        // itself.
        const auto t = decimal(mView.text(box), 65535);
        if (!t)
            return fail(name, fieldTitle(name));
        mImage.setByte(a, quint8(*t & 0xFF));
        // The page C divisor (param 1) and any QM6410 divisor keep the high byte; the others get 0
        // there. For 300, a gets 0x2C and a+1 gets 0x01 when wide, and 0x00 otherwise.
        const bool wide = r.param == 1 || mProduct == QM6410;
        mImage.setByte(a + 1, wide ? quint8(*t >> 8) : 0);
        return true;
    }
    case Rule::IntMode: {
        const int item = mView.number(name, -1);
        if (item < -1 || item > 6)
            return fail(name, fieldTitle(name));
        // Only the low three bits are replaced, with item+1 in 0..7; for byte 0xC5 and item 2 the
        // result is 0xC0|3 = 0xC3.
        mImage.setByte(a, quint8((byte(a) & 0xF8) | (item + 1)));
        return true;
    }
    case Rule::ReceiveMode: {
        const int item = mView.number(name, -1);
        if (item < -1 || item > 2)
            return fail(name, fieldTitle(name));
        // The low two bits take item+1 (0..3); bits 2 to 7 are kept.
        mImage.setByte(a, quint8((byte(a) & 0xFC) | (item + 1)));
        return true;
    }
    case Rule::SleepTime:
    case Rule::WaitTime: {
        const auto count = timeCount(mView.text(name), timeForm(r, mFormats));
        if (!count)
            return fail(name, fieldTitle(name));
        // The count is stored big-endian over three bytes: 0x012345 gives 0x01, 0x23 and 0x45 at
        // a, a+1 and a+2.
        mImage.setByte(a, quint8(*count >> 16));
        mImage.setByte(a + 1, quint8(*count >> 8));
        mImage.setByte(a + 2, quint8(*count));
        return true;
    }
    case Rule::EndChar: {
        const auto v = endchar::value(mView.text(name), mFormats.endChar);
        if (!v)
            return fail(name, fieldTitle(name));
        mImage.setByte(a, *v);
        return true;
    }
    case Rule::SweepThreshold: {
        // Bits above the seven the byte has room for are dropped.
        const auto v = sweepthreshold::value(mView.text(name), mFormats.sweepThreshold);
        if (!v)
            return fail(name, fieldTitle(name));
        mImage.setByte(a, sweepthreshold::intoByte(byte(a), *v));
        return true;
    }
    case Rule::BaudRegister: {
        // The register value comes from the box named in aux and is written as one 16-bit word at
        // a.
        const auto n = decimal(mView.text(QString::fromLatin1(r.aux)), 65535);
        if (!n)
            return fail(name, fieldTitle(name));
        mImage.setWord(a, quint16(*n));
        return true;
    }
    case Rule::SysId: {
        // r.param is 8. In character form, a shorter text is padded with zero bytes.
        const auto bytes = sysIdBytes(mView.text(name), mFormats.sysId, r.param);
        if (!bytes)
            return fail(name, fieldTitle(name));
        mImage.setBytes(a, *bytes);
        return true;
    }
    case Rule::DateOfBirth:
    case Rule::Firmware:
    case Rule::Mac:
    case Rule::PageBase:
        return true; // read only
    }
    return true;
}

// Name of the first Divisor rule's control. Page A lists no Divisor rule, so for it the result is
// empty.
QString divisorField(const QList<RuleRow> &rules)
{
    for (const RuleRow &r : rules) {
        if (r.rule == Rule::Divisor)
            return r.controlName();
    }
    return QString();
}

} // namespace

EncodeResult encodeGuiView(int product, const ViewState &view, const ParamTable &table, const Formats &formats,
                           const EepromImage &image, const QSet<QString> &leaveOut)
{
    EncodeResult out;
    out.image = image;
    const QList<RuleRow> rules = encodeRules(product);
    const QString divisor = divisorField(rules);
    // Timing rows are fitted to the shown rate unless the divisor setting is in leaveOut. A rule
    // list with no Divisor rule always counts as fresh.
    const bool baudFresh = divisor.isEmpty() || !leaveOut.contains(divisor);
    Encoder encoder(product, view, table, formats, image);
    for (const RuleRow &r : rules) {
        // Every rule whose control name is left out is skipped, so its bytes stay as they are in
        // the input image.
        if (leaveOut.contains(r.controlName()))
            continue;
        // The first failure ends the encode. out.image still holds the input image, so none of the
        // partly encoded copy is returned.
        if (!encoder.encode(r, baudFresh)) {
            out.ok = false;
            out.field = encoder.mField;
            out.control = encoder.mControl;
            return out;
        }
    }
    out.image = encoder.mImage;
    // A successful encode marks the result as holding an image, even when the input did not.
    out.image.setHasImage(true);
    return out;
}

// Uses the first encode rule whose control is field, and parses that control the way the rule's
// encode would. A field that no rule names gives an invalid QVariant.
QVariant fieldReading(int product, const QString &field, const ViewState &view, const ParamTable &table,
                      const Formats &formats)
{
    for (const RuleRow &r : encodeRules(product)) {
        if (r.controlName() != field)
            continue;
        const QString text = view.text(field);
        switch (r.rule) {
        case Rule::Row:
        case Rule::WordRow:
        case Rule::InterfaceTimeout:
        case Rule::StopBitDelay:
            // Row kinds compare by their parsed register value, so differently formatted texts of
            // one value read equal; text that cannot be read is returned unchanged.
            if (const auto v = parseRowText(text, table.at(r.address).format))
                return *v;
            return text;
        case Rule::ServerClientC:
            // The mode and the aux check box are returned together, because both go into one byte.
            return QVariantList{view.number(field, -1), view.number(QString::fromLatin1(r.aux))};
        case Rule::HexString:
            if (const auto v = hexStringBytes(text, r.param))
                return *v;
            return text;
        case Rule::Divisor:
        case Rule::BaudRegister: {
            // Divisor and register readings come from the aux box, not from the field's own text.
            const QString box = view.text(QString::fromLatin1(r.aux));
            if (const auto v = decimal(box, 65535))
                return *v;
            return box;
        }
        case Rule::SleepTime:
        case Rule::WaitTime:
            if (const auto v = timetext::count(text, timeForm(r, formats)))
                return qint64(*v);
            return text;
        case Rule::EndChar:
            if (const auto v = endchar::value(text, formats.endChar))
                return int(*v);
            return text;
        case Rule::SweepThreshold:
            if (const auto v = sweepthreshold::value(text, formats.sweepThreshold))
                return *v;
            return text;
        case Rule::SysId:
            if (const auto v = sysIdBytes(text, formats.sysId, r.param))
                return *v;
            return text;
        case Rule::Bit:
        case Rule::InverseBit:
        case Rule::Marker:
        case Rule::BaudCheck:
            // Check boxes and markers read with the view's default; every list kind falls through
            // to the default case with -1 for no selection.
            return view.number(field);
        default:
            return view.number(field, -1);
        }
    }
    return QVariant();
}

} // namespace veltrio::codec
