// The row table and the rows' controls: definitions, page base, unit boxes
// and the conversions between a value box and an EEPROM image.
#include "layoutharness.h"

#include "params/paramtable.h"

#include <QLabel>
#include <QLineEdit>

using namespace veltrio;
using veltrio::test::LayoutHarness;

// The QM7380's extra rows use indexes above page B. Both the label and the table entry at index &
// 0xFF must show the caption, and the label's tool tip holds the long name.
TEST(ProductFields, QM7380ExtraRowsHaveTheirOwnControls)
{
    LayoutHarness h;
    h.choose(QM7380);
    EXPECT_EQ(h.state.pageBase, 256);
    const std::pair<int, const char *> extras[] = {{kQM7380StaleCountRow, "&Stale Count Reload:"},
                                                   {kQM7380SenseAdjustRow, "&Sense Adjust:"},
                                                   {kQM7380SessionRefreshRow, "&Session Count Refresh:"}};
    for (const auto &[index, caption] : extras) {
        EXPECT_EQ(h.fields->row(index).label->text(), QString::fromLatin1(caption));
        EXPECT_EQ(h.fields->table().at(index & 0xFF).caption, QString::fromLatin1(caption));
    }
    EXPECT_EQ(h.fields->row(1615).label->toolTip(), QStringLiteral("Stale Count Reload"));
    // The page B row of 4Fh does not exist; the extra row did not touch another page.
    EXPECT_FALSE(h.fields->row(256 + 0x4F).isValid());
}

// Choosing a product defines its rows without clearing the table. 0x43 and 0x2E exist only on the
// QM6430 and keep its entries. 0x4D, which the QM7310's common page B rows also define, takes the
// new minimum of 1 instead of 0.
TEST(ProductFields, EntriesOfOtherProductsStayInTheTable)
{
    LayoutHarness h;
    h.choose(QM6430);
    const FieldDef length = h.fields->table().at(0x43);
    h.choose(QM7310);
    EXPECT_EQ(h.state.pageBase, 256);
    EXPECT_EQ(h.fields->table().at(0x43), length);
    EXPECT_EQ(h.fields->table().at(0x43).size, 2);
    EXPECT_EQ(h.fields->table().at(0x4D).min, 1) << "redefined by the QM7310";
    EXPECT_EQ(h.fields->table().at(0x2E).longName, QStringLiteral("Channel Number"));
}

TEST(ProductFields, DefineFieldSetsTextsAndLimitsButNotTheValue)
{
    LayoutHarness h;
    h.choose(QM6430);
    // 512 + 0x2E is row 558 on page A. The tool tip shows the limits in hexadecimal (76 = 0x4C),
    // and a one-byte hexadecimal box takes two digits.
    const GenericRowWidgets r = h.fields->row(512 + 0x2E);
    EXPECT_EQ(r.label->text(), QStringLiteral("RF &Channel:"));
    EXPECT_EQ(r.label->toolTip(), QStringLiteral("Channel Number"));
    EXPECT_EQ(r.box->toolTip(), QStringLiteral("Range = 0 - 4C"));
    EXPECT_EQ(r.box->maxLength(), 2);
    EXPECT_EQ(r.unit->text(), QStringLiteral("Hex"));
    r.box->setText(QStringLiteral("1F"));
    // defineField takes an address, so the page base must be set first for 0x2E to reach row 558.
    // "1F" is then shown as 31, and a decimal box takes three digits.
    h.fields->setPageBase(512);
    h.fields->defineField(0x2E, RowDec, QStringLiteral("X:"), QStringLiteral("X"), 0, 99, 1);
    EXPECT_EQ(r.box->text(), QStringLiteral("31")) << "the value stays, shown in the new format";
    EXPECT_EQ(r.box->maxLength(), 3);
    EXPECT_EQ(r.unit->text(), QStringLiteral("Dec"));
    EXPECT_EQ(r.box->toolTip(), QStringLiteral("Range = 0 - 99"));
    // Another format leaves the tool tip and unit text alone.
    h.fields->defineField(0x2E, 4, QStringLiteral("Y:"), QStringLiteral("Y"), 0, 9, 1);
    // Format 4 is neither RowHex nor RowDec. The caption and the table's format change, but the
    // unit keeps "Dec".
    EXPECT_EQ(r.label->text(), QStringLiteral("Y:"));
    EXPECT_EQ(r.unit->text(), QStringLiteral("Dec"));
    EXPECT_EQ(h.fields->table().at(0x2E).format, 4);
}

TEST(ProductFields, ANewLayoutKeepsTheValueOfARowShownInDecimal)
{
    // Every layout defines the rows in hexadecimal again. A row the user had
    // switched to decimal must not be read as hexadecimal afterwards.
    LayoutHarness h;
    // Decimal 20 equals 0x14. After the layout redefines the row in hexadecimal, the box must read
    // "14" instead of keeping "20" and having it read as hex.
    h.choose(QM7310);
    h.fields->setRowFormat(256 + 0x40, RowDec);
    QLineEdit *channel = h.fields->row(256 + 0x40).box;
    channel->setText(QStringLiteral("20"));
    h.choose(QM7310);
    EXPECT_EQ(h.fields->table().at(0x40).format, RowHex);
    EXPECT_EQ(channel->text(), QStringLiteral("14"));
    EXPECT_EQ(h.fields->row(256 + 0x40).unit->text(), QStringLiteral("Hex"));

    // The same for the Byte Time row that the baud list redefines.
    h.choose(QM6490);
    QLineEdit *byteTime = h.fields->row(768 + 0x53).box;
    h.fields->setRowFormat(768 + 0x53, RowDec);
    byteTime->setText(QStringLiteral("100"));
    // Decimal 100 becomes "64" in hexadecimal, and the tool tip shows the new maximum 50 as 32.
    h.fields->defineField(0x53, RowHex, QStringLiteral("Byte Time:"), QStringLiteral("Byte Time"), 1, 50, 1);
    EXPECT_EQ(byteTime->text(), QStringLiteral("64"));
    EXPECT_EQ(byteTime->toolTip(), QStringLiteral("Range = 1 - 32"));
}

TEST(ProductFields, ShowAndStoreThroughTheValueBoxes)
{
    LayoutHarness h;
    h.choose(QM6430);
    EepromImage image;
    // Without setHasImage the image counts as empty: showWordField returns false and leaves the
    // box blank.
    EXPECT_FALSE(h.fields->showWordField(0x43, image)) << "nothing to show yet";
    EXPECT_TRUE(h.fields->row(512 + 0x43).box->text().isEmpty());
    image.setHasImage(true);
    // The word at 0x43 takes byte 0x43 as its high byte: 7·256 + 255 = 0x7FF. It is shown without
    // leading zeros as "7FF", and as 2047 in decimal.
    image.setByte(0x43, 7);
    image.setByte(0x44, 255);
    image.setByte(0x2E, 5);
    ASSERT_TRUE(h.fields->showWordField(0x43, image));
    ASSERT_TRUE(h.fields->showByteField(0x2E, image));
    EXPECT_EQ(h.fields->row(512 + 0x43).box->text(), QStringLiteral("7FF"));
    EXPECT_EQ(h.fields->row(512 + 0x2E).box->text(), QStringLiteral("5"));
    h.fields->setRowFormat(512 + 0x43, RowDec);
    EXPECT_EQ(h.fields->row(512 + 0x43).box->text(), QStringLiteral("2047"));

    EepromImage out;
    // Stores the 2047 shown in decimal into a fresh image. word(0x43) must read back 0x7FF.
    EXPECT_EQ(h.fields->storeWordField(0x43, out), RowStoreResult::Stored);
    EXPECT_EQ(out.word(0x43), 0x7FF);
    h.fields->row(512 + 0x2E).box->setText(QStringLiteral("4D"));
    // 0x4D = 77 exceeds the channel maximum of 76, so storing is refused. A cleared box is refused
    // as Empty, and neither refusal writes the byte.
    EXPECT_EQ(h.fields->storeByteField(0x2E, out), RowStoreResult::OutOfRange);
    h.fields->row(512 + 0x2E).box->clear();
    EXPECT_EQ(h.fields->storeByteField(0x2E, out), RowStoreResult::Empty);
    EXPECT_EQ(out.byte(0x2E), 0) << "refused texts write nothing";
}

TEST(ProductFields, QM6430LayoutPutsEverySpecialFieldBackToHexadecimal)
{
    LayoutHarness h;
    h.configure.endCharFormat = EndCharForm::Character;
    h.configure.sysIdFormat = SysIdForm::Characters;
    h.configure.sleepTimeFormat = TimeForm::Time;
    h.configure.waitTimeFormat = TimeForm::Decimal;
    h.configure.sweepThresholdFormat = SweepThresholdForm::Decimal;
    // The Sleep Time unit box is set to "Dec" first, so the loop below sees the layout write "Hex"
    // back.
    h.widget(QStringLiteral("Generic_TextBoxLabel_634"))->setProperty("text", QStringLiteral("Dec"));
    h.choose(QM7310);
    EXPECT_EQ(h.configure.sleepTimeFormat, TimeForm::Time) << "other products leave them";
    h.choose(QM6430);
    EXPECT_EQ(h.configure.endCharFormat, EndCharForm::Hexadecimal);
    EXPECT_EQ(h.configure.sysIdFormat, SysIdForm::Hexadecimal);
    EXPECT_EQ(h.configure.sleepTimeFormat, TimeForm::Hexadecimal);
    EXPECT_EQ(h.configure.waitTimeFormat, TimeForm::Hexadecimal);
    EXPECT_EQ(h.configure.sweepThresholdFormat, SweepThresholdForm::Hexadecimal);
    for (int unit : {634, 637, 574, 633, 592})
        EXPECT_EQ(h.fields->row(unit).unit->text(), QStringLiteral("Hex")) << unit;
    // Each unit box sits inside the right end of its field.
    h.window.resize(1000, 700);
    h.window.show();
    h.tabs->setCurrentIndex(0);
    QCoreApplication::processEvents();
    for (const auto &[unit, box] : {std::pair{634, "Sleep_Time_Box"}, std::pair{592, "Dest_Addr_Box"}}) {
        QWidget *u = h.fields->row(unit).unit;
        QWidget *b = h.widget(QString::fromLatin1(box));
        const QRect ub(u->mapTo(&h.window, QPoint(0, 0)), u->size());
        const QRect bb(b->mapTo(&h.window, QPoint(0, 0)), b->size());
        EXPECT_TRUE(bb.contains(ub)) << unit;
        EXPECT_GT(ub.left(), bb.center().x()) << unit;
    }
}
