// The interface baud controls on real widgets, found by name.
#include "configure/ui/qm6430baudcontrols.h"
#include "configure/ui/vqbaudcontrols.h"
#include "editorfixture.h"

#include <QApplication>

using namespace veltrio;
using namespace veltrio::test;

namespace {

// The one message the controls show when no register reaches a rate. Tests compare the whole
// message list with it, so a repeated message fails.
const QString kUnable = QStringLiteral("Unable to calculate selected baud rate.");

// Page A with product 6, the Qm6430 group: the rate list, the register up-down, the doubling check
// box and a line edit that mirrors the register in decimal.
class Qm6430Baud : public EditorFixture
{
protected:
    void SetUp() override
    {
        shared.productIndex = 6;
        shared.editorPageIndex = 1;
        // The crystal is read again at each pick, as later tests change it partway through a test.
        shared.crystalHz = 28224000;
        window.buildPageA();
        attach();
        list = w<QComboBox>(QStringLiteral("Baud_Comb_Box"));
        reg = w<QSpinBox>(QStringLiteral("Baud_UD"));
        doubling = w<QCheckBox>(QStringLiteral("Baud_Check"));
        box = w<QLineEdit>(QStringLiteral("Baud_Box"));
    }

    // setCurrentIndex is a change made in code. Qt emits currentIndexChanged for it but not
    // activated, so tests emit activated by hand to imitate a user click.
    void pick(const char *rate) { list->setCurrentIndex(list->findText(QString::fromLatin1(rate))); }

    QComboBox *list = nullptr;
    QSpinBox *reg = nullptr;
    QCheckBox *doubling = nullptr;
    QLineEdit *box = nullptr;
};

TEST_F(Qm6430Baud, PickedRatesSetRegisterAndFlag)
{
    struct Case
    {
        const char *rate;
        int reg;
        bool doubled;
    };
    // Each register is 65536 − 28224000 / (32 × rate), rounded. Plain 115200 would need 65528,
    // which gives 110250, more than 3% off. So it takes 65521 with doubling: 58800 × 2 = 117600.
    const Case cases[] = {{"9600", 65444, false}, {"110", 57518, false}, {"57600", 65521, false},
                          {"115200", 65521, true}, {"1200", 64801, false}};
    for (const Case &c : cases) {
        pick(c.rate);
        EXPECT_EQ(reg->value(), c.reg) << c.rate;
        EXPECT_EQ(box->text(), QString::number(c.reg)) << c.rate;
        EXPECT_EQ(doubling->isChecked(), c.doubled) << c.rate;
        EXPECT_EQ(list->currentText(), QString::fromLatin1(c.rate)) << c.rate; // the pick stays
    }
    EXPECT_TRUE(messages.texts.isEmpty());
    // The flag the handlers set while they write the controls must be off again once a pick is
    // done.
    EXPECT_FALSE(state.updatingBaudControls());
}

TEST_F(Qm6430Baud, RegisterAndFlagSelectTheirRate)
{
    // 65521 produces 58800, within 3% of 57600. Ticking doubling gives 117600, which matches
    // 115200.
    reg->setValue(65521);
    EXPECT_EQ(list->currentText(), QStringLiteral("57600"));
    doubling->setChecked(true);
    EXPECT_EQ(list->currentText(), QStringLiteral("115200"));
    doubling->setChecked(false);
    EXPECT_EQ(list->currentText(), QStringLiteral("57600"));

    // 65500 produces 882000 / 36 = 24500, which is near no standard item, so a thirteenth item "
    // 24500" is added and selected. 65501 (25200) replaces that item rather than adding another,
    // and 65535 shows 882000.
    reg->setValue(65500);
    EXPECT_EQ(list->count(), 13);
    EXPECT_EQ(list->currentText(), QStringLiteral(" 24500"));
    reg->setValue(65501);
    EXPECT_EQ(list->count(), 13);
    EXPECT_EQ(list->currentText(), QStringLiteral(" 25200"));
    reg->setValue(65535);
    EXPECT_EQ(list->currentText(), QStringLiteral(" 882000"));
    reg->setValue(65501);

    // A standard pick removes the extra item and keeps the pick.
    pick("9600");
    EXPECT_EQ(list->count(), 12);
    EXPECT_EQ(list->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(reg->value(), 65444);
}

TEST_F(Qm6430Baud, PickingTheShownExtraItemRecomputesTheRegister)
{
    reg->setValue(65500);
    ASSERT_EQ(list->currentText(), QStringLiteral(" 24500"));
    // Lets any queued handling of the index change finish before the register is changed without
    // the list being told.
    QCoreApplication::processEvents(); // the index change is over
    reg->blockSignals(true);
    reg->setValue(65499); // the register drifts without the list knowing
    reg->blockSignals(false);
    // activated without an index change must still rerun the pick. The rate read from " 24500"
    // brings the register back to 65500.
    emit list->activated(list->currentIndex()); // the user picks the item already selected
    EXPECT_EQ(reg->value(), 65500);
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(Qm6430Baud, UserPickRunsOnce)
{
    reg->setValue(65444);
    // setCurrentIndex followed by activated stands for one click, which Qt reports through both
    // signals. The pick must be handled only once.
    pick("115200");
    emit list->activated(list->currentIndex()); // the same click as the index change
    EXPECT_EQ(reg->value(), 65521);
    shared.crystalHz = 1000; // nothing fits: a second run would show a second message
    pick("9600");
    emit list->activated(list->currentIndex());
    // Exactly one message, though the failing pick reached the list through two signals.
    EXPECT_EQ(messages.texts, QStringList{kUnable});
}

TEST_F(Qm6430Baud, FailedPickShowsTheRateTheRegisterProduces)
{
    reg->setValue(65444);
    ASSERT_EQ(list->currentText(), QStringLiteral("9600"));
    shared.crystalHz = 100000; // a crystal setting that puts every rate out of reach
    pick("115200");
    // The refused pick keeps the register and flag. The list shows what 65444 now produces, 100000
    // / (32 × 92) ≈ 33.96739, as an extra item.
    EXPECT_EQ(messages.texts, QStringList{kUnable});
    EXPECT_EQ(reg->value(), 65444);
    EXPECT_FALSE(doubling->isChecked());
    EXPECT_EQ(list->currentText(), QStringLiteral(" 33.96739"));
    EXPECT_FALSE(state.updatingBaudControls());
}

TEST_F(Qm6430Baud, NoCrystalDividesNothing)
{
    // With no crystal nothing can be produced. The pick shows the message, and a later register
    // change adds no extra item, so the list keeps its 12 standard items and the old pick.
    shared.crystalHz = 0;
    pick("9600");
    EXPECT_EQ(messages.texts, QStringList{kUnable});
    reg->setValue(100);
    EXPECT_EQ(list->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(list->count(), 12);
}

TEST_F(Qm6430Baud, HandlersWaitWhileTheFlagIsOn)
{
    // While the flag is on, neither the pick nor the register change is acted on, and the register
    // keeps what was written.
    state.setUpdatingBaudControls(true);
    pick("9600");
    reg->setValue(65500);
    EXPECT_EQ(list->currentText(), QStringLiteral("9600"));
    EXPECT_EQ(list->count(), 12);
    EXPECT_EQ(reg->value(), 65500);
    EXPECT_TRUE(state.updatingBaudControls()); // not the handlers' flag to clear
}

TEST_F(Qm6430Baud, DecodeOfTheSameRegisterWithAnotherFlag)
{
    reg->setValue(65521);
    ASSERT_EQ(list->currentText(), QStringLiteral("57600"));
    // As the page decoder does it: the flag on while it ticks Baud_Check, off
    // before it sets the register, which keeps its value here.
    state.setUpdatingBaudControls(true);
    doubling->setChecked(true);
    state.setUpdatingBaudControls(false);
    reg->setValue(65521);
    EXPECT_EQ(list->currentText(), QStringLiteral("115200"));
}

TEST_F(Qm6430Baud, OtherProductsBaudWorkLeavesThisPageAlone)
{
    reg->setValue(65444);
    // Notices arriving while a OneByte product is current must not recompute this page. With
    // 14745600 Hz, 65444 would no longer produce a rate near 9600.
    shared.productIndex = 1; // a page B product and its crystal
    shared.crystalHz = 14745600;
    state.setUpdatingBaudControls(true);
    state.setUpdatingBaudControls(false);
    state.notifyBaudRegisterSet();
    EXPECT_EQ(list->currentText(), QStringLiteral("9600"));
}

TEST_F(Qm6430Baud, GoneRegisterOrFlagIsLeftAlone)
{
    // A page being torn down loses its controls one by one; the list's and
    // the state's signals may still arrive.
    delete reg;
    reg = nullptr;
    state.setUpdatingBaudControls(true);
    state.setUpdatingBaudControls(false);
    state.notifyBaudRegisterSet();
    pick("9600");
    delete doubling;
    doubling = nullptr;
    pick("57600");
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_FALSE(state.updatingBaudControls());
}

TEST_F(Qm6430Baud, RegisterSetNoticeBringsTheListUpToDate)
{
    reg->setValue(65444);
    // 14112000 / (32 × 92) ≈ 4793.5, within 3% of 4800.
    shared.crystalHz = 14112000; // another crystal: the same register makes half the rate
    state.notifyBaudRegisterSet();
    EXPECT_EQ(list->currentText(), QStringLiteral("4800"));
}

// --- pages B and C ---------------------------------------------------------

class VqBaud : public EditorFixture
{
protected:
    void SetUp() override
    {
        // Product 1 is a OneByte product. It is set before attach so the editors start on page B.
        window.buildPagesBC();
        useProduct(1);
        attach();
        for (int i = 0; i < 3; ++i)
            lists[i] = w<QComboBox>(QStringLiteral("VQ_Baud_Comb_Box_%1").arg(i));
        for (int i = 0; i < 2; ++i)
            regs[i] = w<QSpinBox>(QStringLiteral("VQ_Baud_UD_%1").arg(i));
        timeout = w<QLineEdit>(QStringLiteral("Generic_TextBox_344"));
        byteTime = w<QLineEdit>(QStringLiteral("Generic_TextBox_851"));
    }

    void useProduct(int product)
    {
        shared.productIndex = product;
        // Products 7 and up use page index 5 and the others 3. Products 3 and 7 up have the
        // 18432000 Hz crystal, the rest 14745600.
        shared.editorPageIndex = product >= 7 ? 5 : 3;
        shared.crystalHz = (product == 3 || product >= 7) ? 18432000 : 14745600;
    }

    void pick(int element, const char *rate)
    {
        lists[element]->setCurrentIndex(lists[element]->findText(QString::fromLatin1(rate)));
    }

    bool red(const char *name)
    {
        // A label or box counts as flagged when its WindowText colour is pure red.
        return w<QWidget>(QString::fromLatin1(name))->palette().color(QPalette::WindowText) == QColor(255, 0, 0);
    }

    // List 0 serves Qm6410 and list 2 OneByte, both on register 0. List 1 serves Qm6490 on
    // register 1. The two line edits are the interface timeout and the Byte Time.
    QComboBox *lists[3] = {};
    QSpinBox *regs[2] = {};
    QLineEdit *timeout = nullptr;
    QLineEdit *byteTime = nullptr;
};

TEST_F(VqBaud, OneByteGroupPicks)
{
    const struct
    {
        const char *rate;
        int reg;
    } cases[] = {{"1200", 64}, {"9600", 232}, {"115200", 254}};
    for (const auto &c : cases) {
        pick(2, c.rate);
        EXPECT_EQ(regs[0]->value(), c.reg) << c.rate;
        EXPECT_EQ(w<QLineEdit>(QStringLiteral("VQ_BaudBox0"))->text(), QString::number(c.reg));
    }
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(VqBaud, InterfaceTimeoutColoursAfterAPick)
{
    // At 9600 a timeout of 4 conflicts and 5 does not. Picking 1200 in between turns the second
    // 9600 pick into a real index change, so the check runs again.
    timeout->setText(QStringLiteral("4"));
    pick(2, "9600");
    EXPECT_TRUE(red("Generic_Label_344"));
    EXPECT_TRUE(red("Generic_TextBox_344"));
    EXPECT_TRUE(red("Generic_TextBoxLabel_344"));
    timeout->setText(QStringLiteral("5"));
    pick(2, "1200");
    pick(2, "9600");
    EXPECT_FALSE(red("Generic_Label_344"));

    // An empty box leaves the colours as they are: red from 1200 baud.
    timeout->setText(QStringLiteral("4"));
    pick(2, "1200");
    ASSERT_TRUE(red("Generic_TextBox_344"));
    timeout->clear();
    pick(2, "9600");
    EXPECT_TRUE(red("Generic_TextBox_344"));
}

TEST_F(VqBaud, Qm6410PicksAndTimeout)
{
    useProduct(3);
    // The timeout box holds hex. F3 conflicts at 9600 for Qm6410 and F2 does not.
    timeout->setText(QStringLiteral("F3"));
    pick(0, "110");
    // 18432000 / (32 × 110) ≈ 5236. Register 60 gives exactly 9600.
    EXPECT_EQ(regs[0]->value(), 5236);
    pick(0, "9600");
    EXPECT_EQ(regs[0]->value(), 60);
    EXPECT_TRUE(red("Generic_TextBox_344"));
    timeout->setText(QStringLiteral("F2"));
    pick(0, "1200");
    pick(0, "9600");
    EXPECT_FALSE(red("Generic_TextBox_344"));
    // 5236 produces about 110.0076, within 3% of the standard 110.
    regs[0]->setValue(5236);
    EXPECT_EQ(lists[0]->currentText(), QStringLiteral("110"));
}

TEST_F(VqBaud, ByteTimeLimitFollowsThePick)
{
    useProduct(7);
    // FF is above the 9600 limit F3, so the text is cut to F3. The label and the tooltip show
    // limits in upper-case hex.
    byteTime->setText(QStringLiteral("FF"));
    pick(1, "9600");
    EXPECT_EQ(regs[1]->value(), 60);
    EXPECT_EQ(byteTime->text(), QStringLiteral("F3"));
    EXPECT_EQ(w<QLabel>(QStringLiteral("Generic_Label_851"))->text(), QStringLiteral("Byte Time:"));
    EXPECT_EQ(byteTime->toolTip(), QStringLiteral("Range = 1 - F3"));
    pick(1, "57600");
    EXPECT_EQ(regs[1]->value(), 10);
    EXPECT_EQ(byteTime->toolTip(), QStringLiteral("Range = 1 - FD"));
    pick(1, "115200");
    EXPECT_EQ(regs[1]->value(), 5);
    EXPECT_EQ(byteTime->toolTip(), QStringLiteral("Range = 1 - FE"));
    EXPECT_EQ(byteTime->text(), QStringLiteral("F3")); // below every new limit: kept
}

TEST_F(VqBaud, RegisterToListWithTheExtraItem)
{
    useProduct(7);
    // 18432000 / (32 × 4) = 144000, so an eighth item is added.
    regs[1]->setValue(4); // 144000: none of the page's seven rates
    EXPECT_EQ(lists[1]->count(), 8);
    EXPECT_EQ(lists[1]->currentText(), QStringLiteral(" 144000"));
    regs[1]->setValue(60);
    EXPECT_EQ(lists[1]->currentText(), QStringLiteral("9600"));
    regs[1]->setValue(4);
    // Picking 19200 removes the extra item and sets 18432000 / (32 × 19200) = 30.
    pick(1, "19200");
    EXPECT_EQ(lists[1]->count(), 7);
    EXPECT_EQ(regs[1]->value(), 30);
}

TEST_F(VqBaud, RefusedPickKeepsTheRegisterAndShowsItsRate)
{
    useProduct(7);
    byteTime->setText(QStringLiteral("FF"));
    regs[1]->setValue(4);
    QCoreApplication::processEvents();
    // The pick of " 144000" is refused as above what this list allows. The register stays 4, and
    // the extra item stays selected.
    emit lists[1]->activated(lists[1]->currentIndex()); // picking " 144000": above the page's range
    EXPECT_EQ(messages.texts, QStringList{kUnable});
    EXPECT_EQ(regs[1]->value(), 4);
    EXPECT_EQ(lists[1]->currentText(), QStringLiteral(" 144000"));
    // The Byte Time limit goes by the rate in effect (register 4).
    EXPECT_EQ(byteTime->toolTip(),
              QStringLiteral("Range = 1 - %1")
                  .arg(QString::number(*baud::byteTimeMaximum(18432000, 144000.f), 16).toUpper()));
}

TEST_F(VqBaud, OneByteRegisterStaysAByte)
{
    // The value comes back as 255, the largest byte. 14745600 / (64 × 1) = 230400 is no OneByte
    // item, so it shows as an extra item.
    regs[0]->setValue(300);
    EXPECT_EQ(regs[0]->value(), 255);
    EXPECT_EQ(lists[2]->currentText(), QStringLiteral(" 230400"));
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(VqBaud, ProductsWithoutThesePagesDoNothing)
{
    // Product 0 has no group, and product 6 is Qm6430, whose controls are on page A. Here the
    // picks must not touch the register, and a written value must stick.
    for (int product : {0, 6}) {
        useProduct(product);
        const int before = regs[0]->value();
        pick(2, "9600");
        pick(0, "9600");
        regs[0]->setValue(before + 1);
        EXPECT_EQ(regs[0]->value(), before + 1);
        EXPECT_TRUE(messages.texts.isEmpty());
        EXPECT_FALSE(state.updatingBaudControls());
    }
}

TEST_F(VqBaud, ListComingIntoViewShowsItsRegister)
{
    // Page B of a QM6410 shows list 0; the others list 2. A product change
    // that keeps the register (the up-downs are shared) shows its rate.
    lists[0]->hide();
    useProduct(3);
    regs[0]->setValue(60); // 9600 at 18.432 MHz
    EXPECT_EQ(lists[0]->currentText(), QStringLiteral("9600"));
    useProduct(1);
    lists[0]->hide();
    lists[2]->hide();
    lists[2]->show();
    EXPECT_EQ(regs[0]->value(), 60);
    // 14745600 / (64 × 196) ≈ 1175.5, within 3% of 1200.
    EXPECT_EQ(lists[2]->currentText(), QStringLiteral("1200")); // 1175.5 baud from one byte 60
}

} // namespace
