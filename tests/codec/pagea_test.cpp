// Page A (QM6430): the special fields in every form, the lists that cannot
// show their byte, and encodes that cannot store a field.
#include "codecfixtures.h"

#include "params/codecrules.h"
#include "params/codecstale.h"
#include "params/codectexts.h"
#include "params/codectiming.h"

using namespace veltrio;
using namespace veltrio::test;
using codec::Step;

namespace {

// ---- page A --------------------------------------------------------------------

TEST(CodecPageA, TimeTextsInEveryForm)
{
    const ParamTable table = rowTableFor(QM6430);
    // Each case is one 24-bit value as its high, mid and low bytes. The same triple is written to
    // 7Ah–7Ch and to 7Dh–7Fh, so both time boxes must show the same text. In time form one unit is
    // 0.2 s: 0x00012C is 300 units, or 60 s, shown as 00:01:00.0, and 7 units are 1.4 s. 0xFFFFFF
    // is 16777215 units, or 3355443 s, which is 38 days with 72243 s left over: 20:04:03.0.
    struct Case
    {
        int high, mid, low;
        TimeForm form;
        const char *text;
    } const cases[] = {
        {0x00, 0x01, 0x2C, TimeForm::Decimal, "300"},
        {0x00, 0x01, 0x2C, TimeForm::Hexadecimal, "12C"},
        {0x00, 0x01, 0x2C, TimeForm::Time, "00 Days,  00:01:00.0"},
        {0x00, 0x00, 0x07, TimeForm::Time, "00 Days,  00:00:01.4"},
        {0xFF, 0xFF, 0xFF, TimeForm::Time, "38 Days,  20:04:03.0"},
        {0x00, 0x00, 0x00, TimeForm::Time, "00 Days,  00:00:00.0"},
    };
    for (const Case &c : cases) {
        // Only the time form changes from case to case. The other three forms are held at
        // hexadecimal, so each text depends on the time form alone.
        const codec::Formats f = formsOf(c.form, EndCharForm::Hexadecimal, SweepThresholdForm::Hexadecimal,
                                         SysIdForm::Hexadecimal);
        const EepromImage image = pageAImage({{0x7A, c.high}, {0x7B, c.mid}, {0x7C, c.low},
                                              {0x7D, c.high}, {0x7E, c.mid}, {0x7F, c.low}});
        const codec::DecodeResult d = codec::decodeGuiView(QM6430, image, table, f);
        EXPECT_EQ(textOf(d, "Sleep_Time_Box"), QString::fromLatin1(c.text));
        EXPECT_EQ(textOf(d, "Wait_Time_Box"), QString::fromLatin1(c.text));
        // ... and back to the same three bytes from a zeroed image.
        EepromImage zeroed = image;
        // The six time bytes are cleared before the encode, so the test only passes if the encode
        // writes all of them itself. Bytes left over from the source image cannot make it pass.
        zeroed.setBytes(0x7A, QByteArray(6, '\0'));
        const codec::EncodeResult out = codec::encodeGuiView(QM6430, viewAfter(d), table, f, zeroed);
        // ASSERT rather than EXPECT: a failed encode stops the loop and prints the field it could
        // not store.
        ASSERT_TRUE(out.ok) << out.field.toStdString();
        EXPECT_EQ(out.image.bytes(0x7A, 6), image.bytes(0x7A, 6)) << c.text;
    }
}

// Byte 79h packs two controls. The low seven bits are the sweep threshold, and the top bit stands
// for the AT command check, set when the check is off. 0x95 shows "15" in hex with the check at 0.
// 0x15 shows "21" in decimal with the check at 1.
TEST(CodecPageA, SweepThresholdAndAtCommandShareByte79)
{
    const ParamTable table = rowTableFor(QM6430);
    // Default formats show the sweep threshold in hexadecimal, which is why 0x15 reads as "15"
    // here.
    const codec::Formats hex{};
    codec::DecodeResult d = codec::decodeGuiView(QM6430, pageAImage({{0x79, 0x95}}), table, hex);
    EXPECT_EQ(textOf(d, "Sweep_Threshold_Box"), QStringLiteral("15"));
    codec::ViewState view = viewAfter(d);
    EXPECT_EQ(view.number(QStringLiteral("AT_Command_Check")), 0);
    // The encode goes into an empty page-A image, so the top bit of 0x95 can only come from the
    // unticked AT command check.
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, hex, pageAImage({})).image.byte(0x79), 0x95);

    codec::Formats dec;
    dec.sweepThreshold = SweepThresholdForm::Decimal;
    d = codec::decodeGuiView(QM6430, pageAImage({{0x79, 0x15}}), table, dec);
    EXPECT_EQ(textOf(d, "Sweep_Threshold_Box"), QStringLiteral("21"));
    view = viewAfter(d);
    EXPECT_EQ(view.number(QStringLiteral("AT_Command_Check")), 1);
    // A typed 200 keeps its low seven bits: 72.
    view.texts.insert(QStringLiteral("Sweep_Threshold_Box"), QStringLiteral("200"));
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, dec, pageAImage({})).image.byte(0x79), 72);
}

// Bit 4 of 4Ah (0x10) backs both polarity checks. On encode, clearing Nine_Polar_Check alone
// leaves the bit set while Polarity485_Check is still 1. The bit clears only once both are 0.
TEST(CodecPageA, OneBitForBothPolarityBoxesAndThe485OneWins)
{
    const ParamTable table = rowTableFor(QM6430);
    // 0x11 has bit 4 set, so both checks decode as ticked.
    const EepromImage image = pageAImage({{0x4A, 0x11}});
    codec::ViewState view = viewAfter(codec::decodeGuiView(QM6430, image, table, {}));
    EXPECT_EQ(view.number(QStringLiteral("Nine_Polar_Check")), 1);
    EXPECT_EQ(view.number(QStringLiteral("Polarity485_Check")), 1);
    view.numbers.insert(QStringLiteral("Nine_Polar_Check"), 0);
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, {}, image).image.byte(0x4A) & 0x10, 0x10);
    view.numbers.insert(QStringLiteral("Polarity485_Check"), 0);
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, {}, image).image.byte(0x4A) & 0x10, 0);
}

TEST(CodecPageA, ListsThatCannotShowTheirByte)
{
    const ParamTable table = rowTableFor(QM6430);
    // Interface mode 0: no selection and a message; written back as 0.
    codec::DecodeResult d = codec::decodeGuiView(QM6430, pageAImage({{0x4A, 0xA8}}), table, {});
    EXPECT_TRUE(d.complete);
    EXPECT_EQ(stepsFor(d, QStringLiteral("Int_Mode_Box")).value(0).number, -1);
    EXPECT_EQ(messagesOf(d), QStringList{QStringLiteral("Invalid value set for Int Mode at address 4Ah.")});
    EXPECT_EQ(codec::encodeGuiView(QM6430, viewAfter(d), table, {}, pageAImage({})).image.byte(0x4A), 0xA8);

    // The low two bits of 0xFC are 0, an invalid receive mode. As with the interface mode, the
    // list gets no selection and a message names 31h.
    d = codec::decodeGuiView(QM6430, pageAImage({{0x31, 0xFC}}), table, {});
    EXPECT_EQ(messagesOf(d), QStringList{QStringLiteral("Invalid value set for Receive Mode at address 31h.")});
    EXPECT_EQ(stepsFor(d, QStringLiteral("Receive_Mode_Box")).value(0).number, -1);

    // Server/client 0: the message, and the list keeps what it showed.
    d = codec::decodeGuiView(QM6430, pageAImage({{0x33, 0}}), table, {});
    EXPECT_EQ(messagesOf(d), QStringList{QStringLiteral("Invalid value set at address 33h.")});
    EXPECT_TRUE(stepsFor(d, QStringLiteral("Function_Box")).isEmpty());
    // The list showed item 1 before the decode. With no step to change it, the encode stores item
    // + 1, which is 2.
    codec::ViewState before;
    before.numbers.insert(QStringLiteral("Function_Box"), 1);
    EXPECT_EQ(codec::encodeGuiView(QM6430, viewAfter(d, before), table, {}, pageAImage({})).image.byte(0x33), 2);

    // Modes 5 to 7 are beyond the list: the decode stops before anything.
    for (int mode : {5, 6, 7}) {
        d = codec::decodeGuiView(QM6430, pageAImage({{0x4A, mode}}), table, {});
        EXPECT_FALSE(d.complete);
        EXPECT_EQ(d.steps, QList<Step>{(Step{Step::Message, QString(), 0, kInvalidValuesMessage})});
    }
}

// All 256 values of the end character byte 3Eh must survive decode then encode in each of the
// three forms.
TEST(CodecPageA, EndCharRoundTripsEveryByteInEveryForm)
{
    const ParamTable table = rowTableFor(QM6430);
    for (EndCharForm form : {EndCharForm::Decimal, EndCharForm::Hexadecimal, EndCharForm::Character}) {
        codec::Formats f;
        f.endChar = form;
        for (int v = 0; v < 256; ++v) {
            const EepromImage image = pageAImage({{0x3E, v}});
            const codec::DecodeResult d = codec::decodeGuiView(QM6430, image, table, f);
            // The target image holds 0x55 at 3Eh, so a value that comes back correctly was written
            // by the encode, not left in place.
            const codec::EncodeResult out = codec::encodeGuiView(QM6430, viewAfter(d), table, f, pageAImage({{0x3E, 0x55}}));
            ASSERT_TRUE(out.ok);
            EXPECT_EQ(out.image.byte(0x3E), v) << int(form);
        }
    }
    codec::Formats f;
    // The same byte 0x0D in each form: hex digits without a leading zero, the raw character, and
    // decimal.
    const std::pair<EndCharForm, QString> shown[] = {{EndCharForm::Hexadecimal, QStringLiteral("D")},
                                                     {EndCharForm::Character, QStringLiteral("\r")},
                                                     {EndCharForm::Decimal, QStringLiteral("13")}};
    for (const auto &[form, text] : shown) {
        f.endChar = form;
        EXPECT_EQ(textOf(codec::decodeGuiView(QM6430, pageAImage({{0x3E, 0x0D}}), table, f), "End_Char_Box"), text);
    }
    // An empty box in character form stores 0.
    f.endChar = EndCharForm::Character;
    codec::ViewState view = viewAfter(codec::decodeGuiView(QM6430, pageAImage({{0x3E, 0x41}}), table, f));
    view.texts.insert(QStringLiteral("End_Char_Box"), QString());
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, f, pageAImage({{0x3E, 0x41}})).image.byte(0x3E), 0);
}

TEST(CodecPageA, SystemIdTexts)
{
    const ParamTable table = rowTableFor(QM6430);
    codec::Formats chars;
    chars.sysId = SysIdForm::Characters;
    // The system ID takes the eight bytes 34h–3Bh, and the destination address takes the six bytes
    // 50h–55h.
    const EepromImage image = pageAImage({{0x34, 0x41}, {0x35, 0x42}, {0x3B, 0xFF}, {0x50, 0x12}, {0x55, 0xEF}});

    const codec::DecodeResult hex = codec::decodeGuiView(QM6430, image, table, {});
    // Each byte is two hex digits and a space. The system ID keeps its trailing space (8 × 3 =
    // 24), but the destination address drops its last one (6 × 3 − 1 = 17).
    EXPECT_EQ(textOf(hex, "Sys_ID_Box"), QStringLiteral("41 42 00 00 00 00 00 FF ")); // 24 characters
    EXPECT_EQ(textOf(hex, "Dest_Addr_Box"), QStringLiteral("12 00 00 00 00 EF"));  // 17 characters

    // Typed "AB" in character form: the codes and six zero bytes.
    codec::ViewState view = viewAfter(codec::decodeGuiView(QM6430, pageAImage({}), table, chars));
    view.texts.insert(QStringLiteral("Sys_ID_Box"), QStringLiteral("AB"));
    // Typed characters are stored as their codes, and the rest of the eight bytes are zero-filled,
    // overwriting the 0xFF the image held at 3Bh.
    EXPECT_EQ(codec::encodeGuiView(QM6430, view, table, chars, image).image.bytes(0x34, 8),
              QByteArray("AB\0\0\0\0\0\0", 8));
    // A character beyond one byte cannot be stored: the encode names the field.
    view.texts.insert(QStringLiteral("Sys_ID_Box"), QStringLiteral("A") + QChar(0x20AC));
    const codec::EncodeResult refused = codec::encodeGuiView(QM6430, view, table, chars, image);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.field, QStringLiteral("Sys ID"));
}

TEST(CodecPageA, SystemIdWithAZeroInsideIsShownInHexSoEveryByteComesBack)
{
    const ParamTable table = rowTableFor(QM6430);
    codec::Formats chars;
    chars.sysId = SysIdForm::Characters;
    // The zero at 35h sits between two nonzero bytes. In character form it would read as the end
    // of the text and lose the bytes after it.
    const EepromImage image = pageAImage({{0x34, 0x41}, {0x35, 0x00}, {0x36, 0x42}, {0x3B, 0x0D}});
    const codec::DecodeResult d = codec::decodeGuiView(QM6430, image, table, chars);
    const QList<Step> steps = stepsFor(d, QStringLiteral("Sys_ID_Box"));
    // The decode first emits a SysIdHex step to switch the box to hex, then the text. It also
    // reports the switched form in d.formats, and the encode must be given that form to read the
    // hex text back.
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0].kind, Step::SysIdHex);
    EXPECT_EQ(steps[1].text, QStringLiteral("41 00 42 00 00 00 00 0D "));
    EXPECT_EQ(d.formats.sysId, SysIdForm::Hexadecimal);
    const codec::EncodeResult out = codec::encodeGuiView(QM6430, viewAfter(d), table, d.formats, pageAImage({}));
    EXPECT_EQ(out.image.bytes(0x34, 8), image.bytes(0x34, 8));

    // Zeros only after the characters: shown as characters, all back too.
    const EepromImage tail = pageAImage({{0x34, 0x41}, {0x35, 0xE9}});
    const codec::DecodeResult t = codec::decodeGuiView(QM6430, tail, table, chars);
    EXPECT_EQ(textOf(t, "Sys_ID_Box"), QStringLiteral("A") + QChar(0xE9));
    EXPECT_EQ(codec::encodeGuiView(QM6430, viewAfter(t), table, chars, pageAImage({})).image.bytes(0x34, 8),
              tail.bytes(0x34, 8));
}

// Bit 4 of 4Fh ticks Baud_Check. Registers 40h and 41h form 0xFFE2, high byte first.
TEST(CodecPageA, BaudCheckIsSetWithTheBaudHandlersHeldOffThenTheRegister)
{
    const codec::DecodeResult d = codec::decodeGuiView(QM6430, pageAImage({{0x4F, 0x10}, {0x40, 0xFF}, {0x41, 0xE2}}),
                                                       rowTableFor(QM6430), {});
    // indexOf gives -1 when the step is missing. Requiring more than 0 also guarantees a step
    // before it to inspect.
    const int check = d.steps.indexOf(Step{Step::Check, QStringLiteral("Baud_Check"), 1, {}});
    ASSERT_GT(check, 0);
    // The check step is wrapped in UpdatingBaud 1 and UpdatingBaud 0, and only after that comes
    // the up-down for the register, paired with Baud_Box.
    EXPECT_EQ(d.steps[check - 1], (Step{Step::UpdatingBaud, QString(), 1, {}}));
    EXPECT_EQ(d.steps[check + 1], (Step{Step::UpdatingBaud, QString(), 0, {}}));
    EXPECT_EQ(d.steps[check + 2], (Step{Step::UpDown, QStringLiteral("Baud_UD"), 0xFFE2, QStringLiteral("Baud_Box")}));
}

// ---- failures --------------------------------------------------------------------

TEST(CodecEncode, AFieldThatCannotBeStoredFailsTheWholeEncodeNamingIt)
{
    const ParamTable table = rowTableFor(QM6430);
    const EepromImage image = pageAImage({{0x7A, 0x01}});
    // The unmodified view must encode cleanly first, so each failure below comes from the one text
    // the case changes.
    const codec::ViewState good = viewAfter(codec::decodeGuiView(QM6430, image, table, {}));
    ASSERT_TRUE(codec::encodeGuiView(QM6430, good, table, {}, image).ok);
    struct Case
    {
        // The form defaults to hexadecimal. Only the decimal and time cases override it.
        const char *control, *text, *field;
        TimeForm form = TimeForm::Hexadecimal;
    } const cases[] = {
        {"Sleep_Time_Box", "", "Sleep Time"},
        {"Sleep_Time_Box", "XYZ", "Sleep Time"},
        {"Wait_Time_Box", "1000000", "Wait Time"},                     // beyond 24 bits
        {"Wait_Time_Box", "16777216", "Wait Time", TimeForm::Decimal}, // the same in decimal
        {"Sleep_Time_Box", "99 Days,  00:00:00.0", "Sleep Time", TimeForm::Time},
        {"End_Char_Box", "100", "End Char"},
        {"Sweep_Threshold_Box", "G", "Sweep Threshold"},
        {"Generic_TextBox_558", "4D", "Channel Number"}, // RF Channel (2Eh): beyond 76
        {"Generic_TextBox_579", "", "Packet Length"},
        {"Baud_Box", "65536", "Baud"},
    };
    for (const Case &c : cases) {
        codec::Formats f;
        // Both time boxes take the case's form, so the text is parsed the way it was written.
        f.sleepTime = f.waitTime = c.form;
        codec::ViewState view = viewAfter(codec::decodeGuiView(QM6430, image, table, f));
        view.texts.insert(QString::fromLatin1(c.control), QString::fromLatin1(c.text));
        const codec::EncodeResult out = codec::encodeGuiView(QM6430, view, table, f, image);
        EXPECT_FALSE(out.ok) << c.control << " " << c.text;
        EXPECT_EQ(out.field, QString::fromLatin1(c.field)) << c.control;
        // On failure the returned image matches the input byte for byte. Fields encoded before the
        // failing one are not kept.
        EXPECT_TRUE(out.image.sameBytes(image)) << c.control; // nothing half written
    }
}

} // namespace
