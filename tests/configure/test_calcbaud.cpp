// The baud-rate calculator on the program's Configure pages: rates to
// registers for every product group, and Update's effect on the page.
#include "configure/ui/calcbauddialog.h"
#include "configure/ui/calcbaudlauncher.h"
#include "codec/codecfixtures.h"
#include "support/guiharness.h"

#include <QPushButton>
#include <QTest>
#include <QTextEdit>

using namespace veltrio;
using namespace veltrio::test;

namespace {

// The single message that each refused calculation raises; the worked-example test compares the
// whole message list against it, so a second message would also fail the case.
const QString kUnable = QStringLiteral("Unable to calculate selected baud rate.");

// Sets up a Configure page for one product with the calculator within reach: the product is chosen
// first, then the lab build flag, then editor text, since the launcher opens no dialog while the
// editor pane is empty.
struct Calc : CodecHarness
{
    explicit Calc(int product, bool lab = false)
    {
        choose(product);
        state.labBuildMode = lab;
        showImage();
    }

    // Puts "00" into the editor of the current page; the launch test clears this pane to show that
    // a click then opens nothing and raises no message.
    void showImage()
    {
        find<QTextEdit>(QStringLiteral("EE_Editor_Text_%1").arg(state.editorPageIndex))->setPlainText(QStringLiteral("00"));
    }

    // Opens through the launcher and returns its dialog, which is null when the launcher declined;
    // callers assert on it before using in().
    CalcBaudDialog *open()
    {
        built.calcBaud->open();
        return built.calcBaud->dialog();
    }

    // Finds a named child of the open dialog; a missing dialog or child fails the current test
    // with the name attached and returns null.
    template<typename T>
    T *in(const char *name)
    {
        CalcBaudDialog *d = built.calcBaud->dialog();
        T *w = d ? d->findChild<T *>(QString::fromLatin1(name)) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QString boxText(const char *name) { return in<QLineEdit>(name)->text(); }

    // Types the rate into Combo1 and presses Command3, the calculate button; the results land in
    // Baud_High, Baud_Low, Baud_Box and the doubling combo, and only a successful calculation
    // enables Command1.
    void calculate(const char *rate)
    {
        in<QLineEdit>("Combo1")->setText(QString::fromLatin1(rate));
        in<QPushButton>("Command3")->click();
    }
};

} // namespace

// Registers appear as hex without leading zeros: for product 6 at 9600, FF and A4 make the
// register FFA4h, which the Update test expects as 65444 in Baud_UD.
TEST(CalcBaud, WorkedExamplesOfEveryGroup)
{
    struct Case
    {
        int product;
        const char *rate;
        const char *doubling;
        const char *high; // nullptr: refused
        const char *low;
        const char *actual;
    };
    const Case cases[] = {
        {6, "9600", "Off", "FF", "A4", "9586.956"},
        {6, "115200", "On", "FF", "F1", "117600"},   // undoubled 65528 would give 110250
        {6, "13", "Off", nullptr, nullptr, nullptr}, // below 0.97 x X / 2097152
        {3, "9600", "Off", "0", "3C", "9600"},
        {3, "110", "Off", "14", "74", "110.0076"},
        {3, "300000", "Off", nullptr, nullptr, nullptr},
        {1, "1200", "Off", "0", "40", "1200"},
        {2, "880", "Off", "0", "1", "903.5294"},     // below 1, raised to 1, within 3%
        {4, "870", "Off", nullptr, nullptr, nullptr}, // below the range (about 876.4)
        {5, "115200", "Off", "0", "FE", "115200"},
        {7, "9600", "Off", "0", "3C", "9600"},
        {8, "144000", "Off", "0", "4", "144000"},    // no list item offers it
        {7, "153600", "Off", nullptr, nullptr, nullptr}, // in range, misses the 3% window
        {6, "9600.4", "Off", "FF", "A4", "9586.956"}, // rounded to a whole rate
        {6, "fast", "Off", nullptr, nullptr, nullptr},
        {3, "", "Off", nullptr, nullptr, nullptr},
    };
    // Each case gets a fresh harness in lab mode, so product 6 shows its doubling row and no
    // message from an earlier case is counted.
    for (const Case &c : cases) {
        Calc h(c.product, true);
        ASSERT_NE(h.open(), nullptr);
        h.calculate(c.rate);
        const std::string what = std::to_string(c.product) + " " + c.rate;
        EXPECT_EQ(h.in<QComboBox>("Baud_Double_Box")->currentText(), QString::fromLatin1(c.doubling)) << what;
        // A refused rate leaves all three result boxes empty and Update disabled, and raises
        // exactly one message.
        if (!c.high) {
            EXPECT_EQ(h.messages.texts, QStringList{kUnable}) << what;
            EXPECT_EQ(h.boxText("Baud_High"), QString()) << what;
            EXPECT_EQ(h.boxText("Baud_Low"), QString()) << what;
            EXPECT_EQ(h.boxText("Baud_Box"), QString()) << what;
            EXPECT_FALSE(h.in<QPushButton>("Command1")->isEnabled()) << what;
            continue;
        }
        // An accepted rate raises no message and enables Update.
        EXPECT_TRUE(h.messages.texts.isEmpty()) << what;
        EXPECT_EQ(h.boxText("Baud_High"), QString::fromLatin1(c.high)) << what;
        EXPECT_EQ(h.boxText("Baud_Low"), QString::fromLatin1(c.low)) << what;
        EXPECT_EQ(h.boxText("Baud_Box"), QString::fromLatin1(c.actual)) << what;
        EXPECT_TRUE(h.in<QPushButton>("Command1")->isEnabled()) << what;
    }
}

// Product 6 keeps its register at 40h and 41h, high byte first; every other group listed here
// shows 43h for high and 42h for low. The doubling row shows only for product 6 in lab mode.
TEST(CalcBaud, CaptionsAndDoublingRowByGroup)
{
    struct Case
    {
        int product;
        bool lab;
        const char *high;
        const char *low;
        bool doublingShown;
    };
    const Case cases[] = {
        {6, true, "Baud High (Address 40H):", "Baud Low (Address 41H):", true},
        {6, false, "Baud High (Address 40H):", "Baud Low (Address 41H):", false},
        {3, true, "Baud High (Address 43H):", "Baud Low (Address 42H):", false},
        {1, false, "Baud High (Address 43H):", "Baud Low (Address 42H):", false},
        {8, true, "Baud High (Address 43H):", "Baud Low (Address 42H):", false},
    };
    for (const Case &c : cases) {
        Calc h(c.product, c.lab);
        ASSERT_NE(h.open(), nullptr);
        EXPECT_EQ(h.in<QLabel>("Label1")->text(), QString::fromLatin1(c.high)) << c.product;
        EXPECT_EQ(h.in<QLabel>("Label2")->text(), QString::fromLatin1(c.low)) << c.product;
        EXPECT_EQ(!h.in<QComboBox>("Baud_Double_Box")->isHidden(), c.doublingShown) << c.product;
        EXPECT_EQ(!h.in<QLabel>("Label4")->isHidden(), c.doublingShown) << c.product;
        EXPECT_EQ(h.built.calcBaud->dialog()->windowTitle(), QStringLiteral("Calculate Baud Rate"));
    }
}

// With an empty editor the launch button is ignored silently; Cancel writes nothing, and the
// dialog is then deleted later, so the check waits for the pointer to become null.
TEST(CalcBaud, OpensOnlyWithAnImageOnScreenAndStartsAfresh)
{
    Calc h(6);
    h.find<QTextEdit>("EE_Editor_Text_1")->clear();
    h.find<QPushButton>("Button_CalcBaud")->click();
    EXPECT_EQ(h.built.calcBaud->dialog(), nullptr);
    EXPECT_TRUE(h.messages.texts.isEmpty());

    h.showImage();
    h.find<QPushButton>("Button_CalcBaud")->click();
    ASSERT_NE(h.built.calcBaud->dialog(), nullptr);
    h.calculate("115200");
    h.in<QPushButton>("Command2")->click(); // Cancel: nothing written
    EXPECT_EQ(h.find<QSpinBox>("Baud_UD")->value(), 0);
    QTRY_VERIFY(h.built.calcBaud->dialog() == nullptr);

    // Reopening starts from scratch: every box shows "0", doubling is Off and Update is disabled
    // until a new calculation.
    ASSERT_NE(h.open(), nullptr);
    for (const char *box : {"Combo1", "Baud_High", "Baud_Low", "Baud_Box"})
        EXPECT_EQ(h.boxText(box), QStringLiteral("0")) << box;
    EXPECT_EQ(h.in<QComboBox>("Baud_Double_Box")->currentText(), QStringLiteral("Off"));
    EXPECT_FALSE(h.in<QPushButton>("Command1")->isEnabled());
}

TEST(CalcBaud, CalcBaudButtonsOfPagesBAndC)
{
    // Products 1 and 7 reach the calculator through the buttons on pages B and C instead of
    // Button_CalcBaud.
    for (const auto &[product, button] : {std::pair{1, "Command5_0"}, std::pair{7, "Command5_1"}}) {
        Calc h(product);
        h.find<QPushButton>(button)->click();
        EXPECT_NE(h.built.calcBaud->dialog(), nullptr) << button;
    }
}

TEST(CalcBaud, UpdateWritesTheRegisterAndTheListFollows)
{
    struct Case
    {
        int product;
        const char *rate;
        const char *upDown;
        int value;
        const char *list;
        const char *shown;
    };
    // The values are the registers from the worked examples: FFF1h is 65521 and FFA4h is 65444 for
    // product 6, 14h/74h is 5236, 40h is 64, and 04h is 4; 144000 selects the list's extra item,
    // whose text starts with a space.
    const Case cases[] = {
        {6, "115200", "Baud_UD", 65521, "Baud_Comb_Box", "115200"},
        {6, "9600", "Baud_UD", 65444, "Baud_Comb_Box", "9600"},
        {3, "110", "VQ_Baud_UD_0", 5236, "VQ_Baud_Comb_Box_0", "110"},
        {1, "1200", "VQ_Baud_UD_0", 64, "VQ_Baud_Comb_Box_2", "1200"},
        {7, "144000", "VQ_Baud_UD_1", 4, "VQ_Baud_Comb_Box_1", " 144000"}, // the extra rate item
    };
    for (const Case &c : cases) {
        Calc h(c.product, true);
        ASSERT_NE(h.open(), nullptr);
        h.calculate(c.rate);
        CalcBaudDialog *d = h.built.calcBaud->dialog();
        h.in<QPushButton>("Command1")->click();
        EXPECT_FALSE(d->isVisible()) << c.rate;
        EXPECT_EQ(h.find<QSpinBox>(c.upDown)->value(), c.value) << c.rate;
        EXPECT_EQ(h.find<QComboBox>(c.list)->currentText(), QString::fromLatin1(c.shown)) << c.rate;
        EXPECT_TRUE(h.messages.texts.isEmpty()) << c.rate;
        // Once Update finishes, the page has left its state of updating the baud controls.
        EXPECT_FALSE(h.configure.updatingBaudControls());
        // Only product 6 has Baud_Check; it is ticked exactly when the calculation chose doubling,
        // which here is 115200 alone.
        if (c.product == 6) {
            EXPECT_EQ(h.find<QCheckBox>("Baud_Check")->isChecked(), QString::fromLatin1(c.rate) == QLatin1String("115200"));
        }
    }
}

// Update leaves the register at FFF1h but switches doubling on; the list must still move from
// 57600 to 115200, so a changed register is not the only thing that refreshes it.
TEST(CalcBaud, UpdateOfOnlyTheDoublingStillRefreshesTheList)
{
    Calc h(6, true);
    auto *reg = h.find<QSpinBox>("Baud_UD");
    reg->setValue(65521); // 57600, undoubled
    ASSERT_EQ(h.find<QComboBox>("Baud_Comb_Box")->currentText(), QStringLiteral("57600"));
    h.open();
    h.calculate("115200"); // the same register, doubled
    h.in<QPushButton>("Command1")->click();
    EXPECT_EQ(reg->value(), 65521);
    EXPECT_TRUE(h.find<QCheckBox>("Baud_Check")->isChecked());
    EXPECT_EQ(h.find<QComboBox>("Baud_Comb_Box")->currentText(), QStringLiteral("115200"));
}

TEST(CalcBaud, UpdateReadsTheBoxesAsTheyStand)
{
    // One-byte products take Baud Low alone; the others the whole register.
    Calc oneByte(4);
    // Product 4 takes Baud Low alone: "12" in Baud_High is ignored and e8 becomes E8h (232), which
    // the list shows as 9600. Update is enabled by hand because no calculation ran.
    oneByte.open();
    oneByte.in<QLineEdit>("Baud_High")->setText(QStringLiteral("12"));
    oneByte.in<QLineEdit>("Baud_Low")->setText(QStringLiteral("e8"));
    oneByte.in<QPushButton>("Command1")->setEnabled(true);
    oneByte.in<QPushButton>("Command1")->click();
    EXPECT_EQ(oneByte.find<QSpinBox>("VQ_Baud_UD_0")->value(), 0xE8);
    EXPECT_EQ(oneByte.find<QComboBox>("VQ_Baud_Comb_Box_2")->currentText(), QStringLiteral("9600"));

    struct Refused
    {
        int product;
        const char *high;
        const char *low;
        const char *message;
    };
    const Refused refused[] = {
        {3, "0", "", "Baud High and Baud Low must be hexadecimal values from 0 to FF."},
        {6, "1G", "0", "Baud High and Baud Low must be hexadecimal values from 0 to FF."},
        {6, "100", "0", "Baud High and Baud Low must be hexadecimal values from 0 to FF."},
        {3, "0", "0", "The baud register must be between 1 and FFFF (hexadecimal)."},
        {1, "5", "0", "The baud register must be between 1 and FF (hexadecimal)."},
    };
    // Each refusal comes from update() itself: it returns false, raises one message, keeps the
    // dialog open and leaves the register spin box at its value from before.
    for (const Refused &r : refused) {
        Calc h(r.product);
        CalcBaudDialog *d = h.open();
        h.calculate("9600");
        // A calculation only fills the boxes; the register keeps this value until Update succeeds.
        const int before = h.find<QSpinBox>(r.product == 6 ? "Baud_UD" : "VQ_Baud_UD_0")->value();
        h.in<QLineEdit>("Baud_High")->setText(QString::fromLatin1(r.high));
        h.in<QLineEdit>("Baud_Low")->setText(QString::fromLatin1(r.low));
        EXPECT_FALSE(d->update()) << r.high << " " << r.low;
        EXPECT_EQ(h.messages.texts, QStringList{QString::fromLatin1(r.message)}) << r.high << " " << r.low;
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(h.find<QSpinBox>(r.product == 6 ? "Baud_UD" : "VQ_Baud_UD_0")->value(), before);
    }
}

// Baud_High accepts hex digits only, and at most two: g and z are dropped and 3 would be a third
// digit.
TEST(CalcBaud, ResultBoxesTakeOnlyTwoHexDigits)
{
    Calc h(6);
    h.open();
    auto *high = h.in<QLineEdit>("Baud_High");
    high->clear();
    high->setFocus();
    QTest::keyClicks(high, QStringLiteral("1g2z3"));
    EXPECT_EQ(high->text(), QStringLiteral("12"));
}

TEST(CalcBaud, UpdateIsTheUsersChoiceLikeAPickInTheList)
{
    // A decode that stopped early leaves the register (and the QM6430's
    // doubling) of the module shown before on the page; Update for that very
    // rate still writes it, as a pick of the rate in the page's list does.
    struct Case
    {
        int product;
        EepromImage before; // shows 9600
        EepromImage next;   // stops before its register is shown
        const char *rate;
        int address;
        QByteArray written;
    };
    EepromImage qm6430Before = test::pageAImage({{0x40, 0xFF}, {0x41, 0xA4}, {0x4F, 0x00}});
    EepromImage qm6430Next = test::pageAImage({{0x40, 0xFF}, {0x41, 0xF1}, {0x4F, 0x10}, {0xF4, 0x1A}});
    EepromImage qm7310Before = test::imageWith({{0x42, 0xE8}});
    EepromImage qm7310Next = test::imageWith({{0x42, 0x00}});
    const Case cases[] = {
        {QM6430, qm6430Before, qm6430Next, "9600", 0x40, QByteArray("\xFF\xA4", 2)},
        {QM7310, qm7310Before, qm7310Next, "9600", 0x42, QByteArray("\xE8", 1)},
    };
    // The first decode shows 9600; the second stops before the register, so staleFields reports
    // the family tab. Messages from decoding are cleared so that only Update's messages are
    // counted.
    for (const Case &c : cases) {
        Calc h(c.product);
        h.codec->decode(c.before);
        h.codec->decode(c.next);
        ASSERT_FALSE(h.codec->staleFields(productInfo(c.product)->familyTab).isEmpty()) << c.product;
        h.messages.texts.clear();
        ASSERT_NE(h.open(), nullptr);
        h.calculate(c.rate);
        h.in<QPushButton>("Command1")->click();
        EXPECT_TRUE(h.messages.texts.isEmpty()) << h.messages.texts.join(QLatin1Char('|')).toStdString();
        // Encoding a copy of the second image shows what Update wrote: the register bytes at its
        // address, and for the QM6430 a cleared bit 10h at 4Fh.
        EepromImage out = c.next;
        QString field;
        ASSERT_TRUE(h.codec->encode(&out, &field)) << field.toStdString();
        EXPECT_EQ(out.bytes(c.address, int(c.written.size())).toHex(' '), c.written.toHex(' ')) << c.product;
        if (c.product == QM6430) {
            EXPECT_EQ(out.byte(0x4F) & 0x10, 0) << "the doubling Update chose (Off)";
        }
    }
}

TEST(CalcBaud, OneByteProductsLeaveBaudHighUnread)
{
    // For these products any Baud_High text is ignored, whether empty, non-hex, three digits or
    // valid; the register comes from Baud_Low E8h alone.
    for (int product : {QM7310, QM7380, QM8150, QM8110}) {
        for (const char *high : {"", "ZZ", "1FF", "12"}) {
            Calc h(product);
            CalcBaudDialog *d = h.open();
            h.calculate("9600");
            h.in<QLineEdit>("Baud_High")->setText(QString::fromLatin1(high));
            EXPECT_TRUE(d->update()) << product << " " << high;
            EXPECT_TRUE(h.messages.texts.isEmpty()) << product << " " << high;
            EXPECT_EQ(h.find<QSpinBox>("VQ_Baud_UD_0")->value(), 0xE8) << product << " " << high;
        }
    }
    // Baud Low is still read.
    Calc h(QM8110);
    CalcBaudDialog *d = h.open();
    h.calculate("9600");
    h.in<QLineEdit>("Baud_Low")->setText(QString());
    // An empty Baud Low is still refused, with the one-byte form of the message.
    EXPECT_FALSE(d->update());
    EXPECT_EQ(h.messages.texts, QStringList{QStringLiteral("Baud Low must be a hexadecimal value from 0 to FF.")});
}
