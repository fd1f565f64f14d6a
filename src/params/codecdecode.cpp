/*
 * Turns an EEPROM image into an ordered list of UI steps for one product without touching any
 * control. Decoder walks the product's decode rule rows in order, reads each row's byte and
 * appends Step records to a DecodeResult; the caller applies them. A row that cannot be shown ends
 * the walk through stop(), which appends steps restoring shared state plus an error message and
 * marks the result incomplete. The copied formats travel in the result and can change during the
 * walk, as the SysId fallback to hexadecimal does.
 */
#include "params/codecdecode.h"

#include "base/products.h"
#include "params/codecrules.h"
#include "params/codectexts.h"
#include "params/fieldcodecs.h"
#include "params/hexbytes.h"
#include "params/rowvalue.h"
#include "params/timetext.h"

namespace veltrio::codec {

namespace {

class Decoder
{
public:
    // Image and table are held by reference; decodeGuiView keeps them alive only for the single
    // run() call.
    Decoder(int product, const EepromImage &image, const ParamTable &table, const Formats &formats)
        : mProduct(product), mImage(image), mTable(table)
    {
        mOut.formats = formats;
        // Starts at the product's base so that stop() can tell whether a PageBase row moved it.
        mPageBase = pageBaseOf(product);
    }

    DecodeResult run()
    {
        const QList<RuleRow> rules = decodeRules(mProduct);
        // A product with no rules returns no steps and no message.
        if (rules.isEmpty())
            return mOut;
        // Rules but no image: only stop()'s steps and message are produced.
        if (!mImage.hasImage()) {
            stop();
            return mOut;
        }
        for (const RuleRow &r : rules) {
            // Steps added before the failing row stay in the result.
            if (!decode(r)) {
                stop();
                break;
            }
            // A row is recorded in reached only after it decoded, so the failing row and every
            // later one are left out.
            if (r.encodes())
                mOut.reached.insert(r.controlName());
        }
        return mOut;
    }

private:
    quint8 byte(int address) const { return mImage.byte(address); }

    void add(Step::Kind kind, const QString &control, int number = 0, const QString &text = QString())
    {
        mOut.steps.append(Step{kind, control, number, text});
    }
    void check(const QString &control, bool on) { add(Step::Check, control, on ? 1 : 0); }
    void list(const QString &control, int item) { add(Step::List, control, item); }
    void text(const QString &control, const QString &t) { add(Step::Text, control, 0, t); }
    void label(const QString &control, const QString &t) { add(Step::Label, control, 0, t); }
    void message(const QString &t) { add(Step::Message, QString(), 0, t); }

    void stop()
    {
        // What the steps so far changed of the shared state goes back, so
        // the page keeps working; the controls keep what they were given.
        const int base = pageBaseOf(mProduct);
        // A negative base means the product has none, so nothing is restored.
        if (base >= 0 && mPageBase != base)
            add(Step::PageBase, QString(), base);
        if (mUpdatingBaud)
            add(Step::UpdatingBaud, QString(), 0);
        message(invalidValuesMessage());
        mOut.complete = false;
    }

    bool decode(const RuleRow &r);

    int mProduct;
    const EepromImage &mImage;
    const ParamTable &mTable;
    DecodeResult mOut;
    int mPageBase = 0;
    bool mUpdatingBaud = false;
};

bool Decoder::decode(const RuleRow &r)
{
    const QString name = r.controlName();
    const quint8 v = byte(r.address);
    switch (r.rule) {
    case Rule::Bit:
        // param is a mask: any set bit under it ticks the box.
        check(name, v & r.param);
        return true;
    case Rule::InverseBit:
        check(name, !(v & r.param));
        return true;
    case Rule::Marker:
        // Ticked only when the byte equals this fixed value.
        check(name, v == 0xE3);
        return true;
    case Rule::Row:
    case Rule::WordRow: {
        const FieldDef &def = mTable.at(r.address);
        const auto shown = r.rule == Rule::Row ? showByteText(def, r.address, mImage)
                                               : showWordText(def, r.address, mImage);
        // A value the field cannot show fails the row and so stops the walk.
        if (!shown)
            return false;
        text(name, *shown);
        return true;
    }
    case Rule::ServerClientB:
        // Values 1 and 2 give items 0 and 1; any other value shows a message and selects item 1.
        if (v == 1 || v == 2) {
            list(name, v - 1);
        } else {
            message(serverClientBMessage());
            list(name, 1);
        }
        return true;
    case Rule::ServerClientC: {
        // Example: v = 6 gives 5 & 3 = 1 (item 1) and 5 & 4 set, ticking the aux box; v = 0 gives
        // 3 and v = 3 gives 2, both failing.
        const int item = (int(v) - 1) & 3;
        if (item > 1)
            return false; // the two-item list has no such item
        list(name, item);
        check(QString::fromLatin1(r.aux), ((int(v) - 1) & 4) != 0);
        return true;
    }
    case Rule::RfMode:
        list(name, (v & r.param) ? 1 : 0);
        return true;
    case Rule::Backoff:
        // Every byte has an item: the number of its significant bits.
        list(name, backoffItem(v));
        return true;
    case Rule::HexString:
        text(name, hexStringText(mImage, r.address, r.param));
        return true;
    case Rule::Divisor: {
        // Low byte at the address, high byte next: bytes 0x80, 0x01 give 384.
        const bool wide = r.param == 1 || mProduct == QM6410;
        const int value = wide ? byte(r.address + 1) * 256 + v : v;
        if (value < 1)
            return false; // the up-down holds 1 to 65535
        add(Step::UpDown, name, value, QString::fromLatin1(r.aux));
        return true;
    }
    case Rule::DateOfBirth: {
        const auto t = dateOfBirthText(mImage, r.address);
        if (!t)
            return false;
        label(name, *t);
        return true;
    }
    case Rule::Firmware:
        label(name, firmwareText(mImage, r.address));
        return true;
    case Rule::Mac:
        label(name, macText(mImage, r.address));
        return true;
    case Rule::PageBase:
        mPageBase = r.param;
        add(Step::PageBase, QString(), r.param);
        return true;
    case Rule::InterfaceTimeout:
    case Rule::StopBitDelay:
        return true; // encode only
    case Rule::IntMode: {
        // Low three bits minus one: 0 gives -1 (no item, plus a message), 1 to 4 give items 0 to
        // 3, and 5 to 7 fail.
        const int item = (v & 7) - 1;
        if (item > 3)
            return false; // beyond the four modes
        list(name, item);
        if (item < 0)
            message(intModeMessage());
        return true;
    }
    case Rule::ReceiveMode: {
        // Two bits minus one never exceed 2, so this rule cannot fail; 0 gives -1 and a message.
        const int item = (v & 3) - 1;
        list(name, item);
        if (item < 0)
            message(receiveModeMessage());
        return true;
    }
    case Rule::FunctionA:
        if (v == 1 || v == 2)
            list(name, v - 1);
        else {
            // No list step is added; the name goes into keptAsShown so the caller knows the shown
            // selection stands.
            message(functionAMessage()); // the list keeps its selection
            mOut.keptAsShown.insert(name);
        }
        return true;
    case Rule::SleepTime:
    case Rule::WaitTime: {
        // Three bytes, most significant first: 0x01, 0x02, 0x03 give 66051.
        const quint32 count = quint32(v) << 16 | quint32(byte(r.address + 1)) << 8 | byte(r.address + 2);
        const TimeForm form = r.rule == Rule::SleepTime ? mOut.formats.sleepTime : mOut.formats.waitTime;
        text(name, timetext::text(count, form));
        return true;
    }
    case Rule::EndChar:
        text(name, endchar::text(v, mOut.formats.endChar));
        return true;
    case Rule::SweepThreshold:
        text(name, sweepthreshold::text(sweepthreshold::fromByte(v), mOut.formats.sweepThreshold));
        return true;
    case Rule::BaudCheck:
        // The register is not in place yet: the baud handlers hold off.
        add(Step::UpdatingBaud, QString(), 1);
        check(name, v & r.param);
        add(Step::UpdatingBaud, QString(), 0);
        return true;
    case Rule::BaudRegister:
        add(Step::UpDown, name, mImage.word(r.address), QString::fromLatin1(r.aux));
        return true;
    case Rule::SysId: {
        const QByteArray bytes = mImage.bytes(r.address, r.param);
        // Characters are tried first only while the format asks for them.
        if (mOut.formats.sysId == SysIdForm::Characters) {
            if (const auto chars = hexbytes::charactersFromBytes(bytes)) {
                text(name, *chars);
                return true;
            }
            // A zero byte before others: as characters the bytes after it
            // would lose their places, so the ID is shown in hexadecimal.
            mOut.formats.sysId = SysIdForm::Hexadecimal;
            add(Step::SysIdHex, name);
        }
        // Hexadecimal text followed by a space, used both for the fallback and for the hexadecimal
        // format.
        text(name, hexbytes::text(bytes) + QLatin1Char(' '));
        return true;
    }
    }
    return true;
}

} // namespace

DecodeResult decodeGuiView(int product, const EepromImage &image, const ParamTable &table, const Formats &formats)
{
    return Decoder(product, image, table, formats).run();
}

} // namespace veltrio::codec
